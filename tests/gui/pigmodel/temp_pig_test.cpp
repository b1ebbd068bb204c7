// The pig model window, opened on a store whose pigs are all fitted, driven
// as a user would: animals, plans, options, sliders, diets, temperatures,
// chart pages, forcing, the search and the save.
#include <QApplication>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QClipboard>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <gtest/gtest.h>

#include "app/format.h"
#include "app/text_file.h"
#include "core/nutrient/file_columns.h"
#include "feeds/plan_file.h"
#include "growthfit/engine/fitted_data_set.h"
#include "gui/nutrient/window_texts.h"
#include "gui/pigmodel/pig_window_fixture.h"
#include "ui/message_dlg.h"
#include "ui/save_dialog.h"

namespace kv::gui::pigmodel {
namespace {

using kv::nutrient::content_tag;
using kv::nutrient::digest_tag;

struct PigWindow : ::testing::Test {
    pigfixture::Folder f;
    std::unique_ptr<TTempPig> w;
    void SetUp() override {
        MessageDlgScript quiet;
        w = f.open();
        w->resize(1500, 920);
        w->show();
        QApplication::processEvents();
    }
    kv::pigmodel::PigModelSession& s() { return *w->session(); }
    nutrient::DietPanelWidget* panel() { return w->PanelFeed; }
    QString text(int tag) { return panel()->edit(tag)->text(); }
};

// A parameter that its fit left on a limit is marked in the list of pigs as
// in the parameter estimation's grid: its cell names the limit, is drawn on
// the note colour and says what to do; the others are plain.
TEST(PigWindowOpening, AParameterOnALimitIsMarkedInTheListOfPigs) {
    pigfixture::Folder f;
    f.store.ParLimitT[2].side[1] = -1;  // Precocity of the second pig
    f.store.ParLimitT[3].side[2] = 1;   // meanPD of the third
    f.store.ParLimitT[3].side[5] = -1;  // and its BW_init
    MessageDlgScript quiet;
    auto w = f.open();
    ASSERT_GE(w->ID_Grid->RowCount(), 4);
    EXPECT_EQ(w->ID_Grid->Cells(2, 2), "0.012500 (lower limit)");
    EXPECT_EQ(w->ID_Grid->cellNote(2, 2), "Precocity ended at its lower limit: widen the limit or try other initial "
                                          "values.");
    EXPECT_EQ(w->ID_Grid->Cells(3, 3), "120.0000 (upper limit)");
    EXPECT_TRUE(w->ID_Grid->Cells(6, 3).endsWith(" (lower limit)"));
    EXPECT_EQ(w->ID_Grid->item(w->ID_Grid->tableRow(3), 3)->background().color(), ui::StringGrid::noteColour());
    for (int c = 2; c <= 6; ++c) {
        EXPECT_FALSE(w->ID_Grid->Cells(c, 1).contains("limit")) << c;
        EXPECT_TRUE(w->ID_Grid->cellNote(c, 1).isEmpty()) << c;
    }
    EXPECT_EQ(w->ID_Grid->Cells(3, 2), "120.0000");
}

// Two pigs whose identifiers differ only by an invisible character are
// named apart in the list of pigs, as the notice of the data set names
// them, and each row simulates its own pig, after a refresh too.
TEST(PigWindowOpening, PigsThatLookAlikeAreNamedApartAndEachRowIsItsOwnPig) {
    pigfixture::Folder f;
    const std::string alike = "Pen\xC2\xA0" "3";
    std::string text = "ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT\n";
    for (const std::string& line : kv::split_lines(kv::resources::get("sample_data_set_2"))) {
        if (line.rfind("52100;", 0) == 0) text += "Pen 3" + line.substr(5) + "\n";
        if (line.rfind("52121;", 0) == 0) text += alike + line.substr(5) + "\n";
    }
    const auto file = f.path() / "pens.csv";
    kv::write_file_atomic(file, text);
    kv::open_user_data_file(f.store, Species::pig, file);
    const auto data = kv::fitting::parse_data_records(text);
    int row = 0;
    for (const std::string& id : {std::string("Pen 3"), alike}) {
        const kv::fitting::AnimalRecords rec = kv::fitting::read_animal_records(data, id, Species::pig);
        ++row;
        f.store.ParIDT[row] = f.store.ParID1T[row] = id;
        const double p[9] = {0.0125, 120, 19, 28, rec.BW_init, 1.0, 2, double(rec.Age_init), double(rec.duration)};
        for (int k = 1; k <= 9; ++k) f.store.ParT[row][k] = p[k - 1];
    }
    f.store.ParT_size = 2;
    f.store.estimation_NO = 1;
    const int second_age = kv::fitting::read_animal_records(data, alike, Species::pig).Age_init;
    ASSERT_NE(second_age, kv::fitting::read_animal_records(data, "Pen 3", Species::pig).Age_init);

    MessageDlgScript quiet;
    auto w = f.open();
    ASSERT_EQ(w->ID_Grid->RowCount(), 3);
    EXPECT_EQ(w->ID_Grid->Cells(1, 1), "Pen 3");
    EXPECT_EQ(w->ID_Grid->Cells(1, 2), "Pen<U+00A0>3");
    w->ID_Grid->setRow(2);
    w->AnimalSelect();
    ASSERT_NE(w->records(), nullptr);
    EXPECT_EQ(w->session()->animal().id, alike);
    EXPECT_EQ(w->records()->Age_init, second_age);
    EXPECT_EQ(w->session()->fit_plan_note().rfind("Pen<U+00A0>3 was fitted under", 0), 0u)
        << w->session()->fit_plan_note();
    w->ButtonAnimal->click();
    w->ButtonRefresh->click();
    EXPECT_EQ(w->ID_Grid->Row(), 2);
    EXPECT_EQ(w->session()->animal().id, alike);
    EXPECT_EQ(w->ID_Grid->Cells(1, 2), "Pen<U+00A0>3");
}

TEST_F(PigWindow, OpensOnTheFirstPigUnderThePlanOfTheLastFit) {
    EXPECT_TRUE(w->windowTitle().endsWith(" - The fitted growing pig model"));
    EXPECT_EQ(w->ComboBoxFeedSequence->currentIndex(), 2);
    EXPECT_EQ(w->ComboBoxFeedSequence->itemText(0), "Select a feed sequence plan");
    EXPECT_EQ(s().plan(), 2);
    EXPECT_EQ(w->ID_Grid->Row(), 1);
    EXPECT_EQ(w->selectedRow(), 1);
    EXPECT_EQ(w->ID_Grid->paintedRow(), 1);
    EXPECT_EQ(w->ID_Grid->paintedCol(), 1);
    ASSERT_NE(s().result(), nullptr);
    EXPECT_EQ(s().animal().id, f.store.ParIDT[1]);
    EXPECT_EQ(w->abra(), 10);
    EXPECT_TRUE(w->Output->PanelO[6]->isVisible() || !w->isVisible());
    EXPECT_EQ(w->Output->RadioGroupGrOutput->ItemIndex(), 6);
    EXPECT_EQ(w->Chart1->title(), "Cumulative Feed Intake and Body Weight (kg)");
    EXPECT_EQ(panel()->ComboBoxNE->currentText(), "NE");
    EXPECT_TRUE(panel()->LabelNE[1]->text().endsWith(" MJ/kg"));
    EXPECT_FALSE(w->records()->data_length == 0);
    EXPECT_FALSE(w->lastPage().find(kv::pigmodel::slot::measured)->points.empty());
    // Every fitted pig is listed, numbered without gaps.
    ASSERT_GT(f.store.ParT_size, 100);
    ASSERT_EQ(w->ID_Grid->RowCount(), f.store.ParT_size + 1);
    EXPECT_EQ(w->ID_Grid->Cells(1, 0), "ID");
    EXPECT_EQ(w->ID_Grid->Cells(6, 0), "BW_init");
    for (int r = 1; r <= f.store.ParT_size; ++r) {
        ASSERT_EQ(w->ID_Grid->Cells(0, r), QString::number(r));
        ASSERT_EQ(w->ID_Grid->Cells(1, r).toStdString(), f.store.ParIDT[r]);
    }
    EXPECT_EQ(w->ID_Grid->Cells(2, 1), "0.012500");
    EXPECT_EQ(w->ID_Grid->Cells(3, 1), "120.0000");
}

// Choosing the prompt item of the plan list changes nothing: the list goes
// back to the plan in use and the chart keeps its run, so a pig clicked then
// is simulated under the plan the list shows.
TEST_F(PigWindow, ThePromptItemChoosesNothing) {
    const int runs = s().runs(), drawn = w->pagesDrawn();
    MessageDlgScript boxes;
    w->ComboBoxFeedSequence->setCurrentIndex(0);
    w->ComboBoxFeedSequenceClick(0);
    EXPECT_EQ(s().plan(), 2);
    EXPECT_EQ(w->ComboBoxFeedSequence->currentIndex(), 2);
    EXPECT_EQ(s().runs(), runs);
    EXPECT_EQ(w->pagesDrawn(), drawn);
    QTest::mouseClick(w->ID_Grid->viewport(), Qt::LeftButton, {}, w->ID_Grid->cellRect(1, 3).center());
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
    EXPECT_EQ(s().plan(), 2);
    EXPECT_GT(s().runs(), runs);
    EXPECT_EQ(s().animal().id, f.store.ParIDT[3]);
    EXPECT_EQ(w->selectedRow(), 3);
    EXPECT_EQ(w->ID_Grid->paintedRow(), 3);
}

// Pigs fitted under a plan the plans file no longer holds: the window opens
// on the prompt item with one warning (the empty diets give no energy value
// to complain about), and the plan chosen then simulates the highlighted pig.
TEST(PigWindowOpening, WithoutAPlanTheChosenPlanSimulatesTheHighlightedPig) {
    pigfixture::Folder f;
    f.store.FeedSequence_itemindex = 99;
    MessageDlgScript boxes;
    const auto w = f.open();
    EXPECT_EQ(boxes.texts(), QStringList{"Please select a feed sequence plan"});
    EXPECT_EQ(w->ComboBoxFeedSequence->currentIndex(), 0);
    ASSERT_EQ(w->ID_Grid->Row(), 1);
    ASSERT_EQ(w->session()->result(), nullptr);
    w->ComboBoxFeedSequence->setCurrentIndex(2);
    w->ComboBoxFeedSequenceClick(2);
    EXPECT_EQ(boxes.shown().size(), 1u);
    ASSERT_NE(w->session()->result(), nullptr);
    EXPECT_EQ(w->session()->runs(), 1);
    EXPECT_EQ(w->session()->animal().id, f.store.ParIDT[1]);
    EXPECT_EQ(w->selectedRow(), 1);
    EXPECT_EQ(w->EditTr[3]->text(), "19.0000");
    EXPECT_EQ(w->pagesDrawn() > 0, true);
}

// The P and temperature switches exclude each other; each click runs once.
TEST_F(PigWindow, OneRunPerOptionClick) {
    QCheckBox* temp = w->PanelTemperature->CheckBoxTemp;
    const int runs = s().runs();
    w->PanelFeed->CheckBoxP->click();
    EXPECT_EQ(s().runs(), runs + 1);
    EXPECT_TRUE(s().options.P);
    temp->click();
    EXPECT_EQ(s().runs(), runs + 2);
    EXPECT_TRUE(temp->isChecked());
    EXPECT_FALSE(w->PanelFeed->CheckBoxP->isChecked());
    EXPECT_TRUE(s().options.Temp && !s().options.P);
    EXPECT_NE(w->lastPage().find(kv::pigmodel::slot::temperature), nullptr);
    EXPECT_EQ(w->Chart1->rightAxis()->titleText(), "Temperature (°C)");
    w->PanelFeed->CheckBoxP->click();
    EXPECT_EQ(s().runs(), runs + 3);
    EXPECT_FALSE(temp->isChecked());
    EXPECT_EQ(w->Chart1->rightAxis()->titleText(), "");
}

// Slider ends give the limits; the edit shows 6 decimals for Precocity and
// 4 for the others, and the pig is simulated with the value.
TEST_F(PigWindow, ParameterSlidersAndReset) {
    const int runs = s().runs();
    w->TrackBar[3]->setPosition(0);
    EXPECT_EQ(w->EditTr[3]->text(), "10.0000");
    EXPECT_EQ(s().animal().X.FI50, 10);
    w->TrackBar[3]->setPosition(kv::track_width);
    EXPECT_EQ(w->EditTr[3]->text(), "60.0000");
    EXPECT_EQ(s().animal().X.FI50, 60);
    w->TrackBar[1]->setPosition(kv::track_width);
    EXPECT_EQ(w->EditTr[1]->text(), "0.500000");
    EXPECT_EQ(s().runs(), runs + 3);
    w->ButtonReset5->click();
    EXPECT_EQ(s().animal().X.FI50, 19);
    EXPECT_EQ(w->EditTr[3]->text(), "19.0000");
    EXPECT_EQ(w->TrackBar[3]->Position(), kv::trackPosition(19, 10, 60));
}

// A run that fails (here FI100 at 200 MJ NE/d, within the limits vdemo.ini
// may hold, beside FI50 at 19) is reported once; the chart keeps the last
// complete run. A limit that is no number takes its default, and so does a
// pair the wrong way round, with one warning for the window.
TEST_F(PigWindow, FailedRunsAndBadLimits) {
    std::ofstream(f.path() / "vdemo.ini") << "[InitValues]\r\nEditLFI100.Text=200\r\nEditUFI100.Text=200"
                                          << "\r\nEditLFI50.Text=abc\r\nEditLmeanPD.Text=250\r\nEditUmeanPD.Text=150\r\n";
    MessageDlgScript boxes;
    QTest::mouseClick(w->ID_Grid->viewport(), Qt::LeftButton, {}, w->ID_Grid->cellRect(1, 2).center());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.texts()[0].contains("EditLFI50.Text"));
    EXPECT_TRUE(boxes.texts()[0].contains("EditLmeanPD.Text = '250' and EditUmeanPD.Text = '150': the lower limit lies "
                                          "above the upper limit."))
        << boxes.texts()[0].toStdString();
    const auto before = w->lastPage().find(kv::pigmodel::slot::simulated)->points;
    const int runs = s().runs();
    w->TrackBar[4]->setPosition(7);
    EXPECT_EQ(s().runs(), runs);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_TRUE(boxes.texts()[1].contains("cannot compute day")) << boxes.texts()[1].toStdString();
    const auto after = w->lastPage().find(kv::pigmodel::slot::simulated)->points;
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.back().y, before.back().y);
    w->TrackBar[3]->setPosition(0);
    EXPECT_EQ(s().animal().X.FI50, 10);  // the default lower limit
    w->TrackBar[2]->setPosition(0);
    EXPECT_EQ(s().animal().X.meanPD, 50);  // the default limits, 50 to 300
    w->TrackBar[2]->setPosition(w->TrackBar[2]->Max());
    EXPECT_EQ(s().animal().X.meanPD, 300);
    QTest::mouseClick(w->ID_Grid->viewport(), Qt::LeftButton, {}, w->ID_Grid->cellRect(1, 4).center());
    EXPECT_EQ(boxes.shown().size(), 2u);  // no second limit warning; the refused FI100 was not kept
}

// A vdemo.ini that cannot be decoded (UTF-16 with half of a character
// pair): the first pig clicked is simulated within the default limits, and
// one warning names the file and why.
TEST_F(PigWindow, ASettingsFileThatCannotBeDecodedGivesTheDefaultLimitsAloud) {
    std::string bytes = "\xFF\xFE";
    for (char c : std::string("[InitValues]\r\nEditUmeanPD.Text=250\r\n")) bytes += std::string{c, '\0'};
    bytes += std::string("\x3D\xD8", 2);
    std::ofstream(f.path() / "vdemo.ini", std::ios::binary) << bytes;
    MessageDlgScript boxes;
    QTest::mouseClick(w->ID_Grid->viewport(), Qt::LeftButton, {}, w->ID_Grid->cellRect(1, 2).center());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.texts()[0].contains("vdemo.ini cannot be decoded: the text is UTF-16, and line 3"))
        << boxes.texts()[0].toStdString();
    w->TrackBar[2]->setPosition(w->TrackBar[2]->Max());
    EXPECT_EQ(s().animal().X.meanPD, 300);
}

// A slider moved to a value at which the run fails goes back, with its
// readout, to the value of the last run, after one message; the other
// sliders then run as before.
TEST_F(PigWindow, ARefusedSliderValueGoesBackToTheLastValueThatRan) {
    std::ofstream(f.path() / "vdemo.ini") << "[InitValues]\r\nEditUFI100.Text=200\r\n";
    MessageDlgScript boxes;
    QTest::mouseClick(w->ID_Grid->viewport(), Qt::LeftButton, {}, w->ID_Grid->cellRect(1, 2).center());
    ASSERT_TRUE(boxes.shown().empty());
    const int fitted = w->TrackBar[4]->Position();
    const int runs = s().runs();
    w->TrackBar[4]->setPosition(w->TrackBar[4]->Max());
    EXPECT_EQ(s().runs(), runs);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(w->TrackBar[4]->Position(), fitted);
    EXPECT_EQ(w->EditTr[4]->text(), "28.0000");
    EXPECT_EQ(s().animal().X.FI100, 28);
    w->TrackBar[3]->setPosition(0);
    EXPECT_EQ(s().runs(), runs + 1);
    EXPECT_EQ(s().animal().X.FI50, 10);
    EXPECT_EQ(boxes.shown().size(), 1u);
}

// A right click picks a value for the slider; moving lysine moves crude
// protein with it and the residue against it, organic matter stays.
TEST_F(PigWindow, LysinePickAndMove) {
    w->ButtonPpanel->click();
    EXPECT_EQ(w->view(), TTempPig::View::Feed);
    panel()->ButtonAminoAcid->click();
    const int lys = content_tag(1, kv::nutrient::rLys);
    ui::FilteredEdit* e = panel()->edit(lys);
    QTest::mouseClick(e, Qt::LeftButton);
    EXPECT_EQ(panel()->pickedTag(), 0);
    QTest::mousePress(e, Qt::RightButton);
    ASSERT_EQ(panel()->pickedTag(), lys);
    EXPECT_TRUE(panel()->TrackBarSl->isVisible());
    EXPECT_EQ(panel()->LabelSl->text(), "Lysine");
    EXPECT_EQ(e->palette().color(QPalette::Base), nutrient::kPickedColour);
    const double cp0 = text(content_tag(1, kv::nutrient::rCP)).toDouble();
    const double re0 = panel()->EditRE(1)->text().toDouble();
    const QString om0 = panel()->EditOM(1)->text();
    const double lys0 = s().panel.diet[1].AA[2];
    const int runs = s().runs();
    const int to = panel()->TrackBarSl->Position() + 40;
    panel()->TrackBarSl->setPosition(to);
    EXPECT_EQ(s().runs(), runs + 1);
    EXPECT_EQ(panel()->TrackBarSl->Position(), to);  // the slider stays where it was moved
    const double d = s().panel.diet[1].AA[2] - lys0;
    EXPECT_GT(d, 0.5);
    EXPECT_NEAR(text(content_tag(1, kv::nutrient::rCP)).toDouble(), cp0 + d, 0.051);
    EXPECT_EQ(text(content_tag(1, kv::nutrient::rCPdup)), text(content_tag(1, kv::nutrient::rCP)));
    EXPECT_NEAR(panel()->EditRE(1)->text().toDouble(), re0 - d, 0.051);
    EXPECT_EQ(panel()->EditOM(1)->text(), om0);
    EXPECT_EQ(text(lys), QString::fromStdString(format_float("%5.2f", s().panel.diet[1].AA[2])));
    // Another pick gives the first edit its colour back.
    QTest::mousePress(panel()->edit(content_tag(1, kv::nutrient::rMet)), Qt::RightButton);
    EXPECT_NE(e->palette().color(QPalette::Base), nutrient::kPickedColour);
}

// A composition value at which the pig cannot be simulated (much tryptophan
// in a hard frost) is refused once: the slider, its readout and the diets go
// back to the last value that ran, and the next move runs.
TEST_F(PigWindow, ARefusedDietValueGoesBackToTheLastValueThatRan) {
    s().set_temperature_effect(true);
    ASSERT_TRUE(s().set_all_temperatures("-20"));
    w->ButtonPpanel->click();
    panel()->ButtonAminoAcid->click();
    const int trp = content_tag(1, kv::nutrient::rTrp);
    QTest::mousePress(panel()->edit(trp), Qt::RightButton);
    ASSERT_EQ(panel()->pickedTag(), trp);
    panel()->TrackBarSl->setPosition(100);
    const kv::nutrient::DietColumn ran = s().panel.diet[1];
    const QString value = text(trp), readout = panel()->EditSl->text(), cp = text(content_tag(1, kv::nutrient::rCP));
    const int runs = s().runs();
    MessageDlgScript boxes;
    panel()->TrackBarSl->setPosition(300);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_NE(boxes.texts()[0].indexOf("cannot compute day"), -1) << boxes.texts()[0].toStdString();
    EXPECT_EQ(s().runs(), runs);
    EXPECT_EQ(panel()->TrackBarSl->Position(), 100);
    EXPECT_EQ(panel()->EditSl->text(), readout);
    EXPECT_EQ(text(trp), value);
    EXPECT_EQ(text(content_tag(1, kv::nutrient::rCP)), cp);
    EXPECT_TRUE(s().panel.diet[1] == ran);
    panel()->TrackBarSl->setPosition(120);
    EXPECT_EQ(s().runs(), runs + 1);
    EXPECT_EQ(boxes.shown().size(), 1u);
    const int row = kv::nutrient::aa_row_of_code(kv::nutrient::rTrp);
    EXPECT_GT(s().panel.diet[1].AA[row], ran.AA[row]);
    EXPECT_NEAR(s().panel.diet[1].CP - ran.CP, s().panel.diet[1].AA[row] - ran.AA[row], 1e-9);
}

// The slider shows only with the page of its value: P, picked in the
// elementary view, keeps its pick but not its slider in the amino-acid view,
// which has no P row; a switch value is on both pages.
TEST_F(PigWindow, TheSliderShowsWithThePageOfItsValue) {
    w->ButtonPpanel->click();
    const int p = content_tag(1, kv::nutrient::rP);
    QTest::mousePress(panel()->edit(p), Qt::RightButton);
    ASSERT_EQ(panel()->pickedTag(), p);
    EXPECT_TRUE(panel()->TrackBarSl->isVisible());
    panel()->ButtonAminoAcid->click();
    EXPECT_FALSE(panel()->TrackBarSl->isVisible());
    EXPECT_FALSE(panel()->LabelSl->isVisible());
    EXPECT_FALSE(panel()->EditSl->isVisible());
    panel()->ButtonElementary->click();
    EXPECT_TRUE(panel()->TrackBarSl->isVisible());
    EXPECT_EQ(panel()->LabelSl->text(), "P");
    QTest::mousePress(panel()->EditCond2, Qt::RightButton);
    panel()->ButtonAminoAcid->click();
    EXPECT_TRUE(panel()->TrackBarSl->isVisible());
}

// Keys in a switch value take its phase out of use, even a refused key.
TEST_F(PigWindow, KeysInASwitchValue) {
    w->ButtonPpanel->click();
    nutrient::ConditionEdit* cond = panel()->EditCond2;
    ASSERT_TRUE(panel()->CheckBoxDiet2->isChecked());
    const QString before = cond->text();
    QTest::keyClick(cond, Qt::Key_A);
    EXPECT_FALSE(panel()->CheckBoxDiet2->isChecked());
    EXPECT_FALSE(s().panel.CheckBoxDiet2);
    EXPECT_EQ(cond->text(), before);
    panel()->CheckBoxDiet2->click();
    EXPECT_TRUE(s().panel.CheckBoxDiet2);
    cond->setFocus();
    cond->end(false);
    QTest::keyClick(cond, Qt::Key_Backspace);
    QTest::keyClick(cond, Qt::Key_0);
    EXPECT_EQ(cond->text(), before.left(before.size() - 1) + "0");
    EXPECT_EQ(QString::fromStdString(s().panel.EditCond2), cond->text());
    EXPECT_FALSE(s().panel.CheckBoxDiet2);
}

// Forcing that would need a negative residue is refused with a message; the
// box ends unchecked and the diets are unchanged.
TEST_F(PigWindow, ForcingRefusal) {
    // A pig that deposits much protein and eats little needs more protein
    // than the diet has room for.
    w->TrackBar[1]->setPosition(kv::track_width / 4);
    w->TrackBar[2]->setPosition(kv::track_width);
    w->TrackBar[3]->setPosition(0);
    w->TrackBar[4]->setPosition(0);
    const std::string cp = s().panel.text(content_tag(1, kv::nutrient::rCP));
    MessageDlgScript boxes;
    w->PanelFeed->CheckBoxForcedReq->click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.texts()[0],
              "Forcing the AA and P contents to meet the required values\r\nwould result in negative residue. No "
              "change happened.");
    EXPECT_FALSE(w->PanelFeed->CheckBoxForcedReq->isChecked());
    EXPECT_EQ(s().panel.text(content_tag(1, kv::nutrient::rCP)), cp);
}

// While the forcing box is ticked the diets are forced for the pig
// simulated: another pig clicked, or "Refresh" after a new fit of the pig,
// forces them anew, as unticking and ticking the box would. (Forcing again
// starts from other diets, and so from other switch days and, for P, from
// another bone reserve: crude protein and amino acids land within 2 %, P
// within 10 %; those of another pig lie 5 % and more away.)
TEST_F(PigWindow, TheForcedDietsFollowThePigSimulated) {
    nutrient::DietPanelWidget* p = panel();
    // Crude protein and the amino acids of every diet in use; P apart.
    using Forced = std::vector<double>;
    auto forced = [&] {
        const kv::nutrient::DietPanel& d = s().panel;
        Forced v;
        for (int k = 1; k <= (d.CheckBoxDiet3 ? 3 : d.CheckBoxDiet2 ? 2 : 1); ++k) {
            v.push_back(d.diet[k].CP);
            for (int a = 2; a <= 13; ++a) v.push_back(d.diet[k].AA[a]);
        }
        return v;
    };
    auto forced_P = [&] {
        Forced v;
        const kv::nutrient::DietPanel& d = s().panel;
        for (int k = 1; k <= (d.CheckBoxDiet3 ? 3 : d.CheckBoxDiet2 ? 2 : 1); ++k) v.push_back(d.number(k, kv::nutrient::rP));
        return v;
    };
    auto force_afresh = [&] {
        p->CheckBoxForcedReq->click();
        p->CheckBoxForcedReq->click();
        EXPECT_TRUE(p->CheckBoxForcedReq->isChecked());
    };
    auto apart = [](const Forced& a, const Forced& b) {
        EXPECT_EQ(a.size(), b.size());
        double most = 0;
        for (std::size_t k = 0; k < a.size() && k < b.size(); ++k)
            most = std::max(most, std::abs(a[k] - b[k]) / std::max(std::abs(b[k]), 1e-9));
        return most;
    };
    MessageDlgScript boxes;
    w->ButtonPpanel->click();
    p->CheckBoxForcedReq->click();
    ASSERT_TRUE(s().CheckBoxForcedReq);
    const Forced first = forced();

    // Pig 5 deposits more protein than pig 1.
    f.store.ParT[5][2] *= 1.3;
    w->ButtonAnimal->click();
    w->ButtonRefresh->click();
    QTest::mouseClick(w->ID_Grid->viewport(), Qt::LeftButton, {}, w->ID_Grid->cellRect(1, 5).center());
    ASSERT_EQ(s().animal().id, f.store.ParIDT[5]);
    EXPECT_TRUE(p->CheckBoxForcedReq->isChecked());
    const Forced clicked = forced();
    EXPECT_GT(apart(clicked, first), 0.05);
    const Forced clicked_P = forced_P();
    force_afresh();
    EXPECT_LT(apart(clicked, forced()), 0.02);
    EXPECT_LT(apart(clicked_P, forced_P()), 0.1);

    // The pig fitted again, with a larger protein deposition still.
    f.store.ParT[5][2] *= 1.3;
    w->ButtonRefresh->click();
    ASSERT_EQ(s().animal().id, f.store.ParIDT[5]);
    EXPECT_TRUE(p->CheckBoxForcedReq->isChecked());
    const Forced refreshed = forced();
    EXPECT_GT(apart(refreshed, clicked), 0.05);
    const Forced refreshed_P = forced_P();
    force_afresh();
    EXPECT_LT(apart(refreshed, forced()), 0.02);
    EXPECT_LT(apart(refreshed_P, forced_P()), 0.1);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
}

// The search shows its progress in a modal dialog, takes no second start,
// and ends with the best switch values and the forcing on.
TEST_F(PigWindow, SearchRunsToTheEnd) {
    int calls = 0, last = -1, maximum = 0;
    bool modal = true;
    w->onSearchProgress = [&](int done, int) {
        ++calls;
        last = done;
        maximum = w->searchDialog()->maximum();
        modal = modal && QApplication::activeModalWidget() == w->searchDialog();
        if (calls == 3) w->ButtonMinNClick();  // refused while running
    };
    MessageDlgScript boxes;
    w->PanelFeed->ButtonMinN->click();
    EXPECT_GT(calls, 20);
    EXPECT_TRUE(modal);
    EXPECT_GE(maximum, last);
    EXPECT_EQ(w->searchDialog(), nullptr);
    EXPECT_TRUE(w->PanelFeed->CheckBoxForcedReq->isChecked());
    EXPECT_TRUE(panel()->CheckBoxDiet2->isChecked());
    EXPECT_EQ(panel()->EditCond2->text().toStdString(), s().panel.EditCond2);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
}

// A search whose forcing is refused (a pig that needs more protein than the
// diets have room for) leaves the diets, the switches, the forcing and the
// run exactly as they were, with one message.
TEST_F(PigWindow, ASearchThatCannotForceChangesNothing) {
    w->TrackBar[1]->setPosition(kv::track_width / 4);
    w->TrackBar[2]->setPosition(kv::track_width);
    w->TrackBar[3]->setPosition(0);
    w->TrackBar[4]->setPosition(0);
    w->ButtonPpanel->click();
    {
        MessageDlgScript refused;
        panel()->CheckBoxForcedReq->click();
        ASSERT_EQ(refused.shown().size(), 1u);
    }
    ASSERT_FALSE(panel()->CheckBoxForcedReq->isChecked());
    // A value picked and moved: its readout holds more digits than its edit.
    const int starch = content_tag(1, kv::nutrient::rST);
    QTest::mousePress(panel()->edit(starch), Qt::RightButton);
    panel()->TrackBarSl->setValue(panel()->TrackBarSl->value() + 7);
    const QString readout = panel()->EditSl->text();
    const int position = panel()->TrackBarSl->value();
    ASSERT_NE(readout.trimmed().toDouble(), text(starch).toDouble());
    const kv::nutrient::DietPanel before = s().panel;
    std::map<int, QString> shown;
    for (const auto& [tag, e] : panel()->edits()) shown[tag] = e->text();
    const QString cond2 = panel()->EditCond2->text(), cond3 = panel()->EditCond3->text();
    const double surplus = s().report().CalcNSurplus;
    MessageDlgScript boxes;
    panel()->ButtonMinN->click();
    ASSERT_EQ(boxes.shown().size(), 1u) << boxes.texts().join("|").toStdString();
    EXPECT_EQ(boxes.texts()[0],
              "The N surplus minimization process cannot run with forced diets.\r\nForcing the AA and P contents to "
              "meet the required values\r\nwould result in negative residue. No change happened.");
    for (int d = 1; d <= 3; ++d) EXPECT_TRUE(s().panel.diet[d] == before.diet[d]) << "diet " << d;
    EXPECT_EQ(s().panel.CheckBoxDiet2, before.CheckBoxDiet2);
    EXPECT_EQ(s().panel.CheckBoxDiet3, before.CheckBoxDiet3);
    EXPECT_EQ(s().panel.EditCond2, before.EditCond2);
    EXPECT_EQ(s().panel.EditCond3, before.EditCond3);
    EXPECT_EQ(s().panel.LabelNE, before.LabelNE);
    EXPECT_FALSE(s().CheckBoxForcedReq);
    EXPECT_FALSE(panel()->CheckBoxForcedReq->isChecked());
    EXPECT_EQ(panel()->EditCond2->text(), cond2);
    EXPECT_EQ(panel()->EditCond3->text(), cond3);
    for (const auto& [tag, e] : panel()->edits()) EXPECT_EQ(e->text(), shown[tag]) << tag;
    EXPECT_EQ(s().report().CalcNSurplus, surplus);
    // The picked value, its readout and its slider are as they were.
    EXPECT_EQ(s().panel.cur_val_e, before.cur_val_e);
    EXPECT_EQ(panel()->pickedTag(), starch);
    EXPECT_EQ(panel()->EditSl->text(), readout);
    EXPECT_EQ(panel()->TrackBarSl->value(), position);
}

// The energy shown under each diet is that of the diet shown: after the
// forcing and after the search, as the energy system chosen again gives it.
// (The forcing keeps the net energy: ME shows its change.)
TEST_F(PigWindow, EnergiesFollowTheForcingAndTheSearch) {
    w->ButtonPpanel->click();
    panel()->ComboBoxNE->setCurrentIndex(1);
    emit panel()->ComboBoxNE->activated(1);
    ASSERT_EQ(s().panel.ComboBoxNE, 1);
    auto shown = [&] {
        std::array<std::string, 4> t;
        for (int d = 1; d <= 3; ++d) t[d] = panel()->LabelNE[d]->text().toStdString();
        return t;
    };
    auto recomputed = [&] {
        kv::nutrient::DietPanel p = s().panel;
        p.NEFuncLabel(s().energy_systems());
        return p.LabelNE;
    };
    const auto unforced = shown();
    panel()->CheckBoxForcedReq->click();
    ASSERT_TRUE(s().CheckBoxForcedReq);
    EXPECT_EQ(shown(), recomputed());
    EXPECT_NE(shown()[1], unforced[1]);
    MessageDlgScript quiet;
    panel()->ButtonMinN->click();
    ASSERT_TRUE(s().CheckBoxForcedReq);
    EXPECT_EQ(shown(), recomputed());
    if (s().panel.CheckBoxDiet3 && s().panel.diet[2].CP != s().panel.diet[3].CP) {
        EXPECT_NE(shown()[2], shown()[3]);
    }
}

// Cancel, or a close of the window, stops the search and restores the diets.
TEST_F(PigWindow, SearchCancelledOrClosed) {
    w->ButtonPpanel->click();
    const std::string cond = s().panel.EditCond2;
    for (bool close : {false, true}) {
        w->onSearchProgress = [&](int done, int) {
            if (done != 5) return;
            if (close) {
                w->close();
                EXPECT_TRUE(w->isVisible());
            } else {
                w->searchDialog()->cancel();
            }
        };
        w->ButtonMinNClick();
        EXPECT_EQ(s().panel.EditCond2, cond);
        EXPECT_FALSE(w->PanelFeed->CheckBoxForcedReq->isChecked());
        EXPECT_EQ(panel()->EditCond2->text().toStdString(), cond);
        QApplication::processEvents();
        EXPECT_EQ(w->isVisible(), !close);
    }
}

// A search cancelled while a value is picked leaves the slider on the value
// the diets are restored to, not on the forced value of the search.
TEST_F(PigWindow, SearchCancelledWithAPickKeepsTheSliderTrue) {
    w->ButtonPpanel->click();
    panel()->ButtonAminoAcid->click();
    const int lys = content_tag(1, kv::nutrient::rLys);
    QTest::mousePress(panel()->edit(lys), Qt::RightButton);
    ASSERT_EQ(panel()->pickedTag(), lys);
    const QString value = text(lys);
    const int position = panel()->TrackBarSl->Position();
    w->onSearchProgress = [&](int done, int) {
        if (done == 5) w->searchDialog()->cancel();
    };
    w->ButtonMinNClick();
    EXPECT_EQ(text(lys), value);
    if (panel()->pickedTag() == lys) {
        EXPECT_EQ(panel()->TrackBarSl->Position(), position);
        EXPECT_EQ(panel()->EditSl->text().trimmed().toDouble(), value.toDouble());
    }
}

// Units and names as the guide gives them: each diet column's unit over
// it, one decimal for every digestibility of the amino-acid column, the kAA
// multiplier said to act on all diets, every caption shown whole, the limitation named by age and
// simulated day, and the temperature grid's day, age and °C.
TEST_F(PigWindow, UnitsAndNamesOnScreen) {
    w->ButtonPpanel->click();
    for (QWidget* page : {panel()->PanelElementary, panel()->PanelAACP}) {
        const bool aa = page == panel()->PanelAACP;
        for (int d = 1; d <= 3; ++d) {
            const auto* content = page->findChild<QLabel*>(QString("LabelUnit%1_content").arg(d));
            const auto* digest = page->findChild<QLabel*>(QString("LabelUnit%1_digest").arg(d));
            ASSERT_TRUE(content && digest) << d;
            EXPECT_EQ(content->text(), "g/kg");
            EXPECT_EQ(digest->text(), aa ? "SID %" : "dig. %");
        }
    }
    QStringList captions;
    for (const QLabel* l : panel()->PanelAACP->findChildren<QLabel*>()) captions << l->text();
    EXPECT_TRUE(captions.contains("kAA multiplier") && captions.contains("acts on all diets"))
        << captions.join("|").toStdString();
    // Every caption of both views is shown whole.
    w->show();
    for (QPushButton* view : {panel()->ButtonAminoAcid, panel()->ButtonElementary}) {
        view->click();
        for (int k = 0; k < 3; ++k) QCoreApplication::processEvents();
        for (const QLabel* l : panel()->findChildren<QLabel*>())
            if (l->isVisible()) {
                EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
            }
    }
    EXPECT_EQ(panel()->edit(digest_tag(1, kv::nutrient::rCys))->toolTip(), "Standardized ileal digestibility (%)");
    // One count of decimals down each diet's digestibility column of the amino-acid view.
    for (int d = 1; d <= 3; ++d) {
        if (text(digest_tag(d, kv::nutrient::rCPdup)).trimmed().isEmpty()) continue;
        for (int code : {kv::nutrient::rCPdup, kv::nutrient::rLys, kv::nutrient::rMet, kv::nutrient::rCys,
                         kv::nutrient::rTrp, kv::nutrient::rThr, kv::nutrient::rPhe, kv::nutrient::rTyr,
                         kv::nutrient::rLeu, kv::nutrient::rIle, kv::nutrient::rVal, kv::nutrient::rHis,
                         kv::nutrient::rArg}) {
            const QString t = text(digest_tag(d, code)).trimmed();
            EXPECT_EQ(t.size() - t.indexOf('.') - 1, 1) << "diet " << d << " code " << code << ": " << t.toStdString();
        }
    }
    // A lysine-poor diet 1: deposition is limited from the first day.
    panel()->ButtonAminoAcid->click();
    const int lys = content_tag(1, kv::nutrient::rLys);
    QTest::mousePress(panel()->edit(lys), Qt::RightButton);
    panel()->TrackBarSl->setPosition(0);
    const kv::pigmodel::PigNutrientResult& r = *s().result();
    ASSERT_TRUE(r.PD_limited[1]);
    EXPECT_EQ(w->LabelLimit->text(), QString("Protein deposition is first limited at age %1 (simulated day %2)")
                                         .arg(r.Agemm[r.nap_l[1]])
                                         .arg(r.nap_l[1]));
    w->ButtonTemp->click();
    ui::StringGrid* grid = w->PanelTemperature->StringGridTemp;
    EXPECT_EQ(grid->Cells(0, 0), "Day");
    EXPECT_EQ(grid->Cells(1, 0), "Age");
    EXPECT_EQ(grid->Cells(2, 0), "°C");
    EXPECT_EQ(grid->Cells(1, r.nap_l[1]), QString::number(r.Agemm[r.nap_l[1]]));
}

// The temperature setters: all days, an age ramp (and its refusal), reset;
// the grid follows the values and the animal's ages.
TEST_F(PigWindow, TemperatureSetters) {
    w->ButtonTemp->click();
    nutrient::TemperaturePanel* t = w->PanelTemperature;
    const int first = s().result()->Agemm[1];
    EXPECT_EQ(t->StringGridTemp->Cells(1, 1), QString::number(first));
    EXPECT_EQ(t->StringGridTemp->Cells(2, 1), "17");
    QApplication::clipboard()->setText("2.5");
    QTest::keyClick(t->EditTemp, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(t->EditTemp->text(), "");  // whole numbers only, pasted or typed
    EXPECT_NE(t->EditTemp->refusalShown(), "");
    // A typed entry with a refused key is refused whole: never 18 or 25.
    for (const char* typed : {"1x8", "2.5"}) {
        QTest::keyClicks(t->EditTemp, typed);
        EXPECT_EQ(t->EditTemp->text(), "") << typed;
        EXPECT_NE(t->EditTemp->refusalShown(), "") << typed;
        QTest::keyClick(t->EditTemp, Qt::Key_End);  // a new entry
    }
    QTest::keyClicks(t->EditTemp, "18");
    EXPECT_EQ(t->EditTemp->text(), "18");
    const int runs = s().runs();
    t->ButtonSetTemp->click();
    EXPECT_EQ(s().runs(), runs + 1);
    EXPECT_EQ(s().climate.T_ambient_194[1], 18);
    EXPECT_EQ(t->StringGridTemp->Cells(2, 1), "18");
    t->setRangeTexts({std::to_string(first + 10), std::to_string(first + 14), "20", "25"});
    t->ButtonSetTempRange->click();
    const char* ramp[] = {"20", "21", "22", "24", "25"};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(t->StringGridTemp->Cells(2, 11 + k), ramp[k]);
    MessageDlgScript boxes;
    t->setRangeTexts({std::to_string(first - 1), std::to_string(first + 3), "20", ""});
    t->ButtonSetTempRange->click();
    EXPECT_EQ(boxes.texts(), QStringList{QString("The age range is incorrect: the first and the last age must lie "
                                                 "between %1 and %2 days, the first not after the last.")
                                             .arg(first)
                                             .arg(s().result()->Agemm[s().result()->duration])});
    EXPECT_EQ(t->EditTempU->text(), "20");
    EXPECT_EQ(s().runs(), runs + 2);
    t->Button1->click();
    EXPECT_EQ(t->StringGridTemp->Cells(2, 1), "17");
    // Another pig with another first age: the grid shows its ages at once.
    int other = 0;
    for (int r = 2; r <= f.store.ParT_size && !other; ++r)
        if (static_cast<int>(f.store.ParT[r][8]) != first) other = r;
    ASSERT_GT(other, 0);
    w->ID_Grid->setRow(other);
    w->AnimalSelect();
    EXPECT_EQ(t->StringGridTemp->Cells(1, 1), QString::number(static_cast<int>(f.store.ParT[other][8])));
    EXPECT_EQ(t->StringGridTemp->RowCount(), s().result()->duration + 1);
}

// At 45 °C on every day the pig cannot lose the heat it makes even without
// eating. The intake charts draw no intake below 0 and name the intake they
// draw (the climate's actualFI); the saved file writes no intake below 0 and
// no FCR on a day without gain.
TEST_F(PigWindow, AHeatInWhichThePigCannotEat) {
    w->ButtonTemp->click();
    nutrient::TemperaturePanel* t = w->PanelTemperature;
    QTest::keyClicks(t->EditTemp, "45");
    t->ButtonSetTemp->click();
    t->CheckBoxTemp->click();
    ASSERT_TRUE(s().result()->options.Temp);
    ASSERT_LT(s().result()->Limit_Fi_250[1], 0);  // the day step's intake: less than no feed
    w->Output->RadioGroupGrOutput->button(0)->click();
    w->Output->ButtonF6->click();
    EXPECT_EQ(w->Chart1->title().simplified(), "Feed conversion ratio on actualFI, the intake the climate allows");
    EXPECT_EQ(w->renderer().series(11)->name(), "actualFI (kg/d)");
    EXPECT_EQ(w->renderer().series(13)->name(), "FCR on actualFI (kg/kg)");
    for (int code : {6, 9, 10}) {
        w->showPage(code);
        for (int slot : {kv::pigmodel::slot::simulated, 11, 12, 13, kv::pigmodel::slot::simulated_cum}) {
            const QXYSeries* series = w->renderer().series(slot);
            if (!series || !series->isVisible()) continue;
            for (const QPointF& p : series->points()) EXPECT_GE(p.y(), 0) << "page " << code << " slot " << slot;
        }
    }
    const QString file = QString::fromStdString((f.path() / "hot.csv").string());
    ui::setSaveFileChooser([&](const QString&, const QString&, bool) { return file; });
    w->Savethesimulatedvalues1->trigger();
    ui::setSaveFileChooser({});
    auto c = kv::test::file_columns(read_file(file.toStdString()));
    for (const char* intake : {"FI_actual", "FI_heatstress", "FI_temp", "EN_temp", "actualFI", "En_temp"})
        for (double v : c.at(intake)) EXPECT_GE(v, 0) << intake;
    ASSERT_EQ(c.at("BWg").size(), static_cast<std::size_t>(s().result()->duration));
    for (std::size_t d = 0; d < c.at("BWg").size(); ++d) {
        EXPECT_EQ(std::isnan(c.at("FCR")[d]), c.at("BWg")[d] <= 0) << "day " << d + 1;
        for (const char* ratio : {"FCR", "CUM_FCR"}) {
            if (!std::isnan(c.at(ratio)[d])) {
                EXPECT_GT(c.at(ratio)[d], 0) << ratio;
            }
        }
    }
}

// A temperature keeps its sign: "-5" sets -5 °C on every day; one outside
// the range the setters take is refused with a message and changes nothing.
TEST_F(PigWindow, NegativeTemperatures) {
    w->ButtonTemp->click();
    nutrient::TemperaturePanel* t = w->PanelTemperature;
    const int days = s().result()->duration;
    QTest::keyClicks(t->EditTemp, "-5");
    EXPECT_EQ(t->EditTemp->text(), "-5");
    t->ButtonSetTemp->click();
    for (int k : {1, days}) EXPECT_EQ(s().climate.T_ambient_194[k], -5) << k;
    EXPECT_EQ(t->StringGridTemp->Cells(2, days), "-5");

    MessageDlgScript boxes;
    t->EditTemp->clear();
    QTest::keyClicks(t->EditTemp, "-60");
    EXPECT_EQ(t->EditTemp->text(), "-60");
    const int runs = s().runs();
    t->ButtonSetTemp->click();
    EXPECT_EQ(boxes.texts(), QStringList{"'-60' is not a temperature in °C from -50 to 99"});
    EXPECT_EQ(s().climate.T_ambient_194[1], -5);
    EXPECT_EQ(s().runs(), runs);

    // The range takes signed temperatures too.
    const int first = s().result()->Agemm[1];
    t->setRangeTexts({std::to_string(first), std::to_string(first + 2), "", ""});
    QTest::keyClicks(t->EditTempL, "-2");
    QTest::keyClicks(t->EditTempU, "2");
    t->ButtonSetTempRange->click();
    EXPECT_EQ(s().climate.T_ambient_194[1], -2);
    EXPECT_EQ(s().climate.T_ambient_194[2], 0);
    EXPECT_EQ(s().climate.T_ambient_194[3], 2);
}

// One temperature for all days holds on every day of a longer pig chosen
// afterwards: in the grid, in the run and on the chart's overlay.
TEST_F(PigWindow, AllDaysCoverALongerPigChosenLater) {
    int shorter = 1, longer = 1;
    for (int r = 2; r <= f.store.ParT_size; ++r) {
        if (f.store.ParT[r][9] < f.store.ParT[shorter][9]) shorter = r;
        if (f.store.ParT[r][9] > f.store.ParT[longer][9]) longer = r;
    }
    w->ID_Grid->setRow(shorter);
    w->AnimalSelect();
    w->ButtonTemp->click();
    nutrient::TemperaturePanel* t = w->PanelTemperature;
    t->CheckBoxTemp->click();
    ASSERT_TRUE(s().options.Temp);
    t->EditTemp->setText("30");
    t->ButtonSetTemp->click();
    const int days1 = s().result()->duration;
    w->ID_Grid->setRow(longer);
    w->AnimalSelect();
    const int days = s().result()->duration;
    ASSERT_GT(days, days1 + 1);
    for (int r : {1, days1, days1 + 1, days}) EXPECT_EQ(t->StringGridTemp->Cells(2, r), "30") << "day " << r;
    for (int k = 1; k <= days; ++k) ASSERT_EQ(s().climate.T_ambient_194[k], 30) << "day " << k;
    const kv::nutrient::PageSeries* overlay = w->lastPage().find(kv::pigmodel::slot::temperature);
    ASSERT_NE(overlay, nullptr);
    ASSERT_EQ(static_cast<int>(overlay->points.size()), days);
    for (const kv::nutrient::PagePoint& p : overlay->points) ASSERT_EQ(p.y, 30) << "age " << p.x;
}

// Enter presses the setter the user last typed for; typing ages is typing
// for the range, also when its temperatures were typed before.
TEST_F(PigWindow, EnterAfterTypingAgesSetsTheRange) {
    w->ButtonTemp->click();
    nutrient::TemperaturePanel* t = w->PanelTemperature;
    const int first = s().result()->Agemm[1];
    QTest::keyClicks(t->EditTempL, "20");
    QTest::keyClicks(t->EditTempU, "25");
    QTest::keyClicks(t->EditTemp, "18");
    QTest::keyClick(t->EditTemp, Qt::Key_Return);
    EXPECT_EQ(t->StringGridTemp->Cells(2, 11), "18");
    QTest::keyClicks(t->EditRangeL, QString::number(first + 10));
    QTest::keyClicks(t->EditRangeU, QString::number(first + 14));
    QTest::keyClick(t->EditRangeU, Qt::Key_Return);
    EXPECT_EQ(t->StringGridTemp->Cells(2, 11), "20");
    EXPECT_EQ(t->StringGridTemp->Cells(2, 15), "25");
    EXPECT_EQ(t->StringGridTemp->Cells(2, 16), "18");
    // Ages picked on the grid are not typed: Enter keeps the setter it had.
    t->EditTemp->selectAll();
    QTest::keyClicks(t->EditTemp, "19");
    t->pickRows(3, 4);
    QTest::keyClick(t->EditRangeU, Qt::Key_Return);
    EXPECT_EQ(t->StringGridTemp->Cells(2, 1), "19");
}

// Dragging over grid rows writes their ages into the range edits; the
// header row alone writes nothing. No run.
TEST_F(PigWindow, TemperatureGridPick) {
    w->ButtonTemp->click();
    nutrient::TemperaturePanel* t = w->PanelTemperature;
    t->showDays(s().climate, 20, 88, "%2.0f");
    const int runs = s().runs();
    struct Case {
        int top, bottom;
        QString lo, up;
    };
    for (const Case& c : {Case{3, 7, "90", "94"}, Case{5, 5, "92", "92"}, Case{0, 4, "88", "91"}, Case{0, 0, "", ""}}) {
        t->EditRangeL->setText("x");
        t->StringGridTemp->selectRows(c.top, c.bottom);
        QTest::mouseRelease(t->StringGridTemp->viewport(), Qt::LeftButton, {},
                            t->StringGridTemp->cellRect(1, c.bottom).center());
        EXPECT_EQ(t->EditRangeL->text(), c.lo) << c.top << "-" << c.bottom;
        EXPECT_EQ(t->EditRangeU->text(), c.up) << c.top << "-" << c.bottom;
    }
    EXPECT_EQ(s().runs(), runs);
}

// Output groups: each shows its panel, puts its option groups back on their
// first item and draws its first page.
TEST_F(PigWindow, PageSelection) {
    w->Output->RadioGroupGrOutput->button(1)->click();
    EXPECT_EQ(w->abra(), 11);
    EXPECT_TRUE(w->Output->PanelO[1]->isVisible());
    EXPECT_FALSE(w->Output->PanelO[6]->isVisible());
    w->Output->RadioGroupNP->button(1)->click();
    w->Output->RadioGroupES->button(3)->click();
    EXPECT_EQ(w->abra(), 12);
    EXPECT_EQ(w->Chart1->title(), "Energy partitioning (%)");
    w->Output->RadioGroupGrOutput->button(2)->click();
    EXPECT_EQ(w->abra(), 21);
    w->Output->RadioGroupGrOutput->button(1)->click();
    EXPECT_EQ(w->Output->RadioGroupNP->ItemIndex(), 0);
    EXPECT_EQ(w->Output->RadioGroupES->ItemIndex(), 0);
    EXPECT_EQ(w->abra(), 11);
    EXPECT_EQ(w->Chart1->title(), "Energy partitioning (MJ/d)");
    const int drawn = w->pagesDrawn();
    w->Output->RadioGroupGrOutput->button(1)->click();
    EXPECT_EQ(w->pagesDrawn(), drawn);
    w->Output->RadioGroupGrOutput->button(0)->click();
    EXPECT_EQ(w->abra(), 5);
    EXPECT_EQ(w->Chart1->title(), "Body composition");
    w->Output->ButtonF6->click();
    EXPECT_EQ(w->abra(), 6);
    EXPECT_EQ(w->Chart1->leftAxisTitle(), "");
    w->Output->RadioGroupGrOutput->button(5)->click();
    EXPECT_EQ(w->abra(), 51);
    EXPECT_EQ(w->Chart1->leftAxisTitle(), "Requirement (g/d), recommendation (g/kg)");  // both units of the shared axis
    w->Output->RadioGroupGrOutput->button(6)->click();
    w->Output->ButtondFI->click();
    EXPECT_EQ(w->abra(), 9);
    w->Output->ButtonBWFI->click();
    EXPECT_EQ(w->abra(), 10);
    // Without a selected pig a group still sets its page but draws nothing.
    w->ID_Grid->setRow(0);
    const int before = w->pagesDrawn();
    w->Output->RadioGroupGrOutput->button(3)->click();
    EXPECT_EQ(w->abra(), 31);
    EXPECT_EQ(w->pagesDrawn(), before);
    w->Output->ButtonF4->click();
    EXPECT_EQ(w->abra(), 31);
}

// Every chart page shows every simulated day: its last point is the age of
// the last day, the last line of the saved file.
TEST_F(PigWindow, EveryPageShowsTheLastSimulatedDay) {
    const kv::pigmodel::PigNutrientResult& r = *s().result();
    const double last = r.Agemm[r.duration];
    for (int code : {4, 5, 6, 9, 10, 11, 12, 21, 22, 31, 32, 41, 42, 51}) {
        // The group of the page first: it chooses the options' first items.
        w->GrOutput(code <= 6 ? 0 : code <= 10 ? 6 : code / 10);
        w->showPage(code);
        ASSERT_EQ(w->abra(), code);
        int drawn = 0;
        for (int slot = 2; slot <= 25; ++slot) {
            const QXYSeries* series = w->renderer().series(slot);
            if (slot == kv::pigmodel::slot::temperature || slot == kv::pigmodel::slot::measured_cum || !series ||
                !series->isVisible() || series->count() == 0)
                continue;
            EXPECT_EQ(series->points().back().x(), last) << "page " << code << " slot " << slot;
            ++drawn;
        }
        EXPECT_GT(drawn, 0) << code;
    }
}

// A legend that finds no free corner goes under the plot, so no page gives
// up a third of the plot's width for it (the requirement and stacked energy
// pages used to).
TEST_F(PigWindow, EveryPageKeepsThePlotWide) {
    w->Output->RadioGroupGrOutput->button(1)->click();
    w->Output->CheckBoxNRStacked->click();
    for (int family = 0; family <= 6; ++family) {
        w->Output->RadioGroupGrOutput->button(family)->click();
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        EXPECT_FALSE(w->Chart1->legendBesidePlot()) << "page " << w->abra();
        EXPECT_GT(w->Chart1->chart()->plotArea().width(), 0.75 * w->Chart1->width()) << "page " << w->abra();
    }
}

// The save menu: the dialog's texts, the file of the pig on the chart, and
// a failure reported as such.
TEST_F(PigWindow, SaveTheSimulatedValues) {
    QString title, filter;
    bool confirm = false;
    QString target = QString::fromStdString((f.path() / "out.csv").string());
    ui::setSaveFileChooser([&](const QString& t, const QString& fl, bool c) {
        title = t, filter = fl, confirm = c;
        return target;
    });
    w->Savethesimulatedvalues1->trigger();
    // Titled as the menu item, not as the estimation's save.
    EXPECT_EQ(title, "Save the simulated values of the selected animal");
    EXPECT_EQ(filter, "*.csv");
    EXPECT_TRUE(confirm);
    const std::string text = read_file(target.toStdString());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), s().result()->duration + 1);
    target = QString::fromStdString((f.path() / "missing" / "out.csv").string());
    MessageDlgScript boxes;
    w->Savethesimulatedvalues1->trigger();
    ui::setSaveFileChooser({});
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QString::fromStdString(
        "Cannot save " + target.toStdString() + ": the folder " + (f.path() / "missing").string() +
        " does not exist.")))
        << boxes.shown()[0].text.toStdString();
    EXPECT_EQ(boxes.shown()[0].title, "Error saving a file");

    // Pigs fitted under a plan the plans file no longer holds: nothing has
    // been simulated, which is said so rather than reported as a file in use.
    pigfixture::Folder g;
    g.store.FeedSequence_itemindex = 99;
    MessageDlgScript more;
    const auto v = g.open();
    ASSERT_EQ(v->session()->result(), nullptr);
    bool asked = false;
    ui::setSaveFileChooser([&](const QString&, const QString&, bool) {
        asked = true;
        return target;
    });
    v->Savethesimulatedvalues1->trigger();
    ui::setSaveFileChooser({});
    EXPECT_FALSE(asked);
    ASSERT_FALSE(more.shown().empty());
    EXPECT_EQ(more.shown().back().text, "Nothing has been simulated yet. Please select a feed sequence plan.");
}

// "Refresh" takes up the fits made meanwhile and keeps what the user set:
// the temperatures and the temperature option, the plan and the changed
// diets, the chart page, and the pig simulated while it is still listed
// (under its new fit).
// Beside the plan list the window says under which plan the pig on the
// chart was fitted. At "Refresh" after fits under another plan, a plan the
// window took from the fits follows them, and says so; a plan the user chose
// stays, and the note says it is not the plan of the fit.
TEST_F(PigWindow, RefreshSaysWhenThePlanFollowsTheFits) {
    const QString id = QString::fromStdString(s().animal().id);
    const QString plan1 = w->ComboBoxFeedSequence->itemText(1), plan2 = w->ComboBoxFeedSequence->itemText(2),
                  plan3 = w->ComboBoxFeedSequence->itemText(3);
    EXPECT_EQ(w->LabelFitPlan->text(), QString("%1 was fitted under \"%2\".").arg(id, plan2));
    auto fit_all_under = [&](int plan) {
        for (int r = 1; r <= f.store.ParT_size; ++r) f.store.ParT[r][7] = plan;
        f.store.FeedSequence_itemindex = plan;
    };

    fit_all_under(1);
    {
        MessageDlgScript boxes;
        w->ButtonRefresh->click();
        EXPECT_EQ(boxes.texts(), QStringList{QString("The last pigs were fitted under \"%1\": the window, which had taken "
                                                     "\"%2\" from the fits before, now simulates under \"%1\".")
                                                 .arg(plan1, plan2)});
    }
    EXPECT_EQ(s().plan(), 1);
    EXPECT_EQ(w->ComboBoxFeedSequence->currentIndex(), 1);
    EXPECT_EQ(w->LabelFitPlan->text(), QString("%1 was fitted under \"%2\".").arg(id, plan1));

    // A plan the user chose stays, without a word; the note tells the fit's plan.
    w->ComboBoxFeedSequence->setCurrentIndex(3);
    w->ComboBoxFeedSequenceClick(3);
    EXPECT_EQ(w->LabelFitPlan->text(),
              QString("%1 was fitted under \"%2\"; it is simulated under the plan chosen above.").arg(id, plan1));
    fit_all_under(2);
    {
        MessageDlgScript boxes;
        w->ButtonRefresh->click();
        EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
    }
    EXPECT_EQ(s().plan(), 3);
    EXPECT_EQ(w->ComboBoxFeedSequence->currentIndex(), 3);
    EXPECT_EQ(w->ComboBoxFeedSequence->currentText(), plan3);
    EXPECT_EQ(w->LabelFitPlan->text(),
              QString("%1 was fitted under \"%2\"; it is simulated under the plan chosen above.").arg(id, plan2));
}

// A plan deleted in the plan editor: "Refresh" takes the plan of the last
// fit and says so, instead of switching without a word.
TEST_F(PigWindow, RefreshAfterThePlanWasDeletedSaysWhichPlanItTakes) {
    const std::filesystem::path file = f.path() / std::string(feedsequenceplans_csv_name);
    auto table = std::make_unique<PlanTable>();
    PlanTable& plans = *table;
    int n = 0;
    read_plans_file(file, plans, n);
    plans[n + 1] = plans[3];
    plans[n + 1][1] = std::to_string(n + 1);
    plans[n + 1][2] = "My plan";
    save_plans(file, plans, n + 1);
    w->ButtonRefresh->click();
    ASSERT_EQ(w->ComboBoxFeedSequence->count(), n + 2);
    w->ComboBoxFeedSequence->setCurrentIndex(n + 1);
    w->ComboBoxFeedSequenceClick(n + 1);
    ASSERT_EQ(s().plan(), n + 1);

    save_plans(file, plans, n);  // the plan deleted
    MessageDlgScript boxes;
    w->ButtonRefresh->click();
    EXPECT_EQ(boxes.texts(), QStringList{QString("The plan \"My plan\" is no longer in the plans file: the window now "
                                                 "simulates under \"%1\", the plan of the last fit.")
                                             .arg(w->ComboBoxFeedSequence->itemText(2))});
    EXPECT_EQ(s().plan(), 2);
    EXPECT_EQ(w->ComboBoxFeedSequence->currentIndex(), 2);
    ASSERT_NE(s().result(), nullptr);
    EXPECT_EQ(s().result()->duration, s().animal().length);
}

TEST_F(PigWindow, RefreshTakesNewFitsAndKeepsWhatTheUserSet) {
    const int rows = w->ID_Grid->RowCount();
    s().set_all_temperatures("25");
    w->PanelTemperature->CheckBoxTemp->click();
    ASSERT_TRUE(s().options.Temp);
    w->ComboBoxFeedSequence->setCurrentIndex(3);
    emit w->ComboBoxFeedSequence->activated(3);
    w->ButtonPpanel->click();
    panel()->ButtonAminoAcid->click();
    const int lys = content_tag(1, kv::nutrient::rLys);
    QTest::mousePress(panel()->edit(lys), Qt::RightButton);
    panel()->TrackBarSl->setPosition(panel()->TrackBarSl->Position() + 40);
    const QString lysine = text(lys);
    w->Output->RadioGroupGrOutput->button(1)->click();
    w->ID_Grid->setRow(5);
    w->AnimalSelect();
    const std::string pig = f.store.ParIDT[5];
    f.store.ParIDT[1].clear();
    f.store.ParT[5][2] = 130;  // a new fit of the simulated pig

    w->ButtonAnimal->click();
    w->ButtonRefresh->click();
    EXPECT_EQ(w->ID_Grid->RowCount(), rows - 1);
    EXPECT_EQ(w->ID_Grid->Cells(1, 1).toStdString(), f.store.ParIDT[2]);
    EXPECT_EQ(s().animal().id, pig);
    EXPECT_EQ(s().animal().X.meanPD, 130);
    EXPECT_EQ(w->ID_Grid->Row(), 4);
    EXPECT_EQ(s().climate.T_ambient_194[1], 25);
    EXPECT_TRUE(s().options.Temp);
    EXPECT_TRUE(w->PanelTemperature->CheckBoxTemp->isChecked());
    EXPECT_TRUE(s().result()->options.Temp);
    EXPECT_EQ(w->ComboBoxFeedSequence->currentIndex(), 3);
    EXPECT_EQ(text(lys), lysine);
    EXPECT_EQ(w->abra(), 11);
}

// Another data set chosen in the main window: until pigs of it are fitted,
// "Refresh" says so and the window keeps the pigs and the name it shows.
TEST_F(PigWindow, RefreshWaitsForFitsOfAnotherDataSet) {
    const int rows = w->ID_Grid->RowCount();
    const int runs = s().runs();
    kv::choose_builtin_data_set(f.store, "sample_data_set_1");
    MessageDlgScript boxes;
    w->ButtonRefresh->click();
    EXPECT_EQ(boxes.texts(), QStringList{QString::fromStdString(
                                 kv::fitting::unfitted_data_set_message("sample_data_set_2", "sample_data_set_1"))});
    EXPECT_EQ(boxes.shown()[0].title, "Refresh");
    EXPECT_EQ(w->LabelFileName->text(), "sample_data_set_2");
    EXPECT_EQ(w->ID_Grid->RowCount(), rows);
    EXPECT_EQ(s().runs(), runs);
    f.store.estimation_NO = 1;  // pigs of the new set fitted
    w->ButtonRefresh->click();
    EXPECT_EQ(w->LabelFileName->text(), "sample_data_set_1");
}

// Diets the user has not changed follow the feed table read again at "Refresh".
TEST_F(PigWindow, RefreshFillsUnchangedDietsFromTheFeedTableReadAgain) {
    const int lys = content_tag(1, kv::nutrient::rLys);
    ASSERT_EQ(text(lys), "10.20");
    std::string feeds = kv::read_file(f.path() / "feed.csv");
    const std::size_t at = feeds.find(";10.2;");
    ASSERT_NE(at, std::string::npos);
    feeds.replace(at, 6, ";11.3;");
    kv::write_file_atomic(f.path() / "feed.csv", feeds);
    w->ButtonRefresh->click();
    EXPECT_EQ(text(lys), "11.30");
}

// A window that cannot read its inputs says why and closes; its button is
// enabled again.
TEST(PigWindowOpening, AFailedActivationClosesTheWindow) {
    pigfixture::Folder f;
    // A feed table no line of which can be read (UTF-16 with half a character pair).
    std::ofstream(f.path() / "feed.csv", std::ios::binary | std::ios::trunc) << std::string("\xFF\xFEN\0\x00\xD8", 6);
    QPushButton opener;
    MessageDlgScript boxes;
    QPointer<TTempPig> w = new TTempPig(nullptr, f.store, f.path(), {&opener});
    EXPECT_FALSE(opener.isEnabled());
    w->show();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(opener.isEnabled());
    EXPECT_EQ(boxes.shown().size(), 1u);
}

// No caption, hint or menu item of the window has a doubled blank or a
// blank at an end, on any view of the left panel.
TEST_F(PigWindow, CaptionsAreEvenlySpaced) {
    w->ButtonPpanel->click();
    panel()->ButtonAminoAcid->click();
    for (const auto& [name, text] : kv::gui::test::shownTexts(*w))
        EXPECT_FALSE(kv::gui::test::badlySpaced(text)) << name.toStdString() << ": '" << text.toStdString() << "'";
    EXPECT_EQ(w->Savethesimulatedvalues1->text(), "Save the simulated values of the selected animal");
}

// One name for the stacking box on every page; the energy row says what it
// shows and names its unit once, with each value.
TEST_F(PigWindow, OneNameForStackingAndTheEnergyUnitOnce) {
    for (QCheckBox* b : {w->Output->CheckBoxNRStacked, w->Output->CheckBoxAAStacked, w->Output->CheckBoxPStacked,
                         w->Output->CheckBoxNStacked})
        EXPECT_EQ(b->text(), "Stacked plot") << b->objectName().toStdString();
    auto* caption = panel()->findChild<QLabel*>("LabelEnergy");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "Energy value");
    EXPECT_TRUE(panel()->LabelNE[1]->text().endsWith(" MJ/kg")) << panel()->LabelNE[1]->text().toStdString();
}

// The legend entries as drawn: the text each shows and where, in the
// legend's own coordinates.
struct DrawnEntry {
    QString text;
    QRectF rect;
};
std::vector<DrawnEntry> drawnLegend(ui::Chart* c) {
    QLegend* l = c->chart()->legend();
    std::vector<DrawnEntry> out;
    std::function<void(QGraphicsItem*)> walk = [&](QGraphicsItem* it) {
        for (QGraphicsItem* ch : it->childItems()) {
            if (!ch->isVisible()) continue;
            if (auto* t = dynamic_cast<QGraphicsTextItem*>(ch))
                out.push_back({t->toPlainText(), t->mapRectToItem(l, t->boundingRect())});
            else
                walk(ch);
        }
    };
    walk(l);
    return out;
}

// At the size the window takes on a 1366 x 768 screen every legend entry of
// the energy and requirement pages reads whole inside the legend, which has
// no empty row; stacked with "Show system" the chosen system's line is named.
TEST_F(PigWindow, LegendsKeepTheirUnitsOnALaptopScreen) {
    w->resize(1350, 728);
    auto settle = [] {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    };
    auto check = [&](const std::string& what) {
        const QLegend* l = w->Chart1->chart()->legend();
        const QRectF box(QPointF(0, 0), l->geometry().size());
        QStringList names;
        for (QAbstractSeries* s : w->Chart1->allSeries())
            if (w->Chart1->legendEntryShown(s)) names << s->name();
        const std::vector<DrawnEntry> drawn = drawnLegend(w->Chart1);
        EXPECT_EQ(static_cast<int>(drawn.size()), names.size()) << what;
        double bottom = 0;
        for (const DrawnEntry& e : drawn) {
            EXPECT_TRUE(names.contains(e.text)) << what << ": '" << e.text.toStdString() << "'";
            EXPECT_TRUE(box.contains(e.rect)) << what << ": '" << e.text.toStdString() << "' runs past the legend";
            bottom = std::max(bottom, e.rect.bottom());
        }
        if (!drawn.empty() && w->Chart1->legendBelowPlot()) {
            EXPECT_LT(box.height() - bottom, drawn[0].rect.height()) << what << ": an empty row";
        }
        return names;
    };
    w->Output->RadioGroupGrOutput->button(1)->click();
    for (int es = 0; es < 4; ++es) {
        for (bool stacked : {false, true}) {
            w->Output->RadioGroupES->button(es)->click();
            if (!w->Output->CheckBoxES->isChecked()) w->Output->CheckBoxES->click();
            if (w->Output->CheckBoxNRStacked->isChecked() != stacked) w->Output->CheckBoxNRStacked->click();
            settle();
            const QStringList names = check("energy system " + std::to_string(es) + (stacked ? " stacked" : ""));
            const char* line[] = {"GE intake (MJ/d)", "DE intake (MJ/d)", "ME intake (MJ/d)", "NE intake (MJ/d)"};
            EXPECT_EQ(names.contains(line[es]), stacked) << es << " " << names.join("|").toStdString();
        }
    }
    w->Output->RadioGroupGrOutput->button(5)->click();
    for (int aa = 0; aa < 12; ++aa) {
        w->Output->RadioGroupNR_AA->button(aa)->click();
        settle();
        const QStringList names = check("requirements of amino acid " + std::to_string(aa));
        EXPECT_TRUE(names.contains(QString("Dietary SID %1 recommendation (g/kg)").arg(kv::pigmodel::aa_item_names[aa])));
    }
}

// The pages a user looks at most, written next to the test program.
TEST_F(PigWindow, Screenshots) {
    w->show();
    QApplication::processEvents();
    pigfixture::screenshot(w.get(), "pig_window_page10");
    w->Output->RadioGroupGrOutput->button(1)->click();
    w->Output->CheckBoxNRStacked->click();
    w->Output->CheckBoxES->click();
    QApplication::processEvents();
    EXPECT_EQ(w->abra(), 11);
    pigfixture::screenshot(w.get(), "pig_window_page11_stacked");
    w->Output->RadioGroupGrOutput->button(2)->click();
    QApplication::processEvents();
    EXPECT_EQ(w->abra(), 21);
    pigfixture::screenshot(w.get(), "pig_window_page21");
    w->Output->RadioGroupGrOutput->button(4)->click();
    QApplication::processEvents();
    EXPECT_EQ(w->abra(), 41);
    pigfixture::screenshot(w.get(), "pig_window_page41");
    w->ButtonPpanel->click();
    panel()->ButtonAminoAcid->click();
    QTest::mousePress(panel()->edit(content_tag(1, kv::nutrient::rLys)), Qt::RightButton);
    pigfixture::screenshot(w.get(), "pig_window_diet_panel");
    w->ButtonTemp->click();
    w->PanelTemperature->CheckBoxTemp->click();
    w->Output->RadioGroupGrOutput->button(0)->click();
    w->Output->ButtonF6->click();
    pigfixture::screenshot(w.get(), "pig_window_temperature");
}

}  // namespace
}  // namespace kv::gui::pigmodel
