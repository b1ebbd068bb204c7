// The fitted broiler window driven offscreen over the built-in male birds
// fitted under the three-phase broiler plan, in a temporary working folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <map>

#include "app/format.h"
#include "app/text_file.h"
#include "broilermodel/chick_window.h"
#include "core/broilermodel/session_fixture.h"
#include "feeds/plan_file.h"
#include "growthfit/engine/fitted_data_set.h"
#include "growthfit/engine/ini_file.h"
#include "gui/nutrient/window_texts.h"
#include "ui/message_dlg.h"
#include "ui/save_dialog.h"

namespace kv::gui::broilermodel {
namespace {

using kv::nutrient::content_tag;
using kv::nutrient::digest_tag;

struct Fixture {
    kv::test::TempFolder dir;
    Store store = kv::broiler::test::fitted_store();
    Fixture() { kv::broiler::test::write_program_files(dir.path()); }

    QPointer<TChick> open() {
        auto* w = new TChick(nullptr, store, dir.path(), OpenerSet{});
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->activateOnce();
        return w;
    }
};

void closeWindow(QPointer<TChick>& w) {
    if (w) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Lets the chart lay out its axes and legend (deferred to the event loop) before a picture.
void settle() {
    for (int k = 0; k < 5; ++k) {
        QApplication::processEvents();
        QTest::qWait(10);
    }
}

TEST(ChickWindow, StartUpShowsTheMeasuredDataOfTheFirstBird) {
    Fixture f;
    MessageDlgScript boxes;
    QPointer<TChick> w = f.open();
    ASSERT_TRUE(w);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(w->ID_Grid->RowCount(), 9);
    EXPECT_EQ(w->ID_Grid->Cells(1, 0), "ID");
    EXPECT_EQ(w->ID_Grid->Cells(1, 1), "M1");
    EXPECT_EQ(w->ID_Grid->paintedRow(), 1);
    EXPECT_EQ(w->ComboBoxFeedSequence->currentIndex(), 6);
    EXPECT_EQ(w->ComboBoxFeedSequence->itemText(0), "Select a feed sequence plan");
    EXPECT_EQ(w->selection().abra, 10);
    EXPECT_EQ(w->renderer().drawn(), 10);
    EXPECT_EQ(w->Chart1->title(), "Cumulative Feed Intake and Body Weight (g)");
    EXPECT_FALSE(w->Output->PanelO[6]->isHidden());
    // The pages are in grams: nothing beside their buttons says kg.
    for (const QLabel* l : w->Output->PanelO[6]->findChildren<QLabel*>())
        EXPECT_TRUE(l->isHidden() || !l->text().contains("kg")) << l->text().toStdString();
    EXPECT_TRUE(w->Output->PanelO[1]->isHidden());
    EXPECT_EQ(w->Output->RadioGroupGrOutput->ItemIndex(), 6);
    EXPECT_EQ(w->PanelFeed->ComboBoxNE->currentIndex(), 1);
    EXPECT_TRUE(w->PanelFeed->LabelNE[1]->text().endsWith(" MJ/kg"));
    EXPECT_EQ(w->EditDuration->text(), "42");
    EXPECT_EQ(w->EditTr[1]->text().toStdString(), w->session().parameter_text(1));
    EXPECT_EQ(w->TrackBar[2]->Position(), w->session().parameter_position(2));
    EXPECT_TRUE(w->ButtonTemp->isHidden());
    EXPECT_EQ(w->session().runs(), 1);
    // Every diet shows the P digestibility that the P balance uses, the same after "Reset".
    for (int d = 1; d <= 3; ++d) EXPECT_EQ(w->PanelFeed->edit(digest_tag(d, kv::nutrient::rP))->text(), "59.50");
    w->PanelFeed->ButtonFeedReset->click();
    for (int d = 1; d <= 3; ++d) EXPECT_EQ(w->PanelFeed->edit(digest_tag(d, kv::nutrient::rP))->text(), "59.50");
    closeWindow(w);
}

TEST(ChickWindow, BirdListPlansAndRefresh) {
    Fixture f;
    f.store.ParIDT_Broiler[2].clear();  // a row without a fit
    MessageDlgScript boxes;
    QPointer<TChick> w = f.open();
    ASSERT_EQ(w->ID_Grid->RowCount(), 8);
    EXPECT_EQ(w->ID_Grid->Cells(0, 2), "2");
    EXPECT_EQ(w->ID_Grid->Cells(1, 2), QString::fromStdString(f.store.ParIDT_Broiler[3]));

    // The prompt item changes nothing; another plan runs once.
    const int runs = w->session().runs();
    w->ComboBoxFeedSequence->setCurrentIndex(0);
    emit w->ComboBoxFeedSequence->activated(0);
    EXPECT_EQ(w->session().runs(), runs);
    EXPECT_EQ(w->ComboBoxFeedSequence->currentIndex(), 6);
    w->ComboBoxFeedSequence->setCurrentIndex(3);
    emit w->ComboBoxFeedSequence->activated(3);
    EXPECT_EQ(w->session().runs(), runs + 1);

    // A click on another bird simulates it.
    QTest::mouseClick(w->ID_Grid->viewport(), Qt::LeftButton, {}, w->ID_Grid->cellRect(1, 3).center());
    EXPECT_EQ(w->session().simulated_id(), f.store.ParIDT_Broiler[4]);
    EXPECT_EQ(w->ID_Grid->paintedRow(), 3);

    // Refresh lists birds fitted meanwhile: 150 of them.
    for (int k = 1; k <= 150; ++k) {
        f.store.ParIDT_Broiler[k] = "M" + std::to_string((k - 1) % 8 + 1);
        f.store.ParT_Broiler[k] = f.store.ParT_Broiler[1];
    }
    f.store.ParT_size_Broiler = 150;
    w->ButtonRefreshClick();
    EXPECT_EQ(w->ID_Grid->RowCount(), 151);
    EXPECT_EQ(w->ID_Grid->Cells(0, 150), "150");
    EXPECT_TRUE(boxes.shown().empty());
    closeWindow(w);

    // Without the plan of a fit the first bird is not simulated: the window asks for a plan.
    Fixture g;
    g.store.FeedSequence_itemindex_Broiler = 0;
    MessageDlgScript more;
    QPointer<TChick> v = g.open();
    EXPECT_EQ(more.texts(), QStringList{"Please select a feed sequence plan"});
    EXPECT_EQ(v->ComboBoxFeedSequence->currentIndex(), 0);
    EXPECT_EQ(v->renderer().drawn(), 0);
    // Families switch their panels, but without a bird nothing is drawn.
    v->RadioGroupGrOutputClick(4);
    EXPECT_EQ(v->selection().abra, 41);
    EXPECT_FALSE(v->Output->PanelO[4]->isHidden());
    EXPECT_EQ(v->renderer().drawn(), 0);
    closeWindow(v);
}

// A parameter that its fit left on a limit is marked in the list of birds as
// in the parameter estimation's grid.
TEST(ChickWindow, AParameterOnALimitIsMarkedInTheListOfBirds) {
    Fixture f;
    f.store.ParLimitT_Broiler[2].side[4] = 1;  // FI2 of the second bird
    MessageDlgScript boxes;
    QPointer<TChick> w = f.open();
    ASSERT_GE(w->ID_Grid->RowCount(), 3);
    EXPECT_TRUE(w->ID_Grid->Cells(5, 2).endsWith(" (upper limit)")) << w->ID_Grid->Cells(5, 2).toStdString();
    EXPECT_EQ(w->ID_Grid->cellNote(5, 2), "FI2 ended at its upper limit: widen the limit or try other initial values.");
    EXPECT_FALSE(w->ID_Grid->Cells(4, 2).contains("limit"));
    EXPECT_TRUE(w->ID_Grid->cellNote(5, 1).isEmpty());
    closeWindow(w);
}

TEST(ChickWindow, PageDispatchAndOptions) {
    Fixture f;
    MessageDlgScript boxes;
    QPointer<TChick> w = f.open();
    struct Case {
        int family, page;
    };
    for (const Case& c : {Case{0, 5}, Case{1, 11}, Case{2, 21}, Case{3, 31}, Case{4, 41}, Case{5, 51}, Case{6, 10}}) {
        SCOPED_TRACE(c.family);
        w->Output->RadioGroupGrOutput->button(c.family)->click();
        EXPECT_EQ(w->renderer().drawn(), c.page);
        for (int k = 0; k < 7; ++k) EXPECT_EQ(w->Output->PanelO[k]->isHidden(), k != c.family);
    }
    // Options by their unit group; coming back resets the groups, not the boxes.
    w->Output->RadioGroupGrOutput->button(2)->click();
    w->Output->RadioGroupAA_AA->button(9)->click();
    EXPECT_EQ(w->Chart1->title(), "AA - Valine partitioning (g/d)");
    w->Output->RadioGroupAAUnit->button(1)->click();
    EXPECT_EQ(w->renderer().drawn(), 22);
    w->Output->CheckBoxAAStacked->click();
    EXPECT_EQ(w->renderer().drawn(), 22);
    const long redraws = w->redraws();
    w->Output->RadioGroupGrOutput->button(2)->click();  // the family already chosen: nothing
    EXPECT_EQ(w->redraws(), redraws);
    // A slider move redraws page 22 with the same options.
    w->TrackBar[2]->setValue(w->TrackBar[2]->value() + 5);
    EXPECT_EQ(w->renderer().drawn(), 22);
    EXPECT_EQ(w->Chart1->title(), "AA - Valine partitioning (g/d)");
    EXPECT_EQ(w->Chart1->leftAxisTitle(), "%");
    w->Output->RadioGroupGrOutput->button(4)->click();
    w->Output->RadioGroupGrOutput->button(2)->click();
    EXPECT_EQ(w->Output->RadioGroupAA_AA->ItemIndex(), 0);
    EXPECT_EQ(w->Output->RadioGroupAAUnit->ItemIndex(), 0);
    EXPECT_TRUE(w->Output->CheckBoxAAStacked->isChecked());
    // Page buttons; a code that is no page draws nothing.
    w->Output->RadioGroupGrOutput->button(0)->click();
    w->Output->ButtonF6->click();
    EXPECT_EQ(w->renderer().drawn(), 6);
    const long before = w->redraws();
    const_cast<kv::nutrient::PageSelection&>(w->selection()).abra = 0;
    w->KivalasztottAbra();
    EXPECT_EQ(w->redraws(), before);
    EXPECT_TRUE(boxes.shown().empty());
    closeWindow(w);
}

TEST(ChickWindow, SlidersDurationAndTheirRunCounts) {
    Fixture f;
    MessageDlgScript boxes;
    QPointer<TChick> w = f.open();
    kv::broiler::BroilerSession& s = w->session();
    int runs = s.runs();
    w->TrackBar[2]->setValue(0);
    EXPECT_EQ(s.parameter(2), s.lower(2));
    w->TrackBar[2]->setValue(ui::track_width);
    EXPECT_EQ(s.parameter(2), s.upper(2));
    EXPECT_EQ(w->EditTr[2]->text(), " 30.0000");
    EXPECT_EQ(s.runs(), runs + 2);
    w->ButtonReset5->click();

    // Typing and deleting a digit of the duration: each change runs and is
    // remembered. A refused key puts back the duration from before the
    // entry, and the rest of the entry is refused with it: "5x0" is not 50,
    // "150" is not 15.
    const auto remembered = [&] {
        return fitting::IniFile::load(f.dir.path() / "vdemo.ini").read_string("InitValues", "BREditDuration.Text", "");
    };
    w->EditDuration->setFocus();
    for (const char* typed : {"5x0", "150"}) {
        SCOPED_TRACE(typed);
        w->EditDuration->selectAll();
        QTest::keyClicks(w->EditDuration, typed);
        EXPECT_EQ(w->EditDuration->text(), "42");
        EXPECT_EQ(s.run()->duration, 42);
        EXPECT_EQ(remembered(), "42");
        EXPECT_NE(w->EditDuration->refusalShown(), "");
    }
    w->EditDuration->selectAll();
    QTest::keyClicks(w->EditDuration, "5");
    EXPECT_EQ(s.run()->duration, 5);
    QTest::keyClicks(w->EditDuration, "0");
    EXPECT_EQ(s.run()->duration, 50);
    QTest::keyClick(w->EditDuration, Qt::Key_Backspace);
    EXPECT_EQ(s.run()->duration, 5);
    EXPECT_EQ(remembered(), "5");

    // The P option: one run per click, and the temperature option goes off with it.
    runs = s.runs();
    w->PanelFeed->CheckBoxP->click();
    EXPECT_EQ(s.runs(), runs + 1);
    EXPECT_TRUE(s.run()->options.P);
    w->Temperature->CheckBoxTemp->click();
    EXPECT_FALSE(w->PanelFeed->CheckBoxP->isChecked());
    EXPECT_TRUE(s.run()->options.temperature);
    EXPECT_EQ(s.runs(), runs + 2);
    EXPECT_TRUE(boxes.shown().empty());
    closeWindow(w);
}

// A slider moved to a value at which the run fails (FI2 at its lowest puts
// the intake anchors on opposite sides of the base curve) goes back, with its
// readout, to the value of the last run, after one message; the other
// sliders then run as before.
TEST(ChickWindow, ARefusedSliderValueGoesBackToTheLastValueThatRan) {
    Fixture f;
    MessageDlgScript boxes;
    QPointer<TChick> w = f.open();
    kv::broiler::BroilerSession& s = w->session();
    const int fitted = w->TrackBar[4]->value();
    const QString readout = w->EditTr[4]->text();
    const int runs = s.runs();
    w->TrackBar[4]->setValue(0);
    EXPECT_EQ(s.runs(), runs);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(w->TrackBar[4]->value(), fitted);
    EXPECT_EQ(w->EditTr[4]->text(), readout);
    w->TrackBar[2]->setValue(0);
    EXPECT_EQ(s.runs(), runs + 1);
    EXPECT_EQ(s.parameter(2), s.lower(2));
    EXPECT_EQ(boxes.shown().size(), 1u);
    closeWindow(w);
}

// vdemo.ini with a pair of limits the wrong way round, or one that cannot
// be decoded (UTF-16 with half of a character pair): the window opens with
// the default limits and one warning says why, naming the keys or the
// file. A duration typed then is remembered, or leaves the file that cannot
// be decoded as it is. (The limits are those of vdemo.ini while no broiler
// parameter estimation has opened in this run.)
TEST(ChickWindow, LimitsTheWrongWayRoundOrAFileThatCannotBeDecodedGiveTheDefaultsAloud) {
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("[InitValues]\r\nBREditUmeanPD.Text=25\r\n")) utf16 += std::string{c, '\0'};
    utf16 += std::string("\x3D\xD8", 2);
    struct Case {
        const char* name;
        std::string bytes;
        const char* said;
        bool remembered;  // the duration typed
    };
    const Case cases[] = {
        {"wrong way round", "[InitValues]\r\nBREditLmeanPD.Text=25\r\nBREditUmeanPD.Text=15\r\n",
         "BREditLmeanPD.Text = '25' and BREditUmeanPD.Text = '15': the lower limit lies above the upper limit.", true},
        {"cannot be decoded", utf16, "vdemo.ini cannot be decoded: the text is UTF-16, and line 3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.store.EstimationEdits_Broiler.reset();
        const auto ini = f.dir.path() / "vdemo.ini";
        std::ofstream(ini, std::ios::binary) << c.bytes;
        MessageDlgScript boxes;
        QPointer<TChick> w = f.open();
        ASSERT_TRUE(w);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.texts()[0].contains(c.said)) << boxes.texts()[0].toStdString();
        kv::broiler::BroilerSession& s = w->session();
        EXPECT_EQ(s.lower(2), 5);
        EXPECT_EQ(s.upper(2), 30);
        w->EditDuration->setFocus();
        w->EditDuration->selectAll();
        QTest::keyClicks(w->EditDuration, "5");
        EXPECT_EQ(s.run()->duration, 5);
        std::ifstream in(ini, std::ios::binary);
        const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(after == c.bytes, !c.remembered);
        EXPECT_EQ(boxes.shown().size(), 1u);
        closeWindow(w);
    }
}

TEST(ChickWindow, DietPanelPicksMovesAndDefaults) {
    Fixture f;
    MessageDlgScript boxes;
    QPointer<TChick> w = f.open();
    kv::broiler::BroilerSession& s = w->session();
    nutrient::DietPanelWidget* p = w->PanelFeed;
    w->ButtonPpanel->click();
    EXPECT_TRUE(w->ButtonRefresh->isHidden());

    // Keys do not reach a value; a right click picks it for the slider.
    ui::FilteredEdit* dm = p->edit(content_tag(1, kv::nutrient::rDM));
    const QString before = dm->text();
    QTest::keyClicks(dm, "9");
    EXPECT_EQ(dm->text(), before);
    QTest::mouseClick(dm, Qt::RightButton);
    EXPECT_EQ(p->LabelSl->text(), "Dry matter");
    EXPECT_FALSE(p->TrackBarSl->isHidden());
    EXPECT_EQ(p->TrackBarSl->Max(), 381);
    EXPECT_EQ(dm->palette().color(QPalette::Base), nutrient::kPickedColour);
    QTest::mouseClick(p->edit(content_tag(1, kv::nutrient::rCP)), Qt::RightButton);
    EXPECT_EQ(p->TrackBarSl->Min(), 2);
    EXPECT_NE(dm->palette().color(QPalette::Base), nutrient::kPickedColour);

    // A switch value: one run per move, and the forcing after it when ticked.
    QTest::mouseClick(p->EditCond2, Qt::RightButton);
    EXPECT_EQ(p->LabelSl->text(), "Diet 2 condition value");
    int runs = s.runs();
    const int to = p->TrackBarSl->value() + 20;
    p->TrackBarSl->setValue(to);
    EXPECT_EQ(s.runs(), runs + 1);
    EXPECT_EQ(p->TrackBarSl->value(), to);  // the slider stays where it was moved
    EXPECT_EQ(p->EditCond2->text().toStdString(), s.panel.EditCond2);
    p->CheckBoxForcedReq->click();
    ASSERT_TRUE(s.CheckBoxForcedReq);
    runs = s.runs();
    p->TrackBarSl->setValue(p->TrackBarSl->value() - 10);
    EXPECT_GT(s.runs(), runs + 1);

    // A one-diet plan, then diet 2 on: body weight, kg, 65.
    w->ComboBoxFeedSequence->setCurrentIndex(3);
    emit w->ComboBoxFeedSequence->activated(3);
    EXPECT_FALSE(p->CheckBoxDiet2->isChecked());
    EXPECT_TRUE(p->edit(content_tag(2, kv::nutrient::rDM))->text().isEmpty());
    p->CheckBoxDiet2->click();
    EXPECT_EQ(p->ComboBoxCondition2->currentText(), "body weight");
    EXPECT_EQ(p->labelUnit2->text(), "kg");
    EXPECT_EQ(p->EditCond2->text(), "65");
    EXPECT_EQ(p->edit(content_tag(2, kv::nutrient::rDM))->text(), p->edit(content_tag(1, kv::nutrient::rDM))->text());
    EXPECT_FALSE(p->LabelNE[2]->text().isEmpty());
    // A key in the switch value takes the phase out of use.
    p->EditCond2->setFocus();
    QTest::keyClicks(p->EditCond2, "a");
    EXPECT_FALSE(p->CheckBoxDiet2->isChecked());
    EXPECT_EQ(p->EditCond2->text(), "65");
    EXPECT_TRUE(boxes.shown().empty());
    closeWindow(w);
}

// "Refresh" keeps what the user set: temperatures and their option, the
// changed diets, the chart page and the bird.
TEST(ChickWindow, RefreshKeepsWhatTheUserSet) {
    Fixture f;
    MessageDlgScript boxes;
    QPointer<TChick> w = f.open();
    nutrient::DietPanelWidget* p = w->PanelFeed;
    w->showView(2);
    w->Temperature->EditTemp->setText("25");
    w->Temperature->ButtonSetTemp->click();
    w->Temperature->CheckBoxTemp->click();
    w->ButtonPpanel->click();
    p->ButtonAminoAcid->click();
    ui::FilteredEdit* lys = p->edit(content_tag(1, kv::nutrient::rLys));
    QTest::mouseClick(lys, Qt::RightButton);
    p->TrackBarSl->setValue(p->TrackBarSl->value() + 40);
    const QString lysine = lys->text();
    w->Output->RadioGroupGrOutput->button(1)->click();
    QTest::mouseClick(w->ID_Grid->viewport(), Qt::LeftButton, {}, w->ID_Grid->cellRect(1, 3).center());
    const std::string bird = w->session().simulated_id();

    w->ButtonAnimal->click();
    w->ButtonRefresh->click();
    EXPECT_EQ(w->session().simulated_id(), bird);
    EXPECT_EQ(w->ID_Grid->paintedRow(), 3);
    EXPECT_TRUE(w->Temperature->CheckBoxTemp->isChecked());
    EXPECT_TRUE(w->session().run()->options.temperature);
    w->showView(2);
    EXPECT_EQ(w->Temperature->StringGridTemp->Cells(2, 1), "25.0");
    EXPECT_EQ(lys->text(), lysine);
    EXPECT_EQ(w->selection().abra, 11);
    EXPECT_FALSE(w->Output->PanelO[1]->isHidden());
    EXPECT_TRUE(boxes.shown().empty());
    closeWindow(w);
}

// Beside the plan list the window says under which plan the bird on the
// chart was fitted. At "Refresh" after fits under another plan, a plan the
// window took from the fits follows them, and says so; a plan deleted in the
// plan editor gives way to the plan of the last fit, said too.
TEST(ChickWindow, RefreshSaysWhichPlanItTakes) {
    Fixture f;
    QPointer<TChick> w = f.open();
    const QString id = QString::fromStdString(w->session().simulated_id());
    const QString plan5 = w->ComboBoxFeedSequence->itemText(5), plan6 = w->ComboBoxFeedSequence->itemText(6);
    EXPECT_EQ(w->LabelFitPlan->text(), QString("%1 was fitted under \"%2\".").arg(id, plan6));
    for (int r = 1; r <= f.store.ParT_size_Broiler; ++r) f.store.ParT_Broiler[r][7] = 5;
    f.store.FeedSequence_itemindex_Broiler = 5;
    {
        MessageDlgScript boxes;
        w->ButtonRefresh->click();
        EXPECT_EQ(boxes.texts(), QStringList{QString("The last birds were fitted under \"%1\": the window, which had "
                                                     "taken \"%2\" from the fits before, now simulates under \"%1\".")
                                                 .arg(plan5, plan6)});
    }
    EXPECT_EQ(w->session().plan(), 5);
    EXPECT_EQ(w->ComboBoxFeedSequence->currentIndex(), 5);
    EXPECT_EQ(w->LabelFitPlan->text(), QString("%1 was fitted under \"%2\".").arg(id, plan5));

    // The user's own plan, chosen, then deleted in the plan editor.
    const std::filesystem::path file = f.dir.path() / std::string(feedsequenceplans_csv_name);
    auto plans = std::make_unique<PlanTable>();
    int n = 0;
    read_plans_file(file, *plans, n);
    (*plans)[n + 1] = (*plans)[6];
    (*plans)[n + 1][1] = std::to_string(n + 1);
    (*plans)[n + 1][2] = "My plan";
    save_plans(file, *plans, n + 1);
    w->ButtonRefresh->click();
    w->ComboBoxFeedSequence->setCurrentIndex(n + 1);
    emit w->ComboBoxFeedSequence->activated(n + 1);
    ASSERT_EQ(w->session().plan(), n + 1);
    EXPECT_EQ(w->LabelFitPlan->text(),
              QString("%1 was fitted under \"%2\"; it is simulated under the plan chosen above.").arg(id, plan5));
    save_plans(file, *plans, n);
    MessageDlgScript boxes;
    w->ButtonRefresh->click();
    EXPECT_EQ(boxes.texts(), QStringList{QString("The plan \"My plan\" is no longer in the plans file: the window now "
                                                 "simulates under \"%1\", the plan of the last fit.")
                                             .arg(plan5)});
    EXPECT_EQ(w->session().plan(), 5);
    EXPECT_EQ(w->ComboBoxFeedSequence->currentIndex(), 5);
    EXPECT_EQ(w->session().simulated_id(), id.toStdString());
    closeWindow(w);
}

// Another data set chosen in the main window: until birds of it are fitted,
// "Refresh" says so and the window keeps its birds, data file and chart.
TEST(ChickWindow, RefreshWaitsForFitsOfAnotherDataSet) {
    Fixture f;
    MessageDlgScript boxes;
    QPointer<TChick> w = f.open();
    const int runs = w->session().runs();
    const int points = w->renderer().series(2)->count();
    choose_builtin_data_set(f.store, "BroilerFemale");
    w->ButtonRefresh->click();
    EXPECT_EQ(boxes.texts(), QStringList{QString::fromStdString(
                                 kv::fitting::unfitted_data_set_message("BroilerMale", "BroilerFemale"))});
    EXPECT_EQ(w->LabelFileName->text(), "BroilerMale");
    EXPECT_EQ(w->session().runs(), runs);
    EXPECT_EQ(w->renderer().series(2)->count(), points);
    EXPECT_GT(points, 0);
    closeWindow(w);
}

TEST(ChickWindow, TemperatureViewAndOverlay) {
    Fixture f;
    MessageDlgScript boxes;
    QPointer<TChick> w = f.open();
    w->showView(2);
    nutrient::TemperaturePanel* t = w->Temperature;
    EXPECT_EQ(t->StringGridTemp->RowCount(), 43);
    EXPECT_EQ(t->StringGridTemp->Cells(2, 5), "29.0");
    EXPECT_EQ(t->StringGridTemp->Cells(1, 5), "5");
    t->EditTemp->setText("25");
    t->ButtonSetTemp->click();
    EXPECT_EQ(t->StringGridTemp->Cells(2, 42), "25.0");
    t->setRangeTexts({"30", "60", "20", "30"});
    t->ButtonSetTempRange->click();
    EXPECT_EQ(boxes.texts(), QStringList{"The age range is incorrect: the first and the last age must lie between 1 and "
                                         "42 days, the first not after the last."});
    t->setRangeTexts({"10", "20", "", "20"});
    t->ButtonSetTempRange->click();
    EXPECT_EQ(t->EditTempL->text(), "20");
    EXPECT_EQ(t->StringGridTemp->Cells(2, 15), "20.0");
    t->Button1->click();
    EXPECT_EQ(t->StringGridTemp->Cells(2, 15), "24.9");

    // The temperature overlay on the right axis, only with the option.
    EXPECT_FALSE(w->Chart1->isActive(w->renderer().series(3)));
    t->CheckBoxTemp->click();
    EXPECT_TRUE(w->Chart1->isActive(w->renderer().series(3)));
    EXPECT_EQ(w->renderer().series(3)->count(), 42);
    t->CheckBoxTemp->click();
    EXPECT_FALSE(w->Chart1->isActive(w->renderer().series(3)));
    closeWindow(w);
}

TEST(ChickWindow, SaveThroughTheMenu) {
    Fixture f;
    MessageDlgScript boxes;
    QPointer<TChick> w = f.open();
    QString chosen = QString::fromStdString((f.dir.path() / "bird.csv").string());
    QStringList asked;
    ui::setSaveFileChooser([&](const QString& title, const QString& filter, bool confirm) {
        asked << title << filter << (confirm ? "confirm" : "");
        return chosen;
    });
    w->Savethesimulatedvalues1->trigger();
    // Titled as the menu item, not as the estimation's save.
    EXPECT_EQ(asked, (QStringList{"Save the simulated values of the selected animal", "*.csv", "confirm"}));
    const auto lines = kv::split_lines(kv::read_file(f.dir.path() / "bird.csv"));
    ASSERT_EQ(lines.size(), 43u);
    EXPECT_EQ(std::count(lines[0].begin(), lines[0].end(), ';'), 38);
    EXPECT_EQ(std::count(lines[1].begin(), lines[1].end(), ';'), 38);
    EXPECT_TRUE(boxes.shown().empty());

    chosen = QString::fromStdString((f.dir.path() / "no" / "folder" / "bird.csv").string());
    w->Savethesimulatedvalues1->trigger();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QString::fromStdString(
        "Cannot save " + chosen.toStdString() + ": the folder " + (f.dir.path() / "no" / "folder").string() +
        " does not exist.")))
        << boxes.shown()[0].text.toStdString();
    EXPECT_EQ(boxes.shown()[0].title, "Error saving a file");
    ui::setSaveFileChooser({});
    closeWindow(w);

    // Nothing fitted to save.
    Fixture g;
    g.store.ParT_size_Broiler = 0;
    MessageDlgScript more;
    QPointer<TChick> v = g.open();
    v->Savethesimulatedvalues1->trigger();
    ASSERT_EQ(more.shown().size(), 1u);
    EXPECT_EQ(more.shown()[0].text, "There is nothing to be saved. Execute the parameter estimation first.");
    EXPECT_EQ(more.shown()[0].title, "Empty parameter list");
    closeWindow(v);

    // Birds fitted under a plan the plans file no longer holds: nothing has
    // been simulated, which is said so rather than reported as a file in use.
    Fixture h;
    h.store.FeedSequence_itemindex_Broiler = 99;
    MessageDlgScript last;
    QPointer<TChick> u = h.open();
    ASSERT_EQ(u->session().run(), nullptr);
    bool asked_file = false;
    ui::setSaveFileChooser([&](const QString&, const QString&, bool) {
        asked_file = true;
        return chosen;
    });
    u->Savethesimulatedvalues1->trigger();
    ui::setSaveFileChooser({});
    EXPECT_FALSE(asked_file);
    ASSERT_FALSE(last.shown().empty());
    EXPECT_EQ(last.shown().back().text, "Nothing has been simulated yet. Please select a feed sequence plan.");
    closeWindow(u);
}

TEST(ChickWindow, SearchShowsProgressBlocksInputAndCancels) {
    Fixture f;
    MessageDlgScript boxes;
    QPointer<TChick> w = f.open();
    w->show();
    w->session().set_duration_text("20");
    const std::string cond2 = w->session().panel.EditCond2;
    bool modal = false, visible = false;
    int evaluations = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!w || !w->progress() || w->progress()->wasCanceled()) return;
        visible = visible || w->progress()->isVisible();
        modal = modal || QApplication::activeModalWidget() == w->progress();
        evaluations = std::max(evaluations, w->progress()->value());
        w->ButtonMinNClick();  // a second search does not start
        if (evaluations >= 3) w->progress()->cancel();
    });
    probe.start(0);
    w->PanelFeed->ButtonMinN->click();
    probe.stop();
    EXPECT_TRUE(visible);
    EXPECT_TRUE(modal);
    EXPECT_EQ(evaluations, 3);
    EXPECT_FALSE(w->searching());
    EXPECT_EQ(w->session().panel.EditCond2, cond2);  // cancelled: the panel as it was
    EXPECT_FALSE(w->PanelFeed->CheckBoxForcedReq->isChecked());

    // A search that runs to its end leaves the forcing on.
    w->PanelFeed->ButtonMinN->click();
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
    EXPECT_TRUE(w->PanelFeed->CheckBoxForcedReq->isChecked());
    EXPECT_TRUE(w->PanelFeed->CheckBoxDiet2->isChecked());

    // Closing the window during a search cancels it first.
    QTimer::singleShot(0, [&] {
        if (w) w->close();
    });
    w->PanelFeed->ButtonMinN->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
}

// While the forcing box is ticked the diets are forced for the bird
// simulated: another bird clicked, or "Refresh" after a new fit of the bird,
// forces them anew, as unticking and ticking the box would. (Forcing again
// starts from other diets, and so from other switch days and, for P, from
// another bone reserve: crude protein and amino acids land within 2 %, P
// within 10 %; those of another bird lie 5 % and more away.)
TEST(ChickWindow, TheForcedDietsFollowTheBirdSimulated) {
    Fixture f;
    MessageDlgScript boxes;
    QPointer<TChick> w = f.open();
    nutrient::DietPanelWidget* p = w->PanelFeed;
    // Crude protein and the amino acids of every diet in use; P apart.
    using Forced = std::vector<double>;
    auto forced = [&] {
        const kv::nutrient::DietPanel& panel = w->session().panel;
        Forced v;
        for (int d = 1; d <= (panel.CheckBoxDiet3 ? 3 : panel.CheckBoxDiet2 ? 2 : 1); ++d) {
            v.push_back(panel.diet[d].CP);
            for (int k = 2; k <= 13; ++k) v.push_back(panel.diet[d].AA[k]);
        }
        return v;
    };
    auto forced_P = [&] {
        Forced v;
        const kv::nutrient::DietPanel& panel = w->session().panel;
        for (int d = 1; d <= (panel.CheckBoxDiet3 ? 3 : panel.CheckBoxDiet2 ? 2 : 1); ++d)
            v.push_back(panel.number(d, kv::nutrient::rP));
        return v;
    };
    auto force_afresh = [&] {
        p->CheckBoxForcedReq->click();
        p->CheckBoxForcedReq->click();
        EXPECT_TRUE(p->CheckBoxForcedReq->isChecked());
    };
    // The largest difference of two forcings, relative to the value.
    auto apart = [](const Forced& a, const Forced& b) {
        EXPECT_EQ(a.size(), b.size());
        double most = 0;
        for (std::size_t k = 0; k < a.size() && k < b.size(); ++k)
            most = std::max(most, std::abs(a[k] - b[k]) / std::max(std::abs(b[k]), 1e-9));
        return most;
    };
    w->ButtonPpanel->click();
    p->CheckBoxForcedReq->click();
    ASSERT_TRUE(w->session().CheckBoxForcedReq);
    const Forced first = forced();

    w->ButtonAnimal->click();
    QTest::mouseClick(w->ID_Grid->viewport(), Qt::LeftButton, {}, w->ID_Grid->cellRect(1, 5).center());
    ASSERT_EQ(w->session().simulated_id(), f.store.ParIDT_Broiler[5]);
    EXPECT_TRUE(p->CheckBoxForcedReq->isChecked());
    const Forced clicked = forced();
    EXPECT_GT(apart(clicked, first), 0.05);
    const Forced clicked_P = forced_P();
    force_afresh();
    EXPECT_LT(apart(clicked, forced()), 0.02);
    EXPECT_LT(apart(clicked_P, forced_P()), 0.1);

    // The bird fitted again, with a larger protein deposition.
    f.store.ParT_Broiler[5][2] *= 1.3;
    w->ButtonRefresh->click();
    ASSERT_EQ(w->session().simulated_id(), f.store.ParIDT_Broiler[5]);
    EXPECT_TRUE(p->CheckBoxForcedReq->isChecked());
    const Forced refreshed = forced();
    EXPECT_GT(apart(refreshed, clicked), 0.05);
    const Forced refreshed_P = forced_P();
    force_afresh();
    EXPECT_LT(apart(refreshed, forced()), 0.02);
    EXPECT_LT(apart(refreshed_P, forced_P()), 0.1);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
    closeWindow(w);
}

// The feed composition shows each column's unit over it, one decimal for
// every digestibility of the amino-acid column and the kAA multiplier said
// to act on all diets, every caption shown whole; "Refresh" shows only with
// the animal list.
TEST(ChickWindow, FeedCompositionUnitsAndRefreshPlace) {
    Fixture f;
    MessageDlgScript boxes;
    QPointer<TChick> w = f.open();
    w->show();
    nutrient::DietPanelWidget* p = w->PanelFeed;
    EXPECT_TRUE(w->ButtonRefresh->isVisible());
    w->ButtonPpanel->click();
    EXPECT_FALSE(w->ButtonRefresh->isVisible());
    for (QWidget* page : {p->PanelElementary, p->PanelAACP})
        for (int d = 1; d <= 3; ++d) {
            const auto* content = page->findChild<QLabel*>(QString("LabelUnit%1_content").arg(d));
            const auto* digest = page->findChild<QLabel*>(QString("LabelUnit%1_digest").arg(d));
            ASSERT_TRUE(content && digest);
            EXPECT_EQ(content->text(), "g/kg");
            EXPECT_EQ(digest->text(), page == p->PanelAACP ? "SID %" : "dig. %");
        }
    QStringList captions;
    for (const QLabel* l : p->PanelAACP->findChildren<QLabel*>()) captions << l->text();
    EXPECT_TRUE(captions.contains("kAA multiplier") && captions.contains("acts on all diets"));
    // Every caption of both views is shown whole.
    for (QPushButton* view : {p->ButtonAminoAcid, p->ButtonElementary}) {
        view->click();
        settle();
        for (const QLabel* l : p->findChildren<QLabel*>())
            if (l->isVisible()) {
                EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
            }
    }
    for (int d = 1; d <= 3; ++d)
        for (int code : {kv::nutrient::rCPdup, kv::nutrient::rLys, kv::nutrient::rCys, kv::nutrient::rArg}) {
            const QString t = p->edit(digest_tag(d, code))->text().trimmed();
            EXPECT_EQ(t.size() - t.indexOf('.') - 1, 1) << "diet " << d << " code " << code << ": " << t.toStdString();
        }
    w->ButtonAnimal->click();
    EXPECT_TRUE(w->ButtonRefresh->isVisible());
    closeWindow(w);
}

// Every chart page shows every simulated day: the P and N pages too run to
// the last day of the saved file, whose surplus the label beside them sums.
TEST(ChickWindow, EveryPageShowsTheLastSimulatedDay) {
    Fixture f;
    MessageDlgScript boxes;
    QPointer<TChick> w = f.open();
    const int days = w->session().run()->duration;
    ASSERT_EQ(days, 42);
    double surplus = 0;
    for (int d = 1; d <= days; ++d) surplus += w->session().run()->s.surplus_P_day[d];
    for (int code : {4, 5, 6, 9, 10, 11, 12, 21, 22, 31, 32, 41, 42, 51}) {
        // The family of the page first: it chooses the options' first items.
        w->RadioGroupGrOutputClick(code <= 6 ? 0 : code <= 10 ? 6 : code / 10);
        w->PageButtonClick(code);
        ASSERT_EQ(w->renderer().drawn(), code);
        int drawn = 0;
        for (int slot = 2; slot <= 25; ++slot) {
            const QXYSeries* series = w->renderer().series(slot);
            if (slot == 3 || slot == 24 || !series || !series->isVisible() || series->count() == 0) continue;
            EXPECT_EQ(series->points().back().x(), days) << "page " << code << " slot " << slot;
            ++drawn;
        }
        EXPECT_GT(drawn, 0) << code;
    }
    w->PageButtonClick(31);
    EXPECT_EQ(w->Output->LabelPSurplus->text(), QString::fromStdString(format_float("%8.2f", surplus)).trimmed());
    closeWindow(w);
}

// A search that cannot force the diets leaves every value as it was: the
// picked one too, with the digits its slider gave it, and the slider.
TEST(ChickWindow, ARefusedSearchLeavesThePickedValueAsItWas) {
    Fixture f;
    MessageDlgScript boxes;
    QPointer<TChick> w = f.open();
    nutrient::DietPanelWidget* p = w->PanelFeed;
    w->EditDuration->setText("14");
    emit w->EditDuration->textEdited("14");
    // Diet 3 so sweet that forcing it would leave a negative residue.
    w->session().panel.text(content_tag(3, kv::nutrient::rSU)) = "500.0";
    w->ButtonPpanel->click();
    const int starch = content_tag(1, kv::nutrient::rST);
    QTest::mouseClick(p->edit(starch), Qt::RightButton);
    p->TrackBarSl->setValue(p->TrackBarSl->value() + 7);
    const QString readout = p->EditSl->text();
    const int position = p->TrackBarSl->value();
    ASSERT_NE(readout.trimmed().toDouble(), p->edit(starch)->text().toDouble());
    const kv::nutrient::DietPanel before = w->session().panel;
    ASSERT_TRUE(boxes.shown().empty());
    p->ButtonMinN->click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.texts()[0].startsWith(kv::broiler::kSearchRefused));
    EXPECT_EQ(w->session().panel.cur_val_e, before.cur_val_e);
    for (int d = 1; d <= 3; ++d) EXPECT_TRUE(w->session().panel.diet[d] == before.diet[d]) << d;
    EXPECT_EQ(p->pickedTag(), starch);
    EXPECT_FALSE(p->EditSl->isHidden());
    EXPECT_EQ(p->EditSl->text(), readout);
    EXPECT_EQ(p->TrackBarSl->value(), position);
    closeWindow(w);
}

// No caption, hint or menu item of the window has a doubled blank or a
// blank at an end.
TEST(ChickWindow, CaptionsAreEvenlySpaced) {
    Fixture f;
    MessageDlgScript boxes;
    QPointer<TChick> w = f.open();
    for (const auto& [name, text] : kv::gui::test::shownTexts(*w))
        EXPECT_FALSE(kv::gui::test::badlySpaced(text)) << name.toStdString() << ": '" << text.toStdString() << "'";
    EXPECT_EQ(w->Savethesimulatedvalues1->text(), "Save the simulated values of the selected animal");
    closeWindow(w);
}

TEST(ChickWindow, Screenshots) {
    const QString dir = qEnvironmentVariable("KV_SCREENSHOT_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "KV_SCREENSHOT_DIR not set";
    Fixture f;
    MessageDlgScript boxes;
    QPointer<TChick> w = f.open();
    ASSERT_TRUE(w);
    w->show();
    settle();
    w->grab().save(dir + "/broiler_bw_fi.png");
    w->RadioGroupGrOutputClick(1);
    w->Output->CheckBoxNRStacked->setChecked(true);
    w->Output->CheckBoxES->setChecked(true);
    w->OptionClick(kv::nutrient::Family::Energy);
    settle();
    w->grab().save(dir + "/broiler_energy_stacked.png");
    w->RadioGroupGrOutputClick(2);
    settle();
    w->grab().save(dir + "/broiler_aa.png");
    w->RadioGroupGrOutputClick(4);
    settle();
    w->grab().save(dir + "/broiler_n.png");
    w->showView(1);
    w->PanelFeed->ButtonAminoAcid->click();
    QTest::mouseClick(w->PanelFeed->edit(content_tag(1, kv::nutrient::rLys)), Qt::RightButton);
    settle();
    w->grab().save(dir + "/broiler_diet_panel.png");
    EXPECT_TRUE(boxes.shown().empty());
    closeWindow(w);
}

}  // namespace
}  // namespace kv::gui::broilermodel
