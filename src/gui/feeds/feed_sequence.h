#pragma once
// The feed sequence plan editor: the list of the plans of
// feedsequenceplans.csv, a panel for one plan (name, up to three diets,
// two switch conditions), and New, Save (add or modify) and Delete. Plans
// 1 to 6 are read-only. Every save and delete rewrites the file at once.
// All plans are read-only while the plans file or feed.csv did not read
// whole. Every window that holds plans hears of each change written
// (feeds/plan_users.h), and a change waits while one of them runs under the
// plans. The list is read through read_plans_taking_changes
// (feeds/file_changes.h), which tells the windows what another program
// changed in the file; a change found so by another reading (a feed saved
// or deleted) reaches the list at once.
// The rules live in feeds/plan_editing.h; this window binds the controls
// to them.
#include <QWidget>
#include <filesystem>
#include <memory>

#include "app/plan.h"
#include "app/store.h"
#include "feeds/plan_editing.h"
#include "feeds/plan_users.h"
#include "ui/tool_window.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace kv::gui {

namespace ui {
class FilteredEdit;
class RefusalLine;
}

class TFeedSequence : public ToolWindow, public FeedUser, public PlanUser {
    Q_OBJECT
public:
    // owner: the main window; openers: its menu item "Feed sequence plan".
    TFeedSequence(QWidget* owner, Store& store, std::filesystem::path folder, OpenerSet openers = {});
    ~TFeedSequence() override;

    // ---- event handlers -------------------------------------------------
    void ListViewFSPSelectItem();
    void BitBtnNewClick();
    // Returns whether the plan was stored and written.
    bool BitBtnSaveClick();
    void BitBtnCancelClick();  // deletes the plan selected (BitBtnCancel, "Delete plan")
    void ComboBoxClick();      // any diet or condition combo
    void EditValueChange();    // the name or a value edit

    // The feed table changed in the feed composition editor (FeedUser): the
    // plans are read again (after a delete their feed numbers moved), and
    // so are the diet lists; the plan being edited keeps its diets under
    // their new numbers, and loses a deleted one.
    void feedsChanged(const FeedChange& change) override;
    // A change of the plans file that another reading of it found (another
    // program wrote it): the list is read again, as after a feed change; the
    // plan being edited keeps what it shows. The editor's own changes it
    // has shown already.
    void plansChanged(const PlanChange& change, const PlanTable& plans, int size) override;

    const PlanTable& plans() const { return *PlanT; }
    // The plan panel as it stands.
    PlanForm currentForm() const;
    bool collapsed() const;
    // The plan panel holds changes of the user that are not saved.
    bool pending() const { return pending_; }

    // ---- controls ----------------------------------------------------------
    QGroupBox* GroupBoxList = nullptr;
    QTreeWidget* ListViewFSP = nullptr;
    QGroupBox* GroupBoxOnePlan = nullptr;
    QWidget* PanelEditName = nullptr;
    ui::FilteredEdit* EditName = nullptr;
    QComboBox* ComboBoxFeed1 = nullptr;
    QComboBox* ComboBoxFeed2 = nullptr;
    QComboBox* ComboBoxFeed3 = nullptr;
    QComboBox* ComboBoxCondition = nullptr;
    QComboBox* ComboBoxCondition3 = nullptr;
    ui::FilteredEdit* EditValue = nullptr;
    ui::FilteredEdit* EditValue3 = nullptr;
    QLabel* LabelUnit = nullptr;
    QLabel* LabelUnit3 = nullptr;
    QPushButton* BitBtnNew = nullptr;
    // Beside New: why it waits (the list holds as many plans as it can).
    ui::RefusalLine* NewRefusal = nullptr;
    QPushButton* BitBtnSave = nullptr;
    // Beside Save: why the plan as shown cannot be saved.
    ui::RefusalLine* SaveRefusal = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    // Beside "Delete plan": why it waits (no plan selected, a built-in plan).
    ui::RefusalLine* DeleteRefusal = nullptr;

    // ---- state ---------------------------------------------------------------
    int selectedSeq = -1;  // plan shown, -1 none
    QString selectedID;
    bool newPlan = false;

protected:
    void FormActivate() override;
    // Closing over a plan with unsaved changes asks first: Save (when the
    // plan can be saved), Discard or Cancel.
    void closeEvent(QCloseEvent* e) override;

private:
    void buildControls();
    void readFeedSequenceFile();
    void addListRow(int n);
    void PrepareComboboxes();
    void SetUnitLabel();
    void modositasraFeltolt(int pN);
    void showForm(const PlanForm& f);
    void setCollapsed(bool on);
    // No plan of the list selected (selectedSeq -1), without showing one.
    void clearListSelection();
    // Save works for a complete plan that the user changed (or a new one);
    // otherwise the line beside it says why: what the plan lacks (with the
    // control marked), that nothing has been changed yet, or that the plans
    // are read-only. Without a plan shown Save is hidden.
    void refreshSaveButton();
    // "Delete plan" works on a plan of the user selected in the list;
    // otherwise the line beside it says why.
    void refreshDeleteAndNew();
    // The plan shown can be changed: not a built-in plan, and the plans
    // are not read-only as a whole. Its diet, condition and value controls
    // follow.
    bool planEditable() const;
    void setPlanControlsEnabled(bool on);
    // Writes the plans over the file as it was read (Store::plans_file_read);
    // on failure, or where the file changed on disk since (the file then
    // left as it is), tells the user, in a message titled `title`, and
    // returns false.
    bool savePlans(const PlanTable& plans, int size, const QString& title);
    // The list and the diet lists read again, the plan panel keeping what
    // it shows (after a delete of feed `deletedFeed`, its diets under their
    // new numbers; 0: no feed was deleted).
    void readAgainKeepingForm(int deletedFeed);
    // A window runs under the plans (PlanUser::planChangeWait): says why the
    // plans wait and returns true.
    bool planChangeWaits();
    // After the plans file was written: the store's fits and the plans
    // remembered in vdemo.ini follow the change, and every window that
    // holds plans is told.
    void followPlanChange(const PlanChange& change);
    std::filesystem::path plansFile() const;
    // The plans file did not read whole, or the feed table did not: the
    // plans are only shown.
    bool readOnly() const;
    void warn(const QString& text);
    // Why the plan as shown cannot be saved; empty when it can.
    QString whyNotSavable() const;

    Store& store_;
    std::filesystem::path folder_;
    std::unique_ptr<PlanTable> PlanT;
    bool in_feed_init = false;
    bool readFailed_ = false;
    bool reading_ = false;  // the list is being read (and the windows told what changed in the file)
    bool pending_ = false;  // the user changed the plan panel since it was loaded or saved
};

}  // namespace kv::gui
