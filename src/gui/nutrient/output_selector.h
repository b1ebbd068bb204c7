#pragma once
// The page selector of the nutrient model windows (" Graphical output ") and
// its option panels PanelO0 .. PanelO6, all in one place under it: the
// performance and measured-data page buttons, the unit, non-digestible,
// energy-system and amino-acid groups, the stacking boxes and the surplus
// labels. Shared by the pig and the broiler windows.
//
// The widget shows a nutrient::PageSelection (showSelection, signals
// blocked) and reports the user's choices; the window updates the selection
// and draws the page.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <array>

class QStackedLayout;

#include "nutrient/page_selection.h"
#include "ui/radio_group.h"

namespace kv::gui::nutrient {

class OutputSelector : public QWidget {
    Q_OBJECT
public:
    // energySystems: the items of "Energy System" (the broiler: "GE intake",
    // "AMEn intake", "NE intake").
    explicit OutputSelector(const QStringList& energySystems, QWidget* parent = nullptr);

    ui::RadioGroup* RadioGroupGrOutput = nullptr;
    std::array<QWidget*, 7> PanelO{};
    // PanelO0 and PanelO6.
    QPushButton *ButtonF5 = nullptr, *ButtonF4 = nullptr, *ButtonF6 = nullptr;  // body composition, deposition, FCR
    QPushButton *ButtonBWFI = nullptr, *ButtondFI = nullptr;
    // The captions beside them, which give the pig window's pages in kg (a
    // window whose pages are in other units hides them).
    std::array<QLabel*, 3> LabelMeasured{};
    // PanelO1.
    ui::RadioGroup *RadioGroupNP = nullptr, *RadioGroupES = nullptr;
    QCheckBox *CheckBoxNRStacked = nullptr, *CheckBoxES = nullptr;
    // PanelO2.
    ui::RadioGroup *RadioGroupAAUnit = nullptr, *RadioGroupAADigest = nullptr, *RadioGroupAA_AA = nullptr;
    QCheckBox* CheckBoxAAStacked = nullptr;
    std::array<QLabel*, 12> LabelAASurpl{};  // Lys .. Arg
    // PanelO3.
    ui::RadioGroup *RadioGroupPUnit = nullptr, *RadioGroupPDigest = nullptr;
    QCheckBox* CheckBoxPStacked = nullptr;
    QLabel* LabelPSurplus = nullptr;
    QPushButton* ButtonMinP = nullptr;  // "Minimize P surplus", never shown
    // PanelO4.
    ui::RadioGroup *RadioGroupNUnit = nullptr, *RadioGroupNDigest = nullptr;
    QCheckBox* CheckBoxNStacked = nullptr;
    QLabel* LabelNSurplus = nullptr;
    // PanelO5.
    ui::RadioGroup* RadioGroupNR_AA = nullptr;

    void showSelection(const kv::nutrient::PageSelection& s);
    // Writes the user's control states into the selection.
    void readOptions(kv::nutrient::PageSelection& s) const;

signals:
    void familyChosen(int family);
    // An option control of a family changed.
    void optionChanged(kv::nutrient::Family family);
    // A page button (code 4, 5, 6, 9 or 10).
    void pageButton(int code);

private:
    QWidget* panel(int k);

    QWidget* panels_ = nullptr;
    QStackedLayout* stack_ = nullptr;
};

}  // namespace kv::gui::nutrient
