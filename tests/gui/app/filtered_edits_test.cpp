// Every edit of the program that filters what is typed, in every window:
// typing or pasting a sign, a decimal separator of either kind, more digits
// than it takes or letters either leaves exactly the text typed in the edit
// or is refused where the user sees it. Nothing is dropped silently, so an
// edit never reads another number than the one typed.
#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/data_sets.h"
#include "app/startup/first_run.h"
#include "app/store.h"
#include "broilermodel/chick_window.h"
#include "core/app/temp_folder.h"
#include "core/broilermodel/session_fixture.h"
#include "digestion/digestion_window.h"
#include "feeds/feed_composition.h"
#include "feeds/feed_sequence.h"
#include "growthfit/fitting_window.h"
#include "pigmodel/temp_pig.h"
#include "ui/filtered_edit.h"
#include "ui/message_dlg.h"
#include "ui/tool_window.h"

namespace kv::gui {
namespace {

// A working folder with the program's files and a store with both species
// fitted.
struct Session {
    kv::test::TempFolder dir;
    Store store = kv::broiler::test::fitted_store();

    Session() {
        kv::broiler::test::write_program_files(dir.path());
        kv::load_feed_table_at_start(store, dir.path());
        choose_builtin_data_set(store, "sample_data_set_2");
        store.estimation_NO = 1;
        store.FeedSequence_itemindex = 3;
        const int pigs = 3;
        store.ParT_size = pigs;
        for (int l = 1; l <= pigs; ++l) {
            const double row[9] = {0.0125, 120.0, 19.0, 28.0, 20.0 + l, 1.0, 3, 60.0 + l, 95.0};
            for (int c = 1; c <= 9; ++c) store.ParT[l][c] = row[c - 1];
            store.ParIDT[l] = store.ParID1T[l] = "Pig" + std::to_string(100 + l);
        }
    }
};

void settle() {
    for (int k = 0; k < 3; ++k) {
        QApplication::processEvents();
        QTest::qWait(5);
    }
}

template <class W>
QWidget* tool(Session& s) {
    return new W(nullptr, s.store, s.dir.path(), OpenerSet{});
}

struct Window {
    const char* name;
    std::function<QWidget*(Session&)> open;
    std::function<void(QWidget*)> prepare;  // makes its edits editable
    int edits;                              // at least this many are tried
};

const std::vector<Window>& windows() {
    static const std::vector<Window> table = {
        {"fitting_pig", tool<growthfit::TParamEst>, [](QWidget*) {}, 15},
        {"fitting_broiler", tool<growthfit::TParamEstBroiler>, [](QWidget*) {}, 15},
        {"feed_composition", tool<TFeedComposition>,
         [](QWidget* w) { qobject_cast<TFeedComposition*>(w)->BitBtnNew->click(); }, 57},
        {"feed_sequence", tool<TFeedSequence>, [](QWidget* w) { qobject_cast<TFeedSequence*>(w)->BitBtnNew->click(); },
         3},
        {"pig", tool<pigmodel::TTempPig>, [](QWidget*) {}, 7},
        {"broiler", tool<broilermodel::TChick>, [](QWidget*) {}, 8},
        {"digestion", [](Session& s) -> QWidget* { return new TDigest(nullptr, s.store, s.dir.path()); },
         [](QWidget*) {}, 85},
    };
    return table;
}

// What goes into each edit, typed and pasted.
const char* const kInputs[] = {"-5", "1.5", "1,5", "123456789", "ab", "-1.25"};

// Types or pastes `input` into the emptied edit: the edit holds exactly the
// input, or it said a refusal (and a refused paste left the edit empty).
void expectExactOrRefused(ui::FilteredEdit* e, const QString& input, bool paste, const std::string& where) {
    // Emptied as the user empties it, so that the window hears of it.
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    ASSERT_EQ(e->text(), "") << where;
    QSignalSpy refused(e, &ui::FilteredEdit::refused);
    if (paste) {
        QApplication::clipboard()->setText(input);
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    } else {
        QTest::keyClicks(e, input);
    }
    const std::string what = where + (paste ? " pasting " : " typing ") + input.toStdString();
    if (refused.isEmpty()) {
        EXPECT_EQ(e->text(), input) << what << ": read another text without a word";
    } else {
        EXPECT_FALSE(e->refusalShown().isEmpty()) << what;
        if (paste) {
            EXPECT_EQ(e->text(), "") << what << ": a refused paste went in in part";
        }
    }
}

TEST(FilteredEdits, EveryEditHoldsWhatWasTypedOrSaysItRefused) {
    for (const Window& win : windows()) {
        SCOPED_TRACE(win.name);
        Session s;
        MessageDlgScript boxes;
        QPointer<QWidget> w = win.open(s);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        settle();
        ASSERT_TRUE(w) << win.name << " closed itself";
        if (auto* tw = qobject_cast<ToolWindow*>(w.data())) tw->activateOnce();
        win.prepare(w);
        settle();
        for (const QString& t : boxes.texts()) ADD_FAILURE() << win.name << ": " << t.toStdString();
        int tried = 0;
        for (ui::FilteredEdit* e : w->findChildren<ui::FilteredEdit*>()) {
            if (e->isReadOnly() || !e->isEnabledTo(w)) continue;
            ++tried;
            const std::string where = std::string(win.name) + " " + e->objectName().toStdString();
            for (const char* input : kInputs)
                for (bool paste : {false, true}) expectExactOrRefused(e, input, paste, where);
        }
        EXPECT_GE(tried, win.edits) << win.name;
        if (qobject_cast<TDigest*>(w.data())) boxes.answer(QString("Discard"));  // the project typed into
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
}  // namespace kv::gui
