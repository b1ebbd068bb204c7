// The perturbation window driven as a user would: a pig chosen from the
// list, the tabs walked with the "next" buttons, rows of its lists selected.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "app/data_sets.h"
#include "app/resources.h"
#include "app/text_file.h"
#include "core/app/temp_folder.h"
#include "perturbation/perturb_window.h"
#include "perturbation/pig_record.h"
#include "ui/message_dlg.h"

namespace kv::gui::perturbation {
namespace {

namespace fs = std::filesystem;

// A pig with missing days and two perturbations.
const QString kTypicalPig = "52391";
// A pig with two perturbations, the second the longer.
const QString kTwoPerturbations = "52118";

struct Window {
    kv::test::TempFolder tmp;
    Store store;
    MessageDlgScript boxes;
    std::unique_ptr<TPerturb> w;

    explicit Window(const std::string& dataSet = "sample_data_set_2") {
        if (kv::is_builtin_data_set(dataSet)) kv::choose_builtin_data_set(store, dataSet);
        else kv::open_user_data_file(store, kv::Species::pig, tmp.path() / dataSet);
        open();
    }
    Window(const std::string& fileName, const std::string& content) {
        std::ofstream(tmp.path() / fileName, std::ios::binary) << content;
        kv::open_user_data_file(store, kv::Species::pig, tmp.path() / fileName);
        open();
    }
    void open() {
        w = std::make_unique<TPerturb>(nullptr, store, tmp.path(), OpenerSet{});
        w->activateOnce();
    }
    TPerturb* operator->() { return w.get(); }

    void choose(const QString& id) {
        for (int r = 0; r < w->ListViewID->topLevelItemCount(); ++r)
            if (w->ListViewID->topLevelItem(r)->text(1) == id) {
                w->ListViewID->setCurrentItem(w->ListViewID->topLevelItem(r));
                return;
            }
        ADD_FAILURE() << "no pig " << id.toStdString();
    }
    // Walks from "Data" to "Response" with the "next" buttons.
    void walk() {
        for (QPushButton* b : {w->Button5, w->Button4, w->Button2, w->Button1, w->Button3}) b->click();
    }
    std::vector<QWidget*> shownTabs() {
        std::vector<QWidget*> out;
        for (QWidget* t : {w->TabSheetData, w->TabSheetMissing, w->TabSheetTTCFiltration, w->TabSheetFinalTTC,
                           w->TabSheetPerturbations, w->TabSheetResponse})
            if (w->tabShown(t)) out.push_back(t);
        return out;
    }
};

qsizetype count(QXYSeries* s) { return s->points().size(); }

// A data file of a few pigs: one cut from the built-in set and one for each
// case that cannot be analysed.
std::string fixtureFile() {
    std::ostringstream f;
    const auto lines = kv::split_lines(kv::resources::get("sample_data_set_2"));
    f << lines[0] << "\n";
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (lines[i].rfind("52391;", 0) == 0) f << lines[i] << "\n";
    for (int a = 60; a <= 90; ++a) f << "dup;" << (a == 75 ? 74 : a) << ";1.5;NA;\n";
    for (int a = 60; a <= 74; ++a) f << "few;" << a << ";1.5;NA;\n";
    for (int a = 60; a <= 90; ++a) f << "bad;" << a << ";1.5;NA;\n";
    return f.str();
}

}  // namespace

TEST(PerturbWindow, OpensWithThePigListAndNothingElse) {
    Window w;
    EXPECT_TRUE(w->windowTitle().endsWith(" - Perturbation Module - data file: sample_data_set_2"));
    EXPECT_TRUE(w->windowTitle().startsWith(Form1_Version()));
    ASSERT_EQ(w->ListViewID->topLevelItemCount(), w.store.ID_List.count());
    const QStringList first = QString::fromStdString(w.store.ID_List[0]).split(';');
    QTreeWidgetItem* row = w->ListViewID->topLevelItem(0);
    EXPECT_EQ(row->text(0), "1");
    for (int c = 0; c < 4; ++c) EXPECT_EQ(row->text(c + 1), first[c]);
    EXPECT_EQ(row->textAlignment(2), Qt::AlignCenter);
    EXPECT_TRUE(w->PageControl1->isHidden());
    EXPECT_TRUE(w->ListViewData->isHidden());
    for (ui::Chart* c : {w->Chart1, w->Chart2, w->Chart3})
        for (QAbstractSeries* s : c->allSeries()) EXPECT_FALSE(c->isActive(s));
    EXPECT_FALSE(w->Chart2->isHidden());
    EXPECT_TRUE(w->Chart3->isHidden());
    EXPECT_EQ(w->Chart1->bottomAxisTitle(), "Age (day)");
    // A data set chosen later does not change the window's list.
    kv::choose_builtin_data_set(w.store, "sample_data_set_1");
    EXPECT_EQ(w->pert_ID_list().size(), w->ListViewID->topLevelItemCount());
    EXPECT_EQ(w->Animal_fname(), "sample_data_set_2");
}

TEST(PerturbWindow, ChoosingAPigShowsItsRecord) {
    Window w;
    w.choose(kTypicalPig);
    EXPECT_FALSE(w->PageControl1->isHidden());
    EXPECT_EQ(w.shownTabs(), (std::vector<QWidget*>{w->TabSheetData, w->TabSheetMissing}));
    EXPECT_EQ(w->PageControl1->currentWidget(), w->TabSheetData);
    const auto& a = w->analysis();
    EXPECT_EQ(w->LabelDataRecNum->text(), QString::number(a.num_odfi));
    EXPECT_EQ(w->LabelMissingRecNum->text(), "3");
    // One red DFI and one red CFI point per record.
    EXPECT_EQ(count(w->DfiSeries1), a.num_odfi);
    EXPECT_EQ(count(w->CfiSeries1), a.num_odfi);
    EXPECT_EQ(w->DfiSeries1->color(), QColor(Qt::red));
    EXPECT_EQ(w->Chart1->legendTextColour(w->DfiSeries1), QColor(Qt::red));
    EXPECT_EQ(w->Chart1->title(), "Daily feed intake (kg/day)");
    EXPECT_EQ(w->ListViewData->topLevelItemCount(), a.num_odfi);
    EXPECT_EQ(w->ListViewData->topLevelItem(0)->text(1), kTypicalPig);
    EXPECT_TRUE(w.boxes.shown().empty());
}

// Two pigs whose identifiers differ only by an invisible character are
// named apart in the list, as the notice of the data set names them, and
// each row reads its own pig.
TEST(PerturbWindow, PigsThatLookAlikeAreNamedApartAndEachRowReadsItsOwnPig) {
    const std::string alike = "Pen\xC2\xA0" "3";
    std::string first, second;
    for (const std::string& line : kv::split_lines(kv::resources::get("sample_data_set_2"))) {
        if (line.rfind("52391;", 0) == 0) first += "Pen 3" + line.substr(5) + "\n";
        if (line.rfind("52118;", 0) == 0) second += alike + line.substr(5) + "\n";
    }
    Window w("pens.csv", "ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT\n" + first + second);
    ASSERT_EQ(w->ListViewID->topLevelItemCount(), 2);
    EXPECT_EQ(w->ListViewID->topLevelItem(0)->text(1), "Pen 3");
    EXPECT_EQ(w->ListViewID->topLevelItem(1)->text(1), "Pen<U+00A0>3");
    w->ListViewID->setCurrentItem(w->ListViewID->topLevelItem(1));
    EXPECT_EQ(w->analysis().selectedID, alike);
    const auto own = kv::perturbation::read_pig_record(kv::resources::get("sample_data_set_2"), "52118");
    ASSERT_TRUE(own.record);
    EXPECT_EQ(w->analysis().num_odfi, own.record->num_odfi);
    EXPECT_EQ(w->ListViewData->topLevelItem(0)->text(1), "Pen<U+00A0>3");
}

// A pig row that loses its selection leaves the tabs of that pig shown,
// up to "Missing"; nothing runs.
// Another data set chosen in the main window while the window is open: it
// keeps listing and reading the pigs of the data set its title names.
TEST(PerturbWindow, KeepsItsDataSetWhenTheMainWindowChoosesAnother) {
    Window w;
    const int pigs = w->ListViewID->topLevelItemCount();
    kv::choose_builtin_data_set(w.store, "sample_data_set_1");
    EXPECT_TRUE(w->windowTitle().endsWith("- data file: sample_data_set_2"));
    EXPECT_EQ(w->ListViewID->topLevelItemCount(), pigs);
    w.choose(kTypicalPig);
    EXPECT_EQ(w->analysis().selectedID, kTypicalPig.toStdString());
    EXPECT_GT(w->analysis().num_odfi, 0);
    EXPECT_TRUE(w.boxes.texts().isEmpty()) << w.boxes.texts().join("|").toStdString();
}

TEST(PerturbWindow, APigRowLosingItsSelectionKeepsThePageControl) {
    Window w;
    w.choose(kTypicalPig);
    w.walk();
    const auto runs = w->analysis().runs();
    w->ListViewID->clearSelection();
    EXPECT_FALSE(w->PageControl1->isHidden());
    EXPECT_EQ(w.shownTabs(), (std::vector<QWidget*>{w->TabSheetData, w->TabSheetMissing}));
    EXPECT_EQ(w->analysis().runs().missing, runs.missing);
    EXPECT_EQ(w->analysis().runs().read, runs.read);
    EXPECT_TRUE(w.boxes.shown().empty());
}

// The tabs keep one height, so the charts below them stay in place while the
// user walks from tab to tab.
TEST(PerturbWindow, TheChartsKeepTheirPlaceFromTabToTab) {
    Window w;
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.w.get()));
    w.choose(kTypicalPig);
    QCoreApplication::processEvents();
    auto top = [&] { return w->Chart1->mapTo(w.w.get(), QPoint()).y(); };
    const int dataTop = top(), dataHeight = w->Chart1->height();
    for (QPushButton* b : {w->Button5, w->Button4, w->Button2, w->Button1, w->Button3}) {
        b->click();
        QCoreApplication::processEvents();
        const std::string tab = w->PageControl1->tabText(w->PageControl1->currentIndex()).toStdString();
        EXPECT_EQ(top(), dataTop) << tab;
        EXPECT_EQ(w->Chart1->height(), dataHeight) << tab;
    }
}

TEST(PerturbWindow, TheNextButtonsWalkTheTabsRunningEachStepOnce) {
    Window w;
    w.choose(kTypicalPig);
    const auto& a = w->analysis();
    using Tabs = std::vector<QWidget*>;
    w->Button5->click();
    EXPECT_EQ(w->PageControl1->currentWidget(), w->TabSheetMissing);
    EXPECT_EQ(w.shownTabs(), (Tabs{w->TabSheetData, w->TabSheetMissing, w->TabSheetTTCFiltration}));
    EXPECT_EQ(w->LabelEstRecNum->text(), "3");
    EXPECT_EQ(w->LabelSizeDataSet->text(), QString::number(a.num_dfiMDS));
    EXPECT_EQ(w->LabelSizeDataSet2->text(), QString::number(a.num_dfiMDS - 1));
    w->Button4->click();
    EXPECT_EQ(w->PageControl1->currentWidget(), w->TabSheetTTCFiltration);
    EXPECT_EQ(w.shownTabs().size(), 4u);
    EXPECT_EQ(w->LabelTTCType->text(), QString::fromStdString(a.FuncType));
    w->Button2->click();
    EXPECT_EQ(w.shownTabs().size(), 5u);
    w->Button1->click();
    EXPECT_EQ(w.shownTabs().size(), 6u);
    w->Button3->click();
    EXPECT_EQ(w->PageControl1->currentWidget(), w->TabSheetResponse);
    const auto& runs = a.runs();
    for (int n : {runs.read, runs.missing, runs.ttc_type, runs.ttc, runs.final_type, runs.final_ttc, runs.perturbations,
                  runs.respons, runs.response})
        EXPECT_EQ(n, 1);
    EXPECT_TRUE(w.boxes.shown().empty());

    // Choosing another pig makes "Data" active by code: no step runs, and
    // every tab after "Missing" goes.
    w.choose(kTwoPerturbations);
    EXPECT_EQ(runs.read, 2);
    EXPECT_EQ(runs.missing, 1);
    EXPECT_EQ(runs.response, 1);
    EXPECT_EQ(w.shownTabs(), (Tabs{w->TabSheetData, w->TabSheetMissing}));

    // A tab picked by the user runs its step: "Missing" twice fills twice,
    // the second time finding no gap; "Data" then shows the filled series.
    w->PageControl1->setCurrentWidget(w->TabSheetMissing);
    w->PageControl1->setCurrentWidget(w->TabSheetData);
    w->PageControl1->setCurrentWidget(w->TabSheetMissing);
    EXPECT_EQ(runs.missing, 3);
    w->PageControl1->setCurrentWidget(w->TabSheetData);
    EXPECT_EQ(w->LabelDataRecNum->text(), QString::number(a.num_dfiMDS));
    EXPECT_EQ(count(w->DfiSeries1), a.num_dfiMDS);
}

TEST(PerturbWindow, EachStepDrawsItsSeries) {
    Window w;
    w.choose(kTypicalPig);
    const auto& a = w->analysis();
    w->Button5->click();  // Missing: the series without its last day, in red
    EXPECT_EQ(count(w->DfiSeries1), a.num_dfiM);
    EXPECT_EQ(count(w->CfiSeries1), a.num_dfiM);
    EXPECT_FALSE(w->Chart1->isActive(w->DfiSeries3));

    w->Button4->click();  // TTC filtration: the last step
    const auto& last = a.filtration1.steps.back();
    EXPECT_EQ(w->ListViewSteps->topLevelItemCount(), static_cast<int>(a.filtration1.steps.size()));
    EXPECT_EQ(w->ListViewSteps->topLevelItem(0)->text(0), "1");
    EXPECT_EQ(count(w->DfiSeries1), a.num_dfi);
    EXPECT_EQ(count(w->DFISeries4), last.remaining);
    EXPECT_EQ(count(w->CFISeries4), last.remaining);
    EXPECT_EQ(count(w->DfiSeries3), a.num_dfi);
    EXPECT_EQ(count(w->CfiSeries3), a.num_dfi);
    EXPECT_EQ(w->Chart1->legendText(w->DFISeries4), "DFI - remaining");
    EXPECT_EQ(w->Chart2->legendText(w->CFISeries4), "CFI - remaining");
    EXPECT_TRUE(w->Chart1->legendEntryShown(w->DFISeries4));
    EXPECT_EQ(w->DFISeries4->color(), QColor(Qt::black));

    w->Button2->click();  // Final TTC
    EXPECT_EQ(w->LabelFinalTTCType->text(), QString::fromStdString(a.FinalFuncType));
    EXPECT_EQ(count(w->DFISeries4), a.filtration2.steps.back().remaining);

    w->Button1->click();  // Perturbations: the deviation curve
    EXPECT_EQ(w->Chart1->title(), "Difference between CFI and TTC (%)");
    EXPECT_EQ(count(w->DfiSeries2), a.spli);
    EXPECT_EQ(count(w->DfiSeries3), a.spli);
    EXPECT_FALSE(w->Chart1->isActive(w->DfiSeries1));
    EXPECT_FALSE(w->Chart1->legendEntryShown(w->DfiSeries3));
    EXPECT_EQ(count(w->CfiSeries3), a.num_dfi);
    EXPECT_TRUE(w->Chart2->legendEntryShown(w->CfiSeries1));
    ASSERT_EQ(w->ListViewPerturb->topLevelItemCount(), a.param_2_pert_size);
    const auto rows = a.perturbationRows();
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(w->ListViewPerturb->topLevelItem(0)->text(c), QString::fromStdString(rows[0][static_cast<std::size_t>(c)]));

    w->Button3->click();  // Response: the longest perturbation
    const int k = a.responseK;
    ASSERT_GT(k, 0);
    EXPECT_EQ(w->ListViewResponse->currentItem(), w->ListViewResponse->topLevelItem(k - 1));
    EXPECT_EQ(count(w->CfiSeries2), a.num_dfiM);
    EXPECT_EQ(count(w->DFISeries5), a.num_dfiM - 1);  // one point fewer than "CFI sim"
    EXPECT_EQ(count(w->LineSeries1), a.num_dfiM);
    EXPECT_EQ(count(w->LineSeries2), a.num_dfiM);
    EXPECT_TRUE(w->Chart1->legendEntryShown(w->DFISeries5));
    EXPECT_EQ(w->Chart1->title(), "Daily feed intake (kg/day)");
    EXPECT_EQ(w->ListViewResponse->topLevelItem(k - 1)->text(6),
              QString::fromStdString(a.responseCells(k)[0]));
    EXPECT_FALSE(w->ListViewResponse->topLevelItem(k - 1)->text(9).isEmpty());
    EXPECT_TRUE(w->Chart3->isHidden());
}

TEST(PerturbWindow, AStepRowDrawsThatStep) {
    Window w;
    w.choose(kTypicalPig);
    w->Button5->click();
    w->Button4->click();
    const auto& a = w->analysis();
    ASSERT_GE(a.filtration1.steps.size(), 2u);
    const int before = a.runs().ttc;
    w->ListViewSteps->setCurrentItem(w->ListViewSteps->topLevelItem(0));
    EXPECT_EQ(w->selectedStepI(), 1);
    QCoreApplication::processEvents();  // the rerun waits for the event loop
    EXPECT_EQ(a.runs().ttc, before + 1);
    EXPECT_EQ(count(w->DFISeries4), a.filtration1.steps[0].remaining);
    EXPECT_EQ(w->ListViewSteps->topLevelItemCount(), static_cast<int>(a.filtration1.steps.size()));
    // The refilled list highlights the step drawn, and runs nothing more.
    EXPECT_EQ(w->ListViewSteps->selectedItems(), QList<QTreeWidgetItem*>{w->ListViewSteps->topLevelItem(0)});
    EXPECT_EQ(w->ListViewSteps->currentItem(), w->ListViewSteps->topLevelItem(0));
    QCoreApplication::processEvents();
    EXPECT_EQ(a.runs().ttc, before + 1);
    // Entering the tab again draws the last step.
    w->PageControl1->setCurrentWidget(w->TabSheetMissing);
    w->PageControl1->setCurrentWidget(w->TabSheetTTCFiltration);
    EXPECT_EQ(w->selectedStepI(), 0);
    EXPECT_EQ(count(w->DFISeries4), a.filtration1.steps.back().remaining);
}

TEST(PerturbWindow, APerturbationRowMarksItsDaysAndSamplesInBlack) {
    Window w;
    w.choose(kTwoPerturbations);
    for (QPushButton* b : {w->Button5, w->Button4, w->Button2, w->Button1}) b->click();
    const auto& a = w->analysis();
    ASSERT_GE(a.param_2_pert_size, 2);
    w->ListViewPerturb->setCurrentItem(w->ListViewPerturb->topLevelItem(1));
    EXPECT_EQ(w->selectedStep(), "P2");
    const auto& p = a.param_2_pert[1];
    qsizetype days = 0;
    for (int i = 1; i <= a.num_dfiM; ++i)
        days += (a.AgeM[i] >= std::trunc(p.start.age) && a.AgeM[i] <= std::trunc(p.end.age)) ? 1 : 0;
    EXPECT_EQ(count(w->CFISeries4), days);
    EXPECT_EQ(w->Chart2->legendText(w->CFISeries4), "CFI - perturbation");
    EXPECT_TRUE(w->Chart2->legendEntryShown(w->CFISeries4));
    EXPECT_EQ(count(w->DFISeries4), static_cast<int>(p.end.index) - static_cast<int>(p.start.index) + 1);
    EXPECT_EQ(w->DFISeries4->color(), QColor(Qt::black));
    EXPECT_EQ(w->CFISeries4->color(), QColor(Qt::black));
}

TEST(PerturbWindow, SimulationAndModelChartsSwap) {
    Window w;
    w.choose(kTypicalPig);
    w.walk();
    w->Button6->click();
    EXPECT_TRUE(w->Chart2->isHidden());
    EXPECT_FALSE(w->Chart3->isHidden());
    EXPECT_TRUE(w->Chart3->legendEntryShown(w->LineSeries1));
    EXPECT_FALSE(w->Chart3->legendEntryShown(w->PointSeries1));
    w->Button6->click();
    EXPECT_FALSE(w->Chart2->isHidden());
    EXPECT_TRUE(w->Chart3->isHidden());
    // Entering the tab again shows Chart2 and does not recalculate the row
    // that is already selected.
    const int responses = w->analysis().runs().response;
    w->Button6->click();
    w->PageControl1->setCurrentWidget(w->TabSheetPerturbations);
    w->PageControl1->setCurrentWidget(w->TabSheetResponse);
    EXPECT_TRUE(w->Chart3->isHidden());
    EXPECT_EQ(w->analysis().runs().response, responses + 1);  // the list was refilled by "Perturbations"
    w->PageControl1->setCurrentWidget(w->TabSheetData);
    w->PageControl1->setCurrentWidget(w->TabSheetResponse);  // hidden: nothing runs
    EXPECT_EQ(w->analysis().runs().response, responses + 1);
}

// A day recorded twice makes the missing-days count of the list negative:
// the list says "repeated day" instead of -1, and choosing the pig names the
// day and its lines.
TEST(PerturbWindow, ARepeatedDayIsToldInTheListAndOnTheDataTab) {
    std::string file = "ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT\n";
    for (int a = 60; a <= 90; ++a) file += "twice;" + std::to_string(a) + ";1.5;NA;\n" + (a == 74 ? "twice;74;1.5;NA;\n" : "");
    for (int a = 60; a <= 90; ++a) file += "once;" + std::to_string(a) + ";1.5;NA;\n";
    Window w("pigs.csv", file);
    QTreeWidgetItem* twice = w->ListViewID->topLevelItem(0);
    EXPECT_EQ(twice->text(4), "repeated day");
    EXPECT_TRUE(twice->toolTip(4).contains("a day is recorded twice")) << twice->toolTip(4).toStdString();
    EXPECT_EQ(w->ListViewID->topLevelItem(1)->text(4), "0");
    EXPECT_GE(w->ListViewID->columnWidth(4), w->ListViewID->fontMetrics().horizontalAdvance("repeated day"));

    w.choose("twice");
    EXPECT_EQ(w->LabelMissingRecNum->text(),
              "not counted: age 74 has two records (lines 16 and 17): remove the second record of the day");
    w.choose("once");
    EXPECT_EQ(w->LabelMissingRecNum->text(), "0");
}

// A pig whose identifier holds ";" and quotes (written quoted) is one row of
// the list with its own ages, and choosing it reads its record.
TEST(PerturbWindow, AnIdentifierHoldingTheSeparatorIsOneRow) {
    std::string file = "ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT\n";
    for (int a = 60; a <= 90; ++a) file += "\"Pen 3; \"\"left\"\"\";" + std::to_string(a) + ";1.5;NA;\n";
    for (int a = 61; a <= 91; ++a) file += "P2;" + std::to_string(a) + ";1.5;NA;\n";
    Window w("pigs.csv", file);
    ASSERT_EQ(w->ListViewID->topLevelItemCount(), 2);
    QTreeWidgetItem* pen = w->ListViewID->topLevelItem(0);
    EXPECT_EQ(pen->text(1), "Pen 3; \"left\"");
    EXPECT_EQ(pen->text(2), "60");
    EXPECT_EQ(pen->text(3), "90");
    EXPECT_EQ(pen->text(4), "0");
    w.choose("Pen 3; \"left\"");
    EXPECT_EQ(w->LabelMissingRecNum->text(), "0");
}

// Pig A3-02 of RepA #3 walked to "Response": its fit ends 38 days before
// the perturbation starts, before the first recorded age, with a DFI left of
// -3035 %. The window says that the fit did not converge and why, and shows
// the values it reached.
TEST(PerturbWindow, AResponseOutsideAnyPossibleRangeIsToldAsNotConverged) {
    Window w("Qel_dataHalvorn_Morvelle_RepA3");
    w.choose("A3-02");
    // Each box with the values the row shows while it is up.
    std::vector<std::pair<MessageDlgRequest, QStringList>> boxes;
    const MessageDlgAnswerer script = setMessageDlgAnswerer([&](const MessageDlgRequest& r) {
        QStringList cells;
        if (QTreeWidgetItem* row = w->ListViewResponse->topLevelItem(0))
            for (int c = 6; c < 10; ++c) cells << row->text(c);
        boxes.emplace_back(r, cells);
        return int(mrOk);
    });
    w.walk();
    setMessageDlgAnswerer(script);
    ASSERT_EQ(w->ListViewPerturb->topLevelItemCount(), 1);
    EXPECT_EQ(w->ListViewPerturb->topLevelItem(0)->text(1), "72.29");
    EXPECT_EQ(w->ListViewPerturb->topLevelItem(0)->text(2), "73.90");
    QTreeWidgetItem* row = w->ListViewResponse->topLevelItem(0);
    const QStringList fitted{row->text(6), row->text(7), row->text(8), row->text(9)};
    EXPECT_EQ(fitted, (QStringList{"-3035.16", "-1.8148", "72.29", "34.10"}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first.kind, mtWarning);
    EXPECT_EQ(boxes[0].second, fitted);  // the box comes once the values are in the row
    const QString text = boxes[0].first.text;
    EXPECT_TRUE(text.startsWith("The fit of the response model did not converge: it ended outside any possible range"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("its end (34.10) lies before its start (72.29)")) << text.toStdString();
    EXPECT_TRUE(text.contains("(-3035.16 %) lies below 0 %")) << text.toStdString();
    EXPECT_EQ(count(w->CfiSeries2), w->analysis().num_dfiM);  // drawn as reached
    // The adaptation is the extra intake (% of the TTC's) per % of CFI behind the TTC.
    EXPECT_EQ(w->ListViewResponse->headerItem()->text(7), "Adaptation (%/%)");
}

// Rows whose ages go back leave no true count of missing days either: the
// list marks them as it marks a repeated day, whatever count the animal list
// holds, with a hint; the Data tab names the lines.
TEST(PerturbWindow, RowsOutOfOrderAreMarkedInTheList) {
    struct Pig {
        const char* id;
        std::vector<int> ages;
        const char* cell;
        const char* hint;  // a word of the hint; "" for none
    };
    auto span = [](int from, int to) {
        std::vector<int> a;
        for (int x = from; x <= to; ++x) a.push_back(x);
        return a;
    };
    auto with = [](std::vector<int> a, std::initializer_list<std::pair<std::size_t, int>> set) {
        for (auto [i, v] : set) a[i] = v;
        return a;
    };
    const Pig pigs[] = {
        {"swapped", with(span(60, 90), {{14, 75}, {15, 74}}), "out of order", "order of its ages"},
        {"block", [&] {
             auto a = span(70, 90);
             for (int x : span(60, 69)) a.push_back(x);
             return a;
         }(), "out of order", "order of its ages"},
        {"twiceGap", with(span(60, 90), {{20, 79}}), "repeated day", "recorded twice"},  // 80 missing, 79 twice: count 0
        {"gap", [&] {
             auto a = span(60, 70);
             for (int x : span(73, 90)) a.push_back(x);
             return a;
         }(), "2", ""},
        {"once", span(60, 90), "0", ""},
    };
    std::string file = "ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT\n";
    for (const Pig& p : pigs)
        for (int a : p.ages) file += std::string(p.id) + ";" + std::to_string(a) + ";1.5;NA;\n";
    Window w("pigs.csv", file);
    ASSERT_EQ(w->ListViewID->topLevelItemCount(), 5);
    for (int r = 0; r < 5; ++r) {
        const Pig& p = pigs[r];
        SCOPED_TRACE(p.id);
        QTreeWidgetItem* item = w->ListViewID->topLevelItem(r);
        ASSERT_EQ(item->text(1), p.id);
        EXPECT_EQ(item->text(4), p.cell);
        if (*p.hint) EXPECT_TRUE(item->toolTip(4).contains(p.hint)) << item->toolTip(4).toStdString();
        else EXPECT_TRUE(item->toolTip(4).isEmpty());
    }
    EXPECT_GE(w->ListViewID->columnWidth(4), w->ListViewID->fontMetrics().horizontalAdvance("out of order"));
    w.choose("swapped");
    EXPECT_EQ(w->LabelMissingRecNum->text(), "not counted: age 74 on line 17 follows age 75: sort the rows by animal and age");
    EXPECT_TRUE(w.boxes.shown().empty());
}

TEST(PerturbWindow, PigsThatCannotBeAnalysedShowTheirMessageAndStopThere) {
    Window w("pigs.csv", fixtureFile());
    w.choose("dup");
    w->Button5->click();
    ASSERT_EQ(w.boxes.shown().size(), 1u);
    const MessageDlgRequest& box = w.boxes.shown()[0];
    EXPECT_NE(box.text.indexOf("more than one record at age 74"), -1) << box.text.toStdString();
    EXPECT_EQ(box.kind, mtWarning);
    EXPECT_EQ(box.title, "");
    EXPECT_EQ(box.captions, QStringList{"OK"});
    EXPECT_EQ(w.shownTabs(), (std::vector<QWidget*>{w->TabSheetData, w->TabSheetMissing}));
    // The refused tab's "next" leads nowhere: no later tab, no step, no box.
    EXPECT_FALSE(w->Button4->isEnabled());
    w->Button4->click();
    EXPECT_EQ(w.shownTabs(), (std::vector<QWidget*>{w->TabSheetData, w->TabSheetMissing}));
    EXPECT_EQ(w->PageControl1->currentWidget(), w->TabSheetMissing);
    EXPECT_EQ(w.boxes.shown().size(), 1u);

    w.choose("few");
    w->Button5->click();
    w->Button4->click();
    ASSERT_EQ(w.boxes.shown().size(), 2u);
    EXPECT_NE(w.boxes.texts()[1].indexOf("fewer than 20 days"), -1);
    EXPECT_EQ(w.shownTabs().size(), 3u);  // up to "TTC filtration", no later tab
    EXPECT_EQ(w->ListViewSteps->topLevelItemCount(), 0);
    EXPECT_FALSE(w->Button2->isEnabled());
    w->Button2->click();
    EXPECT_EQ(w.shownTabs().size(), 3u);
    EXPECT_EQ(w.boxes.shown().size(), 2u);

    // The typical pig walks through.
    w.choose(kTypicalPig);
    w.walk();
    EXPECT_EQ(w.boxes.shown().size(), 2u);
    EXPECT_EQ(w.shownTabs().size(), 6u);
    for (QPushButton* b : {w->Button5, w->Button4, w->Button2, w->Button1, w->Button3}) EXPECT_TRUE(b->isEnabled());
}

TEST(PerturbWindow, ARecordThatCannotBeReadHidesTheTabs) {
    std::string text = fixtureFile();
    Window w("pigs.csv", text);
    w.choose(kTypicalPig);
    w->Button5->click();
    // The file changes under the window: a bad age, then no file at all.
    std::ofstream(w.tmp.path() / "pigs.csv", std::ios::binary) << text << "bad;x91;1.5;NA;\n";
    w.choose("bad");
    ASSERT_EQ(w.boxes.shown().size(), 1u);
    EXPECT_NE(w.boxes.texts()[0].indexOf("is not a whole number"), -1);
    EXPECT_TRUE(w->PageControl1->isHidden());
    EXPECT_FALSE(w->Chart1->isActive(w->DfiSeries1));
    EXPECT_EQ(w->analysis().selectedID, kTypicalPig.toStdString());  // the previous pig stays whole

    fs::remove(w.tmp.path() / "pigs.csv");
    w.choose("few");
    ASSERT_EQ(w.boxes.shown().size(), 2u);
    EXPECT_TRUE(w->PageControl1->isHidden());
}

TEST(PerturbWindow, LegendDragOnEveryChartAndWheelZoom) {
    Window w;
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.w.get()));
    w.choose(kTypicalPig);
    w->Button5->click();
    w->Button4->click();
    QCoreApplication::processEvents();
    for (ui::Chart* c : {w->Chart1, w->Chart2}) {
        const QPointF before = c->legendPos();
        const QPoint grab = c->mapFromScene(c->legendRect().topLeft() + QPointF(5, 5));
        QTest::mousePress(c->viewport(), Qt::LeftButton, {}, grab);
        EXPECT_TRUE(c->legendDragging());
        QTest::mouseMove(c->viewport(), grab + QPoint(60, 30));
        QTest::mouseRelease(c->viewport(), Qt::LeftButton, {}, grab + QPoint(60, 30));
        EXPECT_NEAR(c->legendPos().x(), before.x() + 60, 1);
        EXPECT_NEAR(c->legendPos().y(), before.y() + 30, 1);
    }
    // Each wheel notch zooms both axes around the mouse; out again to the
    // full range of the data, no further.
    ui::Chart* c = w->Chart1;
    c->rescale();
    QCoreApplication::processEvents();
    const double width = c->bottomAxis()->max() - c->bottomAxis()->min();
    const double height = c->leftAxis()->max() - c->leftAxis()->min();
    const QPoint mouse = c->mapFromScene(c->chart()->plotArea().center());
    auto wheel = [&](int notches) {
        QWheelEvent e(mouse, c->viewport()->mapToGlobal(mouse), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(c->viewport(), &e);
    };
    wheel(1);
    EXPECT_TRUE(c->zoomed());
    EXPECT_NEAR(c->bottomAxis()->max() - c->bottomAxis()->min(), width * ui::Chart::kWheelZoom, 1e-6 * width);
    EXPECT_NEAR(c->leftAxis()->max() - c->leftAxis()->min(), height * ui::Chart::kWheelZoom, 1e-6 * height);
    for (int i = 0; i < 4; ++i) wheel(-1);
    EXPECT_FALSE(c->zoomed());
    EXPECT_LE(c->bottomAxis()->max() - c->bottomAxis()->min(), width + 1e-9);
}

// Screenshots for a look at the window: after "Perturbations", and after
// "Response" with Chart3 shown.
TEST(PerturbWindow, Screenshots) {
    Window w;
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.w.get()));
    w.choose(kTypicalPig);
    for (QPushButton* b : {w->Button5, w->Button4, w->Button2, w->Button1}) b->click();
    QTest::qWait(50);  // the charts lay out their axes on later turns of the event loop
    const QString dir = QDir::tempPath();
    EXPECT_TRUE(w->grab().save(dir + "/perturbation_perturbations.png"));
    w->Button3->click();
    w->Button6->click();
    QTest::qWait(50);
    EXPECT_TRUE(w->grab().save(dir + "/perturbation_response_model.png"));
}

// Entering each tab for a typical pig, the redraw included: the time of the
// handler, of the following turns of the event loop (the charts refit their
// axes and the shown window repaints), and of painting the whole window once
// more into an image. The figures are printed for the notes (best of three
// walks, as the machine is shared); the budget is 100 ms.
TEST(PerturbWindow, TabTimings) {
    Window w;
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.w.get()));
    const char* const tabs[] = {"Data", "Missing", "TTC filtration", "Final TTC", "Perturbations", "Response"};
    const std::function<void()> enter[] = {
        [&] { w.choose(kTypicalPig); },  [&] { w->Button5->click(); }, [&] { w->Button4->click(); },
        [&] { w->Button2->click(); },   [&] { w->Button1->click(); }, [&] { w->Button3->click(); }};
    struct Time {
        double total = 1e9, handler = 0, repaint = 0, grab = 0;
    };
    Time best[6];
    QElapsedTimer t;
    for (int walk = 0; walk < 3; ++walk) {
        w.choose(kTwoPerturbations);
        for (int k = 0; k < 6; ++k) {
            t.start();
            enter[k]();
            const double handler = static_cast<double>(t.nsecsElapsed()) / 1e6;
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            const double repaint = static_cast<double>(t.nsecsElapsed()) / 1e6 - handler;
            w->grab();  // paints the whole window
            const double total = static_cast<double>(t.nsecsElapsed()) / 1e6;
            if (total < best[k].total) best[k] = {total, handler, repaint, total - handler - repaint};
        }
        EXPECT_EQ(w.shownTabs().size(), 6u);
    }
    for (int k = 0; k < 6; ++k) {
        std::printf("  tab %-15s %6.1f ms (handler %.1f, repaint %.1f, grab %.1f)\n", tabs[k], best[k].total,
                    best[k].handler, best[k].repaint, best[k].grab);
        ::testing::Test::RecordProperty(tabs[k], std::to_string(best[k].total));
    }
}

}  // namespace kv::gui::perturbation
