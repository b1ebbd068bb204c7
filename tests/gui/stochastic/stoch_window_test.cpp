// The stochastic window offscreen: built from a store of fitted pigs given
// by hand, driven through its handlers and controls.
#include <QApplication>
#include <QHeaderView>
#include <QLineSeries>
#include <QPointer>
#include <QPushButton>
#include <QScatterSeries>
#include <QRadioButton>
#include <QTest>
#include <QValueAxis>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/data_sets.h"
#include "app/resources.h"
#include "app/text_file.h"
#include "core/app/temp_folder.h"
#include "stochastic/stoch_window.h"
#include "ui/message_dlg.h"

namespace kv::gui::stochastic {
namespace {

namespace ks = kv::stochastic;

// Common ground of the tests: a folder with the feed files, a store of made-up fitted pigs and a
// button standing for the one that opens the window. The window is built on this store and on the
// address of this button, and later changes of the store show up at its next Refresh, so a test
// closes its window before the fixture goes out of scope.
struct Fixture {
    kv::test::TempFolder tmp;
    Store store;
    // Handed to the window, which keeps it disabled while open and enables it again on closing,
    // also when the opening itself fails.
    QPushButton opener;

    // Eight pigs by default, comfortably above the 4 the window asks for, so that a test can
    // exclude some and still resample. Tests that need a refused opening or a fuller histogram
    // pass another number.
    explicit Fixture(int pigs = 8) {
        // The window reads its feed data from the folder it is given, so both files must be there
        // before open(). Removing feed.csv afterwards is how one test provokes the input error.
        write_file_atomic(tmp.path() / "feed.csv", resources::get("feed"));
        write_file_atomic(tmp.path() / "feedsequenceplans.csv", resources::get("feedsequenceplans"));
        store.Animal_fname = "sample_data_set_2";
        // Index 3 is the plan that the window's combo box shows as "Single standard (pig)"; the
        // tests compare with that text.
        store.FeedSequence_itemindex = 3;
        store.estimation_NO = 1;
        setPigs(pigs);
    }
    // Writes n pigs in rows 1 to n; row 0 is left alone. The values come from small formulas in l,
    // so the pigs differ and every expected number can be worked out by hand. Can be called again
    // on a store in use, as the Refresh tests do to replace the pigs under an open window.
    void setPigs(int n) {
        // One more than the number of pigs, because the rows count from 1: loops run over l <
        // ParT_size. Eight pigs give 9, which is also the row count of the table with its header.
        store.ParT_size = n + 1;
        for (int l = 1; l <= n; ++l) {
            // Columns 1 to 9 in order; column 8 is the first age and column 9 the fitted length in
            // days. For l = 5 the first age is 60 + 15 % 11 = 64 and the length 95 + 25 % 17 =
            // 103, so the record of that pig runs from age 64 to 166.
            const double row[9] = {0.010 + 0.0004 * l, 120.0 + 4 * l + (l % 3) * 7, 22.0 + l % 4, 34.0 + (l * 7) % 5,
                                   20.0 + l,           1.0,                         3,          60.0 + (l * 3) % 11,
                                   95.0 + (l * 5) % 17};
            for (int c = 1; c <= 9; ++c) store.ParT[l][c] = row[c - 1];
            store.ParIDT[l] = "Pig" + std::to_string(100 + l);
        }
        // Blanks the ID after the last pig, so that a smaller set written over a larger one, such
        // as 5 pigs over 8, is not directly followed by an ID of the old set.
        store.ParIDT[n + 1].clear();
    }
    // An opened window (first activation done), or null when it closed.
    QPointer<TStoch> open() {
        // Held through a QPointer because the window may delete itself: the pointer then turns
        // null instead of dangling. It has no parent, so closing the window is what frees it.
        QPointer<TStoch> w = new TStoch(nullptr, store, tmp.path(), {&opener});
        w->session().threads = 2;
        // Returns a new engine with the same seed at each call, so every resampling starts from
        // the same random state and two runs over the same pigs can be compared exactly. Set
        // before the activation, so that it is in place from the first use on.
        w->session().make_generator = [] { return ks::RandomEngine(7); };
        w->activateOnce();
        // No event loop runs here, and Qt keeps deferred deletions waiting for one. Sending them
        // by hand makes a window that closed during its activation disappear now, so that the
        // returned pointer is already null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return w;
    }
};

// Closes the window and carries out its deferred deletion at once, for the same reason as in
// open(). Afterwards the caller's QPointer is null, so a test reads what it needs from the window
// beforehand.
void closeWindow(QWidget* w) {
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Asks the session and not the table, so that a test can compare the marks and texts on the screen
// with the state behind them.
int included(const TStoch& w) { return w.session().pigs.included_count(); }

TEST(StochWindow, OpensOnTheFittedPigs) {
    Fixture f;
    // Made before open(), because the activation can already raise message boxes and those have to
    // be recorded too.
    MessageDlgScript boxes;
    QPointer<TStoch> w = f.open();
    ASSERT_TRUE(w);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
    EXPECT_TRUE(w->windowTitle().endsWith(" - Stochasticity Module"));
    EXPECT_FALSE(f.opener.isEnabled());
    // The header row and 8 pigs. Cells takes the column first, then the row, and column 7 holds
    // the "X" of an included pig.
    EXPECT_EQ(w->ID_Grid->RowCount(), 9);
    EXPECT_EQ(w->ID_Grid->Cells(1, 3), "Pig103");
    EXPECT_EQ(w->ID_Grid->Cells(7, 3), "X");
    EXPECT_EQ(w->LabelFileName->text(), "sample_data_set_2");
    EXPECT_EQ(w->ComboBoxFeedSequence->currentText(), "Single standard (pig)");
    EXPECT_FALSE(w->Panel2->isEnabled());
    EXPECT_EQ(w->ListViewParStat->topLevelItemCount(), 5);
    EXPECT_EQ(w->EditSampleSize->text(), "8");
    EXPECT_EQ(w->RadioGroup1->ItemIndex(), 0);
    EXPECT_EQ(w->Chart1->title(), "Histogram of Precocity");
    EXPECT_EQ(w->ComboBoxRuns->currentIndex(), 0);
    EXPECT_FALSE(w->ComboBoxRuns->isEditable());
    closeWindow(w);
    // The window is gone here, so this looks at the button of the fixture, which outlives it.
    EXPECT_TRUE(f.opener.isEnabled());
}

TEST(StochWindow, TooFewPigsOrAnInputErrorCloseTheWindow) {
    {
        // Three pigs, one below the minimum of 4: the window reports it once, closes itself during
        // the activation and gives the opener back, so open() returns null.
        Fixture f(3);
        MessageDlgScript boxes;
        EXPECT_FALSE(f.open());
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, "At least 4 fitted pigs are required; 15 or more are suggested.");
        EXPECT_EQ(boxes.shown()[0].title, "");
        EXPECT_TRUE(f.opener.isEnabled());
    }
    {
        Fixture f;
        std::filesystem::remove(f.tmp.path() / "feed.csv");
        MessageDlgScript boxes;
        EXPECT_FALSE(f.open());
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].kind, mtError);
        EXPECT_TRUE(f.opener.isEnabled());
    }
    {
        Fixture f;
        // Changed in the store before open(), since the plan is looked up while the window starts.
        // The feed files are intact in this case, so the error comes from the index alone.
        f.store.FeedSequence_itemindex = 40;  // no such plan
        MessageDlgScript boxes;
        EXPECT_FALSE(f.open());
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].kind, mtError);
        EXPECT_TRUE(f.opener.isEnabled());
    }
}

TEST(StochWindow, GridToggleIgnoresTheHeaderAndASecondToggleRestores) {
    Fixture f;
    MessageDlgScript boxes;
    QPointer<TStoch> w = f.open();
    ASSERT_TRUE(w);
    w->show();
    // A click on the header row changes nothing.
    QHeaderView* header = w->ID_Grid->horizontalHeader();
    // A real click goes to the header's own viewport, which is a separate widget from the viewport
    // of the cells; 5 pixels into the section keeps it clear of the section's edge.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(2) + 5, 5));
    // The same rule once more at the handler: called directly with row 0, the header row, it must
    // leave all 8 pigs included.
    w->ID_GridMouseUp(0);
    EXPECT_EQ(included(*w), 8);

    // Column 3 of row 2: a cell away from the mark in column 7, which shows that a click anywhere
    // on the row counts.
    const QRect cell = w->ID_Grid->cellRect(3, 2);
    QTest::mouseClick(w->ID_Grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(w->ID_Grid->Cells(7, 2), "");
    EXPECT_FALSE(w->session().pigs.included(2));
    // The first column after the name is the number of pigs behind the statistics, so it has to
    // follow the toggle from 8 to 7 and back.
    EXPECT_EQ(w->ListViewParStat->topLevelItem(0)->text(1), "7");
    EXPECT_EQ(w->EditSampleSize->text(), "7");  // the included pigs
    QTest::mouseClick(w->ID_Grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(w->ID_Grid->Cells(7, 2), "X");
    EXPECT_EQ(w->ListViewParStat->topLevelItem(0)->text(1), "8");

    // Only the left button toggles: the other buttons and walking the rows
    // with the keys do not.
    QTest::mouseClick(w->ID_Grid->viewport(), Qt::RightButton, {}, cell.center());
    EXPECT_TRUE(w->session().pigs.included(2));
    QTest::mouseClick(w->ID_Grid->viewport(), Qt::MiddleButton, {}, cell.center());
    EXPECT_TRUE(w->session().pigs.included(2));
    // The keys go to the table itself, not to its viewport, and need the focus there. Three steps
    // down and one up change the current row four times without any change of the included pigs.
    w->ID_Grid->setFocus();
    for (int k = 0; k < 3; ++k) QTest::keyClick(w->ID_Grid, Qt::Key_Down);
    QTest::keyClick(w->ID_Grid, Qt::Key_Up);
    EXPECT_EQ(included(*w), 8);
    closeWindow(w);
}

// Only a click includes or excludes: the left button pressed and released
// on one row toggles that pig; a drag from one row to another, with any
// button, toggles neither, nor does a press and release of another button.
TEST(StochWindow, OnlyALeftClickOnOneRowTogglesAPig) {
    Fixture f;
    MessageDlgScript boxes;
    QPointer<TStoch> w = f.open();
    ASSERT_TRUE(w);
    w->show();
    QWidget* rows = w->ID_Grid->viewport();
    const auto at = [&](int col, int row) { return w->ID_Grid->cellRect(col, row).center(); };
    // Presses at one point, moves with the button held and releases at the other point. With equal
    // points it is a plain click, so one helper serves both kinds of case.
    const auto drag = [&](Qt::MouseButton b, QPoint from, QPoint to) {
        QTest::mousePress(rows, b, {}, from);
        // Built by hand so that it says which button is held: the fourth argument is the button
        // that caused the event, none for a move, and the fifth the buttons down during it.
        QMouseEvent move(QEvent::MouseMove, to, rows->mapToGlobal(to), Qt::NoButton, b, Qt::NoModifier);
        QApplication::sendEvent(rows, &move);
        QTest::mouseRelease(rows, b, {}, to);
    };
    struct Case {
        Qt::MouseButton button;
        QPoint from, to;
        int toggled;  // the row whose pig is toggled, 0 none
    };
    const Case cases[] = {
        {Qt::LeftButton, at(3, 2), at(3, 5), 0},    // a drag over rows
        {Qt::LeftButton, at(1, 4), at(5, 4), 4},    // a click on one row, across its cells
        {Qt::RightButton, at(3, 2), at(3, 5), 0},
        {Qt::RightButton, at(3, 6), at(3, 6), 0},
        {Qt::MiddleButton, at(3, 2), at(3, 5), 0},
        {Qt::MiddleButton, at(3, 6), at(3, 6), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << c.button << " to row " << c.toggled);
        // The cases share one window and their effects add up: pig 4, toggled by the second case,
        // stays excluded for the cases after it. Each case is therefore compared with the state
        // just before it and not with all pigs included.
        std::vector<bool> before;
        for (int r = 1; r <= 8; ++r) before.push_back(w->session().pigs.included(r));
        drag(c.button, c.from, c.to);
        for (int r = 1; r <= 8; ++r) {
            // Rows count from 1 and the vector from 0, hence r - 1. With toggled = 0 no row
            // matches, and every pig must be as it was.
            EXPECT_EQ(w->session().pigs.included(r), r == c.toggled ? !before[r - 1] : before[r - 1]) << r;
            EXPECT_EQ(w->ID_Grid->Cells(7, r), w->session().pigs.included(r) ? "X" : "") << r;
        }
        EXPECT_EQ(w->EditSampleSize->text(), QString::number(included(*w)));
    }
    EXPECT_TRUE(boxes.shown().empty());
    closeWindow(w);
}

TEST(StochWindow, ScatterClickMovesThePigInBothPlots) {
    Fixture f;
    MessageDlgScript boxes;
    QPointer<TStoch> w = f.open();
    ASSERT_TRUE(w);
    w->PageControl1->setCurrentWidget(w->TabSheetScatter);
    EXPECT_EQ(w->RadioGroupSc2X->ItemIndex(), 4);
    EXPECT_EQ(w->ScSeries1->count(), 8);
    EXPECT_EQ(w->ScSeries2->count(), 8);
    EXPECT_EQ(w->ListViewScatter->columnCount(), 6);
    EXPECT_EQ(w->EditSampleSize->text(), "8");

    EXPECT_EQ(w->ScSeries1R->color(), QColor(255, 128, 128));
    EXPECT_EQ(w->ScSeries2R->color(), QColor(255, 128, 128));
    // No point sits on the frame of a plot, where half of it would be cut off.
    for (ui::Chart* c : {w->Chart4, w->Chart5})
        for (QScatterSeries* s : {w->ScSeries1, w->ScSeries2})
            if (c->allSeries().contains(s))
                for (const QPointF& p : s->points()) {
                    EXPECT_GT(p.x(), c->bottomAxis()->min());
                    EXPECT_LT(p.x(), c->bottomAxis()->max());
                    EXPECT_GT(p.y(), c->leftAxis()->min());
                    EXPECT_LT(p.y(), c->leftAxis()->max());
                }

    const int k = 4;
    // A point's index is its place in the series, not a row of the table; scatterRows translates
    // it to the row of the pig, which the checks on the table and the session need.
    const int r = w->scatterRows(w->ScSeries2)[k];
    // Read before the click, because the click takes the point out of both series. The same index
    // k serves both, as the two series hold the pigs in the same order, and the excluded series
    // must later show the pig at these same places.
    const QPointF p1 = w->ScSeries1->at(k), p2 = w->ScSeries2->at(k);
    // Emits the chart's own signal, so the test runs through the window's connection to it without
    // having to hit a pixel.
    emit w->Chart5->seriesClicked(w->ScSeries2, k);  // a click on the point
    EXPECT_FALSE(w->session().pigs.included(r));
    EXPECT_EQ(w->ID_Grid->Cells(7, r), "");
    EXPECT_EQ(w->EditSampleSize->text(), "7");
    EXPECT_EQ(w->ScSeries1->count(), 7);
    EXPECT_EQ(w->ScSeries2R->count(), 1);
    EXPECT_EQ(w->scatterRows(w->ScSeries1R), std::vector<int>{r});
    EXPECT_EQ(w->ScSeries1R->at(0), p1);
    EXPECT_EQ(w->ScSeries2R->at(0), p2);
    EXPECT_EQ(w->ScListR(), std::vector<int>{r});
    EXPECT_EQ(w->ListViewScatter->topLevelItem(0)->text(0), "Precocity");

    // And back from the excluded series of the other chart.
    emit w->Chart4->seriesClicked(w->ScSeries1R, 0);
    // Index 0 in the series of excluded pigs is the pig just moved there, its only point. Clicking
    // it in the other chart shows that either chart can bring a pig back.
    EXPECT_TRUE(w->session().pigs.included(r));
    EXPECT_EQ(w->ID_Grid->Cells(7, r), "X");
    EXPECT_EQ(w->ScSeries2->count(), 8);
    EXPECT_EQ(w->EditSampleSize->text(), "8");
    closeWindow(w);
}

TEST(StochWindow, ClickingADottedLineMakesItSolidInBothCharts) {
    Fixture f;
    MessageDlgScript boxes;
    QPointer<TStoch> w = f.open();
    ASSERT_TRUE(w);
    // Excludes pig 5 before the simulation page is first shown, so its lines are dotted from the
    // first drawing on, while those of pig 4 are solid.
    w->ID_GridMouseUp(5);
    w->PageControl1->setCurrentWidget(w->TabSheetSampleSim);
    EXPECT_EQ(w->Chart6->title(), "Body weight (kg)");
    EXPECT_EQ(w->Chart7->title(), "Cumulative feed intake (kg)");
    QLineSeries* line7 = w->pigLine(w->Chart7, 5);
    QLineSeries* line6 = w->pigLine(w->Chart6, 5);
    ASSERT_TRUE(line6 && line7);
    EXPECT_EQ(line7->objectName(), "Line7Series5");
    EXPECT_EQ(line7->pen().style(), Qt::DotLine);
    EXPECT_EQ(line6->pen().style(), Qt::DotLine);
    EXPECT_EQ(w->pigLine(w->Chart6, 4)->pen().style(), Qt::SolidLine);
    // One point for each fitted day: 103 for pig 5, from column 9.
    EXPECT_EQ(line6->count(), static_cast<int>(f.store.ParT[5][9]));
    emit w->Chart7->seriesClicked(line7, 3);  // a click on the line
    EXPECT_EQ(line7->pen().style(), Qt::SolidLine);
    EXPECT_EQ(line6->pen().style(), Qt::SolidLine);
    EXPECT_EQ(w->ID_Grid->Cells(7, 5), "X");
    EXPECT_EQ(w->EditSampleSize->text(), "8");

    // Goes through the button's click, as a user's choice does, so that the handler runs and
    // redraws the chart.
    w->RadioGroupSim1->button(5)->click();  // a user's choice redraws
    EXPECT_EQ(w->Chart6->title(), "Cumulative feed conversion ratio");
    // This curve has two points fewer than the pig has fitted days: 101 instead of 103 for pig 5.
    EXPECT_EQ(w->pigLine(w->Chart6, 5)->count(), static_cast<int>(f.store.ParT[5][9]) - 2);
    closeWindow(w);
}

TEST(StochWindow, ResamplingListsTheQuantilesAndRefreshClearsThem) {
    Fixture f;
    MessageDlgScript boxes;
    QPointer<TStoch> w = f.open();
    ASSERT_TRUE(w);
    w->PageControl1->setCurrentWidget(w->TabSheetResample);
    // Taken before the resampling, when the chart holds the curves of the pigs alone. The quantile
    // curves are appended after them, so this number is also the index of the first one.
    const int pigLines = static_cast<int>(w->Chart2->allSeries().size());
    EXPECT_EQ(pigLines, 8);
    // The third choice of the box, which must reach the resampling as 10000 runs.
    w->ComboBoxRuns->setCurrentIndex(2);
    w->BitBtnSaveClick();
    EXPECT_TRUE(boxes.shown().empty());
    ASSERT_TRUE(w->session().bands);
    EXPECT_EQ(w->session().bands->RandomSampleUL, 10000);
    EXPECT_EQ(w->LabelQ->text(), "Quantile values after resampling");
    ASSERT_EQ(w->ListViewConf->topLevelItemCount(), 3);
    // The expected texts come from the same bands through the function that formats the rows, so
    // the comparison checks how the list is filled and not the random values.
    const auto rows = ks::quantile_list_rows(*w->session().bands);
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(w->ListViewConf->topLevelItem(i)->text(c).toStdString(), rows[i][c]);
    EXPECT_EQ(w->ListViewConf->topLevelItem(0)->text(0), "Body weight (kg)");
    EXPECT_EQ(w->ListViewConf->topLevelItem(1)->text(0), "Cumulative feed intake (kg)");
    EXPECT_EQ(w->ListViewConf->topLevelItem(2)->text(0), "Daily feed intake (kg/d)");
    ASSERT_EQ(w->Chart2->allSeries().size(), pigLines + 3);
    // With 8 pig curves the quantile curves are at 8, 9 and 10: the highest first and the lowest
    // last, in the order of the legend.
    EXPECT_EQ(w->Chart2->legendText(w->Chart2->allSeries()[pigLines]), "97.5%");
    EXPECT_EQ(w->Chart2->legendText(w->Chart2->allSeries()[pigLines + 2]), "2.5%");
    EXPECT_TRUE(w->CheckBoxQuantiles->isChecked());

    // The same seed gives the same list.
    const QString median = w->ListViewConf->topLevelItem(0)->text(3);
    // Each resampling asks for a new engine with seed 7, so a second run over the same pigs
    // repeats the draws and the median must match to the last character shown.
    w->BitBtnSaveClick();
    EXPECT_EQ(w->ListViewConf->topLevelItem(0)->text(3), median);

    // Include changes keep the bands, shown again once the pigs drawn from
    // are included again; Refresh includes every pig again, clears the bands
    // and keeps one set of list columns.
    w->ID_GridMouseUp(1);
    // The choice of another trait redraws the chart while pig 1 is excluded. The 8 curves of the
    // pigs stay, that of the excluded pig among them; the 3 quantile curves are missing.
    w->RadioGroup2->button(1)->click();
    EXPECT_EQ(w->Chart2->allSeries().size(), pigLines);
    EXPECT_EQ(w->ListViewConf->topLevelItemCount(), 0);
    w->ID_GridMouseUp(1);
    w->RadioGroup2->button(2)->click();
    EXPECT_EQ(w->Chart2->allSeries().size(), pigLines + 3);
    EXPECT_EQ(w->ListViewConf->topLevelItemCount(), 3);
    // Moves the box away from its default, so that the index 0 after Refresh shows a reset and not
    // a value that was there all along.
    w->ComboBoxRuns->setCurrentIndex(4);
    w->ButtonRefreshClick();
    EXPECT_EQ(w->ComboBoxRuns->currentIndex(), 0);
    EXPECT_EQ(included(*w), 8);
    EXPECT_FALSE(w->session().bands);
    EXPECT_EQ(w->ListViewConf->topLevelItemCount(), 0);
    EXPECT_EQ(w->LabelQ->text(), "");
    // The numbers of columns are the same as after a single setup: filling the lists again must
    // not add a second set of headings.
    EXPECT_EQ(w->ListViewParStat->columnCount(), 7);
    EXPECT_EQ(w->ListViewConf->columnCount(), 6);
    EXPECT_EQ(w->ComboBoxFeedSequence->count(), f.store.sequence_size + 1);
    EXPECT_EQ(w->PageControl1->currentWidget(), w->TabSheetData);
    closeWindow(w);
}

// Another data set chosen in the main window: Refresh keeps the table and
// the name of the window's own data set and says why, until pigs of the new
// set have been fitted; then it follows the new set.
TEST(StochWindow, RefreshAfterADataSetChangeNeverShowsTheNewNameOverTheOldPigs) {
    Fixture f;
    MessageDlgScript boxes;
    QPointer<TStoch> w = f.open();
    ASSERT_TRUE(w);
    // An exclusion as a marker: a rebuilt table starts with every pig included, so pig 2 still
    // being excluded later proves that the refused Refresh touched nothing.
    w->ID_GridMouseUp(2);
    choose_builtin_data_set(f.store, "sample_data_set_1");
    w->ButtonRefreshClick();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.contains("No animal of sample_data_set_1 has been fitted yet"))
        << boxes.shown()[0].text.toStdString();
    EXPECT_EQ(w->LabelFileName->text(), "sample_data_set_2");
    EXPECT_EQ(w->ID_Grid->RowCount(), 9);
    EXPECT_EQ(w->ID_Grid->Cells(1, 1), "Pig101");
    EXPECT_FALSE(w->session().pigs.included(2));  // nothing was rebuilt

    f.store.estimation_NO = 1;
    // Five pigs for the newly chosen set. The first one is renamed next, because setPigs gives the
    // same IDs for each set and the old and new tables could not be told apart by "Pig101".
    f.setPigs(5);
    f.store.ParIDT[1] = "New1";
    w->ButtonRefreshClick();
    // Still the one box from the first Refresh: the second one succeeds without a message. The
    // table then has 6 rows, the header and 5 pigs.
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(w->LabelFileName->text(), "sample_data_set_1");
    EXPECT_EQ(w->ID_Grid->RowCount(), 6);
    EXPECT_EQ(w->ID_Grid->Cells(1, 1), "New1");
    // The marker is gone: the table was built anew for the new set, and the earlier exclusion does
    // not carry over to the pig that now stands in row 2.
    EXPECT_TRUE(w->session().pigs.included(2));
    closeWindow(w);
}

// The three ways of excluding a pig: a click on its row of the table, on its
// point in scatter plot #1, on its line in the first simulation chart. Each
// toggles the pig and leaves the window on the page of the click.
enum class Way { grid, scatter, line };
// Indexed by the value of Way, so the order here must be that of the enumerators.
const char* const wayNames[] = {"grid", "scatter", "line"};

// Toggles the pig of table row r, so a second call with the same arguments undoes the first. It
// first turns to the page where the click would be made, and the window stays there; a caller that
// wants to look at another page has to select it again.
void toggleBy(TStoch& w, Way way, int r) {
    switch (way) {
        case Way::grid:
            w.PageControl1->setCurrentWidget(w.TabSheetData);
            w.ID_GridMouseUp(r);
            return;
        case Way::scatter:
            w.PageControl1->setCurrentWidget(w.TabSheetScatter);
            // The point is in the first series while the pig is included and in the second while
            // it is excluded, so both are searched and the function works in either direction.
            for (QScatterSeries* s : {w.ScSeries1, w.ScSeries1R}) {
                const std::vector<int>& rows = w.scatterRows(s);
                const auto it = std::find(rows.begin(), rows.end(), r);
                if (it != rows.end()) {
                    // The index is worked out before the signal goes out, and the function returns
                    // right after it: the click moves the point to the other series, so the list
                    // and the iterator must not be used any more.
                    emit w.Chart4->seriesClicked(s, static_cast<int>(it - rows.begin()));
                    return;
                }
            }
            // Reaching this line means that neither series has the pig. The failure is recorded
            // here, since otherwise the caller's checks would fail without saying why.
            ADD_FAILURE() << "no point of row " << r;
            return;
        case Way::line:
            w.PageControl1->setCurrentWidget(w.TabSheetSampleSim);
            // Any point of the line stands for the whole pig, so the first one is enough.
            emit w.Chart6->seriesClicked(w.pigLine(w.Chart6, r), 0);
            return;
    }
}

// "Size of the original sample" counts the pigs included now, whichever way
// they were excluded and whichever page shows it, down to a single pig.
TEST(StochWindow, TheSampleSizeCountsTheIncludedPigsWhicheverWayTheyAreExcluded) {
    for (const Way way : {Way::grid, Way::scatter, Way::line}) {
        Fixture f;
        MessageDlgScript boxes;
        QPointer<TStoch> w = f.open();
        ASSERT_TRUE(w);
        // Stops at 7, leaving pig 8 alone: after row r there are 8 - r pigs, so 5 after the third
        // exclusion and 1 at the end.
        for (int r = 1; r <= 7; ++r) {
            toggleBy(*w, way, r);
            const QString size = QString::number(8 - r);
            EXPECT_EQ(w->EditSampleSize->text(), size) << wayNames[static_cast<int>(way)] << " " << r;
            // Turning to each page in turn gives it the chance to write its own number into the
            // shared field; all of them must agree. The next toggleBy goes back to its own page by
            // itself.
            for (QWidget* page : {w->TabSheetData, w->TabSheetResample, w->TabSheetScatter}) {
                w->PageControl1->setCurrentWidget(page);
                EXPECT_EQ(w->EditSampleSize->text(), size) << wayNames[static_cast<int>(way)] << " " << r;
            }
            EXPECT_EQ(w->ListViewParStat->topLevelItem(0)->text(1), size);
        }
        EXPECT_TRUE(boxes.shown().empty());
        closeWindow(w);
    }
}

// With one included pig the statistics are its values (no standard
// deviation), and a resampling from fewer than 4 included pigs is refused
// aloud; 4 are enough.
TEST(StochWindow, OnePigsStatisticsAndNoResamplingFromFewerThanFourPigs) {
    Fixture f;
    MessageDlgScript boxes;
    QPointer<TStoch> w = f.open();
    ASSERT_TRUE(w);
    // Leaves only pig 8, whose meanPD is 120 + 32 + 2 * 7 = 166.
    for (int r = 1; r <= 7; ++r) w->ID_GridMouseUp(r);
    const QTreeWidgetItem* meanPD = w->ListViewParStat->topLevelItem(1);
    EXPECT_EQ(meanPD->text(1), "1");
    // With a single value these statistics all equal that value, here 166. Column 3 is the
    // standard deviation, which one pig does not have: it stays blank and a tooltip explains it.
    for (int c : {2, 4, 5, 6}) EXPECT_DOUBLE_EQ(meanPD->text(c).toDouble(), f.store.ParT[8][2]) << c;
    EXPECT_EQ(meanPD->text(3), "");
    EXPECT_FALSE(meanPD->toolTip(3).isEmpty());

    w->PageControl1->setCurrentWidget(w->TabSheetResample);
    // Each pass starts with as many included pigs as the loop counter says: pig 8 at first, then
    // rows 1, 2 and 3 added one by one at the end of the passes. The fourth pass, with rows 1, 2,
    // 3 and 8, is the first that may resample.
    for (int included = 1; included <= 4; ++included) {
        // The recorded boxes add up over the passes, so each pass compares with the number before
        // its own click.
        const std::size_t before = boxes.shown().size();
        w->BitBtnSaveClick();
        if (included < 4) {
            ASSERT_EQ(boxes.shown().size(), before + 1) << included;
            EXPECT_EQ(boxes.shown().back().title, "Too few pigs");
            EXPECT_TRUE(boxes.shown().back().text.startsWith(
                QString("Resampling needs at least 4 included pigs, and %1 ").arg(included)))
                << boxes.shown().back().text.toStdString();
            EXPECT_FALSE(w->session().bands);
            EXPECT_EQ(w->ListViewConf->topLevelItemCount(), 0);
            // The curves of all 8 pigs remain, excluded or not; the refused resampling adds none.
            EXPECT_EQ(w->Chart2->allSeries().size(), 8);
        } else {
            EXPECT_EQ(boxes.shown().size(), before);
            EXPECT_EQ(w->ListViewConf->topLevelItemCount(), 3);
            EXPECT_EQ(w->Chart2->allSeries().size(), 8 + 3);
        }
        w->ID_GridMouseUp(included);  // one more pig
    }
    closeWindow(w);
}

// A resampling stands on the page only while the pigs it drew from are the
// included ones: after an exclusion, made any way, neither its curves nor
// its list are shown, and the label says why; including the pig again
// brings both back.
TEST(StochWindow, AResamplingBeforeAnExclusionIsNotShownAsTheCurrentOne) {
    for (const Way way : {Way::grid, Way::scatter, Way::line}) {
        const char* name = wayNames[static_cast<int>(way)];
        Fixture f;
        MessageDlgScript boxes;
        QPointer<TStoch> w = f.open();
        ASSERT_TRUE(w);
        w->PageControl1->setCurrentWidget(w->TabSheetResample);
        w->BitBtnSaveClick();
        ASSERT_EQ(w->ListViewConf->topLevelItemCount(), 3);
        // Kept as text to recognise the resampling later: the same median after the pig is back
        // shows that the old bands were brought out again.
        const QString median = w->ListViewConf->topLevelItem(0)->text(3);

        toggleBy(*w, way, 5);
        // The scatter and line ways have left the window on another page, so the resampling page
        // is selected again before its contents are checked.
        w->PageControl1->setCurrentWidget(w->TabSheetResample);
        EXPECT_EQ(w->EditSampleSize->text(), "7") << name;
        EXPECT_EQ(w->ListViewConf->topLevelItemCount(), 0) << name;
        EXPECT_EQ(w->LabelQ->text(),
                  "The included pigs have changed since the last resampling (of 8 pigs): its quantiles are not "
                  "shown. Start the resampling again for the 7 pigs included now.")
            << name;
        // Each click redraws the chart for another trait, and the quantile curves must not come
        // back by that route. The order ends on trait 0, the one shown at the start, so the rest
        // of the test sees the same trait as before.
        for (int trait : {1, 0}) {
            w->RadioGroup2->button(trait)->click();
            EXPECT_EQ(w->Chart2->allSeries().size(), 8) << name;  // the pigs' curves only
        }

        toggleBy(*w, way, 5);
        w->PageControl1->setCurrentWidget(w->TabSheetResample);
        EXPECT_EQ(w->LabelQ->text(), "Quantile values after resampling") << name;
        ASSERT_EQ(w->ListViewConf->topLevelItemCount(), 3) << name;
        EXPECT_EQ(w->ListViewConf->topLevelItem(0)->text(3), median) << name;
        EXPECT_EQ(w->Chart2->allSeries().size(), 8 + 3) << name;
        EXPECT_TRUE(boxes.shown().empty()) << name;
        closeWindow(w);
    }
}

// Refresh after 1 to 3 pigs of another data set (or of its own) are fitted
// keeps the window as it was, its exclusions and resampling included, and
// says why.
TEST(StochWindow, RefreshWithFewerThanFourFittedPigsKeepsTheWindow) {
    struct Case {
        int fitted;
        const char* data_set;
    };
    // One pig and three pigs, the two ends of what is too few, for another data set, and two pigs
    // for the window's own set, where the name does not change.
    const Case cases[] = {{1, "sample_data_set_1"}, {3, "sample_data_set_1"}, {2, "sample_data_set_2"}};
    for (const Case& c : cases) {
        Fixture f;
        MessageDlgScript boxes;
        QPointer<TStoch> w = f.open();
        ASSERT_TRUE(w);
        // Excluded before the resampling, so the bands are drawn from the 7 pigs still included
        // and count as current. They must then be on show after the refused Refresh as well.
        w->ID_GridMouseUp(2);
        w->PageControl1->setCurrentWidget(w->TabSheetResample);
        w->ComboBoxRuns->setCurrentIndex(1);
        w->BitBtnSaveClick();
        w->RadioGroup2->button(1)->click();
        w->PageControl1->setCurrentWidget(w->TabSheetData);
        // Texts taken before the store changes. They are compared after Refresh to show that
        // neither the statistics nor the quantiles were worked out again from the new pigs.
        const QString stats = w->ListViewParStat->topLevelItem(1)->text(2);
        const QString median = w->ListViewConf->topLevelItem(0)->text(3);

        // Skipped for the window's own set: there the pigs are simply replaced under the same
        // name.
        if (std::string(c.data_set) != f.store.Animal_fname) choose_builtin_data_set(f.store, c.data_set);
        f.store.estimation_NO = 1;
        f.setPigs(c.fitted);
        // The plan in the store changes too, to see that a refused Refresh does not take over part
        // of the store: the box must go on showing the plan of the window's own pigs.
        f.store.FeedSequence_itemindex = 1;
        w->ButtonRefreshClick();
        // Had Refresh closed the window, its deletion would still be pending. Sending it now turns
        // w null in that case, so the next assertion notices it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(w) << c.fitted;
        ASSERT_EQ(boxes.shown().size(), 1u) << c.fitted;
        EXPECT_EQ(boxes.shown()[0].title, "Refresh");
        EXPECT_TRUE(boxes.shown()[0].text.contains("at least 4 fitted pigs are required"))
            << boxes.shown()[0].text.toStdString();
        EXPECT_TRUE(boxes.shown()[0].text.contains("This window keeps the 8 pigs")) << c.fitted;
        EXPECT_EQ(w->LabelFileName->text(), "sample_data_set_2");
        EXPECT_EQ(w->ComboBoxFeedSequence->currentText(), "Single standard (pig)");
        EXPECT_EQ(w->ID_Grid->RowCount(), 9);
        EXPECT_EQ(w->ID_Grid->Cells(1, 1), "Pig101");
        EXPECT_EQ(w->ID_Grid->Cells(7, 2), "");
        EXPECT_FALSE(w->session().pigs.included(2));
        EXPECT_EQ(w->ListViewParStat->topLevelItem(1)->text(2), stats);
        EXPECT_EQ(w->PageControl1->currentWidget(), w->TabSheetData);
        EXPECT_EQ(w->Chart1->bars(w->BarSeries1).size(), ks::histogram_bin_count(8));
        w->PageControl1->setCurrentWidget(w->TabSheetResample);
        EXPECT_EQ(w->ComboBoxRuns->currentIndex(), 1);
        EXPECT_EQ(w->RadioGroup2->ItemIndex(), 1);
        ASSERT_EQ(w->ListViewConf->topLevelItemCount(), 3);
        EXPECT_EQ(w->ListViewConf->topLevelItem(0)->text(3), median);
        EXPECT_EQ(w->Chart2->allSeries().size(), 8 + 3);
        EXPECT_FALSE(f.opener.isEnabled());
        closeWindow(w);
    }
}

// The choices of the histogram, the scatter plots, the simulation charts and
// the resampling chart stay what the user made them over tab switches,
// include changes and Refresh, while the window is open.
TEST(StochWindow, PageChoicesStayOverTabSwitches) {
    Fixture f;
    MessageDlgScript boxes;
    QPointer<TStoch> w = f.open();
    ASSERT_TRUE(w);
    // The first showing of each page takes its defaults.
    const std::vector<QWidget*> pages{w->TabSheetScatter, w->TabSheetSampleSim, w->TabSheetResample, w->TabSheetData};
    for (QWidget* page : pages) w->PageControl1->setCurrentWidget(page);
    // One radio group with its page, the index it has after the first showing and the index the
    // test picks. The two differ in each row below, so a group that falls back to its default is
    // noticed.
    struct Choice {
        QWidget* page;
        ui::RadioGroup* group;
        int first, chosen;
    };
    const Choice choices[] = {
        {w->TabSheetData, w->RadioGroup1, 0, 2},         {w->TabSheetScatter, w->RadioGroupScX1, 2, 0},
        {w->TabSheetScatter, w->RadioGroupSc1Y, 1, 4},   {w->TabSheetScatter, w->RadioGroupSc2X, 4, 1},
        {w->TabSheetScatter, w->RadioGroupSc2Y, 3, 2},   {w->TabSheetSampleSim, w->RadioGroupSim1, 0, 4},
        {w->TabSheetSampleSim, w->RadioGroupSim2, 1, 2}, {w->TabSheetResample, w->RadioGroup2, 0, 2}};
    for (const Choice& c : choices) EXPECT_EQ(c.group->ItemIndex(), c.first) << c.group->objectName().toStdString();
    for (const Choice& c : choices) {
        // The page is brought up before its button is clicked, as a user would have to do.
        w->PageControl1->setCurrentWidget(c.page);
        c.group->button(c.chosen)->click();
    }
    // Checks the buttons and also the titles of the charts, because a button can keep its place
    // while the chart is drawn with another choice. Index 2 of the histogram group, for example,
    // has to give "Histogram of FI50".
    const auto expectKept = [&](const char* when) {
        for (const Choice& c : choices)
            EXPECT_EQ(c.group->ItemIndex(), c.chosen) << c.group->objectName().toStdString() << " " << when;
        EXPECT_EQ(w->Chart1->title(), "Histogram of FI50") << when;
        EXPECT_EQ(w->Chart4->bottomAxisTitle(), "Precocity") << when;
        EXPECT_EQ(w->Chart4->leftAxisTitle(), "BW_init") << when;
        EXPECT_EQ(w->Chart5->bottomAxisTitle(), "meanPD") << when;
        EXPECT_EQ(w->Chart5->leftAxisTitle(), "FI50") << when;
        EXPECT_EQ(w->Chart6->title(), "Feed conversion ratio") << when;
        EXPECT_EQ(w->Chart7->title(), "Daily feed intake (kg/d)") << when;
        EXPECT_EQ(w->Chart2->title(), "Daily feed intake (kg/d)") << when;
    };
    // Two rounds, so that each page is left and entered again after the choices were made.
    for (int round = 0; round < 2; ++round)
        for (QWidget* page : pages) w->PageControl1->setCurrentWidget(page);
    expectKept("tab switches");
    w->ID_GridMouseUp(3);  // an include change redraws the statistics
    for (QWidget* page : pages) w->PageControl1->setCurrentWidget(page);
    expectKept("an include change");
    w->ButtonRefreshClick();
    for (QWidget* page : pages) w->PageControl1->setCurrentWidget(page);
    expectKept("Refresh");
    // The pages are drawn anew with the kept choices: the excluded pig of
    // before Refresh is included again in the scatter plots too.
    EXPECT_EQ(w->ScSeries1->count(), 8);
    EXPECT_TRUE(boxes.shown().empty());
    closeWindow(w);
}

TEST(StochWindow, NothingToDoWithEveryPigExcluded) {
    Fixture f;
    MessageDlgScript boxes;
    QPointer<TStoch> w = f.open();
    ASSERT_TRUE(w);
    for (int r = 1; r <= 8; ++r) w->ID_GridMouseUp(r);
    w->BitBtnSaveClick();
    ASSERT_EQ(boxes.shown().size(), 1u);
    // The arguments are the 8 pigs of the table and the 0 included ones. No pig at all has its own
    // title, "Empty animal list", unlike the "Too few pigs" of 1 to 3.
    EXPECT_EQ(boxes.shown()[0].text.toStdString(), kv::stochastic::nothing_to_resample_message(8, 0));
    EXPECT_TRUE(boxes.shown()[0].text.startsWith("There is nothing to do. No pig is included. Resampling needs at "
                                                 "least 4 included pigs."));
    EXPECT_EQ(boxes.shown()[0].title, "Empty animal list");
    EXPECT_FALSE(w->session().bands);
    closeWindow(w);
}

TEST(StochWindow, AFailedPigIsNamedAndTheOtherPigsAreDrawn) {
    Fixture f;
    // Set before open(), because the pigs are already run during the opening, and the warning
    // about the failed one is expected there.
    f.store.ParT[4][1] = 0;  // Precocity 0: the run of pig 4 fails at once
    MessageDlgScript boxes;
    QPointer<TStoch> w = f.open();
    ASSERT_TRUE(w);
    const QString named = "Try to improve the parameter estimation of these animals:\r\n\r\n4\r\n";
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, named);
    EXPECT_EQ(boxes.shown()[0].title, "Warning");
    EXPECT_EQ(boxes.shown()[0].kind, mtWarning);

    w->PageControl1->setCurrentWidget(w->TabSheetSampleSim);
    for (ui::Chart* c : {w->Chart6, w->Chart7}) {
        // The failed pig keeps its place as a line without points, so there are still 8 series and
        // pigLine finds one for each row.
        ASSERT_EQ(c->allSeries().size(), 8);
        for (int r = 1; r <= 8; ++r) {
            ASSERT_TRUE(w->pigLine(c, r));
            EXPECT_EQ(w->pigLine(c, r)->count() > 0, r != 4) << r;
        }
    }
    // The resampling names it again (the first pig excluded: it is the
    // third included pig) and draws from the others.
    w->ID_GridMouseUp(1);
    w->PageControl1->setCurrentWidget(w->TabSheetResample);
    w->BitBtnSaveClick();
    ASSERT_EQ(boxes.shown().size(), 2u);
    // The number is the place among the included pigs: without pig 1 they are 2, 3, 4 and so on,
    // so pig 4 is the third.
    EXPECT_EQ(boxes.shown()[1].text, "Try to improve the parameter estimation of these animals:\r\n\r\n3\r\n");
    ASSERT_TRUE(w->session().bands);
    // The same pig counted from 0: place 2 is the third included pig, and it must not have been
    // drawn at all.
    EXPECT_EQ(w->session().bands->RandomSampleT[2], 0);
    EXPECT_EQ(w->ListViewConf->topLevelItemCount(), 3);
    closeWindow(w);
}

// Counts tick on whole numbers; the bins are named by the parameter and
// each bar's label differs from its neighbours'.
TEST(StochWindow, HistogramAxesReadAtAGlance) {
    // More pigs than usual, so that the histogram has more bars whose labels and counts can be
    // compared.
    Fixture f(24);
    MessageDlgScript boxes;
    QPointer<TStoch> w = f.open();
    ASSERT_TRUE(w);
    for (int p = 0; p < 5; ++p) {
        w->RadioGroup1->button(p)->click();
        EXPECT_EQ(w->Chart1->bottomAxisTitle(), w->RadioGroup1->button(p)->text());
        const QList<ui::Chart::Bar> bars = w->Chart1->bars(w->BarSeries1);
        ASSERT_GT(bars.size(), 1) << p;
        // Neighbouring bins whose limits round to the same text would look like one bin, so each
        // label is compared with the one before it.
        for (qsizetype i = 1; i < bars.size(); ++i) EXPECT_NE(bars[i].label, bars[i - 1].label) << p << " bin " << i;
        // Brings the axis up to date with the bars of the parameter just chosen before its ticks
        // are read.
        w->Chart1->rescale();
        QValueAxis* a = w->Chart1->leftAxis();
        // The axis can give its ticks in two ways. With a fixed number the step is the range
        // divided by the gaps, so 0 to 8 with 5 ticks gives 2; otherwise the interval is set
        // directly.
        const double step = a->tickType() == QValueAxis::TicksFixed ? (a->max() - a->min()) / (a->tickCount() - 1)
                                                                    : a->tickInterval();
        EXPECT_GE(step, 1) << p;
        // A step of 1 or more could still be 1.5, so it must also equal its rounded value.
        EXPECT_EQ(step, std::round(step)) << p;
    }
    closeWindow(w);
}

TEST(StochWindow, TheAgeWindowNoteAndAnEmptyWindow) {
    {
        Fixture f;
        // The record of pig 2 would end at age 66 + 450 - 1 = 515, so the window is cut at 479 and
        // the label has to say so.
        f.store.ParT[2][9] = 450;  // first age 66 + 450 days passes age 479
        MessageDlgScript boxes;
        QPointer<TStoch> w = f.open();
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->LabelWindow->text().contains(QString::fromUtf8(ks::window_cut_note)))
            << w->LabelWindow->text().toStdString();
        EXPECT_TRUE(w->LabelWindow->text().contains("to 479 d"));
        closeWindow(w);
    }
    {
        Fixture f;
        // The common window starts at the latest first age. With 490 it would start after day 479,
        // where it ends at the latest, so no day is left and no curve is drawn.
        f.store.ParT[3][8] = 490;  // a first age after the last simulated day
        MessageDlgScript boxes;
        QPointer<TStoch> w = f.open();
        ASSERT_TRUE(w);
        w->PageControl1->setCurrentWidget(w->TabSheetResample);
        EXPECT_TRUE(w->Chart2->allSeries().isEmpty());
        // Counted here and not assumed to be 0, as this test does not fix how many messages the
        // opening itself raises.
        const std::size_t before = boxes.shown().size();
        w->BitBtnSaveClick();
        ASSERT_EQ(boxes.shown().size(), before + 1);
        EXPECT_EQ(boxes.shown().back().text.toStdString(), ks::empty_window_message);
        EXPECT_FALSE(w->session().bands);
        EXPECT_EQ(w->ListViewConf->topLevelItemCount(), 0);
        closeWindow(w);
    }
}

// The common age window ends with the latest last record (first age plus
// fitted length less one), and the curves over it are drawn against age.
TEST(StochWindow, TheAgeWindowEndsWithTheLatestRecordAndChartsShowAges) {
    Fixture f;
    MessageDlgScript boxes;
    QPointer<TStoch> w = f.open();
    ASSERT_TRUE(w);
    int first = 0, last = 0;
    // Works out the window independently from the store. Pig 7 has the latest first age, 60 + 21 %
    // 11 = 70, and pig 3 the latest last record, 69 + 110 - 1 = 178, so the label reads "70 to 178
    // d". The two ends come from different pigs.
    for (int l = 1; l < f.store.ParT_size; ++l) {
        first = std::max(first, static_cast<int>(f.store.ParT[l][8]));
        // Less one because the first age is itself a day of the record: a pig that starts at 69
        // with 110 days has its last at 178.
        last = std::max(last, static_cast<int>(f.store.ParT[l][8] + f.store.ParT[l][9]) - 1);
    }
    EXPECT_EQ(w->LabelWindow->text(), QString("Common age window: %1 to %2 d").arg(first).arg(last));
    w->PageControl1->setCurrentWidget(w->TabSheetResample);
    ASSERT_FALSE(w->Chart2->allSeries().isEmpty());
    const auto* line = qobject_cast<QLineSeries*>(w->Chart2->allSeries().front());
    ASSERT_TRUE(line && line->count() > 0);
    // The x values are ages and not days counted from the start, and the curve spans the whole
    // common window, from 70 to 178.
    EXPECT_EQ(line->at(0).x(), first);
    EXPECT_EQ(line->at(line->count() - 1).x(), last);
    for (ui::Chart* c : {w->Chart2, w->Chart6, w->Chart7}) EXPECT_EQ(c->bottomAxisTitle(), "Age (day)");
    closeWindow(w);
}

// Screenshots of the four pages for a look by eye: written when
// KV_SCREENSHOT_DIR names a folder.
TEST(StochWindow, Screenshots) {
    const QString dir = qEnvironmentVariable("KV_SCREENSHOT_DIR");
    // Without a folder the test is reported as skipped, so an ordinary run writes no files.
    if (dir.isEmpty()) GTEST_SKIP() << "KV_SCREENSHOT_DIR not set";
    Fixture f(24);
    MessageDlgScript boxes;
    QPointer<TStoch> w = f.open();
    ASSERT_TRUE(w);
    w->show();
    // Pig 3 is excluded first, so that the pictures also show how an excluded pig looks.
    w->ID_GridMouseUp(3);
    // In the order of the pages, since the same index selects the page and the file name.
    const char* names[] = {"stoch_statistics", "stoch_scatter", "stoch_simulation", "stoch_resampling"};
    for (int page = 0; page < 4; ++page) {
        w->PageControl1->setCurrentIndex(page);
        // Excludes one more pig through its point. The page has to be the current one first, as
        // the scatter plots are drawn when it is shown.
        if (page == 1) w->ScatterClickSeries(w->ScSeries2, 6);
        if (page == 3) {
            w->ComboBoxRuns->setCurrentIndex(3);
            w->BitBtnSaveClick();
        }
        // Lets Qt lay out and paint the page just selected before the picture is taken.
        QApplication::processEvents();
        w->grab().save(dir + "/" + names[page] + ".png");
    }
    // A laptop screen.
    w->resize(1366, 768);
    for (int page = 0; page < 4; ++page) {
        w->PageControl1->setCurrentIndex(page);
        QApplication::processEvents();
        w->grab().save(dir + "/" + names[page] + "_1366.png");
    }
    closeWindow(w);
}

}  // namespace
}  // namespace kv::gui::stochastic
