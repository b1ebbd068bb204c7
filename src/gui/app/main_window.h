#pragma once
// The main window: eight tool buttons and the File, Feed and Help menus. It
// owns the shared store and the working folder for the whole run; every tool
// window is a top-level window owned by it.
//
// Wiring a tool window (the tool windows live in libraries below this one,
// so they take plain values, not the main window):
//
//   void TForm1::BitBtnParamEstClick() {
//       auto* w = new TParamEst(this, store(), workFolder(), ..., {BitBtnParamEst});
//       openToolWindow(w);
//   }
//
// and call setToolAvailable(BitBtnParamEst, true) in wireTools(). Gated
// handlers call pigGate() / broilerGate() first and return when it fails.
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "app/data_sets.h"
#include "app/store.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace kv::gui {

class TAboutBox;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // folder: where the program keeps feed.csv, feedsequenceplans.csv,
    // vdemo.ini and userguide.pdf.
    explicit TForm1(std::filesystem::path folder = std::filesystem::current_path(), QWidget* parent = nullptr);
    ~TForm1() override;

    Store& store() { return store_; }
    const Store& store() const { return store_; }
    const std::filesystem::path& workFolder() const { return folder_; }

    // The one-time work of the first activation: title, default data sets,
    // first-run files and the feed table. Runs on the first activation (or
    // first show) of the window; later calls do nothing.
    void FormActivate();

    // ---- gates of the windows that need an accepted fit -----------------
    // True when the species has an accepted fit; otherwise shows "Please
    // execute the parameter estimation first." and returns false.
    bool pigGate();
    bool broilerGate();
    // Under each tool that needs an accepted fit, a line says so while its
    // species has none. Follows the fitted flags: called when the window is
    // activated or entered and after a data-set choice.
    void refreshToolNeeds();

    // ---- window-opening handlers ----------------------------------------
    void BitBtnParamEstClick();
    void BitBtnParamEstBroilerClick();
    void BitBtnFittedPigClick();
    void BitBtnFittedChickClick();
    void BitBtnStochClick();
    void BitBtnModelPlayClick();
    void BitBtnPerturbClick();
    void Perturbationdemo1Click();
    void BitBtnDigestClick();
    void Feedcomposition1Click();
    void Feedsequenceplan1Click();

    // ---- data-set menu handlers -------------------------------------------
    void OpenJRPdatafile1Click();
    void Opendatafile1Click();
    void QeldataHalvornMorvelleRepA11Click();
    void QeldataHalvornMorvelleRepA21Click();
    void QeldataHalvornMorvelleRepA31Click();
    void Broilermaledataset1Click();
    void Broilerfemaledataset1Click();
    void OpenUserdatafile1Click();
    void OpenBroilerUserdatafile1Click();
    void OpenUserdatafileCumulated1Click();
    void OpenBroilerUserdatafileCumulated1Click();

    // ---- Help and About ---------------------------------------------------
    // Writes the built-in user guide to <folder>/userguide.pdf (on every
    // click) and opens it with the desktop's PDF viewer; without one, says
    // where the guide was written.
    void Help2Click();
    void bout1Click();
    void Exit1Click();

    // ---- replaceable for tests --------------------------------------------
    // Asks for a data file (the open dialog); nullopt when cancelled.
    std::function<std::optional<QString>()> chooseDataFile;
    // Opens a document with the desktop's viewer; false when none started.
    std::function<bool(const QString& path)> openDocument;

    // Shows a tool window modelessly and remembers it as the last opened.
    void openToolWindow(QWidget* w);
    QWidget* lastToolWindow() const { return lastTool_; }

    // Enables a tool button or menu item whose window exists, or disables it
    // with a hint that the tool is not available yet.
    void setToolAvailable(QPushButton* b, bool available);
    void setToolAvailable(QAction* a, bool available);

    // The notice memo's lines.
    QStringList memoLines() const;
    TAboutBox* AboutBox() const { return aboutBox_; }

    // ---- controls that tool windows switch (Enabled only) ----------------
    QPushButton* BitBtnParamEst = nullptr;
    QPushButton* BitBtnFittedPig = nullptr;
    QPushButton* BitBtnParamEstBroiler = nullptr;
    QPushButton* BitBtnFittedChick = nullptr;
    QPushButton* BitBtnModelPlay = nullptr;
    QPushButton* BitBtnStoch = nullptr;
    QPushButton* BitBtnPerturb = nullptr;
    QPushButton* BitBtnDigest = nullptr;
    // The lines under the gated tools (shown while the fit they need is missing).
    QLabel* LabelFittedPigNeeds = nullptr;
    QLabel* LabelFittedChickNeeds = nullptr;
    QLabel* LabelModelPlayNeeds = nullptr;
    QLabel* LabelStochNeeds = nullptr;

    QMenu* File1 = nullptr;
    QMenu* Feed1 = nullptr;
    QMenu* Perturbations1 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* OpenJRPdatafile1 = nullptr;
    QAction* Opendatafile1 = nullptr;
    QAction* QeldataHalvornMorvelleRepA11 = nullptr;
    QAction* QeldataHalvornMorvelleRepA21 = nullptr;
    QAction* QeldataHalvornMorvelleRepA31 = nullptr;
    QAction* Broilermaledataset1 = nullptr;
    QAction* Broilerfemaledataset1 = nullptr;
    QAction* OpenUserdatafile1 = nullptr;
    QAction* OpenBroilerUserdatafile1 = nullptr;
    QAction* OpenUserdatafileCumulated1 = nullptr;         // hidden
    QAction* OpenBroilerUserdatafileCumulated1 = nullptr;  // hidden
    QAction* Exit1 = nullptr;
    QAction* Feedcomposition1 = nullptr;
    QAction* Feedsequenceplan1 = nullptr;
    QAction* Perturbationdemo1 = nullptr;
    QAction* Help2 = nullptr;
    QAction* bout1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

    // The data-set items of each species (a fitting window disables them
    // while it is open).
    std::vector<QAction*> pigDataSetItems() const;
    std::vector<QAction*> broilerDataSetItems() const;

protected:
    bool event(QEvent* e) override;
    // Asks every open tool window first, as its own close does (one with
    // unsaved work asks Save / Discard / Cancel), and closes them only when
    // none was cancelled; otherwise every window, this one too, stays open
    // as it was.
    void closeEvent(QCloseEvent* e) override;

private:
    void buildMenus();
    void buildButtons();
    void wireTools();
    void appendMemo(const std::vector<std::string>& lines);
    // The lines the memo does not hold yet (the notices of a tool window).
    void appendNewNotices(const std::vector<std::string>& lines);
    void chooseBuiltin(QAction* item, std::string_view name);
    void openUserFile(QAction* item, Species species);
    // A data set of the species was chosen (the data set before: `before`):
    // its fits are no longer those of the data set in use, and every tool
    // window that uses them hears so (FitUser).
    void tellFitsCleared(Species species, const std::string& before);
    void setCheck(const std::vector<QAction*>& group, QAction* item);
    void gateFailed();

    Store store_;
    std::filesystem::path folder_;
    TAboutBox* aboutBox_ = nullptr;
    QPointer<QWidget> lastTool_;
    QAction* pigChecked_ = nullptr;
    QAction* broilerChecked_ = nullptr;
    bool activating_ = false;  // the first activation is running (a box it shows may activate the window)
};

}  // namespace kv::gui
