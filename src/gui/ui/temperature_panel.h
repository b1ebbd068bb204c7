#pragma once
// The temperature panel of the nutrient model windows: the grid of the
// daily ambient temperatures (day, age, degrees), the switch of the
// temperature effect, a setter for all days, an age-range ramp and the
// reset to the built-in table. It shows a nutrient::ClimateTable and tells
// the window what the user asked for; the window hands that to its model
// session and shows the table again.
//
// Dragging over rows of the grid writes the ages of the first and last row
// picked into the age-range edits (row r is day r; row 0 holds the headers
// and, picked alone, empties both). Enter in an edit presses the setter the
// user last typed for. Temperature and age edits take whole numbers only.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "nutrient/climate_table.h"
#include "ui/filtered_edit.h"
#include "ui/string_grid.h"

namespace kv::gui::ui {

class TemperaturePanel : public QWidget {
    Q_OBJECT
public:
    explicit TemperaturePanel(QWidget* parent = nullptr);

    StringGrid* StringGridTemp = nullptr;
    QWidget* PanelTemp = nullptr;
    QCheckBox* CheckBoxTemp = nullptr;
    QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr;
    FilteredEdit *EditTemp = nullptr, *EditRangeL = nullptr, *EditRangeU = nullptr, *EditTempL = nullptr,
                 *EditTempU = nullptr;
    QPushButton *ButtonSetTemp = nullptr, *ButtonSetTempRange = nullptr, *Button1 = nullptr;

    // Rewrites the grid: duration days from firstAge.
    void showTemperatures(const nutrient::ClimateTable& t, int duration, int firstAge);
    int firstAge() const { return firstAge_; }

    nutrient::RangeTexts rangeTexts() const;
    void setRangeTexts(const nutrient::RangeTexts& t);
    // The setter Enter presses (nullptr: none).
    QPushButton* defaultButton() const { return default_; }

    // What a pick of grid rows top..bottom writes into the age edits.
    void pickRows(int top, int bottom);

signals:
    void temperatureEffectClicked(bool on);
    void setAllClicked(const QString& temperature);
    void setRangeClicked();
    void resetClicked();

private:
    FilteredEdit* wholeNumberEdit(const QString& name, int maxLength, const QString& hint);
    void makeDefault(QPushButton* b);

    QPushButton* default_ = nullptr;
    int firstAge_ = 0;
};

}  // namespace kv::gui::ui
