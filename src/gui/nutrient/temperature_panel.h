#pragma once
// The temperature view of the nutrient model windows: the grid of the daily
// ambient temperatures (StringGridTemp) and the panel beside it (PanelTemp)
// with the temperature option, one temperature for every day, a ramp over
// an age range and the reset to the built-in table. Shared by the pig and the
// broiler windows.
//
// The widget shows the climate of a run (showDays) and reports the user's
// requests; a drag over grid rows writes the ages of the first and last row
// into the range edits.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <functional>

#include "nutrient/climate_table.h"
#include "ui/filtered_edit.h"
#include "ui/string_grid.h"

namespace kv::gui::nutrient {

class TemperaturePanel : public QWidget {
    Q_OBJECT
public:
    explicit TemperaturePanel(QWidget* parent = nullptr);

    ui::StringGrid* StringGridTemp = nullptr;
    QWidget* PanelTemp = nullptr;
    QCheckBox* CheckBoxTemp = nullptr;
    ui::FilteredEdit* EditTemp = nullptr;
    QPushButton* ButtonSetTemp = nullptr;
    ui::FilteredEdit *EditRangeL = nullptr, *EditRangeU = nullptr, *EditTempL = nullptr, *EditTempU = nullptr;
    QPushButton* ButtonSetTempRange = nullptr;
    QPushButton* Button1 = nullptr;  // "Reset"

    // TempGridDisp: rows 1..duration with the day, its age and its
    // temperature in `format` ("%2.1f" for the broiler).
    void showDays(const kv::nutrient::ClimateTable& climate, int duration, int first_age, const char* format,
                  char decimal_separator = '.');
    // The range texts as typed.
    kv::nutrient::RangeTexts rangeTexts() const;
    void setRangeTexts(const kv::nutrient::RangeTexts& t);
    // The first simulated age, for the day-range pick.
    void setFirstAge(int age) { first_age_ = age; }
    // Digits and backspace only, and a whole number.
    static bool keyAccepted(QChar key, const QString& proposed);

signals:
    void temperatureClicked(bool on);
    void setAllClicked(const QString& temperature);
    void setRangeClicked();
    void resetClicked();

private:
    void pickRange();
    int first_age_ = 1;
};

}  // namespace kv::gui::nutrient
