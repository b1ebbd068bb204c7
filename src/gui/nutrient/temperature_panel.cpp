#include "nutrient/temperature_panel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/format.h"

namespace kv::gui::nutrient {

namespace {

ui::FilteredEdit* edit(const QString& name, int maxLength, const QString& hint, QWidget* parent) {
    auto* e = new ui::FilteredEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    e->setToolTip(hint);
    e->setFixedWidth(40);
    e->setAlignment(Qt::AlignRight);
    e->setKeyFilter(&TemperaturePanel::keyAccepted);
    return e;
}

}  // namespace

bool TemperaturePanel::keyAccepted(QChar key, const QString& proposed) {
    if (!key.isDigit() || key.unicode() > '9') return false;
    return ui::isNumberText(proposed);
}

TemperaturePanel::TemperaturePanel(QWidget* parent) : QWidget(parent) {
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    StringGridTemp = new ui::StringGrid(3, this);
    StringGridTemp->setObjectName(QStringLiteral("StringGridTemp"));
    StringGridTemp->setDefaultColWidth(52);
    StringGridTemp->setDefaultRowHeight(14);
    StringGridTemp->setSelectionMode(QAbstractItemView::ContiguousSelection);
    h->addWidget(StringGridTemp, 1);

    PanelTemp = new QWidget(this);
    PanelTemp->setObjectName(QStringLiteral("PanelTemp"));
    auto* v = new QVBoxLayout(PanelTemp);
    CheckBoxTemp = new QCheckBox(QStringLiteral("Temperature effect active "), PanelTemp);
    CheckBoxTemp->setObjectName(QStringLiteral("CheckBoxTemp"));
    v->addWidget(CheckBoxTemp);

    auto* all = new QGroupBox(QStringLiteral(" Set all range"), PanelTemp);
    auto* ag = new QHBoxLayout(all);
    ag->addWidget(new QLabel(QStringLiteral("Temperature "), all));
    EditTemp = edit(QStringLiteral("EditTemp"), 2,
                    QStringLiteral("The whole age range will be filled by the given temperature"), all);
    ag->addWidget(EditTemp);
    ButtonSetTemp = new QPushButton(QStringLiteral("Set values"), all);
    ButtonSetTemp->setObjectName(QStringLiteral("ButtonSetTemp"));
    ag->addWidget(ButtonSetTemp);
    v->addWidget(all);

    auto* range = new QGroupBox(QStringLiteral(" Set temperature range"), PanelTemp);
    auto* rg = new QGridLayout(range);
    rg->addWidget(new QLabel(QStringLiteral("Age range"), range), 0, 0);
    EditRangeL = edit(QStringLiteral("EditRangeL"), 3, QStringLiteral("The begining of the age range"), range);
    EditRangeU = edit(QStringLiteral("EditRangeU"), 3, QStringLiteral("The end of the age range"), range);
    rg->addWidget(EditRangeL, 0, 1);
    rg->addWidget(EditRangeU, 0, 2);
    rg->addWidget(new QLabel(QStringLiteral("Tempreature range"), range), 1, 0);
    EditTempL = edit(QStringLiteral("EditTempL"), 2, QStringLiteral("The begining value of the temperature range"), range);
    EditTempU = edit(QStringLiteral("EditTempU"), 2, QStringLiteral("The last value of the temperature range"), range);
    rg->addWidget(EditTempL, 1, 1);
    rg->addWidget(EditTempU, 1, 2);
    ButtonSetTempRange = new QPushButton(QStringLiteral("Set values"), range);
    ButtonSetTempRange->setObjectName(QStringLiteral("ButtonSetTempRange"));
    rg->addWidget(ButtonSetTempRange, 2, 0, 1, 3);
    v->addWidget(range);

    Button1 = new QPushButton(QStringLiteral("Reset"), PanelTemp);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setToolTip(QStringLiteral("Reset to built in temperature data series"));
    v->addWidget(Button1);
    v->addStretch();
    h->addWidget(PanelTemp);

    connect(CheckBoxTemp, &QCheckBox::clicked, this, &TemperaturePanel::temperatureClicked);
    connect(ButtonSetTemp, &QPushButton::clicked, this, [this] { emit setAllClicked(EditTemp->text()); });
    connect(ButtonSetTempRange, &QPushButton::clicked, this, &TemperaturePanel::setRangeClicked);
    connect(Button1, &QPushButton::clicked, this, [this] {
        ButtonSetTemp->setDefault(false);
        ButtonSetTempRange->setDefault(false);
        emit resetClicked();
    });
    // Typing makes the button beside the edits the one Enter presses.
    connect(EditTemp, &QLineEdit::textChanged, this, [this] { ButtonSetTemp->setDefault(true); });
    for (auto* e : {EditTempL, EditTempU})
        connect(e, &QLineEdit::textChanged, this, [this] { ButtonSetTempRange->setDefault(true); });
    connect(StringGridTemp, &ui::StringGrid::rowClicked, this, [this](int) { pickRange(); });
}

void TemperaturePanel::showDays(const kv::nutrient::ClimateTable& climate, int duration, int first_age,
                                const char* format, char sep) {
    first_age_ = first_age;
    StringGridTemp->setRowCount(0);
    StringGridTemp->setRowCount(duration + 1);
    StringGridTemp->setCells(1, 0, QStringLiteral("Age"));
    StringGridTemp->setCells(2, 0, QString::fromUtf8("\xC2\xB0"
                                                     "C"));
    for (int r = 1; r <= duration; ++r) {
        StringGridTemp->setCells(0, r, QString::number(r));
        StringGridTemp->setCells(1, r, QString::number(first_age + r - 1));
        StringGridTemp->setCells(2, r, QString::fromStdString(format_float(format, climate.T_ambient_194[r], sep)));
    }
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

void TemperaturePanel::pickRange() {
    int top = -1, bottom = -1;
    for (const QTableWidgetSelectionRange& r : StringGridTemp->selectedRanges()) {
        const int t = StringGridTemp->gridRow(r.topRow()), b = StringGridTemp->gridRow(r.bottomRow());
        if (top < 0 || t < top) top = t;
        if (b > bottom) bottom = b;
    }
    if (top < 0) top = bottom = StringGridTemp->Row();
    const kv::nutrient::AgePick p = kv::nutrient::pick_age_range(top, bottom, first_age_);
    EditRangeL->setText(QString::fromStdString(p.lo));
    EditRangeU->setText(QString::fromStdString(p.up));
}

}  // namespace kv::gui::nutrient
