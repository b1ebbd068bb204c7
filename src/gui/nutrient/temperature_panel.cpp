/*
 * Shows the ambient temperature of each simulated day in a grid and offers edits for setting all
 * days or an age range. The panel changes no climate data itself: its buttons emit signals, and
 * the owner reads the range through rangeTexts and displays a table through showDays. Dragging
 * over grid rows fills the two age edits, using the first age remembered from the last showDays.
 * The panel also tracks which setter Enter should press, according to the edits changed last.
 */
#include "nutrient/temperature_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "app/format.h"

namespace kv::gui::nutrient {

// Judges the whole proposed text and ignores the key. An empty text and a lone "-" pass, because
// they occur while a number is being typed; "-12" passes, "123" and "1-" do not. A text that
// passes is therefore not yet sure to be a number.
bool TemperaturePanel::temperatureKeyAccepted(QChar, const QString& proposed) {
    static const QRegularExpression re(QStringLiteral("^-?[0-9]{0,2}$"));
    return re.match(proposed).hasMatch();
}

// Up to three digits without a sign; the empty text passes so that an edit can be cleared.
bool TemperaturePanel::ageKeyAccepted(QChar, const QString& proposed) {
    static const QRegularExpression re(QStringLiteral("^[0-9]{0,3}$"));
    return re.match(proposed).hasMatch();
}

TemperaturePanel::TemperaturePanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TemperatureView"));
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    StringGridTemp = new ui::StringGrid(3, this);
    StringGridTemp->setObjectName(QStringLiteral("StringGridTemp"));
    StringGridTemp->setDefaultColWidth(52);
    StringGridTemp->setDefaultRowHeight(18);
    StringGridTemp->setRowRangeSelect(true);
    // Room for the day column of 34, which showDays sets, and two columns of the default width 52,
    // with 24 to spare: 162 in all. A change to one of the column widths has to be made here too.
    StringGridTemp->setFixedWidth(34 + 2 * 52 + 24);
    h->addWidget(StringGridTemp);
    connect(StringGridTemp, &ui::StringGrid::rowsPicked, this, &TemperaturePanel::pickRows);

    PanelTemp = new QWidget(this);
    PanelTemp->setObjectName(QStringLiteral("PanelTemp"));
    auto* v = new QVBoxLayout(PanelTemp);
    v->setContentsMargins(6, 0, 0, 0);
    CheckBoxTemp = new QCheckBox(QStringLiteral("Temperature effect active"), PanelTemp);
    CheckBoxTemp->setObjectName(QStringLiteral("CheckBoxTemp"));
    CheckBoxTemp->setToolTip(QStringLiteral("Activate the temperature effect in the feed intake model"));
    v->addWidget(CheckBoxTemp);

    GroupBox2 = new QGroupBox(QStringLiteral("Set all days"), PanelTemp);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* g2 = new QHBoxLayout(GroupBox2);
    const QString allHint = QStringLiteral("The whole age range will be filled by the given temperature");
    EditTemp = temperatureEdit(QStringLiteral("EditTemp"), allHint, GroupBox2);
    ButtonSetTemp = new QPushButton(QStringLiteral("Set values"), GroupBox2);
    ButtonSetTemp->setObjectName(QStringLiteral("ButtonSetTemp"));
    ButtonSetTemp->setToolTip(allHint);
    g2->addWidget(new QLabel(QStringLiteral("Temperature"), GroupBox2));
    g2->addWidget(EditTemp);
    g2->addWidget(new QLabel(QStringLiteral("°C"), GroupBox2));
    g2->addStretch(1);
    g2->addWidget(ButtonSetTemp);
    v->addWidget(GroupBox2);

    GroupBox1 = new QGroupBox(QStringLiteral("Set temperature range"), PanelTemp);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* g1 = new QGridLayout(GroupBox1);
    EditRangeL = ageEdit(QStringLiteral("EditRangeL"), QStringLiteral("The first age of the range"), GroupBox1);
    EditRangeU = ageEdit(QStringLiteral("EditRangeU"), QStringLiteral("The last age of the range"), GroupBox1);
    EditTempL = temperatureEdit(QStringLiteral("EditTempL"), QStringLiteral("The first temperature of the range"),
                                GroupBox1);
    EditTempU = temperatureEdit(QStringLiteral("EditTempU"), QStringLiteral("The last temperature of the range"),
                                GroupBox1);
    ButtonSetTempRange = new QPushButton(QStringLiteral("Set values"), GroupBox1);
    ButtonSetTempRange->setObjectName(QStringLiteral("ButtonSetTempRange"));
    ButtonSetTempRange->setToolTip(QStringLiteral("Fill the selected age range with the given temperature range"));
    g1->addWidget(new QLabel(QStringLiteral("Age range"), GroupBox1), 0, 0);
    g1->addWidget(EditRangeL, 0, 1);
    g1->addWidget(new QLabel(QStringLiteral("–"), GroupBox1), 0, 2);
    g1->addWidget(EditRangeU, 0, 3);
    g1->addWidget(new QLabel(QStringLiteral("day"), GroupBox1), 0, 4);
    g1->addWidget(new QLabel(QStringLiteral("Temperature range"), GroupBox1), 1, 0);
    g1->addWidget(EditTempL, 1, 1);
    g1->addWidget(new QLabel(QStringLiteral("–"), GroupBox1), 1, 2);
    g1->addWidget(EditTempU, 1, 3);
    g1->addWidget(new QLabel(QStringLiteral("°C"), GroupBox1), 1, 4);
    g1->addWidget(ButtonSetTempRange, 2, 0, 1, 5, Qt::AlignRight);
    g1->setColumnStretch(5, 1);
    v->addWidget(GroupBox1);

    Button1 = new QPushButton(QStringLiteral("Reset"), PanelTemp);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setToolTip(QStringLiteral("Reset to the built-in temperature series"));
    auto* hint = new QLabel(QStringLiteral("Drag over rows of the grid to pick an age range."), PanelTemp);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: #404040; font-style: italic;"));
    v->addWidget(hint);
    v->addWidget(Button1, 0, Qt::AlignLeft);
    v->addStretch(1);
    h->addWidget(PanelTemp, 1);

    connect(CheckBoxTemp, &QCheckBox::clicked, this, &TemperaturePanel::temperatureClicked);
    // Typing makes the setter beside the edits the one Enter presses.
    connect(EditTemp, &QLineEdit::textChanged, this, [this] { makeDefault(ButtonSetTemp); });
    // The textChanged signal also fires when the program sets a different text, so setRangeTexts
    // can make the range setter the default as well.
    for (QLineEdit* e : {EditTempL, EditTempU})
        connect(e, &QLineEdit::textChanged, this, [this] { makeDefault(ButtonSetTempRange); });
    // Ages typed are for the range too; ages picked on the grid are not typed.
    for (QLineEdit* e : {EditRangeL, EditRangeU})
        connect(e, &QLineEdit::textEdited, this, [this] { makeDefault(ButtonSetTempRange); });
    // Enter presses the remembered setter directly. Before the first change and after a reset
    // there is none, and Enter does nothing here.
    for (QLineEdit* e : {EditTemp, EditRangeL, EditRangeU, EditTempL, EditTempU})
        connect(e, &QLineEdit::returnPressed, this, [this] {
            if (default_) default_->click();
        });
    // Sends the text as it stands, possibly empty or just "-", so the receiver has to check it.
    // The range button sends no texts; its receiver fetches them with rangeTexts.
    connect(ButtonSetTemp, &QPushButton::clicked, this, [this] { emit setAllClicked(EditTemp->text()); });
    connect(ButtonSetTempRange, &QPushButton::clicked, this, &TemperaturePanel::setRangeClicked);
    // The default is dropped before the signal goes out, so edits that the receiver changes in
    // response can still choose a new one.
    connect(Button1, &QPushButton::clicked, this, [this] {
        makeDefault(nullptr);
        emit resetClicked();
    });
}

// The common base of the temperature and age edits. Three characters are enough for either a sign
// with two digits or a three-digit age; the callers add the key filter that tells the two apart.
ui::FilteredEdit* TemperaturePanel::wholeNumberEdit(const QString& name, const QString& hint, QWidget* parent) {
    auto* e = new ui::FilteredEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(3);
    e->setFixedWidth(14 + 9 * 3);
    e->setAlignment(Qt::AlignRight);
    e->setToolTip(hint);
    return e;
}

// Whole degrees with their sign, typed or pasted: "-5" is -5 (the setters
// refuse what lies outside the range they take, with a message).
ui::FilteredEdit* TemperaturePanel::temperatureEdit(const QString& name, const QString& hint, QWidget* parent) {
    auto* e = wholeNumberEdit(name, hint, parent);
    e->setKeyFilter(&TemperaturePanel::temperatureKeyAccepted,
                    QStringLiteral("whole degrees from %1 to %2 °C")
                        .arg(kv::nutrient::min_typed_temperature)
                        .arg(kv::nutrient::max_typed_temperature));
    return e;
}

// Whole days of age, typed or pasted.
ui::FilteredEdit* TemperaturePanel::ageEdit(const QString& name, const QString& hint, QWidget* parent) {
    auto* e = wholeNumberEdit(name, hint, parent);
    e->setKeyFilter(&TemperaturePanel::ageKeyAccepted, QStringLiteral("whole days of age, at most three digits"));
    return e;
}

// Keeps default_ and the buttons' own default marks in step, with at most one setter marked. A
// null pointer matches neither button and so clears both.
void TemperaturePanel::makeDefault(QPushButton* b) {
    default_ = b;
    ButtonSetTemp->setDefault(b == ButtonSetTemp);
    ButtonSetTempRange->setDefault(b == ButtonSetTempRange);
}

// Rebuilds the grid from the table. Day r reads entry r of the temperature array, starting at 1,
// so duration must not go beyond the entries the table holds.
void TemperaturePanel::showDays(const kv::nutrient::ClimateTable& climate, int duration, int first_age,
                                const char* format, char sep) {
    // Kept for pickRows, which has to turn grid rows into ages by the same offset as the rows
    // shown here.
    first_age_ = first_age;
    ui::StringGrid* g = StringGridTemp;
    // Painting is held back until all cells are filled, which avoids a repaint for each change.
    g->setUpdatesEnabled(false);
    g->setRowCount(0);
    // One row more than there are days, because row 0 holds the headings; a duration of 0 leaves
    // only these.
    g->setRowCount(duration + 1);
    // The simulated day, its age and its temperature.
    g->setColumnWidth(0, 34);
    g->setCells(0, 0, QStringLiteral("Day"));
    g->setCells(1, 0, QStringLiteral("Age"));
    g->setCells(2, 0, QStringLiteral("°C"));
    for (int r = 1; r <= duration; ++r) {
        g->setCells(0, r, QString::number(r));
        // Day 1 has the first age itself: with a first age of 28, day 3 shows 30.
        g->setCells(1, r, QString::number(first_age + r - 1));
        g->setCells(2, r, QString::fromStdString(format_float(format, climate.T_ambient_194[r], sep)));
    }
    g->setUpdatesEnabled(true);
}

// Hands over the raw texts without parsing them. The values are matched by position, so their
// order has to follow the fields of RangeTexts: both ages, then both temperatures.
kv::nutrient::RangeTexts TemperaturePanel::rangeTexts() const {
    return {EditRangeL->text().toStdString(), EditRangeU->text().toStdString(), EditTempL->text().toStdString(),
            EditTempU->text().toStdString()};
}

// Setting the ages does not touch the default button, since textEdited reports typing only; a
// temperature text that differs from the old one makes the range setter the default.
void TemperaturePanel::setRangeTexts(const kv::nutrient::RangeTexts& t) {
    EditRangeL->setText(QString::fromStdString(t.age_lo));
    EditRangeU->setText(QString::fromStdString(t.age_up));
    EditTempL->setText(QString::fromStdString(t.t_lo));
    EditTempU->setText(QString::fromStdString(t.t_up));
}

// Turns the picked grid rows into ages with the offset of the last showDays, so the grid has to be
// filled first. Only the age edits change: the temperatures stay, and nothing is applied until the
// range setter is pressed.
void TemperaturePanel::pickRows(int top, int bottom) {
    const kv::nutrient::AgePick p = kv::nutrient::pick_age_range(top, bottom, first_age_);
    EditRangeL->setText(QString::fromStdString(p.lo));
    EditRangeU->setText(QString::fromStdString(p.up));
}

}  // namespace kv::gui::nutrient
