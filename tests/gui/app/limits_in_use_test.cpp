// One set of limits in use: the limits the estimation window of a species
// fits under are those every window that lists or uses its fits judges them
// by, whatever another copy of the program writes into vdemo.ini meanwhile;
// and a fit those limits now exclude is framed in red in every such window,
// with the same words, and counted where the fits are counted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <algorithm>
#include <functional>
#include <memory>

#include "broilermodel/chick_window.h"
#include "fattyacid/model_play.h"
#include "gui/growthfit/fit_fixture.h"
#include "gui/growthfit/window_steps.h"
#include "growthfit/engine/fit_ini.h"
#include "growthfit/fitting_window.h"
#include "pigmodel/temp_pig.h"
#include "stochastic/stoch_window.h"
#include "ui/decimal_separator.h"
#include "ui/message_dlg.h"

namespace kv::gui {
namespace {

using fitfixture::retype;

std::size_t K(int k) { return static_cast<std::size_t>(k); }

struct Kind {
    Species species;
    const char* resource;
    const char* name;
};
const Kind kKinds[] = {{Species::pig, "sample_data_set_2", "pig"}, {Species::broiler, "BroilerMale", "broiler"}};

// The first `animals` animals of the kind's built-in data set, chosen as the
// store's data set.
void useAnimals(fitfixture::Folder& f, const Kind& kind, int animals) {
    const std::string file = f.cut(kind.resource, animals, "animals.csv");
    if (kind.species == Species::pig)
        f.usePigFile(file);
    else
        f.useBroilerFile(file);
}

std::unique_ptr<growthfit::FittingWindow> openEstimation(const Kind& kind, QWidget* owner, Store& store,
                                                         const std::filesystem::path& folder) {
    std::unique_ptr<growthfit::FittingWindow> w;
    if (kind.species == Species::pig)
        w = std::make_unique<growthfit::TParamEst>(owner, store, folder, OpenerSet{});
    else
        w = std::make_unique<growthfit::TParamEstBroiler>(owner, store, folder, OpenerSet{});
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->activateOnce();
    return w;
}

// A window that lists the fits, with its list.
struct Lister {
    std::unique_ptr<ToolWindow> window;
    ui::StringGrid* grid = nullptr;
};

// The fitted model of the kind (its list, the line under its sliders, the
// readouts of its sliders).
Lister openModel(const Kind& kind, QWidget* owner, Store& store, const std::filesystem::path& folder) {
    Lister l;
    if (kind.species == Species::pig) {
        auto* w = new pigmodel::TTempPig(owner, store, folder, OpenerSet{});
        l.window.reset(w);
        l.grid = w->ID_Grid;
    } else {
        auto* w = new broilermodel::TChick(owner, store, folder, OpenerSet{});
        l.window.reset(w);
        l.grid = w->ID_Grid;
    }
    l.window->setAttribute(Qt::WA_DeleteOnClose, false);
    l.window->activateOnce();
    return l;
}

std::array<ui::FilteredEdit*, 6> readouts(const Kind& kind, ToolWindow* w) {
    if (kind.species == Species::pig) return static_cast<pigmodel::TTempPig*>(w)->EditTr;
    return static_cast<broilermodel::TChick*>(w)->EditTr;
}

QString sliderLimits(ToolWindow* w) { return w->findChild<QLabel*>("LabelSliderLimits")->text(); }

// The parameter cells of a list framed in red: (column, row) -> why.
std::map<std::pair<int, int>, QString> frames(const ui::StringGrid* grid) {
    std::map<std::pair<int, int>, QString> f;
    for (int r = 1; r < grid->RowCount(); ++r)
        for (int c = 2; c <= 6; ++c)
            if (!grid->cellWarning(c, r).isEmpty()) f[{c, r}] = grid->cellWarning(c, r);
    return f;
}

// The store rows that hold a fit.
std::vector<int> fittedRows(const Store& store, Species species) {
    std::vector<int> rows;
    const int n = species == Species::pig ? store.ParT_size : store.ParT_size_Broiler;
    for (int r = 1; r < n; ++r)
        if (!(species == Species::pig ? store.ParIDT[r] : store.ParIDT_Broiler[r]).empty()) rows.push_back(r);
    return rows;
}

double stored(const Store& store, Species species, int r, int k) {
    return species == Species::pig ? store.ParT[r][k] : store.ParT_Broiler[r][k];
}

}  // namespace

// Two copies of the program on one folder. While the first copy's
// estimation window shows FI50's (FI1's) default upper limit, the second
// copy writes a much lower one into vdemo.ini; "Estimate all" in each copy
// fits under the limits its window shows, and each copy's fitted model
// judges its fits by those very limits: no fit framed, the line under the
// sliders naming the limits of its own estimation. The first copy's
// estimation, opened again, shows the limits it fitted under, and vdemo.ini
// keeps the second copy's limit.
TEST(LimitsInUse, EachCopyJudgesItsFitsByTheLimitsTheyWereMadeUnder) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        fitfixture::Folder f;
        useAnimals(f, kind, 3);
        Store other = f.store;  // the second copy
        const QString sep = ui::decimalSeparator();
        const bool pig = kind.species == Species::pig;
        const QString low = pig ? "17" : "1" + sep + "3";  // below some fits of the first copy
        const QString unit = "MJ NE/d";
        const QString name = pig ? "FI50" : "FI1";
        MessageDlgScript quiet;
        QWidget ownerX, ownerY;
        auto estX = openEstimation(kind, &ownerX, f.store, f.path());
        auto estY = openEstimation(kind, &ownerY, other, f.path());
        const QString high = estX->EditU[3]->text();
        retype(estY->EditU[3], low);
        ASSERT_EQ(QString::fromStdString(fitting::LoadFromIni(f.path(), kind.species).upper[3]), low);
        ASSERT_EQ(estX->EditU[3]->text(), high);

        estX->ButtonEstimAllClick();
        estY->ButtonEstimAllClick();
        ASSERT_EQ(fittedRows(f.store, kind.species).size(), 3u);
        ASSERT_FALSE(fittedRows(other, kind.species).empty());
        for (int r : fittedRows(other, kind.species))
            EXPECT_LE(stored(other, kind.species, r, 3), strtofloatSajat(low.toStdString()));

        const struct Copy {
            const char* what;
            QWidget* owner;
            Store* store;
            QString upper;
        } copies[] = {{"first copy", &ownerX, &f.store, high}, {"second copy", &ownerY, &other, low}};
        for (const Copy& c : copies) {
            SCOPED_TRACE(c.what);
            Lister model = openModel(kind, c.owner, *c.store, f.path());
            ASSERT_EQ(model.grid->RowCount(), static_cast<int>(fittedRows(*c.store, kind.species).size()) + 1);
            EXPECT_TRUE(frames(model.grid).empty()) << frames(model.grid).begin()->second.toStdString();
            const QString line = sliderLimits(model.window.get());
            EXPECT_TRUE(line.startsWith(QString("Slider limits, the limits in use in the %1 parameter estimation: ")
                                            .arg(kind.name)))
                << line.toStdString();
            const QString lower = QString::fromStdString(fitting::default_parameter_texts(kind.species).lower[3]);
            EXPECT_TRUE(line.contains(QString("%1 (%2 to %3 %4)").arg(name, QString(lower).replace('.', sep), c.upper, unit)))
                << line.toStdString();
            for (int k = 1; k <= 5; ++k) EXPECT_FALSE(readouts(kind, model.window.get())[K(k)]->redFrame()) << k;
        }

        // Opened again, the first copy's estimation shows the limits it fitted under.
        estX.reset();
        estX = openEstimation(kind, &ownerX, f.store, f.path());
        EXPECT_EQ(estX->EditU[3]->text(), high);
        EXPECT_TRUE(frames(estX->ID_Grid).empty());
        EXPECT_EQ(QString::fromStdString(fitting::LoadFromIni(f.path(), kind.species).upper[3]), low);
    }
}

// BW_init's upper limit narrowed below some fits in the estimation window:
// at once, the fits it excludes are framed in red, with the same words, in
// the estimation grid and in every window that lists the fits (the fitted
// pig and broiler models, the stochastic window and the fatty acid model),
// and only they; the stochastic window counts them under its statistics,
// which still count every included pig; "Estimate all" with "Keep values"
// counts them among the fits kept. Widened again, no frame is left.
TEST(LimitsInUse, AFitTheNarrowedLimitsExcludeIsFramedAndCountedEverywhere) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        fitfixture::Folder f;
        useAnimals(f, kind, 4);
        const bool pig = kind.species == Species::pig;
        MessageDlgScript quiet;
        QWidget owner;
        auto est = openEstimation(kind, &owner, f.store, f.path());
        est->ButtonEstimAllClick();
        const std::vector<int> rows = fittedRows(f.store, kind.species);
        ASSERT_EQ(rows.size(), 4u);

        std::vector<std::pair<const char*, Lister>> lists;
        lists.emplace_back(pig ? "fitted pig model" : "fitted broiler model", openModel(kind, &owner, f.store, f.path()));
        if (pig) {
            auto* stoch = new stochastic::TStoch(&owner, f.store, f.path(), OpenerSet{});
            auto* fa = new fattyacid::TModelPlay(&owner, f.store, f.path(), OpenerSet{});
            for (ToolWindow* w : {static_cast<ToolWindow*>(stoch), static_cast<ToolWindow*>(fa)}) {
                w->setAttribute(Qt::WA_DeleteOnClose, false);
                w->activateOnce();
            }
            lists.emplace_back("stochastic window", Lister{std::unique_ptr<ToolWindow>(stoch), stoch->ID_Grid});
            lists.emplace_back("fatty acid model", Lister{std::unique_ptr<ToolWindow>(fa), fa->ID_Grid});
        }
        for (const auto& [what, l] : lists) EXPECT_TRUE(frames(l.grid).empty()) << what;

        // An upper limit between the second and the third largest BW_init.
        std::vector<double> bw;
        for (int r : rows) bw.push_back(stored(f.store, kind.species, r, 5));
        std::sort(bw.begin(), bw.end());
        const QString upper = QString::number((bw[1] + bw[2]) / 2, 'f', 3).replace('.', ui::decimalSeparator());
        ASSERT_LT(bw[1], strtofloatSajat(upper.toStdString()));
        ASSERT_GT(bw[2], strtofloatSajat(upper.toStdString()));
        const QString wide = est->EditU[5]->text();
        retype(est->EditU[5], upper);
        ASSERT_EQ(est->EditU[5]->text(), upper);

        std::map<std::pair<int, int>, QString> expected;
        for (int r : rows)
            if (stored(f.store, kind.species, r, 5) > strtofloatSajat(upper.toStdString()))
                expected[{6, r}] = est->ID_Grid->cellWarning(6, r);
        ASSERT_EQ(expected.size(), 2u);
        EXPECT_EQ(frames(est->ID_Grid), expected);
        for (const auto& [cell, why] : expected) {
            EXPECT_TRUE(why.contains(QString("as they now stand (10 to %1 %2): the fit was made under other limits (10 to %3 %2)")
                                         .arg(upper, pig ? "kg" : "g", wide)))
                << why.toStdString();
        }
        // Each list names its animals in the store's order, as the estimation grid does.
        for (const auto& [what, l] : lists) EXPECT_EQ(frames(l.grid), expected) << what;
        if (pig) {
            auto* stoch = static_cast<stochastic::TStoch*>(lists[1].second.window.get());
            const QString line = stoch->LabelOnLimit->text();
            EXPECT_TRUE(line.startsWith("2 of the 4 included pigs lie outside the limits as they now stand (framed in red "
                                        "in the table; fitted under other limits): "))
                << line.toStdString();
            EXPECT_TRUE(line.endsWith("The statistics, the correlations and the resampling take their values as they "
                                      "are; a click on a pig's row excludes it."))
                << line.toStdString();
            EXPECT_EQ(stoch->ListViewParStat->topLevelItem(4)->text(1), "4");  // every included pig counted
        }

        {
            MessageDlgScript keep{QString("Keep values")};
            est->ButtonEstimAllClick();
            const QString status = est->LabelEstimAll->text();
            EXPECT_TRUE(status.contains(" s, 4 kept the fits they had, 2 of them outside the limits as they now stand"))
                << status.toStdString();
        }

        retype(est->EditU[5], wide);
        EXPECT_TRUE(frames(est->ID_Grid).empty());
        for (const auto& [what, l] : lists) EXPECT_TRUE(frames(l.grid).empty()) << what;
        if (pig) EXPECT_FALSE(static_cast<stochastic::TStoch*>(lists[1].second.window.get())->LabelOnLimit->text().contains("outside"));
    }
}

}  // namespace kv::gui
