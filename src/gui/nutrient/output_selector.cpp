/*
 * Builds one option panel for each output family, stacks the panels in one place under the family
 * selector, and carries values between the controls and a PageSelection. The constructor wires the
 * controls so that a user's action leaves as familyChosen, pageButton or optionChanged. These
 * handlers change neither a selection nor the visible panel: the receiver collects the control
 * states with readOptions and puts a selection back with showSelection, which also brings its
 * panel to the front. Family number, item position in the selector, panel number and stack index
 * are the same 0 to 6, and the code relies on that agreement.
 */
#include "nutrient/output_selector.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace kv::gui::nutrient {

using kv::nutrient::Family;
using kv::nutrient::PageSelection;

namespace {

// The position in this list is the value that AA_AA and NR_AA carry in a PageSelection, since both
// amino-acid groups take their items from it. It also gives the captions of the surplus labels, so
// reordering it shifts the meaning of stored indexes as well as the display.
const QStringList kAminoAcids = {"Lysine",        "Methionine", "Cystine", "Tryptophan", "Threonine", "Phenylalanine",
                                 "Tyrosine",      "Leucine",    "Isoleucine", "Valine",   "Histidine", "Arginine"};
// Parallel to kAminoAcids: entry k is the object name of the surplus label for amino acid k, so
// both lists have to keep the same order and length.
const char* const kSurplusNames[12] = {"LabelLysSurpl", "LabelMetSurpl", "LabelCysSurpl", "LabelTrySurpl",
                                       "LabelThrSurpl", "LabelPheSurpl", "LabelTyrSurpl", "LabelLeuSurpl",
                                       "LabelIsoSurpl", "LabelValSurpl", "LabelHisSurpl", "LabelArgSurpl"};

// Creates a radio group owned by its Qt parent. The object name lets the control be found by name
// through findChild, and the item positions become the indexes that showSelection and readOptions
// exchange.
ui::RadioGroup* group(const QString& name, const QString& title, const QStringList& items, QWidget* parent,
                      int columns = 1) {
    auto* g = new ui::RadioGroup(title, parent);
    g->setObjectName(name);
    g->setItems(items);
    g->setColumns(columns);
    return g;
}

// The caller still has to put the box into a layout; the parent given here settles ownership only.
QCheckBox* box(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QCheckBox(caption, parent);
    b->setObjectName(name);
    return b;
}

QPushButton* button(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

}  // namespace

// Creates page k as a child of panels_, which therefore has to exist already. k must lie in 0 to
// 6, because the array access is unchecked. The page is not put on the stack here: the constructor
// adds each one once it is filled, in ascending order, so that the stack index equals k.
QWidget* OutputSelector::panel(int k) {
    auto* p = new QWidget(panels_);
    p->setObjectName(QStringLiteral("PanelO%1").arg(k));
    PanelO[static_cast<std::size_t>(k)] = p;
    return p;
}

// The order of construction matters: the selector comes first, then the container and its stack,
// then the seven pages in ascending order, and the connections last, when the controls they name
// exist.
OutputSelector::OutputSelector(const QStringList& energySystems, QWidget* parent) : QWidget(parent) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    // The item position is the family number. "Measured data" is item 6, for example, and its
    // controls are built on panel(6); a new family needs its item and its page at the same
    // position.
    RadioGroupGrOutput = group(QStringLiteral("RadioGroupGrOutput"), QStringLiteral("Graphical output"),
                               {"Performance", "Energy partitioning", "AA partitioning", "P partitioning",
                                "N partitioning", "Nutrient requirements", "Measured data"},
                               this);
    v->addWidget(RadioGroupGrOutput);
    // A container of its own around the stack lets the whole option area be hidden at once while
    // no family is chosen.
    panels_ = new QWidget(this);
    stack_ = new QStackedLayout(panels_);
    stack_->setContentsMargins(0, 0, 0, 0);
    QStackedLayout* stack = stack_;
    v->addWidget(panels_, 1);

    // Performance and measured data: page buttons.
    {
        QWidget* p = panel(0);
        auto* l = new QVBoxLayout(p);
        ButtonF5 = button(QStringLiteral("ButtonF5"), QStringLiteral("Body composition"), p);
        ButtonF4 = button(QStringLiteral("ButtonF4"), QStringLiteral("Daily deposition"), p);
        ButtonF6 = button(QStringLiteral("ButtonF6"), QStringLiteral("Feed conversion ratio"), p);
        for (auto* b : {ButtonF5, ButtonF4, ButtonF6}) l->addWidget(b);
        l->addStretch();
        stack->addWidget(p);
    }
    {
        QWidget* p = panel(1);
        auto* l = new QVBoxLayout(p);
        RadioGroupNP = group(QStringLiteral("RadioGroupNP"), QStringLiteral("Unit"), {"MJ/d", "%"}, p, 2);
        // The caller supplies the items, so the index kept in ES means a position in the caller's
        // list.
        RadioGroupES = group(QStringLiteral("RadioGroupES"), QStringLiteral("Energy System"), energySystems, p);
        CheckBoxNRStacked = box(QStringLiteral("CheckBoxNRStacked"), QStringLiteral("Stacked plot"), p);
        CheckBoxES = box(QStringLiteral("CheckBoxES"), QStringLiteral("Show system"), p);
        CheckBoxES->setToolTip(QStringLiteral("Show the intake line of the energy system"));
        // The element type is spelled out because the list mixes radio groups and check boxes,
        // from which the compiler could not deduce a common pointer type.
        for (QWidget* w : std::initializer_list<QWidget*>{RadioGroupNP, RadioGroupES, CheckBoxNRStacked, CheckBoxES})
            l->addWidget(w);
        l->addStretch();
        stack->addWidget(p);
    }
    {
        QWidget* p = panel(2);
        auto* g = new QGridLayout(p);
        RadioGroupAAUnit = group(QStringLiteral("RadioGroupAAUnit"), QStringLiteral("Unit"), {"g/d", "%"}, p, 2);
        RadioGroupAADigest = group(QStringLiteral("RadioGroupAADigest"), QStringLiteral("Non-digestible AA"),
                                   {"included", "excluded"}, p);
        RadioGroupAA_AA = group(QStringLiteral("RadioGroupAA_AA"), QStringLiteral("AA"), kAminoAcids, p, 2);
        CheckBoxAAStacked = box(QStringLiteral("CheckBoxAAStacked"), QStringLiteral("Stacked plot"), p);
        auto* surplus = new QGroupBox(QStringLiteral("Cumulative surplus (g)"), p);
        auto* sg = new QGridLayout(surplus);
        sg->setVerticalSpacing(1);
        for (int k = 0; k < 12; ++k) {
            // The first three letters serve as the caption, so "Isoleucine" gives "Iso".
            auto* name = new QLabel(kAminoAcids[k].left(3), surplus);
            auto* value = new QLabel(surplus);
            value->setObjectName(QString::fromLatin1(kSurplusNames[k]));
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            value->setMinimumWidth(60);
            LabelAASurpl[static_cast<std::size_t>(k)] = value;
            // Six rows in two blocks of caption and value, filled downwards. Leucine, k = 7, lands
            // in row 1 with its caption in column 2 and its value in column 3.
            sg->addWidget(name, k % 6, 2 * (k / 6));
            sg->addWidget(value, k % 6, 2 * (k / 6) + 1);
        }
        // Replaces the two columns given at creation, so the two units stand one below the other
        // next to the digestibility group.
        RadioGroupAAUnit->setColumns(1);
        g->addWidget(RadioGroupAAUnit, 0, 0);
        g->addWidget(RadioGroupAADigest, 0, 1);
        g->addWidget(RadioGroupAA_AA, 1, 0, 1, 2);
        g->addWidget(CheckBoxAAStacked, 2, 0, 1, 2);
        g->addWidget(surplus, 3, 0, 1, 2);
        // Row 4 holds no widget and takes the spare height, which keeps the controls together at
        // the top.
        g->setRowStretch(4, 1);
        stack->addWidget(p);
    }
    {
        QWidget* p = panel(3);
        auto* l = new QVBoxLayout(p);
        RadioGroupPUnit = group(QStringLiteral("RadioGroupPUnit"), QStringLiteral("Unit"), {"g/d", "%"}, p, 2);
        RadioGroupPDigest = group(QStringLiteral("RadioGroupPDigest"), QStringLiteral("Non-digestible P"),
                                  {"included", "excluded"}, p, 2);
        CheckBoxPStacked = box(QStringLiteral("CheckBoxPStacked"), QStringLiteral("Stacked plot"), p);
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Cumulative surplus P (g)"), p));
        LabelPSurplus = new QLabel(p);
        LabelPSurplus->setObjectName(QStringLiteral("LabelPSurplus"));
        row->addWidget(LabelPSurplus);
        row->addStretch();
        ButtonMinP = button(QStringLiteral("ButtonMinP"), QStringLiteral("Minimize P surplus"), p);
        // An explicit hide outlasts the showing of the parent page, so the button stays out of
        // sight and takes no room in the layout.
        ButtonMinP->hide();
        for (QWidget* w : std::initializer_list<QWidget*>{RadioGroupPUnit, RadioGroupPDigest, CheckBoxPStacked})
            l->addWidget(w);
        // The row was created without a parent; adding it here places it and hands its ownership
        // to the page's layout.
        l->addLayout(row);
        l->addWidget(ButtonMinP);
        l->addStretch();
        stack->addWidget(p);
    }
    {
        QWidget* p = panel(4);
        auto* l = new QVBoxLayout(p);
        RadioGroupNUnit = group(QStringLiteral("RadioGroupNUnit"), QStringLiteral("Unit"), {"g/d", "%"}, p, 2);
        RadioGroupNDigest = group(QStringLiteral("RadioGroupNDigest"), QStringLiteral("Non-digestible N"),
                                  {"included", "excluded"}, p, 2);
        CheckBoxNStacked = box(QStringLiteral("CheckBoxNStacked"), QStringLiteral("Stacked plot"), p);
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Cumulative surplus N (g)"), p));
        LabelNSurplus = new QLabel(p);
        LabelNSurplus->setObjectName(QStringLiteral("LabelNSurplus"));
        row->addWidget(LabelNSurplus);
        row->addStretch();
        for (QWidget* w : std::initializer_list<QWidget*>{RadioGroupNUnit, RadioGroupNDigest, CheckBoxNStacked})
            l->addWidget(w);
        l->addLayout(row);
        l->addStretch();
        stack->addWidget(p);
    }
    {
        QWidget* p = panel(5);
        auto* l = new QVBoxLayout(p);
        // This group has its own index, NR_AA, so the amino acid chosen here is independent of the
        // one on panel 2.
        RadioGroupNR_AA = group(QStringLiteral("RadioGroupNR_AA"), QStringLiteral("AA"), kAminoAcids, p, 2);
        l->addWidget(RadioGroupNR_AA);
        l->addStretch();
        stack->addWidget(p);
    }
    {
        QWidget* p = panel(6);
        auto* l = new QVBoxLayout(p);
        ButtonBWFI = button(QStringLiteral("ButtonBWFI"), QStringLiteral("BW FI"), p);
        ButtonBWFI->setToolTip(QStringLiteral("Measured and simulated body weight and feed intake"));
        ButtondFI = button(QStringLiteral("ButtondFI"), QStringLiteral("daily FI"), p);
        ButtondFI->setToolTip(QStringLiteral("Measured and simulated daily feed intake with the spring and damper model"));
        // The first two labels are two lines of one caption above ButtonBWFI; the third belongs to
        // ButtondFI.
        LabelMeasured = {new QLabel(QStringLiteral("Cumulative feed intake and"), p),
                         new QLabel(QStringLiteral("body weight (kg)"), p),
                         new QLabel(QStringLiteral("Daily feed intake (kg/d)"), p)};
        l->addWidget(LabelMeasured[0]);
        l->addWidget(LabelMeasured[1]);
        l->addWidget(ButtonBWFI);
        l->addWidget(LabelMeasured[2]);
        l->addWidget(ButtondFI);
        l->addStretch();
        stack->addWidget(p);
    }
    // Stays hidden until showSelection receives a family from 0 to 6.
    panels_->hide();

    connect(RadioGroupGrOutput, &ui::RadioGroup::userSelected, this, &OutputSelector::familyChosen);
    // The codes are fixed numbers, not positions: the buttons of panel 0 stand in the order 5, 4,
    // 6, and those of panel 6 send 10 and 9. The receiver has to know the same codes.
    connect(ButtonF4, &QPushButton::clicked, this, [this] { emit pageButton(4); });
    connect(ButtonF5, &QPushButton::clicked, this, [this] { emit pageButton(5); });
    connect(ButtonF6, &QPushButton::clicked, this, [this] { emit pageButton(6); });
    connect(ButtondFI, &QPushButton::clicked, this, [this] { emit pageButton(9); });
    connect(ButtonBWFI, &QPushButton::clicked, this, [this] { emit pageButton(10); });
    // Returns a handler holding its own copies of this and the family, so it stays valid after the
    // constructor's local variables are gone. It takes no arguments, so whatever the signal
    // carries is dropped and the receiver reads the new state through readOptions.
    auto option = [this](Family f) { return [this, f] { emit optionChanged(f); }; };
    for (ui::RadioGroup* g : {RadioGroupNP, RadioGroupES})
        connect(g, &ui::RadioGroup::userSelected, this, option(Family::Energy));
    // The clicked signal follows a user's click but not setChecked, so showing a selection does
    // not come back as an option change.
    for (QCheckBox* b : {CheckBoxNRStacked, CheckBoxES}) connect(b, &QCheckBox::clicked, this, option(Family::Energy));
    for (ui::RadioGroup* g : {RadioGroupAAUnit, RadioGroupAADigest, RadioGroupAA_AA})
        connect(g, &ui::RadioGroup::userSelected, this, option(Family::AA));
    connect(CheckBoxAAStacked, &QCheckBox::clicked, this, option(Family::AA));
    for (ui::RadioGroup* g : {RadioGroupPUnit, RadioGroupPDigest})
        connect(g, &ui::RadioGroup::userSelected, this, option(Family::P));
    connect(CheckBoxPStacked, &QCheckBox::clicked, this, option(Family::P));
    for (ui::RadioGroup* g : {RadioGroupNUnit, RadioGroupNDigest})
        connect(g, &ui::RadioGroup::userSelected, this, option(Family::N));
    connect(CheckBoxNStacked, &QCheckBox::clicked, this, option(Family::N));
    connect(RadioGroupNR_AA, &ui::RadioGroup::userSelected, this, option(Family::Requirements));
}

// Sets the controls of all families, not just those of the visible one, so a panel already shows
// the right state when its family is chosen later.
void OutputSelector::showSelection(const PageSelection& s) {
    RadioGroupGrOutput->setItemIndex(s.family);
    // One panel at a time, in the same place; none before a family is chosen.
    panels_->setVisible(s.family >= 0 && s.family <= 6);
    // For a family outside 0 to 6 the stack keeps its last page, which cannot be seen because the
    // container is hidden.
    if (s.family >= 0 && s.family <= 6) stack_->setCurrentIndex(s.family);
    RadioGroupNP->setItemIndex(s.NP);
    RadioGroupES->setItemIndex(s.ES);
    RadioGroupAAUnit->setItemIndex(s.AAUnit);
    RadioGroupAADigest->setItemIndex(s.AADigest);
    RadioGroupAA_AA->setItemIndex(s.AA_AA);
    RadioGroupPUnit->setItemIndex(s.PUnit);
    RadioGroupPDigest->setItemIndex(s.PDigest);
    RadioGroupNUnit->setItemIndex(s.NUnit);
    RadioGroupNDigest->setItemIndex(s.NDigest);
    RadioGroupNR_AA->setItemIndex(s.NR_AA);
    // The blockers last to the end of the function and also hold back toggled, which setChecked
    // would emit on a change of state.
    const QSignalBlocker b1(CheckBoxNRStacked), b2(CheckBoxES), b3(CheckBoxAAStacked), b4(CheckBoxPStacked),
        b5(CheckBoxNStacked);
    CheckBoxNRStacked->setChecked(s.NRStacked);
    CheckBoxES->setChecked(s.ShowSystem);
    CheckBoxAAStacked->setChecked(s.AAStacked);
    CheckBoxPStacked->setChecked(s.PStacked);
    CheckBoxNStacked->setChecked(s.NStacked);
}

// The counterpart of showSelection for the options: it overwrites the fields of all panels, hidden
// ones included, but leaves s.family as the caller set it. An option added to one of the two
// methods belongs in the other too, or the next showing of the selection loses the user's choice.
void OutputSelector::readOptions(PageSelection& s) const {
    s.NP = RadioGroupNP->ItemIndex();
    s.ES = RadioGroupES->ItemIndex();
    s.NRStacked = CheckBoxNRStacked->isChecked();
    s.ShowSystem = CheckBoxES->isChecked();
    s.AAUnit = RadioGroupAAUnit->ItemIndex();
    s.AADigest = RadioGroupAADigest->ItemIndex();
    s.AA_AA = RadioGroupAA_AA->ItemIndex();
    s.AAStacked = CheckBoxAAStacked->isChecked();
    s.PUnit = RadioGroupPUnit->ItemIndex();
    s.PDigest = RadioGroupPDigest->ItemIndex();
    s.PStacked = CheckBoxPStacked->isChecked();
    s.NUnit = RadioGroupNUnit->ItemIndex();
    s.NDigest = RadioGroupNDigest->ItemIndex();
    s.NStacked = CheckBoxNStacked->isChecked();
    s.NR_AA = RadioGroupNR_AA->ItemIndex();
}

}  // namespace kv::gui::nutrient
