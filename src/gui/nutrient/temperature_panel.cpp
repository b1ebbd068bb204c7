#include "nutrient/temperature_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "app/format.h"

namespace kv::gui::nutrient {

bool TemperaturePanel::keyAccepted(QChar key, const QString&) { return key.isDigit() && key.unicode() <= '9'; }

TemperaturePanel::TemperaturePanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TemperatureView"));
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    StringGridTemp = new ui::StringGrid(3, this);
    StringGridTemp->setObjectName(QStringLiteral("StringGridTemp"));
    StringGridTemp->setDefaultColWidth(52);
    StringGridTemp->setDefaultRowHeight(18);
    StringGridTemp->setRowRangeSelect(true);
    StringGridTemp->setFixedWidth(28 + 2 * 52 + 24);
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
    EditTemp = wholeNumberEdit(QStringLiteral("EditTemp"), 2, allHint, GroupBox2);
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
    EditRangeL = wholeNumberEdit(QStringLiteral("EditRangeL"), 3, QStringLiteral("The first age of the range"), GroupBox1);
    EditRangeU = wholeNumberEdit(QStringLiteral("EditRangeU"), 3, QStringLiteral("The last age of the range"), GroupBox1);
    EditTempL = wholeNumberEdit(QStringLiteral("EditTempL"), 2,
                                QStringLiteral("The first temperature of the range"), GroupBox1);
    EditTempU = wholeNumberEdit(QStringLiteral("EditTempU"), 2, QStringLiteral("The last temperature of the range"),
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
    for (QLineEdit* e : {EditTempL, EditTempU})
        connect(e, &QLineEdit::textChanged, this, [this] { makeDefault(ButtonSetTempRange); });
    // Ages typed are for the range too; ages picked on the grid are not typed.
    for (QLineEdit* e : {EditRangeL, EditRangeU})
        connect(e, &QLineEdit::textEdited, this, [this] { makeDefault(ButtonSetTempRange); });
    for (QLineEdit* e : {EditTemp, EditRangeL, EditRangeU, EditTempL, EditTempU})
        connect(e, &QLineEdit::returnPressed, this, [this] {
            if (default_) default_->click();
        });
    connect(ButtonSetTemp, &QPushButton::clicked, this, [this] { emit setAllClicked(EditTemp->text()); });
    connect(ButtonSetTempRange, &QPushButton::clicked, this, &TemperaturePanel::setRangeClicked);
    connect(Button1, &QPushButton::clicked, this, [this] {
        makeDefault(nullptr);
        emit resetClicked();
    });
}

ui::FilteredEdit* TemperaturePanel::wholeNumberEdit(const QString& name, int maxLength, const QString& hint,
                                                    QWidget* parent) {
    auto* e = new ui::FilteredEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    e->setFixedWidth(14 + 9 * maxLength);
    e->setAlignment(Qt::AlignRight);
    e->setToolTip(hint);
    // Digits only, typed or pasted: the setters read whole numbers.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(maxLength)), e));
    e->setKeyFilter(&TemperaturePanel::keyAccepted);
    return e;
}

void TemperaturePanel::makeDefault(QPushButton* b) {
    default_ = b;
    ButtonSetTemp->setDefault(b == ButtonSetTemp);
    ButtonSetTempRange->setDefault(b == ButtonSetTempRange);
}

void TemperaturePanel::showDays(const kv::nutrient::ClimateTable& climate, int duration, int first_age,
                                const char* format, char sep) {
    first_age_ = first_age;
    ui::StringGrid* g = StringGridTemp;
    g->setUpdatesEnabled(false);
    g->setRowCount(0);
    g->setRowCount(duration + 1);
    g->setColumnWidth(0, 28);
    g->setCells(1, 0, QStringLiteral("Age"));
    g->setCells(2, 0, QStringLiteral("°C"));
    for (int r = 1; r <= duration; ++r) {
        g->setCells(0, r, QString::number(r));
        g->setCells(1, r, QString::number(first_age + r - 1));
        g->setCells(2, r, QString::fromStdString(format_float(format, climate.T_ambient_194[r], sep)));
    }
    g->setUpdatesEnabled(true);
}

kv::nutrient::RangeTexts TemperaturePanel::rangeTexts() const {
    return {EditRangeL->text().toStdString(), EditRangeU->text().toStdString(), EditTempL->text().toStdString(),
            EditTempU->text().toStdString()};
}

void TemperaturePanel::setRangeTexts(const kv::nutrient::RangeTexts& t) {
    EditRangeL->setText(QString::fromStdString(t.age_lo));
    EditRangeU->setText(QString::fromStdString(t.age_up));
    EditTempL->setText(QString::fromStdString(t.t_lo));
    EditTempU->setText(QString::fromStdString(t.t_up));
}

void TemperaturePanel::pickRows(int top, int bottom) {
    const kv::nutrient::AgePick p = kv::nutrient::pick_age_range(top, bottom, first_age_);
    EditRangeL->setText(QString::fromStdString(p.lo));
    EditRangeU->setText(QString::fromStdString(p.up));
}

}  // namespace kv::gui::nutrient
