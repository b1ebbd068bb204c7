// The digestion window driven offscreen: set-up, panels, marks and
// multipliers, runs per command, tables and bars, charts, the picker and the
// description dialog, projects and samples.
#include <QApplication>
#include <QBarSeries>
#include <QClipboard>
#include <QCheckBox>
#include <QGraphicsTextItem>
#include <QComboBox>
#include <QLabel>
#include <QLineSeries>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <cstring>
#include <filesystem>
#include <vector>
#include <functional>
#include <fstream>

#include "app/file_encoding.h"
#include "app/number_parse.h"
#include "app/resources.h"
#include "app/text_file.h"
#include "digestion/description_dialog.h"
#include "digestion/diagram_window.h"
#include "digestion/digestion_window.h"
#include "digestion/output_picker.h"
#include "digestion/project_file.h"
#include "gui/ui/legend_entries.h"
#include "ui/chart.h"
#include "ui/filtered_edit.h"
#include "ui/message_dlg.h"
#include "ui/track_bar.h"

namespace kv::gui {
namespace {

using Panel = kv::digestion::Panel;

std::vector<int> dg_panel_edits(Panel p) {
    const auto e = kv::digestion::panel_file_edits(p);
    return {e.begin(), e.end()};
}
namespace fs = std::filesystem;

struct Window {
    QTemporaryDir dir;
    kv::Store store;
    std::unique_ptr<TDigest> w;
    Window() {
        write_file_atomic(fs::path(dir.path().toStdString()) / "feedsequenceplans.csv",
                          resources::get("feedsequenceplans"));
        w = std::make_unique<TDigest>(nullptr, store, dir.path().toStdString());
        w->activateOnce();
    }
    TDigest* operator->() { return w.get(); }
    long runs() { return w->engine().runs_started(); }
    fs::path path(const char* name) const { return fs::path(dir.path().toStdString()) / name; }
};

QString cell(TDigest* w, int table, int row, int col) { return w->table(table)->topLevelItem(row)->text(col); }

QStringList headers(TDigest* w, int table) {
    QStringList h;
    for (int c = 0; c < 5; ++c) h << w->table(table)->headerItem()->text(c);
    return h;
}

bool green(ui::FilteredEdit* e) { return e->palette().color(QPalette::Base) == TDigest::markedColour(); }

void rightClick(QWidget* e) { QTest::mouseClick(e, Qt::RightButton); }

// The legend entries a chart shows, in the order of its series 1..5.
QStringList legend(TDigest* w, int k) {
    QStringList l;
    for (int s = 1; s <= 5; ++s)
        if (w->chart(k)->legendEntryShown(w->series(k, s))) l << w->chart(k)->legendText(w->series(k, s));
    return l;
}

// The legend entries as the chart shows them, from the top (and from the
// left within a row).
QStringList legendOnScreen(ui::Chart* c) {
    QApplication::processEvents();
    QList<QGraphicsTextItem*> texts = ui::test::legendTextItems(c);
    std::sort(texts.begin(), texts.end(), [](QGraphicsTextItem* a, QGraphicsTextItem* b) {
        const QPointF p = a->scenePos(), q = b->scenePos();
        return p.y() != q.y() ? p.y() < q.y() : p.x() < q.x();
    });
    QStringList l;
    for (auto* t : texts) l << t->toPlainText();
    return l;
}

void retype(QLineEdit* e, const char* text) {
    e->selectAll();
    if (*text)
        QTest::keyClicks(e, text);
    else
        QTest::keyClick(e, Qt::Key_Backspace);
}

TEST(DigestionWindow, SetUpShowsTheChickenAndOneRun) {
    Window w;
    EXPECT_TRUE(w->windowTitle().endsWith(" - Digestibility Module - Chicken - New project[*]"));
    EXPECT_FALSE(w->isWindowModified());
    EXPECT_TRUE(w->chickenButton()->isChecked());
    EXPECT_FALSE(w->panel(Panel::MRT)->isHidden());
    EXPECT_EQ(w->edit(75)->text(), "4.48");
    EXPECT_EQ(w->edit(79)->text(), "91.00");
    EXPECT_EQ(w.runs(), 1);
    EXPECT_TRUE(w->engine().last_run_ok());
    EXPECT_EQ(w.store.sequence_size, 6);  // the plans were read
    for (int k = 1; k <= 4; ++k) {
        for (int s = 1; s <= 4; ++s) EXPECT_TRUE(w->chart(k)->isActive(w->series(k, s))) << k << s;
        EXPECT_FALSE(w->chart(k)->isActive(w->series(k, 5)));
        EXPECT_EQ(w->series(k, 2)->count(), 1442) << k;
    }
    EXPECT_EQ(w->chartCaption(1), "Hydrolysis flow of proteins in the small intestine 1 (g)");
    EXPECT_EQ(w->chart(1)->legendText(w->series(1, 1)), "default");
    EXPECT_EQ(w->chart(1)->legendText(w->series(1, 2)), "default");
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(w->multiplierEdit(k)->text(), QString("%1").arg(0.5 + 0.25 * k, 0, 'f', 2));
    // A second activation does nothing.
    w->activateOnce();
    EXPECT_EQ(w.runs(), 1);
}

TEST(DigestionWindow, SpeciesSwitchRefillsEveryPanelAndKeepsMarks) {
    Window w;
    rightClick(w->edit(75));
    const long before = w.runs();
    w->pigButton()->click();
    EXPECT_EQ(w.runs() - before, 4);  // one analysis of four runs
    EXPECT_EQ(w->edit(75)->text(), "43.60");
    EXPECT_TRUE(w->marked(75));
    EXPECT_EQ(w->edit(86)->text(), "");        // a hidden panel holds the pig's values too
    EXPECT_EQ(w->edit(67)->text(), "0.0521");
    w->selector()->setCurrentIndex(7);
    EXPECT_FALSE(w->panel(Panel::Pattern)->isHidden());
    EXPECT_EQ(w->edit(86)->text(), "");
    w->chickenButton()->click();
    EXPECT_EQ(w->edit(75)->text(), "4.48");
    EXPECT_EQ(w->edit(86)->text(), "    60");
}

TEST(DigestionWindow, FeedPanelTextsAndResidual) {
    Window w;
    w->selector()->setCurrentIndex(5);
    const char* shown[] = {"0.5930", "20.1670", "5.3553", "50.5640", "4.1493", "3.6984", "8.6296",
                           "0.0596", "0.1312",  "0.3379", "0.2664",  "0.0115", "0.2952"};
    for (int n = 56; n <= 68; ++n) EXPECT_EQ(w->edit(n)->text(), shown[n - 56]) << n;
    EXPECT_EQ(w->edit(69)->text(), "5.7416");
    EXPECT_EQ(w->edit(72)->text(), "0.00030");
    // Fractions over 100 % disable the Apply button.
    w->edit(57)->selectAll();
    QTest::keyClicks(w->edit(57), "70");
    EXPECT_EQ(w->edit(69)->text(), "");  // no feed has a negative share: the line beside Apply says why
    EXPECT_FALSE(w->applyButton(Panel::Feed)->isEnabled());
}

// While an edit is empty the shares computed from it are blank, never a
// share that cannot be (0.00 and -100.00 beside 9.00 and 53.00); the others
// stay, and retyping the value brings every share back. A run whose
// multiplier edit is empty is reported as such.
TEST(DigestionWindow, AnEmptyEditLeavesNoImpossibleShare) {
    Window w;
    struct Case {
        int selector;
        int tag;
        const char* typed;
        std::vector<std::pair<int, const char*>> derived;
    };
    const Case cases[] = {
        {0, 76, "", {{79, "91.00"}, {80, ""}}},
        {0, 77, "", {{79, "91.00"}, {80, ""}}},
        {0, 78, "", {{79, ""}, {80, "25.00"}}},
        {0, 75, "", {{79, "91.00"}, {80, "25.00"}}},
        {0, 92, "", {{79, "91.00"}, {80, "25.00"}}},
        {0, 76, "80", {{79, "91.00"}, {80, ""}}},
        {5, 57, "", {{69, ""}}},
    };
    for (const auto& c : cases) {
        w->selector()->setCurrentIndex(c.selector);
        const Panel panel = c.selector == 0 ? Panel::MRT : Panel::Feed;
        std::map<int, QString> before;
        for (auto [tag, text] : c.derived) before[tag] = w->edit(tag)->text();
        const QString typedBefore = w->edit(c.tag)->text();
        retype(w->edit(c.tag), c.typed);
        for (auto [tag, text] : c.derived) EXPECT_EQ(w->edit(tag)->text(), text) << c.tag << " " << tag;
        EXPECT_FALSE(w->applyButton(panel)->isEnabled()) << c.tag;
        EXPECT_FALSE(w->refusalLine(panel)->text().isEmpty()) << c.tag;
        retype(w->edit(c.tag), typedBefore.trimmed().toLatin1().constData());
        for (auto [tag, text] : c.derived) EXPECT_EQ(w->edit(tag)->text(), before[tag]) << c.tag << " " << tag;
        EXPECT_TRUE(w->applyButton(panel)->isEnabled()) << c.tag;
    }
    rightClick(w->edit(75));
    retype(w->multiplierEdit(1), "");
    MessageDlgScript boxes;
    w->pigButton()->click();
    EXPECT_EQ(boxes.texts(), QStringList{"Multiplier #1 is empty, so its run was not made.\r\nType a multiplier and "
                                         "press the Apply button beside the multipliers."});
    EXPECT_EQ(w.runs(), 1 + 4 + 3);  // the set-up, the mark, the three runs that have a multiplier
}

TEST(DigestionWindow, KeyFiltersAndApplyConditions) {
    Window w;
    struct Case {
        int tag;
        const char* typed;
        const char* result;
    };
    // A refused key refuses the whole entry: the edit keeps what it held
    // before (here nothing), never a shorter number.
    const Case cases[] = {{76, "0", ""},      {76, "45.255", ""}, {76, "100", ""},       {2, "a1", ""},
                          {90, "1000", ""},   {70, "99999", ""},  {2, "0.123456", ""},  {76, "45.25", "45.25"},
                          {2, "0.12345", "0.12345"}};
    for (const auto& c : cases) {
        ui::FilteredEdit* e = w->edit(c.tag);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);  // emptied as the user does: a new entry
        QTest::keyClicks(e, c.typed);
        EXPECT_EQ(e->text(), c.result) << c.tag << " " << c.typed;
    }
    // Emptying a hydrolysis edit disables its Apply; a digit enables it again.
    w->edit(7)->clear();
    EXPECT_FALSE(w->applyButton(Panel::Hydrolysis)->isEnabled());
    QTest::keyClicks(w->edit(7), "5");
    EXPECT_TRUE(w->applyButton(Panel::Hydrolysis)->isEnabled());
    // Pattern: 60 % + 50 % disables Apply and stores nothing; an empty interval does not.
    w->selector()->setCurrentIndex(7);
    w->edit(90)->clear();
    QTest::keyClicks(w->edit(90), "60");
    w->edit(91)->clear();
    QTest::keyClicks(w->edit(91), "50");
    EXPECT_FALSE(w->applyButton(Panel::Pattern)->isEnabled());
    EXPECT_DOUBLE_EQ(w->engine().PMA[1].P_meal_evening, 0.05);  // the last valid state, not the 50 %
    w->edit(91)->clear();
    QTest::keyClicks(w->edit(91), "40");
    w->edit(86)->clear();
    EXPECT_TRUE(w->applyButton(Panel::Pattern)->isEnabled());
    EXPECT_EQ(w->engine().PMA[1].H_meal_day_interval, -1);
    // Emptied multiplier edit: its Apply is disabled.
    w->multiplierEdit(3)->clear();
    EXPECT_FALSE(w->multiplierApply()->isEnabled());
}

TEST(DigestionWindow, MarksAreExclusiveWithinTheirGroups) {
    Window w;
    rightClick(w->edit(76));
    rightClick(w->edit(77));
    EXPECT_FALSE(w->marked(76));
    EXPECT_TRUE(w->marked(77));
    EXPECT_TRUE(green(w->edit(77)));
    EXPECT_FALSE(green(w->edit(76)));
    rightClick(w->edit(78));
    rightClick(w->edit(79));
    EXPECT_FALSE(w->marked(78));
    EXPECT_TRUE(w->marked(79));
    w->selector()->setCurrentIndex(5);
    rightClick(w->edit(57));
    rightClick(w->edit(59));
    EXPECT_FALSE(w->marked(57));
    EXPECT_TRUE(w->marked(59));
    EXPECT_TRUE(w->marked(77) && w->marked(79));  // other panels keep theirs
    rightClick(w->edit(69));                        // the residual cannot be marked
    EXPECT_FALSE(w->marked(69));
    EXPECT_FALSE(w->barChart(1)->isHidden());
    w->Clearallselectedcontrolparameter1Click();
    EXPECT_FALSE(w->marked(59) || w->marked(77));
    EXPECT_TRUE(w->barChart(1)->isHidden());
}

// Marking a value that cannot be marked beside another clears the other's
// mark, and a note beside the marks says so; the next mark toggle takes
// the note away.
TEST(DigestionWindow, AClearedMarkIsToldBesideTheMarks) {
    Window w;
    struct Case {
        int first, second;
        Panel panel;
        const char* note;
    };
    const Case cases[] = {
        {76, 77, Panel::MRT,
         "Marking Small intestine (%) cleared the mark of Crop and gizzard (%): one of the three tract shares can be "
         "marked at a time."},
        {80, 76, Panel::MRT,
         "Marking Crop and gizzard (%) cleared the mark of Large intestine (%): one of the three tract shares can be "
         "marked at a time."},
        {78, 79, Panel::MRT,
         "Marking Small intestine 2 (%) cleared the mark of Small intestine 1 (%): one of the two small-intestine "
         "sections can be marked at a time."},
        {57, 59, Panel::Feed,
         "Marking Starch cleared the mark of Proteins: one feed fraction can be marked at a time."},
    };
    for (const auto& c : cases) {
        w->selector()->setCurrentIndex(c.panel == Panel::MRT ? 0 : 5);
        w->Clearallselectedcontrolparameter1Click();
        rightClick(w->edit(c.first));
        EXPECT_TRUE(w->markNote(c.panel)->isHidden()) << c.first;
        rightClick(w->edit(c.second));
        EXPECT_FALSE(w->marked(c.first));
        EXPECT_FALSE(w->markNote(c.panel)->isHidden()) << c.second;
        EXPECT_EQ(w->markNote(c.panel)->text().toStdString(), c.note);
        rightClick(w->edit(75));  // a mark that clears nothing
        EXPECT_TRUE(w->markNote(c.panel)->isHidden()) << c.second;
    }
    w->pigButton()->click();
    w->selector()->setCurrentIndex(0);
    w->Clearallselectedcontrolparameter1Click();
    rightClick(w->edit(77));
    rightClick(w->edit(76));
    EXPECT_EQ(w->markNote(Panel::MRT)->text(),
              "Marking Stomach (%) cleared the mark of Small intestine (%): one of the three tract shares can be "
              "marked at a time.");
    MessageDlgScript boxes{QString("Discard")};
    w->sampleProject(3);
    EXPECT_TRUE(w->markNote(Panel::MRT)->isHidden());
}

TEST(DigestionWindow, RunsPerCommand) {
    Window w;
    auto runs_of = [&](auto command) {
        const long before = w.runs();
        command();
        return w.runs() - before;
    };
    EXPECT_EQ(runs_of([&] { w->applyButton(Panel::Hydrolysis)->click(); }), 1);
    EXPECT_EQ(runs_of([&] { w->ResetClick(Panel::Feed); }), 1);
    EXPECT_EQ(runs_of([&] { rightClick(w->edit(2)); }), 4);
    EXPECT_EQ(runs_of([&] { w->multiplierApply()->click(); }), 4);
    EXPECT_EQ(runs_of([&] { rightClick(w->edit(2)); }), 1);  // the last mark removed: one run
    EXPECT_EQ(runs_of([&] { w->Digestibilityvalues1Click(); }), 1);
    EXPECT_EQ(runs_of([&] { w->Plots1Click(); }), 1);
    EXPECT_EQ(runs_of([&] { w->Restorethedefaultvaluesofallcontrolparameters1Click(); }), 1);
    EXPECT_EQ(runs_of([&] { w->sampleProject(3); }), 4);
    EXPECT_EQ(runs_of([&] { w->Newproject1Click(); }), 1);
    EXPECT_FALSE(w->marked(75));
}

TEST(DigestionWindow, ContinuousMode) {
    Window w;
    {
        MessageDlgScript boxes;
        w->continuousBox()->setChecked(true);
        ASSERT_EQ(boxes.texts().size(), 1);
        EXPECT_EQ(boxes.texts()[0], "Use the RIGHT mouse button to select at least one control parameter");
        EXPECT_FALSE(w->continuousBox()->isChecked());
    }
    rightClick(w->edit(75));
    w->continuousBox()->setChecked(true);
    EXPECT_TRUE(w->slider()->isEnabled());
    EXPECT_EQ(w->sliderText()->text(), "100.0%");
    EXPECT_TRUE(w->chart(1)->isActive(w->series(1, 5)));
    EXPECT_FALSE(w->chart(1)->isActive(w->series(1, 2)));
    const long before = w.runs();
    w->slider()->setPosition(0);
    EXPECT_EQ(w->sliderText()->text(), "75.0%");
    EXPECT_DOUBLE_EQ(w->hydrRateMult(), 0.75);
    w->slider()->setPosition(w->slider()->Max());
    EXPECT_EQ(w->sliderText()->text(), "150.0%");
    EXPECT_EQ(w.runs() - before, 2);  // one run per slider position
    // A mark toggle ends the continuous mode.
    rightClick(w->edit(92));
    EXPECT_FALSE(w->continuousBox()->isChecked());
    EXPECT_FALSE(w->slider()->isEnabled());
}

// The slider returns to exactly 100 % however it is moved, by keys or by
// dragging back to where it started, and the run there is the default run
// of the analysis, point for point; every whole per cent is a step of its
// own, 125 % the run of the multiplier 1.25.
TEST(DigestionWindow, ContinuousSliderReturnsToTheDefaultRun) {
    Window w;
    rightClick(w->edit(75));  // four runs: 0.75, 1.00, 1.25 and 1.50 times the retention time
    std::array<QList<QPointF>, 4> defaultRun, run125;
    for (int k = 1; k <= 4; ++k) {
        defaultRun[k - 1] = w->series(k, 2)->points();
        run125[k - 1] = w->series(k, 3)->points();
    }
    w->continuousBox()->setChecked(true);
    ui::TrackBar* slider = w->slider();
    const int start = slider->Position();
    auto expectRun = [&](const char* percent, double multiplier, const std::array<QList<QPointF>, 4>& run,
                         const char* legend) {
        EXPECT_EQ(w->sliderText()->text(), percent);
        EXPECT_EQ(w->hydrRateMult(), multiplier);
        for (int k = 1; k <= 4; ++k) {
            EXPECT_EQ(w->series(k, 5)->points(), run[k - 1]) << k;
            EXPECT_EQ(w->chart(k)->legendText(w->series(k, 5)), legend) << k;
        }
    };
    expectRun("100.0%", 1.0, defaultRun, "default");
    struct Moves {
        const char* name;
        std::vector<Qt::Key> keys;
    };
    const Moves moves[] = {
        {"arrows", {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left}},
        {"arrows down and up", {Qt::Key_Left, Qt::Key_Down, Qt::Key_Right, Qt::Key_Up}},
        {"pages", {Qt::Key_PageUp, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_PageDown}},
        {"ends and back", {Qt::Key_Home, Qt::Key_PageUp, Qt::Key_PageUp, Qt::Key_PageUp, Qt::Key_PageUp,
                           Qt::Key_PageUp}},
    };
    slider->setFocus();
    for (const Moves& m : moves) {
        SCOPED_TRACE(m.name);
        for (Qt::Key key : m.keys) QTest::keyClick(slider, key);
        EXPECT_EQ(slider->Position(), start);
        expectRun("100.0%", 1.0, defaultRun, "default");
    }
    // Dragged away and back to where it started.
    for (int p : {slider->Max(), 0, start + 1, start}) slider->setPosition(p);
    expectRun("100.0%", 1.0, defaultRun, "default");
    // Each step half a per cent on from the one before, from 75 % to 150 %.
    ASSERT_EQ(slider->Max(), 150);
    for (int p : {0, 1, 2, 49, 50, 51, 99, 100, 101, 149, 150}) {
        slider->setPosition(p);
        EXPECT_EQ(w->sliderText()->text(), QString::number(75 + 0.5 * p, 'f', 1) + "%") << p;
    }
    slider->setPosition(start);
    while (w->hydrRateMult() < 1.25) QTest::keyClick(slider, Qt::Key_Right);
    expectRun("125.0%", 1.25, run125, "default +25.0%");
}

// In continuous mode the value axes keep the range of the four-run analysis
// before it, so moving the slider moves the line instead of relabelling the
// axis; leaving the mode lets them follow the data again.
TEST(DigestionWindow, ContinuousModeHoldsTheValueAxes) {
    Window w;
    rightClick(w->edit(75));  // four runs, 0.75..1.50 times the retention time
    auto range = [&](int k) {
        w->chart(k)->rescale();
        return std::pair{w->chart(k)->leftAxis()->min(), w->chart(k)->leftAxis()->max()};
    };
    std::array<std::pair<double, double>, 4> analysis;
    for (int k = 1; k <= 4; ++k) analysis[k - 1] = range(k);
    w->continuousBox()->setChecked(true);
    for (int position : {0, w->slider()->Max()}) {
        w->slider()->setPosition(position);
        for (int k = 1; k <= 4; ++k) {
            EXPECT_TRUE(w->chart(k)->axisFixed(ui::Chart::Axis::Left)) << k;
            EXPECT_EQ(range(k), analysis[k - 1]) << k << " at " << position;
        }
    }
    w->continuousBox()->setChecked(false);
    for (int k = 1; k <= 4; ++k) EXPECT_FALSE(w->chart(k)->axisFixed(ui::Chart::Axis::Left)) << k;
    w->continuousBox()->setChecked(true);
    rightClick(w->edit(92));  // a mark toggle ends the mode too
    for (int k = 1; k <= 4; ++k) EXPECT_FALSE(w->chart(k)->axisFixed(ui::Chart::Axis::Left)) << k;
}

TEST(DigestionWindow, CaptionsLegendsAndBars) {
    Window w;
    w->Digestibilityvalues1Click();
    EXPECT_EQ(headers(w.w.get(), 1), (QStringList{"Apparent ileal digestibility", "default", "", "", ""}));
    EXPECT_EQ(w->table(2)->topLevelItemCount(), 11);
    EXPECT_FALSE(cell(w.w.get(), 1, 0, 1).isEmpty());
    EXPECT_TRUE(cell(w.w.get(), 1, 0, 2).isEmpty());
    EXPECT_TRUE(w->barChart(1)->isHidden());
    rightClick(w->edit(75));
    EXPECT_EQ(headers(w.w.get(), 3),
              (QStringList{"True ileal digestibility", "default -25%", "default", "default +25%", "default +50%"}));
    EXPECT_EQ(w->chart(2)->legendText(w->series(2, 4)), "default +50%");
    EXPECT_FALSE(w->barChart(1)->isHidden());
    const auto bars = w->barChart(1)->bars(w->barSeries(1));
    ASSERT_EQ(bars.size(), 4);
    EXPECT_EQ(bars[0].label, "-25%");
    EXPECT_EQ(bars[1].label, "def");
    EXPECT_EQ(w->barChart(1)->title(), "Dry matter");
    // The value axis of a row whose values lie between 0.8 and 0.9.
    QTreeWidgetItem* row = w->table(1)->topLevelItem(1);
    const char* values[] = {"0.812345", "0.823456", "0.834567", "0.845678"};
    for (int c = 1; c <= 4; ++c) row->setText(c, values[c - 1]);
    w->table(1)->setCurrentItem(row);
    EXPECT_DOUBLE_EQ(w->barChart(1)->leftAxis()->min(), 0.8);
    EXPECT_DOUBLE_EQ(w->barChart(1)->leftAxis()->max(), 0.9);
    row = w->table(1)->topLevelItem(2);
    row->setText(4, "0.96");
    w->table(1)->setCurrentItem(row);
    EXPECT_DOUBLE_EQ(w->barChart(1)->leftAxis()->max(), 1);
}

// A legend lists each run that draws its own line once: the default alone
// after a single run, the distinct multipliers of a sensitivity analysis,
// the slider's line alone in continuous mode.
TEST(DigestionWindow, LegendListsEachDistinctRunOnce) {
    Window w;
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(legend(w.w.get(), k), QStringList{"default"}) << k;
    rightClick(w->edit(75));
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(legend(w.w.get(), k), (QStringList{"default -25%", "default", "default +25%", "default +50%"})) << k;
    w->multiplierEdit(1)->setText("1.50");  // the same run as the fourth
    w->multiplierApply()->click();
    EXPECT_EQ(legend(w.w.get(), 2), (QStringList{"default +50%", "default", "default +25%"}));
    w->continuousBox()->setChecked(true);
    EXPECT_EQ(legend(w.w.get(), 3), QStringList{"default"});  // the slider at 100.0 %
    w->slider()->setPosition(0);
    EXPECT_EQ(legend(w.w.get(), 3), QStringList{"default -25.0%"});
}

// The legend names the default run first, then the others in the order of
// their multipliers; the slider back at 100.0 % after another value is the
// default run.
TEST(DigestionWindow, LegendNamesTheDefaultFirst) {
    Window w;
    w->show();
    rightClick(w->edit(75));
    // The default line is drawn last, over the others.
    auto drawnOnTop = [&](int k) { return qobject_cast<QLineSeries*>(w->chart(k)->allSeries().last()); };
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(legendOnScreen(w->chart(k)),
                  (QStringList{"default", "default -25%", "default +25%", "default +50%"}))
            << k;
        ASSERT_TRUE(drawnOnTop(k));
        EXPECT_TRUE(w->chart(k)->isActive(drawnOnTop(k)));
        EXPECT_EQ(drawnOnTop(k)->points(), w->series(k, 2)->points());
        EXPECT_EQ(drawnOnTop(k)->pen(), w->series(k, 2)->pen());
    }
    w->multiplierEdit(1)->setText("1.10");
    w->multiplierApply()->click();
    EXPECT_EQ(legendOnScreen(w->chart(1)), (QStringList{"default", "default +10%", "default +25%", "default +50%"}));
    w->continuousBox()->setChecked(true);
    EXPECT_EQ(legendOnScreen(w->chart(2)), QStringList{"default"});
    EXPECT_FALSE(w->chart(2)->isActive(drawnOnTop(2)));  // the slider's line alone
    w->slider()->setPosition(w->slider()->Max());
    EXPECT_EQ(legendOnScreen(w->chart(2)), QStringList{"default +50.0%"});
    w->continuousBox()->setChecked(false);
    w->continuousBox()->setChecked(true);
    EXPECT_EQ(w->sliderText()->text(), "100.0%");
    EXPECT_EQ(legendOnScreen(w->chart(2)), QStringList{"default"});
}

// A new chart variable in continuous mode draws the slider's line of that
// variable alone, on a value axis of its own that holds the whole line.
TEST(DigestionWindow, VariableChangeInContinuousModeRedrawsForTheMode) {
    Window w;
    w->setDialogRunner([](QDialog& d) {
        auto& p = dynamic_cast<TDigOutputVarF&>(d);
        p.select(1);  // quantity of dry matter intake, in g/min: a scale of its own
        p.Action1Execute();
        return p.result();
    });
    rightClick(w->edit(75));
    w->continuousBox()->setChecked(true);
    w->slider()->setPosition(w->slider()->Max());
    w->chooseOutputVariable(4);
    EXPECT_EQ(w->chartCaption(4), "Quantity of dry matter intake (g/min)");
    for (int k = 1; k <= 4; ++k) {
        ui::Chart* c = w->chart(k);
        for (int s = 1; s <= 4; ++s) EXPECT_FALSE(c->isActive(w->series(k, s))) << k << s;
        ASSERT_TRUE(c->isActive(w->series(k, 5))) << k;
        EXPECT_EQ(w->series(k, 5)->count(), 1442) << k;
        EXPECT_EQ(legend(w.w.get(), k), QStringList{"default +50.0%"}) << k;
        c->rescale();
        double top = 0;
        for (const QPointF& p : w->series(k, 5)->points()) top = std::max(top, p.y());
        EXPECT_LE(top, c->leftAxis()->max()) << k;
        EXPECT_GT(top, c->leftAxis()->max() / 3) << k;  // not lost in an old, far wider range
    }
    EXPECT_TRUE(w->continuousBox()->isChecked());
}

// A disabled Apply says why beside it as soon as it is refused, and frames
// the edits that block it; both go when it is enabled again.
TEST(DigestionWindow, RefusalLinesSayWhyApplyIsDisabled) {
    Window w;
    struct Case {
        int selector;
        Panel panel;
        std::vector<std::pair<int, const char*>> typed;
        const char* reason;
        std::vector<int> framed;
    };
    const Case cases[] = {
        {5, Panel::Feed, {{57, "90"}},
         "The fractions add up to 164.09 %, more than 100 % (residuals -64.09 %): lower one of them.", {69}},
        {1, Panel::Hydrolysis, {{7, ""}}, "Starch, small intestine 1 is empty.", {7}},
        {7, Panel::Pattern, {{90, "60"}, {91, "50"}},
         "The morning and evening meals take 110.00 % of the daily intake, more than 100 %.", {90, 91}},
        {0, Panel::MRT, {{76, "50"}, {77, "60"}},
         "The shares of the crop and gizzard and of the small intestine add up to 110.00 % of the retention time, "
         "more than 100 % (large intestine -10.00 %).",
         {76, 77}},
    };
    for (const auto& c : cases) {
        w->selector()->setCurrentIndex(c.selector);
        std::vector<QString> before;
        for (auto [tag, text] : c.typed) {
            before.push_back(w->edit(tag)->text());
            retype(w->edit(tag), text);
        }
        EXPECT_FALSE(w->applyButton(c.panel)->isEnabled()) << c.reason;
        EXPECT_FALSE(w->refusalLine(c.panel)->isHidden()) << c.reason;
        EXPECT_EQ(w->refusalLine(c.panel)->text().toStdString(), c.reason);
        for (int n : dg_panel_edits(c.panel))
            EXPECT_EQ(w->edit(n)->redFrame(), std::count(c.framed.begin(), c.framed.end(), n) > 0) << n;
        for (std::size_t i = 0; i < c.typed.size(); ++i)
            retype(w->edit(c.typed[i].first), before[i].trimmed().toLatin1().constData());
        EXPECT_TRUE(w->applyButton(c.panel)->isEnabled()) << c.reason;
        EXPECT_TRUE(w->refusalLine(c.panel)->isHidden()) << c.reason;
        for (int n : dg_panel_edits(c.panel)) EXPECT_FALSE(w->edit(n)->redFrame()) << n;
    }
    // The multipliers.
    w->multiplierEdit(3)->clear();
    EXPECT_EQ(w->multiplierRefusalLine()->text(), "Multiplier 3 is empty.");
    EXPECT_FALSE(w->multiplierRefusalLine()->isHidden());
    EXPECT_TRUE(w->multiplierEdit(3)->redFrame());
    w->multiplierEdit(3)->setText("1.25");
    EXPECT_TRUE(w->multiplierRefusalLine()->isHidden());
    EXPECT_FALSE(w->multiplierEdit(3)->redFrame());
}

// A chicken's crop and gizzard are the compartment that is a pig's stomach:
// the MRT panel, the column heads, the transit table, its note and the
// lines beside Apply name it as the species has it.
TEST(DigestionWindow, TheChickenHasACropAndGizzardWhereThePigHasAStomach) {
    Window w;
    w->Digestibilityvalues1Click();
    auto labels = [&](Panel p) {
        QStringList l;
        for (auto* label : w->panel(p)->findChildren<QLabel*>()) l << label->text();
        return l;
    };
    struct Case {
        QRadioButton* button;
        const char *share, *head, *row, *empty, *note;
    };
    const Case cases[] = {
        {w->chickenButton(), "Crop and gizzard (%)", "Crop and\ngizzard", "In the crop and gizzard",
         "Crop and gizzard (%) is empty.", "crop and gizzard"},
        {w->pigButton(), "Stomach (%)", "Stomach", "In the stomach", "Stomach (%) is empty.", "stomach"},
        {w->chickenButton(), "Crop and gizzard (%)", "Crop and\ngizzard", "In the crop and gizzard",
         "Crop and gizzard (%) is empty.", "crop and gizzard"},
    };
    for (const auto& c : cases) {
        c.button->click();
        EXPECT_TRUE(labels(Panel::MRT).contains(c.share)) << c.share;
        EXPECT_FALSE(labels(Panel::MRT).filter(c.button == w->pigButton() ? "Crop" : "Stomach").size()) << c.share;
        EXPECT_TRUE(labels(Panel::Hydrolysis).contains(c.head)) << c.share;
        EXPECT_EQ(cell(w.w.get(), 5, 0, 0), c.row);
        auto* note = w->table(5)->parentWidget()->findChild<QLabel*>("TransitNote");
        ASSERT_TRUE(note);
        EXPECT_TRUE(note->text().contains(QString("Those of the ") + c.note)) << note->text().toStdString();
        w->selector()->setCurrentIndex(0);
        const QString before = w->edit(76)->text();
        retype(w->edit(76), "");
        EXPECT_EQ(w->refusalLine(Panel::MRT)->text(), c.empty);
        retype(w->edit(76), before.toLatin1().constData());
    }
}

TEST(DigestionWindow, ChickenHydrolysisSample) {
    Window w;
    w->Digestibilityvalues1Click();
    w->sampleProject(1);
    EXPECT_FALSE(w->panel(Panel::Hydrolysis)->isHidden());
    const std::pair<int, const char*> marked[] = {{2, "0.02720"}, {3, "0.02190"}, {4, "0.00120"}};
    for (auto [tag, text] : marked) {
        EXPECT_EQ(w->edit(tag)->text(), text);
        EXPECT_TRUE(green(w->edit(tag)));
    }
    EXPECT_FALSE(green(w->edit(1)));
    for (int c = 1; c <= 4; ++c) EXPECT_FALSE(cell(w.w.get(), 1, 2, c).isEmpty()) << c;
    EXPECT_TRUE(w->windowTitle().endsWith(" - Hydrolysis rate (chicken) example[*]"));
    EXPECT_EQ(w->descrLines(), 4);
    EXPECT_EQ(w->outVar(3), 235);
}

TEST(DigestionWindow, FailingMultiplierShowsItsWarningAndLeavesTheOthers) {
    Window w;
    w->Digestibilityvalues1Click();
    w->multiplierEdit(1)->setText("0");
    MessageDlgScript boxes;
    rightClick(w->edit(75));  // a retention time of 0 for the first multiplier
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(boxes.texts()[0], "Applying multiplier #1 resulted in\r\nunacceptable parameter values");
    EXPECT_TRUE(cell(w.w.get(), 1, 0, 1).isEmpty());
    for (int c = 2; c <= 4; ++c) EXPECT_FALSE(cell(w.w.get(), 1, 0, c).isEmpty()) << c;
    EXPECT_FALSE(w->chart(1)->isActive(w->series(1, 1)));
    EXPECT_EQ(w->series(1, 1)->count(), 0);
    EXPECT_TRUE(w->chart(1)->isActive(w->series(1, 3)));
    EXPECT_EQ(w->series(1, 3)->count(), 1442);
}

// Every entry of the output-variable picker shows its whole caption, unit
// included, and the picker fits a 1366 x 768 screen.
TEST(DigestionWindow, PickerEntriesKeepTheirWholeCaption) {
    Window w;
    TDigOutputVarF picker(w.w.get(), 3, 238);
    picker.show();
    QTreeWidget* tree = picker.tree();
    tree->expandAll();
    QApplication::processEvents();
    EXPECT_LE(picker.frameGeometry().width(), 1366);
    const QFontMetrics fm(tree->font());
    int items = 0;
    for (int g = 0; g < tree->topLevelItemCount(); ++g)
        for (int i = 0; i < tree->topLevelItem(g)->childCount(); ++i) {
            QTreeWidgetItem* item = tree->topLevelItem(g)->child(i);
            const QRect row = tree->visualItemRect(item);
            EXPECT_LE(row.left() + fm.horizontalAdvance(item->text(0)) + 6, tree->viewport()->width())
                << item->text(0).toStdString();
            EXPECT_EQ(item->toolTip(0), item->text(0));
            ++items;
        }
    EXPECT_EQ(items, 268);
}

TEST(DigestionWindow, PickerAndDescriptionDialogs) {
    Window w;
    int answer = QDialog::Rejected;
    int select = 0;
    w->setDialogRunner([&](QDialog& d) {
        if (auto* p = qobject_cast<TDigOutputVarF*>(&d)) {
            if (select >= 0) p->select(select, 2);
            if (answer == QDialog::Accepted) p->Action1Execute();
            return p->result();
        }
        if (auto* e = qobject_cast<TDigDescrF*>(&d)) {
            e->memo()->setPlainText("one\ntwo");
            if (answer == QDialog::Accepted) e->Action1Execute();
            return e->result();
        }
        return 0;
    });
    {
        TDigOutputVarF picker(nullptr, 3, 238);
        EXPECT_EQ(picker.windowTitle(), "Output variable of the bottom left plot");
        EXPECT_EQ(picker.currentVariable()->text(), "Degradation flow of lipids in the large intestine");
        EXPECT_EQ(picker.tree()->topLevelItemCount(), 7);
        picker.select(16);
        picker.Action1Execute();
        EXPECT_EQ(picker.outVar(), 16);
        EXPECT_EQ(picker.ChartTitleCaption(), "pH in the crop");
    }
    const long before = w.runs();
    select = 1;
    w->chooseOutputVariable(1);  // cancelled
    EXPECT_EQ(w->outVar(1), 138);
    answer = QDialog::Accepted;
    select = 0;  // a group node
    w->chooseOutputVariable(1);
    EXPECT_EQ(w->outVar(1), 138);
    EXPECT_EQ(w.runs(), before);
    select = 1;
    w->chooseOutputVariable(4);
    EXPECT_EQ(w->outVar(4), 1);
    EXPECT_EQ(w->chartCaption(4), "Quantity of dry matter intake (g/min)");
    EXPECT_EQ(w.runs(), before + 1);

    answer = QDialog::Rejected;
    w->Digestibilityprojectdescription1Click();
    EXPECT_EQ(w->description(), "");
    answer = QDialog::Accepted;
    w->Digestibilityprojectdescription1Click();
    EXPECT_EQ(w->description(), "one\r\ntwo");
    EXPECT_EQ(w->descrLines(), 2);
}

// A project of a code-page program whose last description line a UTF-8
// program added: opening it names that line, and a save writes the file in
// the code page throughout and says so; the description reads as typed.
TEST(DigestionWindow, AProjectOfTwoEncodingsIsNamedWhenOpenedAndWrittenInOne) {
    Window w;
    w->sampleProject(2);
    const QString file = QString::fromStdString(w.path("mixed.prj").string());
    ASSERT_TRUE(w->saveProject(file));
    kv::digestion::DigestionProject p = kv::digestion::loadProject(w.path("mixed.prj"));
    const std::string description = "M\xC3\xBCller\r\nGr\xC3\xB6\xC3\x9F" "e\r\nJ\xC3\xBCrgen";
    p.description = description;
    p.descrLines = 3;
    const std::string text = kv::digestion::project_text(p);
    std::string bytes;
    for (const std::string& line : split_lines(text))
        bytes += (line.rfind("J", 0) == 0 ? line : *kv::encode_text(line, kv::FileEncoding::windows_1252)) + "\r\n";
    write_file_atomic(w.path("mixed.prj"), bytes);
    const std::string juergen_line = std::to_string(split_lines(text).size());

    MessageDlgScript boxes;
    ASSERT_TRUE(w->loadProject(file));
    EXPECT_EQ(boxes.texts(), QStringList{QString::fromStdString(
                                 "mixed.prj: line " + juergen_line +
                                 " is UTF-8, unlike the rest of the file, which is in the Windows code page "
                                 "(Windows-1252): it is read as UTF-8; check the characters of that line.")});
    ASSERT_TRUE(w->saveProject(file));
    EXPECT_EQ(boxes.texts().last(), "mixed.prj held lines in UTF-8 and in the Windows code page (Windows-1252): it is "
                                    "written in the Windows code page throughout now.");
    const std::string saved = read_file(w.path("mixed.prj"));
    EXPECT_EQ(kv::encoding_of(saved, as_utf8(saved)), kv::FileEncoding::windows_1252);
    std::string notice;
    EXPECT_EQ(kv::digestion::loadProject(w.path("mixed.prj"), '.', &notice).description, description);
    EXPECT_EQ(notice, "");
}

// A description with a no-break space (and a degree sign): another line
// edited in the description dialog, the line nobody changed is written
// back byte for byte.
TEST(DigestionWindow, ADescriptionLineNobodyChangedKeepsEveryCharacter) {
    Window w;
    const QString file = QString::fromStdString(w.path("stall.prj").string());
    const std::string stall = "Stall 21\xC2\xA0\xC2\xB0" "C";
    std::function<void(TDigDescrF&)> edit;
    w->setDialogRunner([&](QDialog& d) {
        auto* e = qobject_cast<TDigDescrF*>(&d);
        if (!e) return 0;
        edit(*e);
        e->Action1Execute();
        return e->result();
    });
    w->setFileChooser([&](const QString&, const QString&, bool) { return file; });
    edit = [&](TDigDescrF& e) { e.memo()->setPlainText(QString::fromStdString(stall + "\nfirst trial")); };
    w->Saveprojectas1Click();
    ASSERT_TRUE(read_file(w.path("stall.prj")).ends_with("\r\n2\r\n" + stall + "\r\nfirst trial\r\n"));

    ASSERT_TRUE(w->loadProject(file));
    edit = [&](TDigDescrF& e) {
        e.memo()->moveCursor(QTextCursor::End);
        QTest::keyClicks(e.memo(), ", repeated");
    };
    w->Digestibilityprojectdescription1Click();
    EXPECT_EQ(w->description().toStdString(), stall + "\r\nfirst trial, repeated");
    ASSERT_TRUE(w->saveProject(file));
    EXPECT_TRUE(read_file(w.path("stall.prj")).ends_with("\r\n2\r\n" + stall + "\r\nfirst trial, repeated\r\n"));
}

// A project file changed on disk after the window read it (a line appended,
// a line edited): saving over it is refused, naming the file and what to
// do, and leaves it byte for byte; saved under another name, it is written.
TEST(DigestionWindow, AProjectChangedOnDiskSinceItWasReadIsNotWrittenOver) {
    const struct {
        const char* name;
        std::function<std::string(const std::string&)> meanwhile;
    } changes[] = {
        {"a line appended", [](const std::string& b) { return b + "a note of another program\r\n"; }},
        {"a line edited", [](const std::string& b) {
             std::string t = b;
             t.replace(t.rfind("first trial"), 11, "first Trial");
             return t;
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        Window w;
        const QString file = QString::fromStdString(w.path("a.prj").string());
        w->setDialogRunner([&](QDialog& d) {
            auto* e = qobject_cast<TDigDescrF*>(&d);
            if (!e) return 0;
            e->memo()->setPlainText("first trial");
            e->Action1Execute();
            return e->result();
        });
        QString chosen = file;
        w->setFileChooser([&](const QString&, const QString&, bool) { return chosen; });
        w->Saveprojectas1Click();
        ASSERT_TRUE(w->loadProject(file));
        const std::string changed = c.meanwhile(read_file(w.path("a.prj")));
        write_file_atomic(w.path("a.prj"), changed);
        w->multiplierEdit(1)->setText("0.80");
        w->ButtonMuApplyClick();
        MessageDlgScript boxes;
        EXPECT_FALSE(w->saveProject(file));
        ASSERT_EQ(boxes.texts().size(), 1);
        EXPECT_EQ(boxes.texts()[0],
                  "a.prj has changed on disk since it was read (another program, or another copy of this one, wrote to "
                  "it): nothing was saved, and the file is left as it is.\r\n\r\nOpen the project again to see the "
                  "file as it is now, or save this project under another name with \"Save project as\".");
        EXPECT_EQ(read_file(w.path("a.prj")), changed);
        EXPECT_TRUE(w->projectModified());
        chosen = QString::fromStdString(w.path("b.prj").string());
        w->Saveprojectas1Click();
        EXPECT_EQ(kv::digestion::loadProject(w.path("b.prj")).multipliers[0], "0.80");
        EXPECT_EQ(read_file(w.path("a.prj")), changed);
    }
}

// Each command refused over a project changed on disk says what works
// instead, naming no command just refused: "Save project as" over its own
// file offers opening the project again or another name; the Save of the
// unsaved-changes question offers "Save project as" besides.
TEST(DigestionWindow, ARefusalOverAChangedProjectNamesNoCommandJustRefused) {
    const QString changed =
        "a.prj has changed on disk since it was read (another program, or another copy of this one, wrote to it): "
        "nothing was saved, and the file is left as it is.\r\n\r\nOpen the project again to see the file as it is "
        "now, or save this project under another name";
    const struct {
        const char* command;
        std::function<void(TDigest*)> run;
        QString title, text;
    } cases[] = {
        {"Save project as", [](TDigest* w) { w->Saveprojectas1Click(); }, "Save project as", changed + "."},
        {"Save, asked before a new project", [](TDigest* w) { w->Newproject1Click(); }, "Save project",
         changed + " with \"Save project as\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        Window w;
        const QString file = QString::fromStdString(w.path("a.prj").string());
        w->setDialogRunner([](QDialog&) { return int(QDialog::Accepted); });
        w->setFileChooser([&](const QString&, const QString&, bool) { return file; });
        w->Saveprojectas1Click();
        ASSERT_TRUE(w->loadProject(file));
        const std::string onDisk = read_file(w.path("a.prj")) + "a note of another program\r\n";
        write_file_atomic(w.path("a.prj"), onDisk);
        w->multiplierEdit(1)->setText("0.80");
        w->ButtonMuApplyClick();
        MessageDlgScript boxes{QString("Save")};
        c.run(w.w.get());
        ASSERT_FALSE(boxes.shown().empty());
        EXPECT_EQ(boxes.shown().back().title, c.title);
        EXPECT_EQ(boxes.texts().back(), c.text);
        EXPECT_EQ(read_file(w.path("a.prj")), onDisk);
        EXPECT_TRUE(w->projectModified());
    }
}

TEST(DigestionWindow, ProjectRoundTripAndDamagedProject) {
    Window w;
    w->Digestibilityvalues1Click();
    w->sampleProject(2);  // the pig
    const QString file = QString::fromStdString(w.path("pig.prj").string());
    w->setFileChooser([&](const QString&, const QString&, bool) { return file; });
    w->Saveprojectas1Click();
    EXPECT_TRUE(w->windowTitle().endsWith(" - Pig - Project: " + file + "[*]"));
    QStringList before;
    for (int r = 0; r < 10; ++r)
        for (int c = 1; c <= 4; ++c) before << cell(w.w.get(), 1, r, c);

    w->Newproject1Click();
    EXPECT_TRUE(w->chickenButton()->isChecked());
    ASSERT_TRUE(w->loadProject(file));
    EXPECT_TRUE(w->pigButton()->isChecked());
    w->Digestibilityvalues1Click();  // a new project shows the plots; the tables fill when shown
    EXPECT_TRUE(w->marked(2) && w->marked(3) && w->marked(4));
    QStringList after;
    for (int r = 0; r < 10; ++r)
        for (int c = 1; c <= 4; ++c) after << cell(w.w.get(), 1, r, c);
    EXPECT_EQ(after, before);
    EXPECT_EQ(w->descrLines(), 4);

    // A damaged project changes nothing.
    auto lines = split_lines(read_file(w.path("pig.prj")));
    lines[471] = "999";  // a chart variable
    write_file_atomic(w.path("bad.prj"), join_lines_crlf(lines));
    const auto PMA = w->engine().PMA[2];
    const long runs = w.runs();
    const QString title = w->windowTitle();
    MessageDlgScript boxes;
    EXPECT_FALSE(w->loadProject(QString::fromStdString(w.path("bad.prj").string())));
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.texts()[0].contains("Line 472"));
    EXPECT_EQ(w.runs(), runs);
    EXPECT_EQ(w->windowTitle(), title);
    EXPECT_TRUE(w->engine().PMA[2].same_bits(PMA));
}

// Pasting into an edit goes through its key filter as typing does: a text
// that typing would not let in is refused whole, beside the edit, and the
// edit keeps its text; so a project saved after pasting opens again.
TEST(DigestionWindow, PastedTextIsFilteredAndItsProjectReopens) {
    Window w;
    MessageDlgScript boxes;
    const auto paste = [](ui::FilteredEdit* e, const char* text) {
        QApplication::clipboard()->setText(text);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    };
    struct Case {
        ui::FilteredEdit* edit;
        const char* clip;
    } refused[] = {
        {w->edit(2), "-5"},         // a sign
        {w->edit(2), "150"},        // above 100
        {w->edit(2), "1e2"},        // an exponent
        {w->edit(2), "1,5"},        // the other separator
        {w->edit(2), "0.1234567"},  // more decimals than typing takes
        {w->edit(76), "0.5"},       // below 1
        {w->edit(70), "12.5"},      // a whole number only
        {w->multiplierEdit(3), "-1.25"},
    };
    for (const auto& c : refused) {
        const QString before = c.edit->text();
        paste(c.edit, c.clip);
        EXPECT_EQ(c.edit->text(), before) << c.clip;
        EXPECT_FALSE(c.edit->refusalShown().isEmpty()) << c.clip;
    }
    paste(w->edit(7), "12.5");
    EXPECT_EQ(w->edit(7)->text(), "12.5");

    const QString file = QString::fromStdString(w.path("pasted.prj").string());
    ASSERT_TRUE(w->saveProject(file));
    Window fresh;
    ASSERT_TRUE(fresh->loadProject(file));
    EXPECT_EQ(boxes.texts(), QStringList{});
    EXPECT_EQ(fresh->edit(7)->text(), "12.5");
    EXPECT_EQ(fresh->edit(2)->text(), w->edit(2)->text());
}

// A project saved and opened in a new window gives the results of the
// window that saved it, bit for bit: a fresh window (whose parameters are
// the exact defaults behind rounded texts) and an edited one, of both
// species. The program writes with the system's decimal separator: ctest
// runs this test a second time under a locale with a decimal comma.
TEST(DigestionProjectRoundTrip, ReopensWithTheSameResults) {
    const bool comma = qEnvironmentVariableIsSet("KV_EXPECT_DECIMAL_COMMA");
    if (comma && kv::locale_decimal_separator_is_dot())
        GTEST_SKIP() << "the locale " << qgetenv("LC_ALL").toStdString()
                     << " cannot be set on this machine (the locales package makes it: tools/install_deps.sh "
                        "installs it and generates de_DE.UTF-8)";
    for (bool pig : {false, true})
        for (bool edited : {false, true}) {
            SCOPED_TRACE(std::string(pig ? "pig" : "chicken") + (edited ? " edited" : " fresh"));
            Window a;
            const QChar sep = a->decimalSeparator();
            ASSERT_EQ(sep, QChar(comma ? ',' : '.'));
            if (pig) a->pigButton()->click();
            if (edited) {
                auto type = [&](int tag, QString text) {
                    text.replace('.', sep);
                    retype(a->edit(tag), text.toLatin1().constData());
                };
                type(75, pig ? "40.5" : "5.5");
                type(76, "25");
                type(92, "35");
                a->applyButton(Panel::MRT)->click();
                type(89, pig ? "1500" : "130");
                type(91, pig ? "45" : "20");
                a->applyButton(Panel::Pattern)->click();
                rightClick(a->edit(89));  // four runs, the last with multiplier 1.2
                retype(a->multiplierEdit(4), QString("1%12").arg(sep).toLatin1().constData());
                a->multiplierApply()->click();
            }
            const auto file = a.path("round.prj");
            ASSERT_TRUE(a->saveProject(QString::fromStdString(file.string())));
            a->Digestibilityvalues1Click();

            Window b;
            ASSERT_TRUE(b->loadProject(QString::fromStdString(file.string())));
            b->Digestibilityvalues1Click();
            for (int n = 1; n <= kv::digestion::control_count; ++n) {
                if (kv::digestion::control_param(n).shown) {
                    EXPECT_EQ(b->edit(n)->text(), a->edit(n)->text()) << n;
                }
            }
            const int config = pig ? 2 : 1;
            EXPECT_TRUE(b->engine().PMA[config].same_bits(a->engine().PMA[config]));
            for (int k = 1; k <= 5; ++k)
                for (int r = 0; r < a->table(k)->topLevelItemCount(); ++r)
                    for (int c = 1; c <= 4; ++c)
                        EXPECT_EQ(cell(b.w.get(), k, r, c), cell(a.w.get(), k, r, c)) << k << " " << r << " " << c;
            const auto& sa = a->engine().series();
            const auto& sb = b->engine().series();
            EXPECT_EQ(std::memcmp(sa.data(kv::digestion::S(0)), sb.data(kv::digestion::S(0)), sa.bytes()), 0);
            EXPECT_EQ(b->isWindowModified(), false);
        }
}

// Only a project that opens again is written: an emptied edit or feed
// fractions above 100 % are refused when saving, with the reason, and no
// file is written; put right, the project saves and opens.
TEST(DigestionWindow, AProjectThatWouldNotOpenIsNotSaved) {
    Window w;
    const fs::path file = w.path("unopenable.prj");
    const QString name = QString::fromStdString(file.string());
    struct Case {
        int tag;
        const char* typed;
        const char* reason;
    } cases[] = {
        {7, "", "an empty text is not a number"},
        {56, "99", "100"},
    };
    for (const auto& c : cases) {
        const QString before = w->edit(c.tag)->text();
        retype(w->edit(c.tag), c.typed);
        MessageDlgScript boxes;
        EXPECT_FALSE(w->saveProject(name)) << c.tag;
        ASSERT_EQ(boxes.shown().size(), 1u) << c.tag;
        EXPECT_TRUE(boxes.texts()[0].startsWith("The project is not saved, as it could not be opened again: "))
            << boxes.texts()[0].toStdString();
        EXPECT_TRUE(boxes.texts()[0].contains(c.reason)) << boxes.texts()[0].toStdString();
        EXPECT_FALSE(fs::exists(file)) << c.tag;
        retype(w->edit(c.tag), before.toUtf8().constData());
    }
    MessageDlgScript boxes;
    ASSERT_TRUE(w->saveProject(name));
    Window fresh;
    EXPECT_TRUE(fresh->loadProject(name));
    EXPECT_EQ(boxes.texts(), QStringList{});
}

// Two windows tell their species and project apart in the title.
TEST(DigestionWindow, TitleNamesSpeciesAndProject) {
    Window a, b;
    b->pigButton()->click();
    EXPECT_TRUE(a->windowTitle().endsWith("Digestibility Module - Chicken - New project[*]"));
    EXPECT_TRUE(b->windowTitle().endsWith("Digestibility Module - Pig - New project[*]"));
    {
        MessageDlgScript boxes{QString("Cancel")};
        b->sampleProject(4);  // a sample over an unsaved project asks first
        EXPECT_EQ(boxes.shown().size(), 1u);
    }
    EXPECT_TRUE(b->windowTitle().endsWith("Digestibility Module - Pig - New project[*]"));
    {
        MessageDlgScript boxes{QString("Discard")};
        b->sampleProject(4);
    }
    EXPECT_TRUE(b->windowTitle().endsWith(" - Chicken - Mean retention time (chicken) example #2[*]"));
}

// A project changed since it was last saved, loaded or started is marked in
// the title, and each command that would replace it asks first: Cancel keeps
// it, Discard drops it, Save writes it (to its own file, or to one chosen)
// before the command goes on; a save that fails or is cancelled stops it.
TEST(DigestionWindow, UnsavedProjectIsAskedAboutBeforeItIsReplaced) {
    Window w;
    QStringList chosen;
    QString answer;
    w->setFileChooser([&](const QString& title, const QString&, bool) {
        chosen << title;
        return answer;
    });
    w->setDialogRunner([](QDialog&) { return int(QDialog::Accepted); });  // an empty description confirmed
    auto change = [&](int tag, const char* text) {
        w->edit(tag)->selectAll();
        QTest::keyClicks(w->edit(tag), text);
        w->applyButton(kv::digestion::control_param(tag).panel)->click();
    };
    change(75, "5");
    EXPECT_TRUE(w->isWindowModified());

    const std::pair<QString, std::function<void()>> commands[] = {
        {"starting a new project", [&] { w->Newproject1Click(); }},
        {"opening another project", [&] { w->Openproject1Click(); }},
        {"opening the sample project", [&] { w->sampleProject(1); }},
        {"closing the window", [&] { EXPECT_FALSE(w->close()); }},
    };
    for (const auto& [before, command] : commands) {
        MessageDlgScript boxes{QString("Cancel")};
        const long runs = w.runs();
        command();
        ASSERT_EQ(boxes.shown().size(), 1u) << before.toStdString();
        EXPECT_TRUE(boxes.texts()[0].contains("Save them before " + before + "?")) << boxes.texts()[0].toStdString();
        EXPECT_EQ(boxes.shown()[0].captions, (QStringList{"Save", "Discard", "Cancel"}));
        EXPECT_EQ(w->edit(75)->text(), "5");
        EXPECT_TRUE(w->isWindowModified());
        EXPECT_EQ(w.runs(), runs);
    }
    EXPECT_TRUE(chosen.isEmpty());

    {  // Discard
        MessageDlgScript boxes{QString("Discard")};
        w->Newproject1Click();
        EXPECT_EQ(w->edit(75)->text(), "4.48");
        EXPECT_FALSE(w->isWindowModified());
    }
    {  // Nothing changed: no question.
        MessageDlgScript boxes;
        w->Newproject1Click();
        EXPECT_TRUE(boxes.shown().empty());
    }

    // Save a project that has no file yet: the file is chosen first; a save
    // that cannot be written stops the command.
    change(75, "5");
    answer = QString::fromStdString(w.path("missing/a.prj").string());
    {
        MessageDlgScript boxes{QString("Save")};
        w->sampleProject(1);
        ASSERT_EQ(boxes.shown().size(), 2u);  // the question, then the failed save
        // The failed save names the file and says that an earlier one is as it was.
        EXPECT_EQ(boxes.shown()[1].title, "Error saving a file");
        EXPECT_TRUE(boxes.texts()[1].contains("a.prj")) << boxes.texts()[1].toStdString();
        EXPECT_TRUE(boxes.texts()[1].contains("is unchanged")) << boxes.texts()[1].toStdString();
        EXPECT_EQ(w->edit(75)->text(), "5");
        EXPECT_TRUE(w->isWindowModified());
    }
    answer = QString::fromStdString(w.path("a.prj").string());
    {
        MessageDlgScript boxes{QString("Save")};
        w->sampleProject(1);
    }
    EXPECT_EQ(kv::digestion::loadProject(w.path("a.prj")).texts[75], "5");
    EXPECT_FALSE(w->isWindowModified());  // an untouched sample
    EXPECT_TRUE(w->windowTitle().endsWith(" - Hydrolysis rate (chicken) example[*]"));

    // A loaded project is saved to its own file, without asking for one.
    ASSERT_TRUE(w->loadProject(answer));
    EXPECT_FALSE(w->isWindowModified());
    change(92, "40");
    EXPECT_TRUE(w->isWindowModified());
    chosen.clear();
    TDigest* window = w.w.release();  // closing deletes it
    QPointer<TDigest> alive(window);
    {
        MessageDlgScript boxes{QString("Save")};
        EXPECT_TRUE(window->close());
    }
    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_EQ(kv::digestion::loadProject(w.path("a.prj")).texts[92], "40");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

// "Save project as" asks for a description while the project has none:
// Escape there cancels the save (no file dialog, nothing written). The file
// dialogs open in the current project's folder, or the working folder
// while the project has no file.
TEST(DigestionWindow, SaveAsAsksForADescriptionAndEscapeCancelsIt) {
    Window w;
    QStringList asked;
    QString answer;
    w->setFileChooser([&](const QString& title, const QString&, bool) {
        asked << title;
        return answer;
    });
    bool escape = true;
    w->setDialogRunner([&](QDialog& d) {
        auto* e = qobject_cast<TDigDescrF*>(&d);
        if (!e) return 0;
        if (escape) {
            QTest::keyClick(&d, Qt::Key_Escape);
        } else {
            e->memo()->setPlainText("a study");
            e->Action1Execute();
        }
        return d.result();
    });
    EXPECT_EQ(w->dialogFolder(), w.dir.path());
    answer = QString::fromStdString(w.path("a.prj").string());
    w->Saveprojectas1Click();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(fs::exists(w.path("a.prj")));
    EXPECT_TRUE(w->windowTitle().endsWith(" - New project[*]"));

    escape = false;
    fs::create_directory(w.path("studies"));
    answer = QString::fromStdString(w.path("studies/b.prj").string());
    w->Saveprojectas1Click();
    EXPECT_EQ(asked, QStringList{"Save project as"});
    EXPECT_EQ(kv::digestion::loadProject(w.path("studies/b.prj")).description, "a study");
    EXPECT_EQ(fs::path(w->dialogFolder().toStdString()), w.path("studies"));
    // Opened from another folder, the project's folder is the dialogs' too.
    fs::create_directory(w.path("other"));
    fs::copy_file(w.path("studies/b.prj"), w.path("other/c.prj"));
    ASSERT_TRUE(w->loadProject(QString::fromStdString(w.path("other/c.prj").string())));
    EXPECT_EQ(fs::path(w->dialogFolder().toStdString()), w.path("other"));
}

// Restoring the defaults, all at once or one panel, gives the parameters
// and the tables of a freshly opened window, not those of the default texts
// read back (rounded feed fractions, a residual recomputed from them).
TEST(DigestionWindow, RestoringTheDefaultsGivesAFreshWindow) {
    Window w;
    w->Digestibilityvalues1Click();
    rightClick(w->edit(75));
    auto cells = [&] {
        QStringList all;
        for (int k = 1; k <= 5; ++k)
            for (int r = 0; r < w->table(k)->topLevelItemCount(); ++r)
                for (int c = 1; c <= 4; ++c) all << cell(w.w.get(), k, r, c);
        return all;
    };
    const QStringList fresh = cells();
    const kv::digestion::param_species opened = w->engine().PMA[1];
    {
        MessageDlgScript boxes{QString("Discard")};  // the mark made the project a changed one
        w->sampleProject(1);                          // other values applied
    }
    rightClick(w->edit(2));
    rightClick(w->edit(3));
    rightClick(w->edit(4));
    rightClick(w->edit(75));
    w->Restorethedefaultvaluesofallcontrolparameters1Click();
    EXPECT_TRUE(w->engine().PMA[1].same_bits(opened));
    EXPECT_FALSE(w->marked(75));  // Restore clears the marks too
    rightClick(w->edit(75));
    EXPECT_EQ(cells(), fresh);
    w->edit(56)->setText("1.0000");
    w->applyButton(Panel::Feed)->click();
    EXPECT_FALSE(w->engine().PMA[1].same_bits(opened));
    w->ResetClick(Panel::Feed);
    EXPECT_TRUE(w->engine().PMA[1].same_bits(opened));
    EXPECT_EQ(w->edit(56)->text(), "0.5930");
    EXPECT_EQ(cells(), fresh);
}

// After a sample project with a changed multiplier, another chart variable
// and continuous control on, Restore leaves the window as a newly opened one
// has it, control by control and in its model, and makes its one run.
TEST(DigestionWindow, RestoreAfterASampleIsAFreshWindow) {
    Window fresh, w;
    fresh->Digestibilityvalues1Click();
    MessageDlgScript boxes;
    w->sampleProject(1);
    retype(w->multiplierEdit(4), "1.2");
    w->multiplierApply()->click();
    w->setDialogRunner([](QDialog& d) {
        auto& p = dynamic_cast<TDigOutputVarF&>(d);
        p.select(69);
        p.Action1Execute();
        return p.result();
    });
    w->chooseOutputVariable(2);
    w->continuousBox()->setChecked(true);
    w->slider()->setPosition(w->slider()->Max() / 2);
    ASSERT_TRUE(w->continuousMode());
    const long runs = w.runs();
    w->Restorethedefaultvaluesofallcontrolparameters1Click();
    EXPECT_EQ(w.runs(), runs + 1);  // one run: nothing is marked
    w->Digestibilityvalues1Click();
    EXPECT_TRUE(boxes.shown().empty());

    for (int n = 1; n <= kv::digestion::control_count; ++n) {
        if (!kv::digestion::control_param(n).shown) continue;
        EXPECT_EQ(w->edit(n)->text(), fresh->edit(n)->text()) << n;
        EXPECT_FALSE(w->marked(n)) << n;
        EXPECT_FALSE(green(w->edit(n))) << n;
    }
    for (Panel p : kv::digestion::panel_file_order)
        EXPECT_EQ(w->applyButton(p)->isEnabled(), fresh->applyButton(p)->isEnabled());
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(w->multiplierEdit(k)->text(), fresh->multiplierEdit(k)->text()) << k;
        EXPECT_EQ(w->outVar(k), fresh->outVar(k)) << k;
        EXPECT_EQ(w->chartCaption(k), fresh->chartCaption(k)) << k;
        for (int s = 1; s <= 5; ++s) EXPECT_EQ(w->chart(k)->isActive(w->series(k, s)), fresh->chart(k)->isActive(fresh->series(k, s)));
    }
    EXPECT_FALSE(w->continuousMode());
    EXPECT_EQ(w->slider()->isEnabled(), fresh->slider()->isEnabled());
    EXPECT_EQ(w->slider()->Position(), fresh->slider()->Position());
    EXPECT_EQ(w->sliderText()->text(), fresh->sliderText()->text());
    EXPECT_EQ(w->hydrRateMult(), fresh->hydrRateMult());
    EXPECT_EQ(w->multiplierApply()->isEnabled(), fresh->multiplierApply()->isEnabled());
    for (int config : {1, 2}) EXPECT_TRUE(w->engine().PMA[config].same_bits(fresh->engine().PMA[config])) << config;
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(headers(w.w.get(), k), headers(fresh.w.get(), k));
        for (int r = 0; r < fresh->table(k)->topLevelItemCount(); ++r)
            for (int c = 1; c <= 4; ++c) EXPECT_EQ(cell(w.w.get(), k, r, c), cell(fresh.w.get(), k, r, c)) << k << r << c;
        EXPECT_EQ(w->barChart(k)->isVisible(), fresh->barChart(k)->isVisible());
    }
    const auto& a = w->engine().series();
    EXPECT_EQ(std::memcmp(a.data(kv::digestion::S(0)), fresh->engine().series().data(kv::digestion::S(0)), a.bytes()), 0);
    // What Restore keeps: the species, the description and the sample's name.
    EXPECT_EQ(w->descrLines(), 4);
    EXPECT_TRUE(w->windowTitle().contains(" - Chicken - Hydrolysis rate (chicken) example"));
}

// A hand-edited project goes in as typing would take it: the dependent
// retention share is recomputed from the others, not taken from the file.
TEST(DigestionWindow, LoadedProjectDerivesTheRetentionShares) {
    Window w;
    w->sampleProject(3);
    const auto file = w.path("mrt.prj");
    const QString name = QString::fromStdString(file.string());
    ASSERT_TRUE(w->saveProject(name));
    auto lines = split_lines(read_file(file));
    ASSERT_EQ(lines[9], "80");         // the large-intestine share's Tag ...
    lines[10] = "10.00";                // ... and its text
    lines[373 + 76 - 1] = "1";          // the stomach share marked
    write_file_atomic(file, join_lines_crlf(lines));
    ASSERT_TRUE(w->loadProject(name));
    EXPECT_EQ(w->edit(80)->text(), "25.00");
    EXPECT_EQ(w->engine().PMA[1].MRTLIC, 25);
    EXPECT_TRUE(w->marked(76));

    // A project the panels could not apply is refused whole: the window keeps what it had.
    lines = split_lines(read_file(file));
    const int residual_text = 4 + 1 + 7 * 4 + 2 + 21 * 4 + 2 + 13 * 4 + 1 + 3;  // after three panel blocks
    ASSERT_EQ(lines[static_cast<std::size_t>(residual_text - 3)], "EditFeedRes");
    lines[static_cast<std::size_t>(residual_text + 3)] = "-0.2952";  // the next edit's text: 68
    write_file_atomic(w.path("signed.prj"), join_lines_crlf(lines));
    const auto PMA = w->engine().PMA[1];
    const QString title = w->windowTitle();
    const QString text68 = w->edit(68)->text();
    MessageDlgScript boxes;
    EXPECT_FALSE(w->loadProject(QString::fromStdString(w.path("signed.prj").string())));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.texts()[0].contains("Line " + QString::number(residual_text + 4))) << boxes.texts()[0].toStdString();
    EXPECT_TRUE(w->engine().PMA[1].same_bits(PMA));
    EXPECT_EQ(w->windowTitle(), title);
    EXPECT_EQ(w->edit(68)->text(), text68);
}

TEST(DigestionWindow, TimeSeriesSave) {
    Window w;
    const QString file = QString::fromStdString(w.path("out.csv").string());
    int dialogs = 0;
    w->setFileChooser([&](const QString& title, const QString&, bool save) {
        EXPECT_EQ(title, "Save output variables");
        EXPECT_TRUE(save);
        ++dialogs;
        return file;
    });
    w->Saveoutputvariables1Click();
    const auto lines = split_lines(read_file(w.path("out.csv")));
    EXPECT_EQ(lines.size(), 14402u);
    EXPECT_EQ(std::count(lines[1].begin(), lines[1].end(), ';'), 311);  // the chicken's columns
    // After a failed run nothing is written, and that is said before the
    // dialog asks for a name.
    fs::remove(w.path("out.csv"));
    w->engine().PMA[1].MRT = 0;
    {
        MessageDlgScript boxes;
        w->multiplierApply()->click();
        dialogs = 0;
        w->Saveoutputvariables1Click();
        ASSERT_EQ(boxes.shown().size(), 2u);
        EXPECT_TRUE(boxes.texts()[1].startsWith("The last simulation could not be computed")) << boxes.texts()[1].toStdString();
        EXPECT_EQ(dialogs, 0);
    }
    EXPECT_FALSE(fs::exists(w.path("out.csv")));
}

// The title a chart draws is the whole fitted title at any window width:
// the chart never cuts it further ("...") and it ends with its unit.
TEST(DigestionWindow, ChartTitlesKeepTheirUnitAtEveryWidth) {
    Window w;
    w->show();
    for (int width = 1000; width <= 1400; width += 3) {
        w->resize(width, 760);
        QApplication::processEvents();
        for (int k = 1; k <= 4; ++k) {
            QString drawn;
            for (QGraphicsItem* it : w->chart(k)->chart()->childItems())
                if (auto* t = dynamic_cast<QGraphicsTextItem*>(it);
                    t && t->isVisible() && t->toPlainText().startsWith(w->chartCaption(k).left(10)))
                    drawn = t->toPlainText();
            ASSERT_FALSE(drawn.isEmpty()) << k;
            EXPECT_FALSE(drawn.contains("...")) << width << " " << drawn.toStdString();
            EXPECT_TRUE(drawn.endsWith("(g)")) << width << " " << drawn.toStdString();
        }
    }
}

TEST(DigestionWindow, Screenshots) {
    Window w;
    w->resize(1360, 860);
    w->show();
    w->Digestibilityvalues1Click();
    w->sampleProject(1);
    QApplication::processEvents();
    EXPECT_TRUE(w->grab().save("/tmp/kv_digestion_tables.png"));
    w->Plots1Click();
    QApplication::processEvents();
    EXPECT_TRUE(w->grab().save("/tmp/kv_digestion_charts.png"));
    // A laptop screen: 1366 x 768 less a task bar.
    w->resize(1366, 728);
    QApplication::processEvents();
    EXPECT_TRUE(w->grab().save("/tmp/kv_digestion_charts_laptop.png"));
    // No legend covers a curve.
    for (int k = 1; k <= 4; ++k) {
        ui::Chart* c = w->chart(k);
        c->rescale();
        QApplication::processEvents();
        const QRectF box = c->legendRect();
        for (int s = 1; s <= 4; ++s)
            for (const QPointF& p : w->series(k, s)->points())
                EXPECT_FALSE(box.contains(c->chart()->mapToPosition(p, w->series(k, s)))) << k << " " << s;
    }
    w->selector()->setCurrentIndex(5);
    retype(w->edit(57), "90");
    w->Digestibilityvalues1Click();
    QApplication::processEvents();
    EXPECT_TRUE(w->grab().save("/tmp/kv_digestion_tables_laptop.png"));
    // Continuous mode, with a variable whose title needs shortening.
    w->setDialogRunner([](QDialog& d) {
        auto& p = dynamic_cast<TDigOutputVarF&>(d);
        p.select(69);
        p.Action1Execute();
        return p.result();
    });
    w->Plots1Click();
    w->continuousBox()->setChecked(true);
    w->slider()->setPosition(w->slider()->Max() / 3);
    w->chooseOutputVariable(4);
    QApplication::processEvents();
    EXPECT_TRUE(w->grab().save("/tmp/kv_digestion_continuous_laptop.png"));
    EXPECT_TRUE(w->chart(4)->title().endsWith("(g)"));
    TDigDiagF diagram(nullptr);
    EXPECT_EQ(diagram.image()->pixmap().size(), QSize(781, 648));
    EXPECT_TRUE(diagram.grab().save("/tmp/kv_digestion_diagram.png"));
}

}  // namespace
}  // namespace kv::gui
