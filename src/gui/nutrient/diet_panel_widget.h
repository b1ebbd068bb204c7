#pragma once
// The feed panel of the nutrient model windows ("Feed Sequence and Feed
// Composition Tool"): three diet columns of read-only value edits on an
// elementary page and an amino-acid page, the switch conditions of diets 2
// and 3, the energy labels with their system box, the composition slider,
// the reset, the forcing box and the switch-point search button. Shared by
// the pig and the broiler windows; the rows come from one table of tags and
// captions.
//
// The widget only shows a nutrient::DietPanel (showState, with its signals
// blocked) and reports what the user does; the window passes that on to its
// model session and shows the state again.
//
//   auto* p = new DietPanelWidget({"AMEn", "NE"}, parent);
//   connect(p, &DietPanelWidget::picked, ...);        // a right click on a value
//   p->showState(session.panel, session.picked(), session.picked_position(), session.CheckBoxForcedReq);
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <array>
#include <map>
#include <optional>
#include <vector>

#include "nutrient/diet_panel.h"
#include "ui/filtered_edit.h"
#include "ui/track_bar.h"

namespace kv::gui::nutrient {

// The value of the picked edit is painted in this colour.
inline const QColor kPickedColour(192, 220, 192);
// The designed width of the composition slider, in steps.
inline constexpr int kCompositionWidth = 381;

// A switch-value edit: reports every key typed (backspace and delete too),
// accepted or not.
class ConditionEdit : public ui::FilteredEdit {
    Q_OBJECT
public:
    using FilteredEdit::FilteredEdit;
signals:
    void keyTyped();

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

class DietPanelWidget : public QGroupBox {
    Q_OBJECT
public:
    explicit DietPanelWidget(const QStringList& energySystems, QWidget* parent = nullptr);
    // A row of a diet page (the pages' tables are in the implementation).
    struct Row;

    // The value edit of a tag (nullptr for a tag without an edit).
    ui::FilteredEdit* edit(int tag) const;
    const std::map<int, ui::FilteredEdit*>& edits() const { return edits_; }
    // The untagged organic-matter and residue edits of a diet.
    QLineEdit* EditOM(int d) const { return om_[static_cast<std::size_t>(d)]; }
    QLineEdit* EditRE(int d) const { return re_[static_cast<std::size_t>(d)]; }

    QWidget* PanelElementary = nullptr;
    QWidget* PanelAACP = nullptr;
    QPushButton* ButtonAminoAcid = nullptr;   // "Switch to Amino Acid composition"
    QPushButton* ButtonElementary = nullptr;  // "Switch to Elementary composition"
    QCheckBox* CheckBoxDiet2 = nullptr;
    QCheckBox* CheckBoxDiet3 = nullptr;
    QComboBox* ComboBoxCondition2 = nullptr;
    QComboBox* ComboBoxCondition3 = nullptr;
    ConditionEdit* EditCond2 = nullptr;
    ConditionEdit* EditCond3 = nullptr;
    QLabel* labelUnit2 = nullptr;
    QLabel* labelUnit3 = nullptr;
    std::array<QLabel*, 4> LabelNE{};  // 1..3
    QComboBox* ComboBoxNE = nullptr;
    QLabel* LabelSl = nullptr;
    QLineEdit* EditSl = nullptr;
    ui::TrackBar* TrackBarSl = nullptr;
    QPushButton* ButtonFeedReset = nullptr;
    QCheckBox* CheckBoxForcedReq = nullptr;
    QPushButton* ButtonMinN = nullptr;
    // The search's own line: the N surplus before and after the last search,
    // until the next run (the window sets and clears it).
    QLabel* LabelMinN = nullptr;
    QCheckBox* CheckBoxP = nullptr;  // beside the P row of the elementary page

    // Shows the panel, the forcing box and the picked value: painted green,
    // with the slider set to `position` when the pick is new (a move keeps
    // the slider where the user put it).
    // The decimal separator the panel shows its numbers with (its window's).
    void setDecimalSeparator(QChar sep) { sep_ = sep; }
    void showState(const kv::nutrient::DietPanel& panel, const std::optional<kv::nutrient::SliderSetup>& picked,
                   int position, bool forced);
    // Puts the slider on `position` without reporting a move (a refused
    // move goes back to the value of the last run).
    void setSliderPosition(int position);
    // The tag of the value picked for the slider (0: none).
    int pickedTag() const { return green_; }
    // The value edits of these tags get the red frame, every other loses it.
    void setRedFrames(const std::vector<int>& tags);
    std::vector<int> redFrames() const;
    // The switch-value key rule: backspace and digits only, and the text must
    // stay a number with at most five decimals.
    static bool conditionKeyAccepted(QChar key, const QString& proposed);

signals:
    void picked(int tag);          // a right click on a value that is not blank
    void sliderMoved(int position);
    void diet2Clicked(bool on);
    void diet3Clicked(bool on);
    void conditionChosen(int diet, int item);
    void conditionEdited(int diet, const QString& text);
    void conditionKey(int diet);
    void energySystemChosen(int item);
    void resetClicked();
    void forcingClicked(bool on);
    void minimizeClicked();
    void pClicked(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QChar sep_ = QLatin1Char('.');
    ui::FilteredEdit* makeEdit(int tag, const QString& hint);
    // The slider, its caption and readout are shown while a value is picked
    // on the page shown.
    void showSlider();
    QWidget* buildPage(const char* name, const Row* rows, std::size_t count);
    QWidget* buildConditions();

    std::map<int, ui::FilteredEdit*> edits_;
    std::array<QLineEdit*, 4> om_{}, re_{};
    int green_ = 0;  // tag of the edit painted as picked
    std::optional<kv::nutrient::SliderSetup> shown_;  // the pick the slider was set for
};

}  // namespace kv::gui::nutrient
