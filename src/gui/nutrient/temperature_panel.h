#pragma once
// The temperature view of the nutrient model windows: the grid of the daily
// ambient temperatures (StringGridTemp) and the panel beside it (PanelTemp)
// with the temperature option, one temperature for every day, a ramp over
// an age range and the reset to the built-in table. Shared by the pig and the
// broiler windows.
//
// The widget shows the climate of a run (showDays) and reports the user's
// requests; the window hands them to its model session and shows the days
// again. Dragging over grid rows writes the ages of the first and last row
// into the age-range edits (row r is day r; row 0 holds the headers and,
// picked alone, empties both). Enter in an edit presses the setter the user
// last typed for. The temperature edits take whole degrees with their sign,
// the age edits whole days, typed or pasted; anything else is refused beside
// the edit.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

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
    QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr;  // the range, all days
    ui::FilteredEdit* EditTemp = nullptr;
    QPushButton* ButtonSetTemp = nullptr;
    ui::FilteredEdit *EditRangeL = nullptr, *EditRangeU = nullptr, *EditTempL = nullptr, *EditTempU = nullptr;
    QPushButton* ButtonSetTempRange = nullptr;
    QPushButton* Button1 = nullptr;  // "Reset"

    // Rows 1..duration with the day, its age from first_age on and its
    // temperature in `format` ("%2.0f" for the pig, "%2.1f" for the broiler).
    void showDays(const kv::nutrient::ClimateTable& climate, int duration, int first_age, const char* format,
                  char decimal_separator = '.');
    int firstAge() const { return first_age_; }
    // The range texts as typed.
    kv::nutrient::RangeTexts rangeTexts() const;
    void setRangeTexts(const kv::nutrient::RangeTexts& t);
    // What a pick of grid rows top..bottom writes into the age edits.
    void pickRows(int top, int bottom);
    // The setter Enter presses (nullptr: none).
    QPushButton* defaultButton() const { return default_; }
    // "-" before at most two digits / at most three digits.
    static bool temperatureKeyAccepted(QChar key, const QString& proposed);
    static bool ageKeyAccepted(QChar key, const QString& proposed);

signals:
    void temperatureClicked(bool on);
    void setAllClicked(const QString& temperature);
    void setRangeClicked();
    void resetClicked();

private:
    ui::FilteredEdit* wholeNumberEdit(const QString& name, const QString& hint, QWidget* parent);
    ui::FilteredEdit* temperatureEdit(const QString& name, const QString& hint, QWidget* parent);
    ui::FilteredEdit* ageEdit(const QString& name, const QString& hint, QWidget* parent);
    void makeDefault(QPushButton* b);

    QPushButton* default_ = nullptr;
    int first_age_ = 1;
};

}  // namespace kv::gui::nutrient
