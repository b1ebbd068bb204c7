/*
 * Builds the feed panel and keeps it in step with a DietPanel held elsewhere. Two row tables drive
 * buildPage, which makes the grid of value edits for three diets on an elementary and an amino
 * acid page. What the user does to the values, conditions and options leaves as signals; showState
 * then writes the resulting state back into the controls. Composition edits are found through
 * edits_, keyed by tag, while green_ and shown_ remember which pick was last painted and set on
 * the slider. The constructor must build the pages and conditions before it connects signals,
 * because the builders assign the member pointers it connects.
 */
#include "nutrient/diet_panel_widget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

#include "app/format.h"

namespace kv::gui::nutrient {

using namespace kv::nutrient;

// One line of a page's grid. The flags tell buildPage which tagged edits to create; a value
// without a content flag gets a content cell only if its code is rOMD or 0.
struct DietPanelWidget::Row {
    const char* caption;
    int code;         // row code; 0: the untagged residue
    bool content;     // a content edit
    bool digest;      // a digestibility edit
    bool diet1_only;  // the kAA multiplier
};

namespace {

const char* const kContentHint = "Content (g/kg)";
const char* const kDigestHint = "Digestibility (%)";
const char* const kSIDHint = "Standardized ileal digestibility (%)";
// Tooltip of a whole page; a value edit under the mouse shows its own hint instead.
const char* const kPanelHint = "Click on a value to change it using a slider";

using Row = DietPanelWidget::Row;

// The order here is the order on screen. Organic matter has only the digest flag, since its
// content is shown in an untagged edit, and the P row also brings the check box of the P option.
const Row kElementary[] = {
    {"Dry matter", rDM, true, false, false},     {"Ash", rAsh, true, false, false},
    {"Organic matter", rOMD, false, true, false}, {"Crude fat", rCF, true, true, false},
    {"Crude protein", rCP, true, true, false},    {"Starch", rST, true, false, false},
    {"Sugars", rSU, true, false, false},         {"Residue", 0, false, false, false},
    {"Ca", rCa, true, false, false},             {"P", rP, true, true, false},
};

// Crude protein appears a second time here under its own code. edits_ keeps one edit per tag, so
// reusing a tag would replace the earlier pointer and leave that edit out of showState's updates.
const Row kAminoAcids[] = {
    {"Crude protein", rCPdup, true, true, false}, {"Lysine", rLys, true, true, false},
    {"Methionine", rMet, true, true, false},      {"Cystine", rCys, true, true, false},
    {"Tryptophan", rTrp, true, true, false},      {"Threonine", rThr, true, true, false},
    {"Phenylalanine", rPhe, true, true, false},   {"Tyrosine", rTyr, true, true, false},
    {"Leucine", rLeu, true, true, false},         {"Isoleucine", rIle, true, true, false},
    {"Valine", rVal, true, true, false},          {"Histidine", rHis, true, true, false},
    {"Arginine", rArg, true, true, false},        {"kAA multiplier", rKA, true, false, true},
};

constexpr int kEditWidth = 52;

// A display-only cell. It is disabled, has no tag and no event filter and is not entered in
// edits_, so it cannot be picked; showState reaches it through om_ or re_.
QLineEdit* plainEdit(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setFixedWidth(kEditWidth);
    e->setAlignment(Qt::AlignRight);
    e->setEnabled(false);
    return e;
}

// A number text of the panel as the window shows it: with its decimal
// separator, and a zero without a minus sign.
QString shown(const std::string& t, QChar sep) {
    return ui::withSeparator(QString::fromStdString(without_negative_zero(t)), sep);
}

// The text with the window's decimal separator; a text that already holds
// that number as typed (with either separator) is left alone.
void setTextIfChanged(QLineEdit* e, const std::string& t, QChar sep) {
    // Both sides are compared with the same separator. With a comma window, a field typed as
    // "12.5" and a state text "12.5" both become "12,5", so the field is not rewritten. An
    // unneeded setText would move the cursor to the end and clear the undo history under the
    // user's hands.
    const QString q = shown(t, sep);
    if (ui::withSeparator(e->text(), sep) != q) e->setText(q);
}

void setLabelIfChanged(QLabel* l, const std::string& t) {
    const QString q = QString::fromStdString(t);
    if (l->text() != q) l->setText(q);
}

// A value and its unit ("9.750 MJ/kg", kept with "."), shown with the
// window's decimal separator.
void setQuantityIfChanged(QLabel* l, const std::string& t, QChar sep) {
    // Only the part before the first space is treated as a number: "9.750 MJ/kg" becomes "9,750"
    // plus " MJ/kg" in a comma window. The second part keeps its leading space, and a point inside
    // the unit would stay as it is. A text without a space is converted whole.
    const std::size_t unit = t.find(' ');
    const QString q = unit == std::string::npos
                          ? shown(t, sep)
                          : shown(t.substr(0, unit), sep) + QString::fromStdString(t.substr(unit));
    if (l->text() != q) l->setText(q);
}

// Rows 0 and 1: each diet's name over its two columns, and the unit of
// each column (the contents in g/kg; the digestibilities in %, the
// amino acids' standardized ileal ones on their page).
void headers(QGridLayout* g, QWidget* parent, const QString& digest) {
    for (int d = 1; d <= 3; ++d) {
        auto* h = new QLabel(QStringLiteral("Diet %1").arg(d), parent);
        h->setAlignment(Qt::AlignCenter);
        QFont f = h->font();
        f.setBold(true);
        h->setFont(f);
        // Column 0 belongs to the captions, so diets 1, 2 and 3 start at columns 1, 3 and 5 and
        // each name spans two. buildPage uses the same formula, and the two must stay equal for
        // units and values to line up.
        g->addWidget(h, 0, 1 + 2 * (d - 1), 1, 2);
        for (const auto& [column, unit] : {std::pair{0, QStringLiteral("g/kg")}, std::pair{1, digest}}) {
            auto* u = new QLabel(unit, parent);
            u->setObjectName(QStringLiteral("LabelUnit%1_%2").arg(d).arg(column == 0 ? "content" : "digest"));
            u->setAlignment(Qt::AlignCenter);
            g->addWidget(u, 1, 1 + 2 * (d - 1) + column);
        }
    }
}

}  // namespace

void ConditionEdit::keyPressEvent(QKeyEvent* e) {
    // The signal goes out before the base class handles the key, so a directly connected slot
    // still sees the old text, and it is sent even if the key filter then refuses the key. Keys
    // without text, such as the arrows, do not count; Backspace and Delete are named so that they
    // count whatever text they carry.
    if (!e->text().isEmpty() || e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete) emit keyTyped();
    FilteredEdit::keyPressEvent(e);
}

// Decides on one key, given the text to judge with it. A typed separator is refused because it is
// not a digit; the decimals test matters for a text that already holds one.
bool DietPanelWidget::conditionKeyAccepted(QChar key, const QString& proposed) {
    // isDigit also accepts the digits of other scripts, which lie above '9' in Unicode; the second
    // test keeps only 0 to 9.
    if (!key.isDigit() || key.unicode() > '9') return false;
    if (!ui::isNumberText(proposed)) return false;
    const int at = proposed.indexOf(QLatin1Char('.')) >= 0 ? proposed.indexOf(QLatin1Char('.'))
                                                          : proposed.indexOf(QLatin1Char(','));
    // Counts the characters after the separator: "1.5" has size 3 and its point at 1, so 3 - 1 - 1
    // = 1 decimal. A whole number has no position and passes at once.
    return at < 0 || proposed.size() - at - 1 <= 5;
}

DietPanelWidget::DietPanelWidget(const QStringList& energySystems, QWidget* parent)
    : QGroupBox(QStringLiteral("Feed Sequence and Feed Composition Tool"), parent) {
    setObjectName(QStringLiteral("PanelFeed"));
    auto* v = new QVBoxLayout(this);
    v->setSpacing(4);
    auto* note = new QLabel(QStringLiteral("Use the RIGHT button to select a parameter for sensitivity analysis"), this);
    note->setStyleSheet(QStringLiteral("color: #404040; font-style: italic;"));
    v->addWidget(note);
    v->addWidget(buildConditions());

    // Both pages are built once and stay alive; switching only hides one. showState therefore
    // refreshes the hidden page too, and it is up to date when it appears.
    PanelElementary = buildPage("PanelElementary", kElementary, std::size(kElementary));
    PanelAACP = buildPage("PanelAACP", kAminoAcids, std::size(kAminoAcids));
    PanelAACP->hide();
    v->addWidget(PanelElementary);
    v->addWidget(PanelAACP);

    auto* ne = new QHBoxLayout;
    // Each value carries its unit; the system is chosen beside them.
    auto* energy = new QLabel(QStringLiteral("Energy value"), this);
    energy->setObjectName(QStringLiteral("LabelEnergy"));
    ne->addWidget(energy);
    for (int d = 1; d <= 3; ++d) {
        // LabelNE is indexed by the diet number itself, 1 to 3, here and in showState.
        LabelNE[static_cast<std::size_t>(d)] = new QLabel(this);
        LabelNE[static_cast<std::size_t>(d)]->setObjectName(QStringLiteral("LabelNE%1").arg(d));
        LabelNE[static_cast<std::size_t>(d)]->setMinimumWidth(80);
        ne->addWidget(LabelNE[static_cast<std::size_t>(d)]);
    }
    ComboBoxNE = new QComboBox(this);
    ComboBoxNE->setObjectName(QStringLiteral("ComboBoxNE"));
    ComboBoxNE->addItems(energySystems);
    ComboBoxNE->setEditable(false);
    ne->addWidget(ComboBoxNE);
    ne->addStretch();
    v->addLayout(ne);

    auto* sl = new QHBoxLayout;
    LabelSl = new QLabel(QStringLiteral("kAA"), this);
    LabelSl->setObjectName(QStringLiteral("LabelSl"));
    LabelSl->setMinimumWidth(150);
    EditSl = new QLineEdit(this);
    EditSl->setObjectName(QStringLiteral("EditSl"));
    // A readout only: its text comes from showState, and the value is changed with the slider
    // beside it.
    EditSl->setReadOnly(true);
    EditSl->setFixedWidth(80);
    EditSl->setAlignment(Qt::AlignRight);
    TrackBarSl = new ui::TrackBar(this);
    TrackBarSl->setObjectName(QStringLiteral("TrackBarSl"));
    // A starting range. showState replaces the minimum for each newly picked value, while the
    // maximum stays kCompositionWidth.
    TrackBarSl->setRange(0, kCompositionWidth);
    TrackBarSl->setMinimumWidth(200);
    sl->addWidget(LabelSl);
    sl->addWidget(EditSl);
    sl->addWidget(TrackBarSl, 1);
    v->addLayout(sl);
    // Nothing is picked yet, so the slider row starts hidden; showSlider brings it up later.
    LabelSl->hide();
    EditSl->hide();
    TrackBarSl->hide();

    auto* buttons = new QHBoxLayout;
    ButtonAminoAcid = new QPushButton(QStringLiteral("Switch to Amino Acid composition"), this);
    ButtonAminoAcid->setObjectName(QStringLiteral("ButtonAminoAcid"));
    ButtonElementary = new QPushButton(QStringLiteral("Switch to Elementary composition"), this);
    ButtonElementary->setObjectName(QStringLiteral("ButtonElementary"));
    ButtonElementary->hide();
    ButtonFeedReset = new QPushButton(QStringLiteral("Reset"), this);
    ButtonFeedReset->setObjectName(QStringLiteral("ButtonFeedReset"));
    ButtonFeedReset->setToolTip(QStringLiteral("Reset the feed composition"));
    ButtonMinN = new QPushButton(QStringLiteral("Minimize N surplus"), this);
    ButtonMinN->setObjectName(QStringLiteral("ButtonMinN"));
    ButtonMinN->setToolTip(QStringLiteral("Search the switch points of a three-phase plan with the least cumulative N surplus"));
    buttons->addWidget(ButtonAminoAcid);
    buttons->addWidget(ButtonElementary);
    buttons->addStretch();
    buttons->addWidget(ButtonMinN);
    buttons->addWidget(ButtonFeedReset);
    v->addLayout(buttons);

    CheckBoxForcedReq = new QCheckBox(QStringLiteral("AA and P contents are forced to meet requirements"), this);
    CheckBoxForcedReq->setObjectName(QStringLiteral("CheckBoxForcedReq"));
    CheckBoxForcedReq->setToolTip(QStringLiteral("Set the amino acids, crude protein and P of each diet to the requirement at "
                                                 "the start of its phase, at the same net energy"));
    v->addWidget(CheckBoxForcedReq);
    LabelMinN = new QLabel(this);
    LabelMinN->setObjectName(QStringLiteral("LabelMinN"));
    LabelMinN->setWordWrap(true);
    v->addWidget(LabelMinN);
    v->addStretch();

    // Switching pages is handled inside the widget and sends no signal of its own. showSlider must
    // come after the pages have changed places, because it asks whether the picked edit is now on
    // the visible page.
    connect(ButtonAminoAcid, &QPushButton::clicked, this, [this] {
        PanelAACP->show();
        PanelElementary->hide();
        ButtonAminoAcid->hide();
        ButtonElementary->show();
        showSlider();
    });
    connect(ButtonElementary, &QPushButton::clicked, this, [this] {
        PanelElementary->show();
        PanelAACP->hide();
        ButtonElementary->hide();
        ButtonAminoAcid->show();
        showSlider();
    });
    // valueChanged also fires when code moves the slider, so showState and setSliderPosition block
    // it; otherwise each refresh would come back as a user's move.
    connect(TrackBarSl, &QSlider::valueChanged, this, &DietPanelWidget::sliderMoved);
    // The check boxes, combo boxes and condition edits use clicked, activated and textEdited,
    // which report only user actions and not setChecked, setCurrentIndex or setText.
    connect(CheckBoxDiet2, &QCheckBox::clicked, this, &DietPanelWidget::diet2Clicked);
    connect(CheckBoxDiet3, &QCheckBox::clicked, this, &DietPanelWidget::diet3Clicked);
    connect(ComboBoxCondition2, &QComboBox::activated, this, [this](int i) { emit conditionChosen(2, i); });
    connect(ComboBoxCondition3, &QComboBox::activated, this, [this](int i) { emit conditionChosen(3, i); });
    connect(EditCond2, &QLineEdit::textEdited, this, [this](const QString& t) { emit conditionEdited(2, t); });
    connect(EditCond3, &QLineEdit::textEdited, this, [this](const QString& t) { emit conditionEdited(3, t); });
    // Sent besides textEdited, because a key can be pressed without changing the text, for example
    // one that the filter refuses.
    connect(EditCond2, &ConditionEdit::keyTyped, this, [this] { emit conditionKey(2); });
    connect(EditCond3, &ConditionEdit::keyTyped, this, [this] { emit conditionKey(3); });
    connect(ComboBoxNE, &QComboBox::activated, this, &DietPanelWidget::energySystemChosen);
    connect(ButtonFeedReset, &QPushButton::clicked, this, &DietPanelWidget::resetClicked);
    connect(CheckBoxForcedReq, &QCheckBox::clicked, this, &DietPanelWidget::forcingClicked);
    connect(ButtonMinN, &QPushButton::clicked, this, &DietPanelWidget::minimizeClicked);
    connect(CheckBoxP, &QCheckBox::clicked, this, &DietPanelWidget::pClicked);
}

// Makes one tagged composition edit. The tag is stored twice: as a property, from which
// eventFilter learns which value was clicked, and as the key in edits_, by which the other methods
// find the edit.
ui::FilteredEdit* DietPanelWidget::makeEdit(int tag, const QString& hint) {
    auto* e = new ui::FilteredEdit(this);
    e->setObjectName(QStringLiteral("Edit%1").arg(tag));
    e->setProperty("Tag", tag);
    e->setFixedWidth(kEditWidth);
    e->setAlignment(Qt::AlignRight);
    e->setReadOnly(true);  // every key is discarded
    // The right button picks a value, and the context menu event arrives apart from the mouse
    // press, so swallowing the press would not be enough to keep the edit's menu closed.
    e->setContextMenuPolicy(Qt::NoContextMenu);
    e->setToolTip(hint);
    e->installEventFilter(this);
    edits_[tag] = e;
    return e;
}

// Builds the controls for the change to diets 2 and 3. Diet 1 has no condition, so the loop starts
// at 2 and diet d stands in row d - 2.
QWidget* DietPanelWidget::buildConditions() {
    auto* w = new QWidget(this);
    auto* g = new QGridLayout(w);
    g->setContentsMargins(0, 0, 0, 0);
    for (int d = 2; d <= 3; ++d) {
        auto* box = new QCheckBox(QStringLiteral("Diet %1").arg(d), w);
        box->setObjectName(QStringLiteral("CheckBoxDiet%1").arg(d));
        box->setToolTip(d == 2 ? QStringLiteral("Activate the second phase") : QStringLiteral("Activate the third phase"));
        auto* combo = new QComboBox(w);
        combo->setObjectName(QStringLiteral("ComboBoxCondition%1").arg(d));
        // The item order is part of the contract: conditionChosen sends the index and showState
        // sets it from the state, so 0 is blank, 1 is age and 2 is body weight.
        combo->addItems({QStringLiteral(" "), QStringLiteral("age"), QStringLiteral("body weight")});
        combo->setToolTip(QStringLiteral("Condition of the diet change"));
        auto* edit = new ConditionEdit(w);
        edit->setObjectName(QStringLiteral("EditCond%1").arg(d));
        // The same property name as on the composition edits lets eventFilter treat both kinds
        // alike. These edits are not entered in edits_, so edit() returns null for their tags and
        // showState and showSlider handle them separately.
        edit->setProperty("Tag", d == 2 ? tag_cond2 : tag_cond3);
        edit->setMaxLength(3);
        edit->setFixedWidth(kEditWidth);
        edit->setAlignment(Qt::AlignRight);
        edit->setToolTip(QStringLiteral("The value of the diet change condition"));
        edit->setKeyFilter(&DietPanelWidget::conditionKeyAccepted,
                           QStringLiteral("whole numbers of at most three digits (days of age or kg of body weight)"));
        edit->setContextMenuPolicy(Qt::NoContextMenu);
        edit->installEventFilter(this);
        auto* unit = new QLabel(w);
        unit->setObjectName(QStringLiteral("labelUnit%1").arg(d));
        unit->setMinimumWidth(30);
        const int r = d - 2;
        g->addWidget(box, r, 0);
        g->addWidget(combo, r, 1);
        g->addWidget(edit, r, 2);
        g->addWidget(unit, r, 3);
        if (d == 2) {
            CheckBoxDiet2 = box, ComboBoxCondition2 = combo, EditCond2 = edit, labelUnit2 = unit;
        } else {
            CheckBoxDiet3 = box, ComboBoxCondition3 = combo, EditCond3 = edit, labelUnit3 = unit;
        }
    }
    g->setColumnStretch(4, 1);
    return w;
}

// One page of diet rows: a caption, then per diet its content and its
// digestibility edit; the untagged organic matter and residue and the P
// option's box come with their rows.
QWidget* DietPanelWidget::buildPage(const char* name, const Row* rows, std::size_t count) {
    auto* w = new QWidget(this);
    w->setObjectName(QString::fromLatin1(name));
    w->setToolTip(QString::fromLatin1(kPanelHint));
    auto* g = new QGridLayout(w);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(3);
    g->setVerticalSpacing(2);
    // The page name also selects the units and hints. The string_view makes this a comparison of
    // characters; two plain char pointers would be compared by address.
    const bool amino_acids = name == std::string_view("PanelAACP");
    headers(g, w, amino_acids ? QStringLiteral("SID %") : QStringLiteral("dig. %"));
    const QString digestHint = QString::fromLatin1(amino_acids ? kSIDHint : kDigestHint);
    for (std::size_t k = 0; k < count; ++k) {
        const Row& row = rows[k];
        // Rows 0 and 1 are taken by the headers, so the first table row lands in grid row 2.
        const int r = static_cast<int>(k) + 2;
        g->addWidget(new QLabel(QString::fromLatin1(row.caption), w), r, 0);
        // A diet1_only row gets a single edit, under diet 1; the label added below fills the rest
        // of its line.
        for (int d = 1; d <= (row.diet1_only ? 1 : 3); ++d) {
            const int col = 1 + 2 * (d - 1);
            const auto i = static_cast<std::size_t>(d);
            // These two rows have no content flag, so the disabled edit fills the content cell
            // that would otherwise stay empty. For organic matter the digest flag still adds a
            // tagged edit beside it; the residue has nothing more.
            if (row.code == rOMD || row.code == 0) {
                QLineEdit* e = plainEdit(w);
                e->setObjectName(QStringLiteral("%1%2").arg(row.code == 0 ? "EditRE" : "EditOM").arg(d));
                (row.code == 0 ? re_ : om_)[i] = e;
                g->addWidget(e, r, col);
            }
            // Content goes in the diet's first column and digestibility in the next, so diet 3
            // uses columns 5 and 6. A row with both flags gets two edits with different tags,
            // which can be picked separately.
            if (row.content) g->addWidget(makeEdit(content_tag(d, row.code), QString::fromLatin1(kContentHint)), r, col);
            if (row.digest) g->addWidget(makeEdit(digest_tag(d, row.code), digestHint), r, col + 1);
        }
        if (row.diet1_only) {
            // Beside its one edit, in the room of the other diets: a caption
            // this long in the first column would be cut at a laptop's width.
            auto* all = new QLabel(QStringLiteral("acts on all diets"), w);
            all->setObjectName(QStringLiteral("LabelAllDiets"));
            // The one edit stands in column 1, so the label spans columns 2 to 6, up to the end of
            // diet 3.
            g->addWidget(all, r, 2, 1, 5);
        }
        // CheckBoxP is assigned here and nowhere else, and the constructor connects it later, so
        // the elementary table must keep a P row with its digest flag. Column 7 is the first one
        // free after diet 3.
        if (row.code == rP && !row.diet1_only && row.digest && name == std::string_view("PanelElementary")) {
            CheckBoxP = new QCheckBox(w);
            CheckBoxP->setObjectName(QStringLiteral("CheckBoxP"));
            CheckBoxP->setToolTip(QStringLiteral("Activate the P model"));
            g->addWidget(CheckBoxP, r, 7);
        }
    }
    // The empty column 8 takes the spare width, which keeps the edits close together when the
    // window is widened.
    g->setColumnStretch(8, 1);
    return w;
}

// Null for a tag without a composition edit, which includes 0 (nothing picked) and the condition
// tags; callers must check for it.
ui::FilteredEdit* DietPanelWidget::edit(int tag) const {
    const auto it = edits_.find(tag);
    return it == edits_.end() ? nullptr : it->second;
}

// Turns a right click on a tagged edit into the picked signal. The button test comes after the
// type test because the cast to QMouseEvent is valid only for a mouse event.
bool DietPanelWidget::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        // An empty or blank field holds no value to pick, so no signal is sent, but the press is
        // still swallowed by the return below.
        if (edit && !edit->text().trimmed().isEmpty()) emit picked(edit->property("Tag").toInt());
        return true;
    }
    return QGroupBox::eventFilter(watched, e);
}

// Writes the whole state into the controls and can be called after any change. Texts are set only
// where they differ, and the controls that could answer with a signal are blocked, so a refresh
// does not start another round of edits.
void DietPanelWidget::showState(const DietPanel& p, const std::optional<SliderSetup>& picked, int position,
                                bool forced) {
    for (const auto& [tag, e] : edits_) setTextIfChanged(e, p.text(tag), sep_);
    for (int d = 1; d <= 3; ++d) {
        const DietColumn& c = p.diet[static_cast<std::size_t>(d)];
        setTextIfChanged(om_[static_cast<std::size_t>(d)], c.OM, sep_);
        setTextIfChanged(re_[static_cast<std::size_t>(d)], c.RE, sep_);
        setQuantityIfChanged(LabelNE[static_cast<std::size_t>(d)], p.LabelNE[static_cast<std::size_t>(d)], sep_);
    }
    // The blockers last until the function returns, so they also cover the slider calls near its
    // end. setRange alone can change the slider's value to fit a new minimum and would otherwise
    // send sliderMoved.
    const QSignalBlocker b1(CheckBoxDiet2), b2(CheckBoxDiet3), b3(ComboBoxCondition2), b4(ComboBoxCondition3),
        b5(EditCond2), b6(EditCond3), b7(ComboBoxNE), b8(TrackBarSl), b9(CheckBoxForcedReq);
    CheckBoxDiet2->setChecked(p.CheckBoxDiet2);
    CheckBoxDiet3->setChecked(p.CheckBoxDiet3);
    ComboBoxCondition2->setCurrentIndex(p.ComboBoxCondition2);
    ComboBoxCondition3->setCurrentIndex(p.ComboBoxCondition3);
    setTextIfChanged(EditCond2, p.EditCond2, sep_);
    setTextIfChanged(EditCond3, p.EditCond3, sep_);
    setLabelIfChanged(labelUnit2, p.labelUnit2);
    setLabelIfChanged(labelUnit3, p.labelUnit3);
    ComboBoxNE->setCurrentIndex(p.ComboBoxNE);
    CheckBoxForcedReq->setChecked(forced);

    // The picked value: painted green, with the slider and its readout shown.
    const int tag = picked ? picked->tag : 0;
    // Repaints only when the pick has moved to another value. green_ holds the tag painted last, 0
    // for none, so the old edit is restored before the new one is coloured.
    if (tag != green_) {
        auto paint = [this](int t, bool on) {
            // The condition edits are not in edits_ and are chosen by their tags first; the cast
            // gives all branches the common type QLineEdit.
            QLineEdit* e = t == tag_cond2 ? EditCond2 : t == tag_cond3 ? EditCond3 : static_cast<QLineEdit*>(edit(t));
            if (!e) return;
            QPalette pal = e->palette();
            // An unpicked edit gets the panel's own base colour back instead of a fixed white, so
            // it follows the palette in use.
            pal.setColor(QPalette::Base, on ? kPickedColour : palette().color(QPalette::Base));
            e->setPalette(pal);
        };
        if (green_) paint(green_, false);
        if (tag) paint(tag, true);
        green_ = tag;
    }
    // Must follow the update of green_, from which showSlider works out whether the slider row
    // belongs on screen.
    showSlider();
    if (picked) {
        LabelSl->setText(QString::fromStdString(picked->caption));
        setTextIfChanged(EditSl, format_float("%8.4f", p.cur_val_e), sep_);
        // For an unchanged setup the slider is left alone and position is ignored, so a refresh
        // during a drag does not pull at the handle; only the readout above follows. Use
        // setSliderPosition to move it within the same setup.
        const bool same = shown_ && shown_->tag == picked->tag && shown_->L == picked->L && shown_->U == picked->U &&
                          shown_->cur == picked->cur && shown_->minimum == picked->minimum;
        if (!same) {
            // The range goes first because a QSlider keeps its value inside the range in force.
            // With an old minimum of 40 and a new one of 0, a position of 10 set first would end
            // at 40.
            TrackBarSl->setRange(picked->minimum, kCompositionWidth);
            TrackBarSl->setPosition(position);
        }
    }
    // Stored only after the comparison above. Without a pick it becomes empty, so picking the same
    // value again later sets the range and position afresh.
    shown_ = picked;
}

// Moves the handle without sending sliderMoved, leaving the range and the remembered setup as they
// are.
void DietPanelWidget::setSliderPosition(int position) {
    const QSignalBlocker b(TrackBarSl);
    TrackBarSl->setPosition(position);
}

void DietPanelWidget::showSlider() {
    // A value of the other page (P in the amino-acid view) keeps its pick,
    // but its slider shows only with it; switch values are on both pages.
    const QWidget* e = edit(green_);
    // A null edit with a nonzero green_ means a switch value, which counts as visible on either
    // page. isVisibleTo(this) looks only at hiding below this panel, so the answer is right even
    // before the window is shown, when isVisible would be false.
    const bool on = green_ != 0 && (!e || e->isVisibleTo(this));
    LabelSl->setVisible(on);
    EditSl->setVisible(on);
    TrackBarSl->setVisible(on);
}

// The list replaces the earlier set of frames: an edit whose tag is missing loses its frame, and
// an empty list clears them all. Tags without a composition edit, such as those of the conditions,
// have no effect.
void DietPanelWidget::setRedFrames(const std::vector<int>& tags) {
    for (const auto& [tag, e] : edits_) {
        const bool on = std::find(tags.begin(), tags.end(), tag) != tags.end();
        if (e->redFrame() != on) e->setRedFrame(on);
    }
}

// Reads the frames back from the edits themselves, so no separate list can fall out of step. The
// tags come in the order of edits_, not in the order given to setRedFrames.
std::vector<int> DietPanelWidget::redFrames() const {
    std::vector<int> out;
    for (const auto& [tag, e] : edits_)
        if (e->redFrame()) out.push_back(tag);
    return out;
}

}  // namespace kv::gui::nutrient
