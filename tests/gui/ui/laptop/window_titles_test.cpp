// The title of every window: the program's prefix and the window's name
// joined by one separator, with no run of blanks and no blank at either end.
#include <QApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "app/data_sets.h"
#include "app/main_window.h"
#include "app/store.h"
#include "broilermodel/chick_window.h"
#include "core/app/temp_folder.h"
#include "core/broilermodel/session_fixture.h"
#include "digestion/digestion_window.h"
#include "fattyacid/model_play.h"
#include "feeds/feed_composition.h"
#include "feeds/feed_sequence.h"
#include "growthfit/fitting_window.h"
#include "perturbation/perturb_window.h"
#include "pigmodel/temp_pig.h"
#include "stochastic/stoch_window.h"
#include "ui/message_dlg.h"
#include "ui/tool_window.h"

namespace kv::gui {
namespace {

// Both species fitted: the built-in male broilers, and pigs of the default
// data set entered as fitted.
struct Fitted {
    // Each window is opened on this folder's path and on the store, so a Fitted has to outlive the
    // window made from it.
    kv::test::TempFolder dir;
    Store store = kv::broiler::test::fitted_store();
    Fitted() {
        kv::broiler::test::write_program_files(dir.path());
        // The Perturbation Module entry expects this same name at the end of its title, so the two
        // must change together.
        choose_builtin_data_set(store, "sample_data_set_2");
        store.estimation_NO = 1;
        store.FeedSequence_itemindex = 2;
        // ParT is filled from index 1: this size matches the three rows written below, and column
        // c takes row[c - 1], so ParT[2][2] is 142.0.
        store.ParT_size = 3;
        for (int l = 1; l <= 3; ++l) {
            const double row[9] = {0.012, 140.0 + l, 24, 36, 25, 1, 2, 70, 100};
            for (int c = 1; c <= 9; ++c) store.ParT[l][c] = row[c - 1];
            store.ParIDT[l] = store.ParID1T[l] = "Pig" + std::to_string(l);
        }
    }
};

// Compares each whole title, then looks for stray blanks separately: a blank at the end of the
// prefix would be on both sides of the comparison and pass it.
TEST(WindowTitles, OneSeparatorAndNoStrayBlanks) {
    using Open = std::function<QWidget*(Fitted&)>;
    // Each entry holds a function rather than a window, so nothing is built until the loop has a
    // Fitted and a message script ready.
    const std::vector<std::pair<const char*, Open>> windows = {
        {"Parameter Estimation Module for Pigs",
         [](Fitted& f) { return new growthfit::TParamEst(nullptr, f.store, f.dir.path(), {}); }},
        {"Parameter Estimation Module for Broilers",
         [](Fitted& f) { return new growthfit::TParamEstBroiler(nullptr, f.store, f.dir.path(), {}); }},
        {"Feed Composition Module", [](Fitted& f) { return new TFeedComposition(nullptr, f.store, f.dir.path()); }},
        {"Feed Sequence Module", [](Fitted& f) { return new TFeedSequence(nullptr, f.store, f.dir.path()); }},
        {"The fitted growing pig model",
         [](Fitted& f) { return new pigmodel::TTempPig(nullptr, f.store, f.dir.path(), {}); }},
        {"The fitted broiler model",
         [](Fitted& f) { return new broilermodel::TChick(nullptr, f.store, f.dir.path(), {}); }},
        {"Stochasticity Module", [](Fitted& f) { return new stochastic::TStoch(nullptr, f.store, f.dir.path(), {}); }},
        {"Fatty Acid Module", [](Fitted& f) { return new fattyacid::TModelPlay(nullptr, f.store, f.dir.path(), {}); }},
        {"Perturbation Module - data file: sample_data_set_2",
         [](Fitted& f) { return new perturbation::TPerturb(nullptr, f.store, f.dir.path(), {}); }},
        {"Digestibility Module - Chicken - New project",
         [](Fitted& f) { return new TDigest(nullptr, f.store, f.dir.path()); }},
    };
    static const QRegularExpression strayBlanks("  |^ | $");
    for (const auto& [name, open] : windows) {
        SCOPED_TRACE(name);
        Fitted f;
        // Made before the window is opened, so that a message box raised on the way is answered by
        // the script and does not wait for a user.
        MessageDlgScript boxes;
        QPointer<QWidget> w = open(f);
        qobject_cast<ToolWindow*>(w.data())->activateOnce();
        // QPointer turns null if the window is deleted during activation, and the test then stops
        // before reading the title.
        ASSERT_TRUE(w);
        QString title = w->windowTitle();
        // windowTitle() returns the text with Qt's placeholder still in it, which would fail the
        // comparison below.
        title.remove("[*]");  // the place of the unsaved mark
        EXPECT_EQ(title, Form1_Version() + " - " + name);
        EXPECT_FALSE(title.contains(strayBlanks)) << "\"" << title.toStdString() << "\"";
        delete w;
    }

    // The main window's own title.
    kv::test::TempFolder dir;
    TForm1 form(dir.path());
    MessageDlgScript boxes;
    form.FormActivate();
    // With no window name to add, the title is the prefix alone, without a separator after it.
    EXPECT_EQ(form.windowTitle(), Form1_Version());
    EXPECT_FALSE(form.windowTitle().contains(strayBlanks));
}

}  // namespace
}  // namespace kv::gui
