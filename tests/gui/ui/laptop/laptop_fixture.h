#pragma once
// What the laptop-screen tests share: a session with both species fitted,
// and the walk through every tab of a window.
#include <QApplication>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "app/data_sets.h"
#include "app/store.h"
#include "core/app/temp_folder.h"
#include "core/broilermodel/session_fixture.h"

namespace kv::gui::laptop {

// A working folder with the program's files and a store with both species
// fitted: the built-in male broilers, and the pigs of the default data set
// entered as fitted under plan 3.
struct FittedSession {
    kv::test::TempFolder dir;
    Store store = kv::broiler::test::fitted_store();

    FittedSession() {
        kv::broiler::test::write_program_files(dir.path());
        choose_builtin_data_set(store, "sample_data_set_2");
        store.estimation_NO = 1;
        store.FeedSequence_itemindex = 3;
        const int pigs = 8;
        store.ParT_size = pigs + 1;
        for (int l = 1; l <= pigs; ++l) {
            const double row[9] = {0.010 + 0.0004 * l, 120.0 + 4 * l, 22.0 + l % 4, 34.0 + l % 5, 20.0 + l,
                                   1.0,                3,             60.0 + l,     95.0 + 2 * l};
            for (int c = 1; c <= 9; ++c) store.ParT[l][c] = row[c - 1];
            store.ParIDT[l] = store.ParID1T[l] = "Pig" + std::to_string(100 + l);
        }
        store.ParIDT[pigs + 1].clear();
    }
};

// Lets the window lay itself out and paint.
inline void settle() {
    for (int k = 0; k < 4; ++k) {
        QApplication::processEvents();
        QTest::qWait(5);
    }
}

// Looks at the window as it is (`look` gets the view's name), then at every
// other tab it offers, the last first: going back to an earlier step may
// close the later ones.
inline void lookAtEveryTab(QWidget* w, const std::string& view, const std::function<void(const std::string&)>& look) {
    look(view);
    for (QTabWidget* tabs : w->findChildren<QTabWidget*>()) {
        if (!tabs->isVisibleTo(w)) continue;
        const int shown = tabs->currentIndex();
        for (int page = tabs->count() - 1; page >= 0; --page) {
            if (page == shown || page >= tabs->count() || !tabs->isTabVisible(page)) continue;
            tabs->setCurrentIndex(page);
            look(view + "_" + tabs->objectName().toStdString() + "_" + std::to_string(page));
        }
    }
}

// A state of a window worth a look besides the one it opens in.
struct View {
    const char* name;
    std::function<void(QWidget*)> show;  // brings the view up in the window
};

// The window as it opened, then each of `views` in turn, each on every tab
// (lookAtEveryTab); `look` gets the view's name and that of the tab's look.
inline void lookAtEveryView(QWidget* w, const std::string& name, const std::vector<View>& views,
                            const std::function<void(const std::string& view, const std::string& look)>& look) {
    std::vector<View> all{{"", [](QWidget*) {}}};
    all.insert(all.end(), views.begin(), views.end());
    for (const View& v : all) {
        v.show(w);
        const std::string view = *v.name ? name + "_" + v.name : name;
        lookAtEveryTab(w, view, [&](const std::string& tab) { look(view, tab); });
    }
}

}  // namespace kv::gui::laptop
