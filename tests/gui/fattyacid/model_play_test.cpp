// The fatty-acid window driven offscreen on three fitted pigs of the
// built-in data set, in a temporary working folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAreaSeries>
#include <QDir>
#include <QLineSeries>
#include <QPointer>
#include <QTest>

#include "app/data_sets.h"
#include "app/errors.h"
#include "app/format.h"
#include "app/resources.h"
#include "app/text_file.h"
#include "fattyacid/model_play.h"
#include "growthfit/engine/fit_ini.h"
#include "growthfit/engine/ini_file.h"
#include "ui/message_dlg.h"
#include "ui/save_dialog.h"

using namespace kv::gui;
using namespace kv::gui::fattyacid;
namespace fa = kv::fattyacid;

namespace {

struct Folder {
    QTemporaryDir dir;
    kv::Store store;
    std::filesystem::path path() const { return dir.path().toStdString(); }

    Folder() {
        kv::write_file_atomic(path() / "feed.csv", kv::resources::get("feed"));
        kv::write_file_atomic(path() / "feedsequenceplans.csv", kv::resources::get("feedsequenceplans"));
        store.Animal_fname = "sample_data_set_2";
        store.estimation_NO = 1;
        store.ParT_size = 4;
        fit(1, "P1", {0.012, 140, 24, 36, 25}, 70, 120);
        fit(2, "P2", {0.011, 130, 22, 34, 30}, 75, 100);
        fit(3, "P3", {0.013, 150, 25, 38, 28}, 72, 150);
    }
    void fit(int row, const std::string& id, const kv::GrowthParameters& X, int age, int days) {
        store.ParIDT[row] = id;
        kv::ParRow& r = store.ParT[row];
        r[1] = X.Precocity, r[2] = X.meanPD, r[3] = X.FI50, r[4] = X.FI100, r[5] = X.BW_init;
        r[6] = 1, r[7] = 2, r[8] = age, r[9] = days;
    }
};

std::unique_ptr<TModelPlay> open(Folder& f) {
    auto w = std::make_unique<TModelPlay>(nullptr, f.store, f.path(), OpenerSet{});
    w->activateOnce();
    return w;
}

void choosePlan(TModelPlay& w, int index) {
    w.ComboBoxFeedSequence->setCurrentIndex(index);
    emit w.ComboBoxFeedSequence->activated(index);
}

QList<QPointF> points(QXYSeries* s) { return s->points(); }

int chartPoints(TModelPlay& w) {
    int n = 0;
    for (QLineSeries* s : w.Chart1Series) n += static_cast<int>(s->count());
    return n;
}

// The session's sliders as the window shows them.
void expectSlidersShown(TModelPlay& w) {
    const fa::DietSliders& s = w.session().sliders();
    for (int k = 0; k < fa::slider_count; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(w.TrackBar[k]->Max(), s.width);
        EXPECT_EQ(w.TrackBar[k]->Position(), std::clamp(s.position(k), 0, s.width));
        EXPECT_EQ(w.Edit[k]->text().toStdString(), kv::format_float("%8.3f", s.value[k]));
    }
}

}  // namespace

TEST(ModelPlay, OpensWithTheFittedPigsAndRunsTheFirst) {
    Folder f;
    MessageDlgScript boxes;
    auto w = open(f);
    EXPECT_TRUE(w->windowTitle().endsWith(" - Fatty Acid Module"));
    EXPECT_EQ(w->Savethesimulatedvalues1->text(), "Save the simulated values");
    EXPECT_EQ(w->Exit1->text(), "Exit ");
    EXPECT_EQ(w->LabelFileName->text(), "sample_data_set_2");
    EXPECT_EQ(w->ComboBoxFeedSequence->currentIndex(), 2);
    EXPECT_EQ(w->ComboBoxFeedSequence->itemText(0), "Select a feed sequence plan");
    ASSERT_EQ(w->ID_Grid->RowCount(), 4);
    EXPECT_EQ(w->ID_Grid->Cells(1, 0), "ID");
    EXPECT_EQ(w->ID_Grid->Cells(0, 3), "3");
    EXPECT_EQ(w->ID_Grid->Cells(1, 3), "P3");
    EXPECT_EQ(w->ID_Grid->Cells(2, 3), "0.013000");
    EXPECT_EQ(w->selectedRow(), 1);
    EXPECT_EQ(w->ID_Grid->paintedRow(), 1);
    EXPECT_EQ(w->ID_Grid->paintedCol(), 1);
    EXPECT_EQ(w->session().runs(), 1);
    EXPECT_GT(chartPoints(*w), 0);
    expectSlidersShown(*w);
    EXPECT_FALSE(w->LabelFATooMuch->isVisibleTo(w.get()));
    // The charts show the session's data; the stacked areas end at 100 - other %.
    const fa::FattyAcidCharts& ch = w->session().charts();
    EXPECT_EQ(points(w->Chart1Series[1]).size(), static_cast<qsizetype>(ch.lines[1].size()));
    QApplication::processEvents();  // the chart lays out its areas
    const QList<QPointF> top = w->Chart2Series[6]->upperSeries()->points();
    ASSERT_EQ(top.size(), static_cast<qsizetype>(ch.stacked[6].size()));
    for (qsizetype j = 0; j < top.size(); ++j) EXPECT_NEAR(top[j].y(), ch.stacked[6][static_cast<std::size_t>(j)].y, 1e-9);
    EXPECT_EQ(w->ChartFA[0]->leftAxis()->min(), ch.small[0].lo);
    EXPECT_EQ(w->ChartFA[0]->leftAxis()->max(), ch.small[0].hi);
    EXPECT_EQ(w->Chart2->leftAxis()->max(), 110);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
}

TEST(ModelPlay, OneSliderMoveGivesOneRunAndOneRedraw) {
    Folder f;
    auto w = open(f);
    const long runs = w->session().runs();
    const long redraws = w->redraws();
    const QList<QPointF> before = points(w->Chart1Series[fa::C160]);
    ui::TrackBar* fat = w->TrackBar[fa::FatSlider];
    fat->setFocus();
    QTest::keyClick(fat, Qt::Key_End);  // the user moves the fat to its top
    EXPECT_EQ(w->session().runs(), runs + 1);
    EXPECT_EQ(w->redraws(), redraws + 1);
    EXPECT_DOUBLE_EQ(w->session().sliders().value[fa::FatSlider], w->session().sliders().max[fa::FatSlider]);
    expectSlidersShown(*w);  // the four acids followed without a run of their own
    EXPECT_NE(points(w->Chart1Series[fa::C160]), before);

    QTest::keyClick(w->TrackBar[fa::C182Slider], Qt::Key_Home);
    EXPECT_EQ(w->session().runs(), runs + 2);
    EXPECT_EQ(w->redraws(), redraws + 2);
    expectSlidersShown(*w);
}

// The fat to its bottom, C18:2 to its top, the fat to its bottom and to its
// top again, as a user does with the keys, for each pig: every slider stays
// within its range and shows its value, the fat scales C18:2 down and up
// alike, and the body-fat shares on the charts stay within 0..100 %, the
// stacked areas at most 100 %.
TEST(ModelPlay, SlidersStayWithinTheirRangesAndTheSharesWithin100Percent) {
    Folder f;
    MessageDlgScript boxes;
    auto w = open(f);
    const kv::feed_type& feed2 = w->session().feedT()[w->session().plan().Diet2];
    ASSERT_EQ(feed2.FatT, 26);
    ASSERT_EQ(feed2.C182T, 10.53);
    struct Step {
        int slider;
        Qt::Key key;
        double fat, C182;
    };
    const Step path[] = {{fa::FatSlider, Qt::Key_Home, 13, 5.265},
                         {fa::C182Slider, Qt::Key_End, 23.53, 15.795},
                         {fa::FatSlider, Qt::Key_Home, 13, 15.795 * 13 / 23.53},
                         {fa::FatSlider, Qt::Key_End, 39, 15.795}};  // not 47.385
    for (int r = 1; r <= 3; ++r) {
        w->ID_Grid->setRow(r);
        w->ID_GridMouseUp();  // the sliders start from the feed
        for (const Step& step : path) {
            SCOPED_TRACE("pig " + std::to_string(r) + ", fat " + std::to_string(step.fat));
            QTest::keyClick(w->TrackBar[step.slider], step.key);
            const fa::DietSliders& s = w->session().sliders();
            EXPECT_NEAR(s.value[fa::FatSlider], step.fat, 1e-9);
            EXPECT_NEAR(s.value[fa::C182Slider], step.C182, 1e-9);
            for (int k = 0; k < fa::slider_count; ++k) {
                EXPECT_GE(s.value[k], s.min[k] * (1 - 1e-12)) << k;
                EXPECT_LE(s.value[k], s.max[k] * (1 + 1e-12)) << k;
            }
            expectSlidersShown(*w);
            const fa::FattyAcidCharts& ch = w->session().charts();
            ASSERT_FALSE(ch.empty());
            for (int c = 0; c < fa::chart_class_count; ++c)
                for (const fa::ChartPoint& p : ch.lines[static_cast<std::size_t>(c)]) {
                    EXPECT_GE(p.y, 0) << "class " << c << " age " << p.x;
                    EXPECT_LE(p.y, 100) << "class " << c << " age " << p.x;
                }
            for (const fa::ChartPoint& p : ch.stacked[fa::chart_class_count - 1])
                EXPECT_LE(p.y, 100 + 1e-9) << "age " << p.x;
        }
    }
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST(ModelPlay, ClickingAPigSelectsAndRunsIt) {
    Folder f;
    auto w = open(f);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    const long runs = w->session().runs();
    QTest::mouseClick(w->ID_Grid->viewport(), Qt::LeftButton, {}, w->ID_Grid->cellRect(1, 3).center());
    EXPECT_EQ(w->selectedRow(), 3);
    EXPECT_EQ(w->ID_Grid->paintedRow(), 3);
    EXPECT_EQ(w->session().current_row(), 3);
    EXPECT_EQ(w->session().runs(), runs + 1);
    EXPECT_EQ(w->session().result().simlength, 150);
}

TEST(ModelPlay, ResetPutsTheSlidersBackAndRuns) {
    Folder f;
    auto w = open(f);
    const kv::feed_type& feed2 = w->session().feedT()[w->session().plan().Diet2];
    w->TrackBar[fa::C181Slider]->setValue(0);
    ASSERT_NE(w->session().sliders().value[fa::FatSlider], feed2.FatT);
    const long runs = w->session().runs();
    w->ButtonReset->click();
    EXPECT_EQ(w->session().runs(), runs + 1);
    EXPECT_EQ(w->session().sliders().value[fa::FatSlider], feed2.FatT);
    EXPECT_EQ(w->session().sliders().value[fa::C181Slider], feed2.C181T);
    expectSlidersShown(*w);
}

// A refused plan stays in the box, so the charts do not keep the run of the
// plan before: they are emptied and a note over them says why.
TEST(ModelPlay, PlansWithoutASwitchAreRefusedAndThePromptEmptiesTheCharts) {
    Folder f;
    MessageDlgScript boxes;
    auto w = open(f);
    ASSERT_GT(chartPoints(*w), 0);
    EXPECT_FALSE(w->LabelNote->isVisibleTo(w.get()));
    const long runs = w->session().runs();

    choosePlan(*w, 3);  // "Single standard (pig)"
    EXPECT_EQ(boxes.texts(), QStringList{"Please select a feed sequence plan with a diet switch"});
    EXPECT_EQ(boxes.shown()[0].kind, mtWarning);
    EXPECT_EQ(boxes.shown()[0].title, "");
    EXPECT_EQ(w->ComboBoxFeedSequence->currentText(), "Single standard (pig)");
    EXPECT_EQ(chartPoints(*w), 0);
    for (QLineSeries* s : w->ChartFASeries) EXPECT_EQ(s->count(), 0);
    EXPECT_TRUE(w->LabelNote->isVisibleTo(w.get()));
    EXPECT_TRUE(w->LabelNote->text().contains("Single standard (pig)")) << w->LabelNote->text().toStdString();
    // Nothing of the plan before stays on the sliders either, not a knob.
    for (int k = 0; k < fa::slider_count; ++k) {
        EXPECT_EQ(w->Edit[k]->text(), "") << k;
        EXPECT_FALSE(w->TrackBar[k]->isEnabled()) << k;
        EXPECT_TRUE(w->TrackBar[k]->isBlank()) << k;
        EXPECT_EQ(w->TrackBar[k]->Position(), 0) << k;
    }
    // Told once per choice: Reset, a pig clicked or the plan chosen again
    // leave the note over the charts to say it.
    w->ButtonReset->click();
    w->ID_GridMouseUp();
    choosePlan(*w, 3);
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(w->session().runs(), runs);
    EXPECT_TRUE(w->LabelNote->isVisibleTo(w.get()));
    EXPECT_EQ(kv::fitting::IniFile::load(f.path() / "vdemo.ini").read_integer("InitValues", "BiPhasesample_data_set_2", 0),
              3);

    choosePlan(*w, 0);  // the prompt: no plan
    EXPECT_EQ(chartPoints(*w), 0);
    w->ButtonReset->click();
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(w->session().runs(), runs);

    EXPECT_TRUE(w->LabelNote->text().contains("choose a feed sequence plan")) << w->LabelNote->text().toStdString();

    choosePlan(*w, 5);  // back to a plan with a switch: the current pig runs
    EXPECT_EQ(w->session().runs(), runs + 1);
    EXPECT_GT(chartPoints(*w), 0);
    EXPECT_FALSE(w->LabelNote->isVisibleTo(w.get()));
    choosePlan(*w, 3);  // a new choice of it is told again
    EXPECT_EQ(boxes.texts().size(), 2);
}

// A plan whose second diet starts at 250 kg, a weight no pig reaches: the
// choice is told once, the note over the empty charts names the pig and
// where its run ends, and a save asks first.
TEST(ModelPlay, APlanWhoseSwitchNoPigReachesIsTold) {
    Folder f;
    std::string plans(kv::resources::get("feedsequenceplans"));
    plans += "7;\"Late switch (pig)\";4;3;2;250;kg;\"Standard grower diet\";\"Standard finisher diet\";\"body "
             "weight\";;;;;0;0;\"body weight\"\r\n";
    kv::write_file_atomic(f.path() / "feedsequenceplans.csv", plans);
    MessageDlgScript boxes;
    auto w = open(f);
    ASSERT_TRUE(boxes.texts().isEmpty());
    choosePlan(*w, 7);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith(
        "No pig of the list reaches the second diet of the plan \"Late switch (pig)\" from 250 kg body weight"))
        << boxes.texts()[0].toStdString();
    EXPECT_EQ(boxes.shown()[0].kind, mtWarning);
    EXPECT_EQ(chartPoints(*w), 0);
    EXPECT_TRUE(w->LabelNote->isVisibleTo(w.get()));
    EXPECT_TRUE(w->LabelNote->text().startsWith("Nothing to show: pig P1 does not reach the second diet"))
        << w->LabelNote->text().toStdString();
    expectSlidersShown(*w);  // the sliders still work on the second feed

    w->ID_Grid->setRow(3);
    w->ID_GridMouseUp();
    choosePlan(*w, 7);
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(w->LabelNote->text().contains("pig P3")) << w->LabelNote->text().toStdString();

    // Saving asks first: "No" writes nothing, "Yes" the file.
    const auto file = f.path() / "fa.csv";
    ui::setSaveFileChooser([&](const QString&, const QString&, bool) { return QString::fromStdString(file.string()); });
    boxes.answer(mrNo);
    w->Savethesimulatedvalues1->trigger();
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].kind, mtConfirmation);
    EXPECT_TRUE(boxes.texts()[1].contains("The fatty-acid columns of the file would hold 0 on every day. Save it anyway?"));
    EXPECT_FALSE(std::filesystem::exists(file));
    boxes.answer(mrYes);
    w->Savethesimulatedvalues1->trigger();
    EXPECT_EQ(kv::split_lines(kv::read_file(file)).size(), 1u + 120 + 100 + 150);
    ui::setSaveFileChooser({});

    choosePlan(*w, 2);  // a plan the pigs reach: no word, the charts fill
    EXPECT_EQ(boxes.shown().size(), 3u);
    EXPECT_GT(chartPoints(*w), 0);
    EXPECT_FALSE(w->LabelNote->isVisibleTo(w.get()));
}

TEST(ModelPlay, TheWarningFollowsTheRunsAndGoesWithThePrompt) {
    Folder f;
    MessageDlgScript boxes;
    auto w = open(f);
    EXPECT_EQ(w->LabelFATooMuch->text(), "Crude fat < SumFA");
    EXPECT_FALSE(w->LabelFATooMuch->isVisibleTo(w.get()));
    // The fat to its bottom halves the acids; C18:2 to its top adds to the
    // fat; the fat to its bottom again lowers C18:2 with it while the other
    // acids stay at the bottom of their ranges: they exceed the fat.
    QTest::keyClick(w->TrackBar[fa::FatSlider], Qt::Key_Home);
    QTest::keyClick(w->TrackBar[fa::C182Slider], Qt::Key_End);
    EXPECT_FALSE(w->LabelFATooMuch->isVisibleTo(w.get()));
    QTest::keyClick(w->TrackBar[fa::FatSlider], Qt::Key_Home);
    ASSERT_TRUE(w->session().too_much());
    EXPECT_TRUE(w->LabelFATooMuch->isVisibleTo(w.get()));

    choosePlan(*w, 0);  // no plan: empty charts, and no warning about a run they no longer show
    EXPECT_EQ(chartPoints(*w), 0);
    EXPECT_FALSE(w->LabelFATooMuch->isVisibleTo(w.get()));
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST(ModelPlay, ASecondFeedWithoutC18_0DisablesThatSlider) {
    Folder f;
    // Feed 3 (the second feed of "Biphase standard (pig)") without C18:0,
    // the 49th column of the feed table.
    std::vector<std::string> lines = kv::split_lines(kv::resources::get("feed"));
    std::string& feed3 = lines[3];
    std::size_t at = 0;
    for (int c = 1; c < 49; ++c) at = feed3.find(';', at) + 1;
    feed3.replace(at, feed3.find(';', at) - at, "0");
    kv::write_file_atomic(f.path() / "feed.csv", kv::join_lines_crlf(lines));
    auto w = open(f);
    ASSERT_EQ(w->session().feedT()[3].C180T, 0);
    EXPECT_FALSE(w->TrackBar[fa::C180Slider]->isEnabled());
    EXPECT_EQ(w->Edit[fa::C180Slider]->text(), "   0.000");
    for (int k : {fa::FatSlider, fa::C160Slider, fa::C181Slider, fa::C182Slider}) EXPECT_TRUE(w->TrackBar[k]->isEnabled());
}

TEST(ModelPlay, SaveWritesEveryPigWithTheDialogReplaced) {
    Folder f;
    MessageDlgScript boxes;
    auto w = open(f);
    const auto file = f.path() / "fa.csv";
    QStringList asked;
    ui::setSaveFileChooser([&](const QString& title, const QString& filter, bool confirm) {
        asked << title + "|" + filter + "|" + (confirm ? "confirm" : "");
        return QString::fromStdString(file.string());
    });
    w->TrackBar[fa::FatSlider]->setValue(3);
    const fa::DietSliders sliders = w->session().sliders();
    const long redraws = w->redraws();
    w->Savethesimulatedvalues1->trigger();
    EXPECT_EQ(asked, QStringList{"Save the simulated values|*.csv|confirm"});  // titled after its menu item
    const auto lines = kv::split_lines(kv::read_file(file));
    EXPECT_EQ(lines.size(), 1u + 120 + 100 + 150);
    EXPECT_TRUE(boxes.texts().isEmpty());
    // Nothing on screen changes.
    EXPECT_EQ(w->session().sliders().value, sliders.value);
    EXPECT_EQ(w->redraws(), redraws);
    expectSlidersShown(*w);

    // A pig that cannot run: the cause is named and the old file stays.
    const std::string good = kv::read_file(file);
    f.fit(2, "P2", {0.011, 130, 22, 34, 30}, 75, 600);
    w->ButtonRefresh->click();
    w->Savethesimulatedvalues1->trigger();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.contains("600 days")) << boxes.shown()[0].text.toStdString();
    EXPECT_EQ(boxes.shown()[0].title, "Error saving a file");
    EXPECT_EQ(kv::read_file(file), good);

    // A file that cannot be written names the missing folder.
    f.fit(2, "P2", {0.011, 130, 22, 34, 30}, 75, 100);
    w->ButtonRefresh->click();
    ui::setSaveFileChooser(
        [&](const QString&, const QString&, bool) { return QString::fromStdString((f.path() / "no" / "x.csv").string()); });
    w->Savethesimulatedvalues1->trigger();
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_TRUE(boxes.shown()[1].text.startsWith(QString::fromStdString(
        "Cannot save " + (f.path() / "no" / "x.csv").string() + ": the folder " + (f.path() / "no").string() +
        " does not exist.")))
        << boxes.shown()[1].text.toStdString();

    // A refused plan is named before the dialog.
    asked.clear();
    choosePlan(*w, 3);
    w->Savethesimulatedvalues1->trigger();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(boxes.texts().back(), "Please select a feed sequence plan with a diet switch");
    ui::setSaveFileChooser({});
}

TEST(ModelPlay, RefreshShowsNewFits) {
    Folder f;
    auto w = open(f);
    f.fit(2, "P2", {0.011, 160, 22, 34, 30}, 75, 100);
    f.store.ParIDT[3].clear();
    w->ButtonRefresh->click();
    ASSERT_EQ(w->ID_Grid->RowCount(), 3);
    EXPECT_EQ(w->ID_Grid->Cells(3, 2), "160.0000");
    EXPECT_EQ(w->selectedRow(), 1);
}

// Another data set chosen in the main window: Refresh keeps the pigs and
// the name of the window's own data set and says why, until pigs of the new
// set have been fitted; then it follows the new set (its name, its pigs,
// its remembered plan).
TEST(ModelPlay, RefreshAfterADataSetChangeNeverShowsTheNewNameOverTheOldPigs) {
    Folder f;
    MessageDlgScript boxes;
    auto w = open(f);
    kv::choose_builtin_data_set(f.store, "sample_data_set_1");
    w->ButtonRefresh->click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.contains("No animal of sample_data_set_1 has been fitted yet"))
        << boxes.shown()[0].text.toStdString();
    EXPECT_TRUE(boxes.shown()[0].text.contains("fitted animals of sample_data_set_2"));
    EXPECT_EQ(w->LabelFileName->text(), "sample_data_set_2");
    EXPECT_EQ(w->session().Animal_fname(), "sample_data_set_2");
    ASSERT_EQ(w->ID_Grid->RowCount(), 4);
    EXPECT_EQ(w->ID_Grid->Cells(1, 1), "P1");
    EXPECT_GT(chartPoints(*w), 0);

    // A fit of the new set: Refresh follows it, with the plan chosen in the
    // window (not the new set's default).
    choosePlan(*w, 5);
    f.store.estimation_NO = 1;
    f.store.ParT_size = 2;
    f.fit(1, "S1", {0.012, 140, 24, 36, 25}, 70, 120);
    f.store.ParIDT[2].clear();
    w->ButtonRefresh->click();
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(w->LabelFileName->text(), "sample_data_set_1");
    ASSERT_EQ(w->ID_Grid->RowCount(), 2);
    EXPECT_EQ(w->ID_Grid->Cells(1, 1), "S1");
    EXPECT_EQ(w->session().current_row(), 1);
    EXPECT_EQ(w->ComboBoxFeedSequence->currentIndex(), 5);
    EXPECT_EQ(w->session().FeedSequence(), 5);
    EXPECT_GT(chartPoints(*w), 0);
}

// The six charts lie side by side over the same days: at any window size
// and for every pig they share one age axis, which holds every point.
TEST(ModelPlay, TheSixChartsShareTheirAgeRange) {
    Folder f;
    MessageDlgScript boxes;
    auto w = open(f);
    w->resize(1366, 768);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    const std::array<ui::Chart*, 6> charts{w->Chart1, w->Chart2, w->ChartFA[0], w->ChartFA[1], w->ChartFA[2],
                                           w->ChartFA[3]};
    for (int r = 1; r <= 3; ++r) {
        SCOPED_TRACE(r);
        w->ID_Grid->setRow(r);
        w->ID_GridMouseUp();
        QApplication::processEvents();
        const fa::AxisLimits ages = w->session().charts().ages;
        for (ui::Chart* c : charts) {
            EXPECT_EQ(c->bottomAxis()->min(), w->Chart1->bottomAxis()->min()) << c->objectName().toStdString();
            EXPECT_EQ(c->bottomAxis()->max(), w->Chart1->bottomAxis()->max()) << c->objectName().toStdString();
        }
        EXPECT_LE(w->Chart1->bottomAxis()->min(), ages.lo);
        EXPECT_GE(w->Chart1->bottomAxis()->max(), ages.hi);
    }
    choosePlan(*w, 0);  // no run: the axes follow the (absent) data again
    for (ui::Chart* c : charts) EXPECT_FALSE(c->axisFixed(ui::Chart::Axis::Bottom));
}

TEST(ModelPlay, ALoaderErrorIsShownAndTheWindowCloses) {
    Folder f;
    std::filesystem::remove(f.path() / "feed.csv");
    MessageDlgScript boxes;
    QPointer<TModelPlay> w = new TModelPlay(nullptr, f.store, f.path(), OpenerSet{});
    w->show();
    w->activateOnce();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].kind, mtError);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

TEST(ModelPlay, Screenshots) {
    Folder f;
    MessageDlgScript boxes;
    auto w = open(f);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QApplication::processEvents();
    const QString name = QDir::current().absoluteFilePath("fatty_acid_window.png");
    EXPECT_TRUE(w->grab().save(name)) << name.toStdString();
    QTest::keyClick(w->TrackBar[fa::C182Slider], Qt::Key_End);
    w->TrackBar[fa::C160Slider]->setValue(w->TrackBar[fa::C160Slider]->Max());
    QApplication::processEvents();
    EXPECT_TRUE(w->grab().save(QDir::current().absoluteFilePath("fatty_acid_window_moved.png")));
    EXPECT_TRUE(boxes.texts().isEmpty());
    // A laptop screen, with a refused plan.
    w->resize(1366, 768);
    choosePlan(*w, 3);
    QApplication::processEvents();
    EXPECT_TRUE(w->grab().save(QDir::current().absoluteFilePath("fatty_acid_window_1366_refused.png")));
}
