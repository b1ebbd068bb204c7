/*
 * Builds and runs the feed composition panel for three diets: two switchable grids of read-only
 * values, the change conditions of diets 2 and 3, the energy values and one slider shared by the
 * values. Edits with a positive tag are registered in edits_, and the tag ties everything
 * together: showPanel fills an edit by it, eventFilter reports it on a right click, showSlider
 * tints the edit that has it and setRedFrames marks edits by it. User actions leave as signals,
 * and the owner answers by calling the show methods, which write with signals blocked so that a
 * refresh does not come back as an edit.
 */
#include "ui/diet_panel_view.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "app/format.h"

namespace kv::gui::ui {

using namespace nutrient;

// Background of the edit whose value is on the slider; showSlider sets it and takes it away again.
const QColor DietPanelView::kPickedColour(192, 220, 192);

namespace {

// Pixels for one value cell. An energy label is at least two cells wide, 108, because it stands
// for a whole diet and not for one of its two columns.
constexpr int kEditWidth = 54;
const char* const kContentHint = "Content (g/kg)";
const char* const kDigestHint = "Digestibility (%)";
const char* const kViewHint = "Click on a value to change it using a slider";

}  // namespace

// Row tables that buildView turns into grids, top to bottom. A positive code gives a row its g/kg
// cell and a positive digestCode its % cell, so Starch has only the first. Designated initialisers
// must keep the order in which DietRowSpec declares its fields.
DietPanelRows standardDietRows() {
    using R = DietRowSpec;
    DietPanelRows t;
    t.elementary = {
        {.caption = "Dry matter", .name = "DM", .code = rDM},
        {.caption = "Ash", .name = "AS", .code = rAsh},
        {.caption = "Organic matter", .name = "OM", .digestCode = rOMD, .digestName = "OMD", .kind = R::OrganicMatter},
        {.caption = "Crude fat", .name = "CF", .code = rCF, .digestCode = rCF, .digestName = "CFD"},
        {.caption = "Crude protein", .name = "CP", .code = rCP, .digestCode = rCP, .digestName = "CPD"},
        {.caption = "Starch", .name = "ST", .code = rST},
        {.caption = "Sugars", .name = "SU", .code = rSU},
        {.caption = "Residue", .name = "RE", .kind = R::Residue},
        {.caption = "Ca", .name = "CA", .code = rCa},
        {.caption = "P", .name = "P", .code = rP, .digestCode = rP, .digestName = "PD"},
    };
    // Crude protein stands in both tables. Its own code and the suffix keep the two sets of edits
    // apart: diet 1 has EditCP1 in the elementary view and EditCP1dup here.
    t.aminoAcid = {
        {.caption = "Crude protein", .name = "CP", .code = rCPdup, .digestCode = rCPdup, .digestName = "CPD", .suffix = "dup"},
        {.caption = "Lysine", .name = "LY", .code = rLys, .digestCode = rLys, .digestName = "LYD"},
        {.caption = "Methionine", .name = "ME", .code = rMet, .digestCode = rMet, .digestName = "MED"},
        {.caption = "Cystine", .name = "CY", .code = rCys, .digestCode = rCys, .digestName = "CYD"},
        {.caption = "Tryptophan", .name = "TR", .code = rTrp, .digestCode = rTrp, .digestName = "TRD"},
        {.caption = "Threonine", .name = "TH", .code = rThr, .digestCode = rThr, .digestName = "THD"},
        {.caption = "Phenylalanine", .name = "PH", .code = rPhe, .digestCode = rPhe, .digestName = "PHD"},
        {.caption = "Tyrosine", .name = "TY", .code = rTyr, .digestCode = rTyr, .digestName = "TYD"},
        {.caption = "Leucine", .name = "LE", .code = rLeu, .digestCode = rLeu, .digestName = "LED"},
        {.caption = "Isoleucine", .name = "IS", .code = rIle, .digestCode = rIle, .digestName = "ISD"},
        {.caption = "Valine", .name = "VA", .code = rVal, .digestCode = rVal, .digestName = "VAD"},
        {.caption = "Histidine", .name = "HI", .code = rHis, .digestCode = rHis, .digestName = "HID"},
        {.caption = "Arginine", .name = "AR", .code = rArg, .digestCode = rArg, .digestName = "ARD"},
        {.caption = "kAA multiplier", .name = "KA", .code = rKA, .dietOneOnly = true},
    };
    return t;
}

// rows_ is filled before the body runs because buildView reads it. The calls at the end come last
// for a reason too: showElementary needs both views and both buttons, and showSlider needs the
// widgets made by buildSlider.
DietPanelView::DietPanelView(DietPanelRows rows, const QStringList& energySystems, QWidget* parent)
    : QGroupBox(QStringLiteral("Feed Sequence and Feed Composition Tool"), parent), rows_(std::move(rows)) {
    setObjectName("PanelFeed");
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(6, 6, 6, 6);
    lay->setSpacing(6);
    auto* note = new QLabel(QStringLiteral("Use the RIGHT button to select a parameter for sensitivity analysis"));
    note->setStyleSheet("color: #404040; font-style: italic;");
    lay->addWidget(note);
    lay->addWidget(buildConditions());

    PanelElementary = buildView(rows_.elementary, true);
    PanelAACP = buildView(rows_.aminoAcid, false);
    PanelElementary->setObjectName("PanelElementary");
    PanelAACP->setObjectName("PanelAACP");
    lay->addWidget(PanelElementary);
    lay->addWidget(PanelAACP);

    // Energy values under the elementary view.
    auto* energy = new QGridLayout;
    energy->setHorizontalSpacing(4);
    auto* en = new QLabel(QStringLiteral("EN (MJ/kg)"));
    energy->addWidget(en, 0, 0);
    for (int d = 1; d <= 3; ++d) {
        auto* l = new QLabel;
        l->setObjectName(QStringLiteral("LabelNE%1").arg(d));
        l->setMinimumWidth(2 * kEditWidth);
        l->setAlignment(Qt::AlignCenter);
        // Indexed by diet number, 1 to 3, like the other per-diet arrays, so index 0 is not used.
        LabelNE[static_cast<std::size_t>(d)] = l;
        energy->addWidget(l, 0, d);
    }
    ComboBoxNE = new QComboBox;
    ComboBoxNE->setObjectName("ComboBoxNE");
    ComboBoxNE->addItems(energySystems);
    ComboBoxNE->setEditable(false);
    ComboBoxNE->setToolTip(QStringLiteral("Energy system of the diets' energy values"));
    elementaryExtras = new QHBoxLayout;
    elementaryExtras->addWidget(new QLabel(QStringLiteral("Energy system")));
    elementaryExtras->addWidget(ComboBoxNE);
    elementaryExtras->addStretch(1);
    energy->addLayout(elementaryExtras, 1, 0, 1, 4);
    energy->setColumnStretch(4, 1);
    // The cast relies on buildView giving its widget a QVBoxLayout. Being inside PanelElementary,
    // the energy values and the system choice hide together with that view.
    static_cast<QVBoxLayout*>(PanelElementary->layout())->addLayout(energy);
    // activated fires on a user's choice and not on setCurrentIndex, so showPanel can set the
    // system without this signal going out.
    connect(ComboBoxNE, &QComboBox::activated, this, [this](int i) { emit energySystemChosen(i); });

    buttonRow = new QHBoxLayout;
    ButtonAminoAcid = new QPushButton(QStringLiteral("Switch to Amino Acid composition"));
    ButtonAminoAcid->setObjectName("ButtonAminoAcid");
    ButtonElementary = new QPushButton(QStringLiteral("Switch to Elementary composition"));
    ButtonElementary->setObjectName("ButtonElementary");
    ButtonFeedReset = new QPushButton(QStringLiteral("Reset"));
    ButtonFeedReset->setObjectName("ButtonFeedReset");
    ButtonFeedReset->setToolTip(QStringLiteral("Reset the feed composition"));
    buttonRow->addWidget(ButtonAminoAcid);
    buttonRow->addWidget(ButtonElementary);
    buttonRow->addWidget(ButtonFeedReset);
    buttonRow->addStretch(1);
    lay->addLayout(buttonRow);
    lay->addWidget(buildSlider());
    connect(ButtonAminoAcid, &QPushButton::clicked, this, [this] { showElementary(false); });
    connect(ButtonElementary, &QPushButton::clicked, this, [this] { showElementary(true); });
    connect(ButtonFeedReset, &QPushButton::clicked, this, [this] { emit resetClicked(); });
    showElementary(true);
    // Starts with nothing picked, which hides the label, the readout and the track bar.
    showSlider(std::nullopt);
}

// Makes one read-only cell. With a positive tag it is registered and watched, so it can be picked,
// framed and filled by tag; with tag 0 it is neither, and the caller must keep the pointer to fill
// it.
FilteredEdit* DietPanelView::makeValueEdit(const QString& name, int tag, const QString& hint) {
    auto* e = new FilteredEdit;
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFixedWidth(kEditWidth);
    e->setAlignment(Qt::AlignRight);
    e->setToolTip(hint);
    // With this policy Qt delivers the right button as an ordinary mouse press, which eventFilter
    // needs for picking.
    e->setContextMenuPolicy(Qt::PreventContextMenu);
    // The property leads from an edit to its tag, as eventFilter needs; edits_ leads from the tag
    // to the edit.
    e->setProperty("Tag", tag);
    if (tag > 0) {
        edits_.insert(tag, e);
        e->installEventFilter(this);
    }
    return e;
}

// Lays out captions in column 0 and two columns per diet: content in 2d-1 and digestibility in 2d,
// so diet 2 uses columns 3 and 4. Rows 0 and 1 hold the headings, hence the values start at row 2.
QWidget* DietPanelView::buildView(const std::vector<DietRowSpec>& rows, bool elementary) {
    auto* w = new QWidget;
    w->setToolTip(kViewHint);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(2);
    for (int d = 1; d <= 3; ++d) {
        auto* head = new QLabel(QStringLiteral("<b>Diet %1</b>").arg(d));
        head->setAlignment(Qt::AlignCenter);
        g->addWidget(head, 0, 2 * d - 1, 1, 2);
        auto* gk = new QLabel(QStringLiteral("g/kg"));
        auto* pc = new QLabel(QStringLiteral("%"));
        for (QLabel* l : {gk, pc}) {
            l->setAlignment(Qt::AlignCenter);
            l->setStyleSheet("color: #606060;");
        }
        g->addWidget(gk, 1, 2 * d - 1);
        g->addWidget(pc, 1, 2 * d);
    }
    int row = 2;
    for (const DietRowSpec& r : rows) {
        g->addWidget(new QLabel(QString::fromUtf8(r.caption)), row, 0);
        for (int d = 1; d <= 3; ++d) {
            // The cells of diets 2 and 3 stay blank in such a row, while the row still takes its
            // place in the grid.
            if (r.dietOneOnly && d > 1) continue;
            const auto i = static_cast<std::size_t>(d);
            // For the Lysine row and diet 2 this gives EditLY2; the suffix is empty for rows that
            // set none.
            const QString stem = QStringLiteral("Edit%1%2%3").arg(QString::fromUtf8(r.name)).arg(d).arg(QString::fromUtf8(r.suffix));
            // Organic matter and residue contents have no tag of their own. They are disabled and
            // kept by diet in om_ or re_, from where showPanel fills them. A digestibility cell in
            // the same row is still an ordinary tagged edit.
            if (r.kind != DietRowSpec::Value) {
                FilteredEdit* e = makeValueEdit(stem, 0, kContentHint);
                e->setEnabled(false);
                (r.kind == DietRowSpec::OrganicMatter ? om_ : re_)[i] = e;
                g->addWidget(e, row, 2 * d - 1);
            } else if (r.code > 0) {
                g->addWidget(makeValueEdit(stem, content_tag(d, r.code), kContentHint), row, 2 * d - 1);
            }
            if (r.digestCode > 0) {
                const QString dn = QStringLiteral("Edit%1%2%3").arg(QString::fromUtf8(r.digestName)).arg(d).arg(QString::fromUtf8(r.suffix));
                g->addWidget(makeValueEdit(dn, digest_tag(d, r.digestCode), kDigestHint), row, 2 * d);
            }
        }
        ++row;
    }
    // Column 7 lies past the last diet column, 6, and takes up the spare width so that the cells
    // stay together at the left.
    g->setColumnStretch(7, 1);
    // The labels and edits had no parent so far; adding the grid to the layout of w makes them
    // children of w.
    v->addLayout(g);
    Q_UNUSED(elementary);
    return w;
}

// Diet 1 has no change condition, so diets 2 and 3 fill rows 0 and 1. Each edit here is registered
// like a value cell, which lets showPanel fill it and setRedFrames mark it.
QWidget* DietPanelView::buildConditions() {
    auto* w = new QWidget;
    auto* g = new QGridLayout(w);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(2);
    for (int d = 2; d <= 3; ++d) {
        const auto i = static_cast<std::size_t>(d);
        const int row = d - 2;
        auto* cb = new QCheckBox(QStringLiteral("Diet %1 from").arg(d));
        cb->setObjectName(QStringLiteral("CheckBoxDiet%1").arg(d));
        cb->setToolTip(d == 2 ? QStringLiteral("Activate Biphase diet") : QStringLiteral("Activate the third phase"));
        auto* combo = new QComboBox;
        combo->setObjectName(QStringLiteral("ComboBoxCondition%1").arg(d));
        // The index is what conditionKindChosen reports and what showPanel sets: 0 blank, 1 age, 2
        // body weight. Reordering the items changes the meaning for both.
        combo->addItems({QStringLiteral(" "), QStringLiteral("age"), QStringLiteral("body weight")});
        combo->setToolTip(QStringLiteral("Condition of the diet change"));
        combo->setMinimumContentsLength(11);
        auto* e = new FilteredEdit;
        e->setObjectName(QStringLiteral("EditCond%1").arg(d));
        e->setProperty("Tag", d == 2 ? tag_cond2 : tag_cond3);
        e->setMaxLength(3);
        e->setFixedWidth(44);
        e->setAlignment(Qt::AlignRight);
        e->setToolTip(QStringLiteral("The value of the diet change condition"));
        e->setContextMenuPolicy(Qt::PreventContextMenu);
        // Whole numbers only, typed or pasted.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), e));
        // A key passes only if it is a digit and the proposed text, trimmed, parses as an integer.
        e->setKeyFilter([](QChar k, const QString& proposed) {
            if (k < QChar('0') || k > QChar('9')) return false;
            bool ok = false;
            proposed.trimmed().toInt(&ok);
            return ok;
        });
        e->installEventFilter(this);
        edits_.insert(d == 2 ? tag_cond2 : tag_cond3, e);
        auto* unit = new QLabel;
        unit->setObjectName(QStringLiteral("labelUnit%1").arg(d));
        unit->setMinimumWidth(28);
        CheckBoxDiet[i] = cb;
        ComboBoxCondition[i] = combo;
        EditCond[i] = e;
        labelUnit[i] = unit;
        g->addWidget(cb, row, 0);
        g->addWidget(combo, row, 1);
        g->addWidget(e, row, 2);
        g->addWidget(unit, row, 3);
        // clicked, activated and textEdited come from the user and not from setChecked,
        // setCurrentIndex or setText. d is captured by value, since the loop variable is gone when
        // the signals arrive.
        connect(cb, &QCheckBox::clicked, this, [this, d](bool on) { emit dietClicked(d, on); });
        connect(combo, &QComboBox::activated, this, [this, d](int k) { emit conditionKindChosen(d, k); });
        connect(e, &QLineEdit::textEdited, this, [this, d](const QString& t) { emit conditionEdited(d, t); });
    }
    g->setColumnStretch(4, 1);
    return w;
}

QWidget* DietPanelView::buildSlider() {
    auto* w = new QWidget;
    w->setObjectName("PanelSlider");
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    LabelSl = new QLabel;
    LabelSl->setObjectName("LabelSl");
    LabelSl->setMinimumWidth(150);
    EditSl = new QLineEdit;
    EditSl->setObjectName("EditSl");
    EditSl->setReadOnly(true);
    EditSl->setFixedWidth(74);
    EditSl->setAlignment(Qt::AlignRight);
    TrackBarSl = new TrackBar;
    TrackBarSl->setObjectName("TrackBarSl");
    TrackBarSl->setRange(0, kSliderSteps);
    TrackBarSl->setMinimumWidth(240);
    h->addWidget(LabelSl);
    h->addWidget(EditSl);
    h->addWidget(TrackBarSl, 1);
    // Does nothing while no value is picked, as there are no limits to convert the position with.
    // Otherwise the readout is updated here, before the owner hears of the move. The format pads
    // to eight characters, so 12.5 gets one leading blank, which is trimmed.
    connect(TrackBarSl, &QSlider::valueChanged, this, [this](int pos) {
        if (!picked_) return;
        const double v = sliderValue(pos);
        EditSl->setText(QString::fromStdString(format_float("%8.4f", v)).trimmed());
        emit sliderMoved(v);
    });
    return w;
}

// Sees the events of the registered edits before the edits do. Returning true keeps an event from
// the edit; what falls through to the base class still reaches it.
bool DietPanelView::eventFilter(QObject* watched, QEvent* e) {
    auto* edit = qobject_cast<FilteredEdit*>(watched);
    if (!edit) return QGroupBox::eventFilter(watched, e);
    const int tag = edit->property("Tag").toInt();
    switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
                // A right double click arrives as a press and then a double click. Both are
                // swallowed but only the press reports, so the value is picked once.
                if (e->type() == QEvent::MouseButtonPress) emit picked(tag);
                return true;
            }
            break;
        case QEvent::ContextMenu:
            return true;
        case QEvent::KeyPress:
            if (tag == tag_cond2 || tag == tag_cond3) {
                // Every key, accepted or not, takes the phase out of use first.
                const auto* k = static_cast<QKeyEvent*>(e);
                // Keys that yield no text, such as the arrows, leave the phase alone; Backspace
                // and Delete are named because they change the value whatever text they carry. The
                // signal goes out before the edit handles the key, so conditionKey precedes any
                // conditionEdited.
                if (!k->text().isEmpty() || k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete)
                    emit conditionKey(tag == tag_cond2 ? 2 : 3);
            }
            break;
        default:
            break;
    }
    return QGroupBox::eventFilter(watched, e);
}

void DietPanelView::setEditText(QLineEdit* e, const std::string& text) {
    const QString t = QString::fromStdString(text);
    if (e->text() == t) return;  // keeps the caret of an edit being typed in
    const QSignalBlocker b(e);
    e->setText(t);
    // Puts the start of the text in view if it is wider than the edit.
    e->setCursorPosition(0);
}

// Copies the whole panel state into the widgets, including the view that is hidden, so
// showElementary can switch without a refill.
void DietPanelView::showPanel(const DietPanel& p) {
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it) setEditText(it.value(), p.text(it.key()));
    for (int d = 1; d <= 3; ++d) {
        const auto i = static_cast<std::size_t>(d);
        // The row tables are passed in and need not contain these two kinds of row, hence the
        // checks.
        if (om_[i]) setEditText(om_[i], p.diet[i].OM);
        if (re_[i]) setEditText(re_[i], p.diet[i].RE);
        LabelNE[i]->setText(QString::fromStdString(p.LabelNE[i]));
    }
    for (int d = 2; d <= 3; ++d) {
        const auto i = static_cast<std::size_t>(d);
        const QSignalBlocker b1(CheckBoxDiet[i]), b2(ComboBoxCondition[i]);
        CheckBoxDiet[i]->setChecked(d == 2 ? p.CheckBoxDiet2 : p.CheckBoxDiet3);
        ComboBoxCondition[i]->setCurrentIndex(d == 2 ? p.ComboBoxCondition2 : p.ComboBoxCondition3);
        labelUnit[i]->setText(QString::fromStdString(d == 2 ? p.labelUnit2 : p.labelUnit3));
    }
    const QSignalBlocker b(ComboBoxNE);
    ComboBoxNE->setCurrentIndex(p.ComboBoxNE);
}

// Turns a track position into a value between the limits of the picked parameter, or 0 when none
// is picked. showSlider goes the other way with trackPosition, so both must use the same limits
// and kSliderSteps.
double DietPanelView::sliderValue(int position) const {
    if (!picked_) return 0;
    return trackValue(position, picked_->L, picked_->U, kSliderSteps);
}

// Puts a parameter on the slider, or takes the slider away when given none. Tag, limits and cur
// decide whether it is still the same setup, compared exactly; an owner that refreshes during a
// move must therefore pass the same cur, or the slider is placed anew.
void DietPanelView::showSlider(const std::optional<SliderSetup>& s) {
    const bool same = s && picked_ && s->tag == picked_->tag && s->L == picked_->L && s->U == picked_->U &&
                      s->cur == picked_->cur;
    if (same) return;  // a move keeps the slider where the user put it
    // The old edit loses its tint before picked_ is replaced, because the old tag is known only
    // from there.
    if (picked_)
        if (FilteredEdit* old = edit(picked_->tag)) old->setPalette(QPalette());
    picked_ = s;
    for (QWidget* w : {static_cast<QWidget*>(LabelSl), static_cast<QWidget*>(EditSl), static_cast<QWidget*>(TrackBarSl)})
        w->setVisible(s.has_value());
    if (!s) return;
    if (FilteredEdit* e = edit(s->tag)) {
        QPalette pal = e->palette();
        pal.setColor(QPalette::Base, kPickedColour);
        e->setPalette(pal);
    }
    LabelSl->setText(QString::fromStdString(s->caption));
    EditSl->setText(QString::fromStdString(s->readout).trimmed());
    // Changing the range can move the value, and placing the slider does so too; unblocked, either
    // would send sliderMoved without the user having moved anything.
    const QSignalBlocker b(TrackBarSl);
    // The range comes before the position, since a Qt slider bounds its value to the range in
    // force.
    TrackBarSl->setRange(s->minimum, kSliderSteps);
    TrackBarSl->setPosition(trackPosition(s->cur, s->L, s->U, kSliderSteps));
}

// The list is the complete set: an edit whose tag is missing from it loses its frame, an empty
// list clears them all, and tags without an edit are ignored.
void DietPanelView::setRedFrames(const QList<int>& tags) {
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it) {
        const bool on = tags.contains(it.key());
        if (it.value()->redFrame() != on) it.value()->setRedFrame(on);
    }
}

// Read back from the edits themselves, so the order is that of edits_ and not that of the list
// given to setRedFrames.
QList<int> DietPanelView::redFrames() const {
    QList<int> out;
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it)
        if (it.value()->redFrame()) out.append(it.key());
    return out;
}

// Exactly one view is chosen at a time, and only the button leading to the other one is offered.
// The flag keeps the choice even while the window is hidden, when isVisible is false for both
// views.
void DietPanelView::showElementary(bool on) {
    elementaryShown_ = on;
    PanelElementary->setVisible(on);
    PanelAACP->setVisible(!on);
    ButtonAminoAcid->setVisible(on);
    ButtonElementary->setVisible(!on);
}

}  // namespace kv::gui::ui
