// The estimation windows on a 1366 x 768 laptop screen, made as narrow as
// they go, keep their width when a fit ends on a limit: the grid has room
// for the marks under the values from the start.
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "gui/growthfit/fit_fixture.h"
#include "growthfit/fitting_window.h"
#include "laptop_fixture.h"
#include "ui/message_dlg.h"

namespace kv::gui {
namespace {

using laptop::settle;

TEST(EstimationWidth, AFitOnALimitDoesNotWidenTheWindow) {
    struct Animal {
        Species species;
        const char *resource, *id;
    };
    for (const Animal& a : {Animal{Species::pig, "sample_data_set_2", "52100"}, Animal{Species::broiler, "BroilerMale", "M1"}}) {
        SCOPED_TRACE(a.id);
        fitfixture::Folder f;
        const std::string file = f.pick(a.resource, {a.id}, "one.csv");
        if (a.species == Species::pig)
            f.usePigFile(file);
        else
            f.useBroilerFile(file);
        MessageDlgScript quiet;
        std::unique_ptr<growthfit::FittingWindow> w;
        if (a.species == Species::pig)
            w = std::make_unique<growthfit::TParamEst>(nullptr, f.store, f.path(), OpenerSet{});
        else
            w = std::make_unique<growthfit::TParamEstBroiler>(nullptr, f.store, f.path(), OpenerSet{});
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        settle();
        const QRect area = w->screen()->availableGeometry();
        ASSERT_EQ(area.size(), QSize(1366, 768));
        // Made as narrow as it goes, as a user may make it.
        w->resize(w->minimumSizeHint().width(), w->height());
        settle();
        const int width = w->width();
        w->ID_Grid->setRow(1);
        w->ID_GridMouseUp();
        w->ButtonPEstimClick();
        ASSERT_FALSE(w->ID_Grid->Cells(2, 1).isEmpty());
        settle();
        EXPECT_EQ(w->width(), width);
        // The intakes held under their fit: their columns get their marks.
        const auto fit = w->engine().grid_values(1);
        for (int k = 3; k <= 4; ++k) {
            const double v = fit[static_cast<std::size_t>(k)];
            for (auto [e, share] : {std::pair{w->EditU[static_cast<std::size_t>(k)], 0.9},
                                    std::pair{w->EditI[static_cast<std::size_t>(k)], 0.8}}) {
                e->setText(QString::number(v * share, 'f', 2));
                emit e->exited();
            }
        }
        w->ButtonPEstimClick();
        settle();
        int marks = 0;
        for (int c = 2; c <= 6; ++c) {
            if (!w->ID_Grid->Cells(c, 1).endsWith(" limit)")) continue;
            ++marks;
            // The mark shows whole, on its line under the value.
            EXPECT_GE(w->ID_Grid->columnWidth(c), w->ID_Grid->fontMetrics().horizontalAdvance("(upper limit)")) << c;
        }
        ASSERT_GE(marks, 1);
        EXPECT_EQ(w->width(), width);
        EXPECT_TRUE(area.contains(w->geometry()));
    }
}

}  // namespace
}  // namespace kv::gui
