#pragma once
// The feed composition editor: the list of the shared feed table, the three
// pages of one feed (composition with its energy values, amino acids, fatty
// acids), and New (clone), Save, Cancel and Delete. Every save and delete
// rewrites feed.csv at once; a delete also moves the plan feed numbers so
// that every plan keeps its diets. When feed.csv did not read whole at
// start-up the window only shows the feeds and leaves the file alone.
// Every window that holds feeds or plans hears of each change written
// (FeedUser, feeds/plan_users.h), and a change waits while one of them runs
// on the feeds. The rules live in feeds/feed_editing.h; this window binds the
// controls to them.
#include <QWidget>
#include <array>
#include <filesystem>
#include <string_view>

#include "app/store.h"
#include "feeds/energy.h"
#include "feeds/feed_editing.h"
#include "ui/tool_window.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace kv::gui {

namespace ui {
class FilteredEdit;
class RefusalLine;
}

class TFeedComposition : public ToolWindow {
    Q_OBJECT
public:
    // owner: the main window; openers: its menu item "Feed composition".
    TFeedComposition(QWidget* owner, Store& store, std::filesystem::path folder, OpenerSet openers = {});

    // ---- event handlers -------------------------------------------------
    void ListViewFSPSelectItem();
    void BitBtnNewClick();
    // Returns whether the feed was stored.
    bool BitBtnSaveClick();
    void BitBtnCancelClick();
    void BitBtnDeleteClick();
    void EditValueChange();  // the name changed
    void EditOMD1Change();   // a numeric edit changed

    // The numeric edit of a feed field, by control name ("EditDM1" ...).
    ui::FilteredEdit* edit(std::string_view name) const;

    // ---- controls ----------------------------------------------------------
    QGroupBox* GroupBoxList = nullptr;
    QTreeWidget* ListViewFSP = nullptr;
    QPushButton* BitBtnNew = nullptr;
    QPushButton* BitBtnSave = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    QPushButton* BitBtnDelete = nullptr;
    // Beside the buttons: why Save (and Cancel) are disabled: the feed as
    // typed cannot be saved, or nothing has been changed yet ...
    ui::RefusalLine* SaveRefusal = nullptr;
    // ... and why Delete (and New while a feed is not saved) are.
    ui::RefusalLine* DeleteRefusal = nullptr;
    // Why New is disabled while the table holds as many feeds as it can.
    ui::RefusalLine* NewRefusal = nullptr;
    ui::FilteredEdit* EditName = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QLineEdit* EditOM1 = nullptr;
    QLineEdit* EditRE1 = nullptr;
    QLineEdit* EditCP1dup = nullptr;
    QLabel* LabelDE = nullptr;
    QLabel* LabelME = nullptr;
    QLabel* LabelNE = nullptr;
    QLabel* LabelAMEn = nullptr;
    QLabel* LabelNEc = nullptr;

    // ---- state ---------------------------------------------------------------
    int selectedFeed = -1;  // feed shown; -1: the list's selection is ignored
    int utFelt = 0;         // feed last loaded (Cancel returns to it, Delete deletes it)
    bool newComposition = false;
    QString selectedID;
    // The edits hold changes of the user (or a new clone) that are not saved.
    bool pending() const { return pending_; }

protected:
    void FormActivate() override;
    // Closing over unsaved changes asks first: Save (when the feed can be
    // saved as typed), Discard or Cancel.
    void closeEvent(QCloseEvent* e) override;

private:
    void buildControls();
    QWidget* buildCompositionPage();
    QWidget* buildAminoAcidPage();
    QWidget* buildFattyAcidPage();
    ui::FilteredEdit* makeEdit(std::string_view name);
    QLineEdit* makeDerivedEdit(const char* name);

    void readFeedCompositionFile();
    void modositasraFeltolt(int pN);
    void selectRow(int n);
    void refreshDerived();
    // Save works while a change is pending (pending_) and the feed as typed
    // can be stored; otherwise the refusal line says why. Cancel works while
    // a change is pending.
    void refreshSave();
    // New and Delete: both wait while a new feed is not saved; built-in
    // feeds cannot be deleted. The line beside them says why.
    void refreshDeleteAndNew();
    // A control of the form by name: the numeric edits, EditName, EditOM1, EditRE1.
    QWidget* control(const std::string& name) const;
    void NEFuncLabel();
    void setPagesEnabled(bool on);
    FeedForm currentForm() const;
    char decimalSeparator() const;
    FeedLibraryFiles files() const;
    void warn(const QString& text);
    // While the shared table was not read whole from feed.csv: tells the
    // user why nothing is saved and returns true.
    bool refusedAsPartial();
    // A window runs on the feeds (FeedUser::feedChangeWait): says why the
    // feeds wait and returns true.
    bool feedChangeWaits();
    // After feed.csv (and for a delete the plans file) was written: the
    // store's fits follow the change, and every window that holds feeds or
    // plans is told. `written` false: feed.csv could not be written, so only
    // the plan editors, which list the store's feeds, follow the table.
    void followFeedChange(const FeedChange& change, bool written = true);

    Store& store_;
    std::filesystem::path folder_;
    EnergyCoefficients coef_;
    std::array<ui::FilteredEdit*, feed_edit_count> edits_{};
    bool loading_ = false;
    bool pending_ = false;  // the form differs from the stored feed (or is a new clone)
};

}  // namespace kv::gui
