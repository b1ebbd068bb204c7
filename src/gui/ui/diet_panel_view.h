#pragma once
// The feed panel of the nutrient model windows (pig and broiler): up to three
// diets side by side with their switch conditions, an elementary view and an
// amino-acid view of the compositions, the energy values, and the one
// composition slider. Built from a table of rows (caption, tags, format), so
// both windows share it; it shows a nutrient::DietPanel and tells the window
// what the user did. It computes nothing: the window hands each request to
// its model session and shows the panel again.
//
//   ui::DietPanelView* v = new ui::DietPanelView(ui::standardDietRows(), {"DE", "ME", "NE"});
//   connect(v, &ui::DietPanelView::picked, ...);        // right button on an edit: its tag
//   connect(v, &ui::DietPanelView::sliderMoved, ...);   // the slider's new value
//   v->showPanel(session.panel);                        // after every change
//   v->showSlider(session.picked());                    // the picked edit in green, or none
//
// The value edits ignore the keyboard and have no context menu; the right
// mouse button picks an edit for the slider, the left button does nothing.
// The switch-value edits take up to three digits; every key typed there is
// reported (conditionKey) before the digit filter decides. Controls set by
// showPanel do not signal.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "nutrient/diet_panel.h"
#include "ui/filtered_edit.h"
#include "ui/track_bar.h"

class QBoxLayout;
class QGridLayout;
class QHBoxLayout;

namespace kv::gui::ui {

// One row of a composition view.
struct DietRowSpec {
    enum Kind { Value, OrganicMatter, Residue };
    const char* caption;
    const char* name;        // edit name stem: "DM" gives EditDM1, EditDM2, EditDM3
    int code = 0;            // row code of the content edit (0: untagged)
    int digestCode = 0;      // row code of the digestibility edit (0: none)
    const char* digestName = nullptr;  // "CPD" gives EditCPD1 ...
    const char* suffix = "";           // after the diet's digit: "dup" gives EditCP1dup
    Kind kind = Value;
    bool dietOneOnly = false;  // the kAA multiplier
};

struct DietPanelRows {
    std::vector<DietRowSpec> elementary, aminoAcid;
};
// The rows of the pig and broiler panels.
DietPanelRows standardDietRows();

class DietPanelView : public QGroupBox {
    Q_OBJECT
public:
    // Width of the composition slider in steps.
    static constexpr int kSliderSteps = 381;
    // Colour of the edit picked for the slider.
    static const QColor kPickedColour;

    DietPanelView(DietPanelRows rows, const QStringList& energySystems, QWidget* parent = nullptr);

    // ---- controls (named as in the windows' designs) ----
    QWidget* PanelElementary = nullptr;
    QWidget* PanelAACP = nullptr;
    QPushButton *ButtonElementary = nullptr, *ButtonAminoAcid = nullptr, *ButtonFeedReset = nullptr;
    std::array<QCheckBox*, 4> CheckBoxDiet{};         // 2, 3
    std::array<QComboBox*, 4> ComboBoxCondition{};    // 2, 3
    std::array<FilteredEdit*, 4> EditCond{};          // 2, 3
    std::array<QLabel*, 4> labelUnit{};               // 2, 3
    std::array<QLabel*, 4> LabelNE{};                 // 1..3
    QComboBox* ComboBoxNE = nullptr;
    TrackBar* TrackBarSl = nullptr;
    QLabel* LabelSl = nullptr;
    QLineEdit* EditSl = nullptr;
    // Room for a window's own controls: beside the energy values, and in the
    // button row under the views.
    QHBoxLayout* elementaryExtras = nullptr;
    QHBoxLayout* buttonRow = nullptr;

    // The edit of a tag (nullptr when the panel has none).
    FilteredEdit* edit(int tag) const { return edits_.value(tag, nullptr); }
    // The untagged organic-matter and residue edits of a diet.
    FilteredEdit* editOM(int diet) const { return om_[static_cast<std::size_t>(diet)]; }
    FilteredEdit* editRE(int diet) const { return re_[static_cast<std::size_t>(diet)]; }
    QList<int> tags() const { return edits_.keys(); }

    // Shows every text, box and label of the panel (no signals).
    void showPanel(const nutrient::DietPanel& p);
    // Shows the slider for a picked edit (coloured green) or hides it.
    void showSlider(const std::optional<nutrient::SliderSetup>& s);
    int pickedTag() const { return picked_ ? picked_->tag : 0; }
    // The value at a slider position and the readout text of a value.
    double sliderValue(int position) const;
    // The edits of these tags get the red frame, every other edit loses it.
    void setRedFrames(const QList<int>& tags);
    QList<int> redFrames() const;

    // Which composition view is shown.
    void showElementary(bool on);
    bool elementaryShown() const { return elementaryShown_; }

signals:
    void picked(int tag);
    void sliderMoved(double value);
    void dietClicked(int diet, bool checked);
    void conditionKindChosen(int diet, int kind);
    void conditionEdited(int diet, const QString& text);
    // A key typed into a switch-value edit, accepted or not.
    void conditionKey(int diet);
    void energySystemChosen(int item);
    void resetClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* buildView(const std::vector<DietRowSpec>& rows, bool elementary);
    QWidget* buildConditions();
    QWidget* buildSlider();
    FilteredEdit* makeValueEdit(const QString& name, int tag, const QString& hint);
    void setEditText(QLineEdit* e, const std::string& text);

    DietPanelRows rows_;
    QMap<int, FilteredEdit*> edits_;
    std::array<FilteredEdit*, 4> om_{}, re_{};
    std::optional<nutrient::SliderSetup> picked_;
    bool elementaryShown_ = true;
};

}  // namespace kv::gui::ui
