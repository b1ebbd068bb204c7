// A fit that ended on a limit is marked wherever its pig is listed: the
// stochastic window's table, the fatty-acid window's list and the fitted pig
// model's list mark the parameter's cell as the parameter estimation's grid
// does, with what to do in its tooltip, and leave every other cell as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <functional>

#include "fattyacid/model_play.h"
#include "gui/app/app_session.h"
#include "growthfit/engine/limit_marks.h"
#include "pigmodel/temp_pig.h"
#include "stochastic/stoch_window.h"
#include "ui/message_dlg.h"

namespace kv::gui {
namespace {

TEST(LimitMarks, AFitOnALimitIsMarkedInEveryListOfFittedPigs) {
    AppSession s;
    // Pig 2: meanPD on its upper limit; pig 5: Precocity on its lower limit
    // and BW_init on its upper limit.
    s.store.ParLimitT[2].side[2] = 1;
    s.store.ParLimitT[5].side[1] = -1;
    s.store.ParLimitT[5].side[5] = 1;
    const AppSession plain;  // the same pigs without a limit
    struct Window {
        const char* name;
        std::function<ToolWindow*(Store&, const std::filesystem::path&)> open;
        std::function<ui::StringGrid*(ToolWindow*)> grid;
    };
    const Window windows[] = {
        {"stochastic",
         [](Store& st, const std::filesystem::path& p) { return new stochastic::TStoch(nullptr, st, p, OpenerSet{}); },
         [](ToolWindow* w) { return static_cast<stochastic::TStoch*>(w)->ID_Grid; }},
        {"fatty acids",
         [](Store& st, const std::filesystem::path& p) { return new fattyacid::TModelPlay(nullptr, st, p, OpenerSet{}); },
         [](ToolWindow* w) { return static_cast<fattyacid::TModelPlay*>(w)->ID_Grid; }},
        {"fitted pig model",
         [](Store& st, const std::filesystem::path& p) { return new pigmodel::TTempPig(nullptr, st, p, OpenerSet{}); },
         [](ToolWindow* w) { return static_cast<pigmodel::TTempPig*>(w)->ID_Grid; }},
    };
    for (const Window& win : windows) {
        SCOPED_TRACE(win.name);
        MessageDlgScript quiet;
        std::unique_ptr<ToolWindow> w(win.open(s.store, s.dir.path()));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->activateOnce();
        Store plainStore = plain.store;
        std::unique_ptr<ToolWindow> unmarked(win.open(plainStore, plain.dir.path()));
        unmarked->setAttribute(Qt::WA_DeleteOnClose, false);
        unmarked->activateOnce();
        ui::StringGrid* grid = win.grid(w.get());
        ui::StringGrid* plainGrid = win.grid(unmarked.get());
        ASSERT_EQ(grid->RowCount(), 9);
        for (int r = 1; r <= 8; ++r)
            for (int c = 2; c <= 6; ++c) {
                const int k = c - 1;
                const int side = s.store.ParLimitT[r].side[static_cast<std::size_t>(k)];
                const QString value = plainGrid->Cells(c, r);
                EXPECT_EQ(grid->Cells(c, r), side == 0 ? value
                                             : side < 0 ? value + " (lower limit)"
                                                        : value + " (upper limit)")
                    << r << " " << c;
                EXPECT_EQ(grid->cellNote(c, r).toStdString(),
                          fitting::limit_cell_note(s.store.ParLimitT[r], k, Species::pig))
                    << r << " " << c;
            }
    }
}

// The stochastic window names the included pigs fitted on a limit under the
// statistics, which hold their values as they are; excluding them takes them
// out of the line as out of the statistics.
TEST(LimitMarks, TheStochasticWindowNamesThePigsOnALimitInItsStatistics) {
    AppSession s;
    s.store.ParLimitT[2].side[2] = 1;
    const std::string id = s.store.ParIDT[2];
    MessageDlgScript quiet;
    std::unique_ptr<stochastic::TStoch> w(new stochastic::TStoch(nullptr, s.store, s.dir.path(), OpenerSet{}));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->activateOnce();
    EXPECT_TRUE(w->LabelOnLimit->isVisibleTo(w.get()));
    EXPECT_EQ(w->LabelOnLimit->text().toStdString(),
              "1 of the 8 included pigs was fitted on a limit (marked in the table): " + id +
                  " (meanPD at its upper limit). The statistics, the correlations and the resampling take its values "
                  "as they are; a click on a pig's row excludes it.");
    w->ID_GridMouseUp(2);
    EXPECT_FALSE(w->LabelOnLimit->isVisibleTo(w.get()));
    EXPECT_EQ(w->ListViewParStat->topLevelItem(1)->text(1), "7");
    w->ID_GridMouseUp(2);
    EXPECT_TRUE(w->LabelOnLimit->isVisibleTo(w.get()));
}

}  // namespace
}  // namespace kv::gui
