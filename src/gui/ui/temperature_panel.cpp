/*
 * Builds a panel with a grid of ages and temperatures on the left and controls to change them on
 * the right. It alters no temperatures itself: the check box and the buttons send signals, and
 * showTemperatures refills the grid from the table it is given. That call also keeps firstAge_,
 * which pickRows needs to relate grid rows to ages, so it has to come before a pick. default_ is
 * the button that Enter presses, and it follows the temperature field changed last.
 */
#include "ui/temperature_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "app/format.h"

namespace kv::gui::ui {

TemperaturePanel::TemperaturePanel(QWidget* parent) : QWidget(parent) {
    setObjectName("TemperatureView");
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);

    StringGridTemp = new StringGrid(3);
    StringGridTemp->setObjectName("StringGridTemp");
    StringGridTemp->setDefaultColWidth(52);
    StringGridTemp->setDefaultRowHeight(18);
    StringGridTemp->setRowRangeSelect(true);
    StringGridTemp->setFixedWidth(28 + 2 * 52 + 24);
    lay->addWidget(StringGridTemp);
    connect(StringGridTemp, &StringGrid::rowsPicked, this, &TemperaturePanel::pickRows);

    PanelTemp = new QWidget;
    PanelTemp->setObjectName("PanelTemp");
    auto* v = new QVBoxLayout(PanelTemp);
    v->setContentsMargins(6, 0, 0, 0);
    CheckBoxTemp = new QCheckBox(QStringLiteral("Temperature effect active "));
    CheckBoxTemp->setObjectName("CheckBoxTemp");
    CheckBoxTemp->setToolTip(QStringLiteral("Activate the temperature effect in the feed intake model"));
    v->addWidget(CheckBoxTemp);

    GroupBox2 = new QGroupBox(QStringLiteral(" Set all range"));
    GroupBox2->setObjectName("GroupBox2");
    auto* g2 = new QHBoxLayout(GroupBox2);
    const QString allHint = QStringLiteral("The whole age range will be filled by the given temperature");
    EditTemp = wholeNumberEdit("EditTemp", 2, allHint);
    ButtonSetTemp = new QPushButton(QStringLiteral("Set values"));
    ButtonSetTemp->setObjectName("ButtonSetTemp");
    ButtonSetTemp->setToolTip(allHint);
    g2->addWidget(new QLabel(QStringLiteral("Temperature ")));
    g2->addWidget(EditTemp);
    g2->addWidget(new QLabel(QStringLiteral("°C")));
    g2->addStretch(1);
    g2->addWidget(ButtonSetTemp);
    v->addWidget(GroupBox2);

    GroupBox1 = new QGroupBox(QStringLiteral(" Set temperature range"));
    GroupBox1->setObjectName("GroupBox1");
    auto* g1 = new QGridLayout(GroupBox1);
    EditRangeL = wholeNumberEdit("EditRangeL", 3, QStringLiteral("The begining of the age range"));
    EditRangeU = wholeNumberEdit("EditRangeU", 3, QStringLiteral("The end of the age range"));
    EditTempL = wholeNumberEdit("EditTempL", 2, QStringLiteral("The begining value of the temperature range"));
    EditTempU = wholeNumberEdit("EditTempU", 2, QStringLiteral("The last value of the temperature range"));
    ButtonSetTempRange = new QPushButton(QStringLiteral("Set values"));
    ButtonSetTempRange->setObjectName("ButtonSetTempRange");
    ButtonSetTempRange->setToolTip(QStringLiteral("Fill the selected age range with the given temperature range "));
    g1->addWidget(new QLabel(QStringLiteral("Age range")), 0, 0);
    g1->addWidget(EditRangeL, 0, 1);
    g1->addWidget(new QLabel(QStringLiteral("–")), 0, 2);
    g1->addWidget(EditRangeU, 0, 3);
    g1->addWidget(new QLabel(QStringLiteral("day")), 0, 4);
    g1->addWidget(new QLabel(QStringLiteral("Tempreature range")), 1, 0);
    g1->addWidget(EditTempL, 1, 1);
    g1->addWidget(new QLabel(QStringLiteral("–")), 1, 2);
    g1->addWidget(EditTempU, 1, 3);
    g1->addWidget(new QLabel(QStringLiteral("°C")), 1, 4);
    g1->addWidget(ButtonSetTempRange, 2, 0, 1, 5, Qt::AlignRight);
    g1->setColumnStretch(5, 1);
    v->addWidget(GroupBox1);

    Button1 = new QPushButton(QStringLiteral("Reset"));
    Button1->setObjectName("Button1");
    Button1->setToolTip(QStringLiteral("Reset to built in temperature data series"));
    auto* hint = new QLabel(QStringLiteral("Drag over rows of the grid to pick an age range."));
    hint->setWordWrap(true);
    hint->setStyleSheet("color: #404040; font-style: italic;");
    v->addWidget(hint);
    v->addWidget(Button1, 0, Qt::AlignLeft);
    v->addStretch(1);
    lay->addWidget(PanelTemp, 1);

    // The signal clicked is sent for the user's clicks but, unlike toggled, not when the program
    // calls setChecked.
    connect(CheckBoxTemp, &QCheckBox::clicked, this, [this](bool on) { emit temperatureEffectClicked(on); });
    connect(EditTemp, &QLineEdit::textChanged, this, [this] { makeDefault(ButtonSetTemp); });
    // The age fields are left out, so typing an age or picking rows does not change which button
    // Enter presses.
    for (QLineEdit* e : {EditTempL, EditTempU})
        connect(e, &QLineEdit::textChanged, this, [this] { makeDefault(ButtonSetTempRange); });
    for (QLineEdit* e : {EditTemp, EditRangeL, EditRangeU, EditTempL, EditTempU})
        connect(e, &QLineEdit::returnPressed, this, [this] {
            // After a change in EditTemp, Enter in an age field still presses ButtonSetTemp.
            // Before the first change of a temperature field there is no button to press.
            if (default_) default_->click();
        });
    connect(ButtonSetTemp, &QPushButton::clicked, this, [this] { emit setAllClicked(EditTemp->text()); });
    // Carries no values; the four texts can be read with rangeTexts.
    connect(ButtonSetTempRange, &QPushButton::clicked, this, [this] { emit setRangeClicked(); });
    connect(Button1, &QPushButton::clicked, this, [this] {
        // Cleared first, so that Enter after a reset does not ask for a fill again until a
        // temperature field changes.
        makeDefault(nullptr);
        emit resetClicked();
    });
}

// Makes a field without a parent; the layout it is added to supplies one. The width grows with the
// length: 14 + 9 * 2 = 32 pixels for two digits, 41 for three.
FilteredEdit* TemperaturePanel::wholeNumberEdit(const QString& name, int maxLength, const QString& hint) {
    auto* e = new FilteredEdit;
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    e->setFixedWidth(14 + 9 * maxLength);
    e->setAlignment(Qt::AlignRight);
    e->setToolTip(hint);
    // Digits only, typed or pasted: the setters read whole numbers.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(maxLength)), e));
    e->setKeyFilter([](QChar k, const QString&) { return k >= QChar('0') && k <= QChar('9'); });
    return e;
}

// Sets both marks each time, so that they stay in step with default_; nullptr matches neither
// button and leaves none marked. Both buttons must exist by then, which is why the connections
// come last in the constructor.
void TemperaturePanel::makeDefault(QPushButton* b) {
    default_ = b;
    ButtonSetTemp->setDefault(b == ButtonSetTemp);
    ButtonSetTempRange->setDefault(b == ButtonSetTempRange);
}

void TemperaturePanel::showTemperatures(const nutrient::ClimateTable& t, int duration, int firstAge) {
    firstAge_ = firstAge;
    StringGrid* g = StringGridTemp;
    g->setUpdatesEnabled(false);
    // This grid has no fixed header row, so a count of 0 still leaves one row, which takes the
    // captions. The column width is then set anew, as setCells only widens.
    g->setRowCount(0);
    g->setColumnWidth(0, 28);
    g->setCells(1, 0, QStringLiteral("Age"));
    g->setCells(2, 0, QStringLiteral("°C"));
    g->setRowCount(duration + 1);
    // Row k reads element k of the table, not k - 1, and has the age firstAge + k - 1: from age 70
    // over 3 days, rows 1 to 3 show 70, 71 and 72. The table must reach element duration.
    for (int k = 1; k <= duration; ++k) {
        g->setCells(0, k, QString::number(k));
        g->setCells(1, k, QString::number(firstAge + k - 1));
        g->setCells(2, k, QString::fromStdString(format_float("%2.0f", t.T_ambient_194[k])));
    }
    g->setUpdatesEnabled(true);
}

// Row 0 holds the captions here, so a drag can hand over 0 as top. Only the age fields are filled;
// the temperatures stay as typed.
void TemperaturePanel::pickRows(int top, int bottom) {
    const nutrient::AgePick p = nutrient::pick_age_range(top, bottom, firstAge_);
    EditRangeL->setText(QString::fromStdString(p.lo));
    EditRangeU->setText(QString::fromStdString(p.up));
}

// The values are matched to the struct's members by position, and as all four are strings a
// swapped pair would still compile.
nutrient::RangeTexts TemperaturePanel::rangeTexts() const {
    return {EditRangeL->text().toStdString(), EditRangeU->text().toStdString(), EditTempL->text().toStdString(),
            EditTempU->text().toStdString()};
}

// A temperature text that differs from the field's sends textChanged, which makes
// ButtonSetTempRange the default as typing would.
void TemperaturePanel::setRangeTexts(const nutrient::RangeTexts& t) {
    EditRangeL->setText(QString::fromStdString(t.age_lo));
    EditRangeU->setText(QString::fromStdString(t.age_up));
    EditTempL->setText(QString::fromStdString(t.t_lo));
    EditTempU->setText(QString::fromStdString(t.t_up));
}

}  // namespace kv::gui::ui
