// The fitting windows driven offscreen on small data sets cut from the
// built-in ones, in a temporary working folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QPointer>
#include <QPushButton>
#include <QScatterSeries>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <fstream>
#include <functional>
#include <iostream>

#include "app/text_file.h"
#include "fit_fixture.h"
#include "window_steps.h"
#include "growthfit/engine/animal_records.h"
#include "growthfit/engine/fit_ini.h"
#include "growthfit/engine/fit_session.h"
#include "growthfit/engine/parameter_bounds.h"
#include "growthfit/growth_model.h"
#include "growthfit/fitting_window.h"
#include "ui/decimal_separator.h"
#include "ui/filtered_edit.h"
#include "ui/message_dlg.h"

using namespace kv::gui;
using namespace kv::gui::growthfit;

namespace {

template <class W>
std::unique_ptr<W> open(fitfixture::Folder& f) {
    auto w = std::make_unique<W>(nullptr, f.store, f.path(), OpenerSet{});
    w->activateOnce();
    return w;
}

// The window of the species, opened.
std::unique_ptr<FittingWindow> openFor(kv::Species species, fitfixture::Folder& f) {
    if (species == kv::Species::pig) return open<TParamEst>(f);
    return open<TParamEstBroiler>(f);
}

using fitfixture::retype;
using fitfixture::select;

QList<QPointF> points(QXYSeries* s) { return s->points(); }

}  // namespace

TEST(FittingWindow, FirstOpeningShowsDefaultsAndTheDefaultPlan) {
    fitfixture::Folder f;
    kv::choose_builtin_data_set(f.store, "sample_data_set_2");
    kv::choose_builtin_data_set(f.store, "BroilerMale");
    auto pig = open<TParamEst>(f);
    EXPECT_TRUE(pig->windowTitle().endsWith(" - Parameter Estimation Module for Pigs"));
    const char* initial[] = {"0.01", "200", "20", "30", "25"};
    const char* lower[] = {"0.0002", "50", "10", "10", "10"};
    const char* upper[] = {"0.5", "300", "60", "60", "50"};
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(pig->EditI[k]->text(), initial[k - 1]);
        EXPECT_EQ(pig->EditL[k]->text(), lower[k - 1]);
        EXPECT_EQ(pig->EditU[k]->text(), upper[k - 1]);
    }
    EXPECT_EQ(pig->ComboBoxFeedSequence->currentIndex(), 3);
    EXPECT_EQ(pig->ComboBoxFeedSequence->itemText(0), "Select a feed sequence plan");
    EXPECT_TRUE(pig->PanelSlide->isEnabled());
    const auto listed = kv::fitting::list_animals(
        kv::fitting::parse_data_records(kv::read_data_set("sample_data_set_2")));
    EXPECT_EQ(pig->ID_Grid->RowCount(), int(listed.ids.size()) + 1);  // the complete animals and the titles
    EXPECT_EQ(pig->ID_Grid->Cells(1, 1).toStdString(), listed.ids[0]);
    EXPECT_EQ(pig->ID_Grid->Cells(2, 0), "Precocity");
    EXPECT_EQ(pig->ID_Grid->Row(), 0);

    auto broiler = open<TParamEstBroiler>(f);
    EXPECT_TRUE(broiler->windowTitle().endsWith(" - Parameter Estimation Module for Broilers"));
    EXPECT_EQ(broiler->EditI[5]->text(), "50");
    EXPECT_EQ(broiler->ComboBoxFeedSequence->currentIndex(), 6);
    EXPECT_EQ(broiler->ID_Grid->Cells(4, 0), "FI1");
    // The limit panel names the intake parameters as the grid and the sliders do.
    QStringList titles;
    for (const QLabel* l : broiler->Panel1->findChildren<QLabel*>()) titles << l->text();
    EXPECT_TRUE(titles.contains("FI1") && titles.contains("FI2")) << titles.join("|").toStdString();
    EXPECT_FALSE(titles.contains("NeI1") || titles.contains("NeI2"));
}

TEST(FittingWindow, RememberedPlanOutsideTheListLeavesOnlyThePlanListEnabled) {
    fitfixture::Folder f;
    kv::choose_builtin_data_set(f.store, "sample_data_set_1");
    kv::fitting::SaveToIniFeedSq(f.path(), kv::Species::pig, "sample_data_set_1", 40);
    auto w = open<TParamEst>(f);
    EXPECT_EQ(w->ComboBoxFeedSequence->currentIndex(), -1);
    for (QWidget* c : {w->Panel1, w->Panel3, w->PanelSlide, static_cast<QWidget*>(w->ID_Grid)})
        EXPECT_FALSE(c->isEnabled());
    EXPECT_TRUE(w->ComboBoxFeedSequence->isEnabled());
    w->ComboBoxFeedSequence->setCurrentIndex(0);  // "Select a feed sequence plan"
    w->ComboBoxFeedSequenceClick();
    EXPECT_FALSE(w->PanelSlide->isEnabled());

    // Choosing a plan selects and simulates the first animal and is remembered
    // for this data set only.
    w->ComboBoxFeedSequence->setCurrentIndex(2);
    w->ComboBoxFeedSequenceClick();
    EXPECT_TRUE(w->PanelSlide->isEnabled());
    EXPECT_EQ(w->ID_Grid->Row(), 1);
    EXPECT_EQ(w->selectedRow(), 1);
    EXPECT_TRUE(w->simulationShown());
    EXPECT_FALSE(w->EditFunctionValue->text().isEmpty());
    EXPECT_EQ(kv::fitting::LoadFromIniFeedSq(f.path(), kv::Species::pig, "sample_data_set_1"), 2);
    EXPECT_EQ(kv::fitting::LoadFromIniFeedSq(f.path(), kv::Species::pig, "sample_data_set_2"), 3);
}

TEST(FittingWindow, LimitRulesKeepLowerInitialUpperInOrder) {
    fitfixture::Folder f;
    kv::choose_builtin_data_set(f.store, "sample_data_set_1");
    auto w = open<TParamEst>(f);
    struct Case {
        char kind;
        const char* typed;
        const char *L, *I, *U;
    } cases[] = {
        {'U', "5", "10", "10", "10"},   // upper below lower: both take the lower limit
        {'L', "70", "60", "60", "60"},  // lower above upper: both take the upper limit
        {'I', "75", "10", "60", "60"},  // initial above upper
        {'I', "5", "10", "10", "60"},   // initial below lower
        {'I', "10", "10", "10", "60"},  // equal to a limit: unchanged
    };
    for (const auto& c : cases) {
        w->EditL[3]->setText("10");
        w->EditI[3]->setText("20");
        w->EditU[3]->setText("60");
        ui::FilteredEdit* e = c.kind == 'L' ? w->EditL[3] : c.kind == 'U' ? w->EditU[3] : w->EditI[3];
        MessageDlgScript boxes;
        retype(e, c.typed);
        EXPECT_EQ(w->EditL[3]->text(), c.L) << c.kind << c.typed;
        EXPECT_EQ(w->EditI[3]->text(), c.I) << c.kind << c.typed;
        EXPECT_EQ(w->EditU[3]->text(), c.U) << c.kind << c.typed;
        // A corrected value is told at once, naming the parameter; an accepted one is not.
        const bool corrected = QString(c.L) != "10" || QString(c.U) != "60" || QString(c.I) != c.typed;
        ASSERT_EQ(boxes.shown().size(), corrected ? 1u : 0u) << c.kind << c.typed;
        if (corrected) {
            EXPECT_EQ(boxes.shown()[0].title, "Limits corrected");
            EXPECT_TRUE(boxes.shown()[0].text.contains(" of FI50 (")) << boxes.shown()[0].text.toStdString();
        }
    }
    // The reset after a rule puts the slider of the corrected value in place.
    EXPECT_EQ(w->EditTr[3]->text(), "10");
    EXPECT_EQ(w->TrackBar[3]->Position(), 0);

    // A text that is no number is refused as a limit out of bounds is: the
    // three edits of the parameter keep what they held, and the next check
    // works as before.
    MessageDlgScript script;
    retype(w->EditL[3], "");
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].title, "Limit refused");
    EXPECT_EQ(script.shown()[0].text.toStdString(),
              "The lower limit of FI50 is empty, which is no value FI50 can take (above 0 and at most 200 MJ NE/d)."
              "\r\n\r\nThe lower limit, initial value and upper limit of FI50 stay at 10, 10 and 60.");
    EXPECT_EQ(w->EditL[3]->text(), "10");
    EXPECT_EQ(w->EditI[3]->text(), "10");
    EXPECT_EQ(w->EditU[3]->text(), "60");
    retype(w->EditL[3], "12");  // tells its correction
    EXPECT_EQ(w->EditI[3]->text(), "12");
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[1].title, "Limits corrected");
}

// A limit or initial value that no value of the parameter can be, in every
// limit edit of both windows: a limit of 0 is refused before the limits are
// put in order, one that the order leaves out of bounds after, with its
// reason, and the three edits of the parameter stay as they were; an
// initial value out of its limits is corrected aloud into them, as always.
// Limits of that kind read from vdemo.ini give way to the defaults, said
// once at the opening.
TEST(FittingWindow, ALimitNoParameterCanTakeIsRefusedOrCorrectedAloud) {
    fitfixture::Folder f;
    kv::choose_builtin_data_set(f.store, "sample_data_set_1");
    kv::choose_builtin_data_set(f.store, "BroilerFemale");
    std::ofstream(f.path() / "vdemo.ini", std::ios::binary)
        << "[InitValues]\r\nEditUmeanPD.Text=1000000000000000000000000000000\r\nBREditLBW_init.Text=0\r\n";
    struct Case {
        char kind;
        const char* typed;
        const char* title;  // of the message
    };
    const Case cases[] = {
        {'L', "0", "Limit refused"},
        {'U', "0", "Limit refused"},  // refused as typed, before the order would set it to the lower limit
        {'U', "1e30", "Limit refused"},  // what a setting or an old text may hold
        {'L', "1e30", "Limits corrected"},  // above the upper limit: set to it
        {'I', "0", "Limits corrected"},
    };
    const auto K = [](int k) { return static_cast<std::size_t>(k); };
    for (kv::Species species : {kv::Species::pig, kv::Species::broiler}) {
        MessageDlgScript opening;
        std::unique_ptr<FittingWindow> w = openFor(species, f);
        const auto defaults = kv::fitting::default_parameter_texts(species);
        const int read = species == kv::Species::pig ? 2 : 5;  // the parameter vdemo.ini holds out of bounds
        ASSERT_EQ(opening.shown().size(), 1u);
        EXPECT_EQ(opening.shown()[0].title, "Limits corrected");
        EXPECT_EQ(w->EditU[K(read)]->text(), QString::fromStdString(defaults.upper[read]));
        EXPECT_EQ(w->EditL[K(read)]->text(), QString::fromStdString(defaults.lower[read]));
        for (int k = 1; k <= 5; ++k) {
            for (const Case& c : cases) {
                const QString L = w->EditL[K(k)]->text(), I = w->EditI[K(k)]->text(), U = w->EditU[K(k)]->text();
                ui::FilteredEdit* e = c.kind == 'L' ? w->EditL[K(k)] : c.kind == 'U' ? w->EditU[K(k)] : w->EditI[K(k)];
                MessageDlgScript boxes;
                retype(e, c.typed);
                const std::string what = std::string(w->species().panelTitles[K(k - 1)].toStdString()) + " " +
                                         c.kind + " " + c.typed;
                ASSERT_EQ(boxes.shown().size(), 1u) << what;
                EXPECT_EQ(boxes.shown()[0].title, c.title) << what;
                if (QString(c.title) == "Limit refused") {
                    EXPECT_TRUE(boxes.shown()[0].text.contains(QString("(%1) is no value").arg(c.typed)))
                        << what << ": " << boxes.shown()[0].text.toStdString();
                    EXPECT_EQ(w->EditL[K(k)]->text(), L) << what;
                    EXPECT_EQ(w->EditI[K(k)]->text(), I) << what;
                    EXPECT_EQ(w->EditU[K(k)]->text(), U) << what;
                }
                for (ui::FilteredEdit* x : {w->EditL[K(k)], w->EditI[K(k)], w->EditU[K(k)]})
                    EXPECT_TRUE(kv::fitting::bound_refusal(species, k, 'L', x->text().toStdString()).empty())
                        << what << ": " << x->text().toStdString();
                // Back to the defaults for the next case.
                w->EditL[K(k)]->setText(QString::fromStdString(defaults.lower[k]));
                w->EditU[K(k)]->setText(QString::fromStdString(defaults.upper[k]));
                MessageDlgScript quiet;
                retype(w->EditI[K(k)], QString::fromStdString(defaults.initial[k]));
            }
        }
    }
}

// vdemo.ini holding texts the limit edits would not take (no number, an
// exponent, the other separator with an exponent) and limits the wrong way
// round, beside one with the other decimal separator alone, in both
// windows: the edits show the defaults of those parameters and the other
// number with the window's separator; one message names only the texts
// replaced; every action then works (the sliders, a fit from the initial
// values).
TEST(FittingWindow, SettingsTheEditsCannotTakeGiveWayAtTheOpeningAndEveryActionWorks) {
    fitfixture::Folder f;
    kv::choose_builtin_data_set(f.store, "sample_data_set_1");
    kv::choose_builtin_data_set(f.store, "BroilerFemale");
    const QChar sep = ui::decimalSeparator();
    const QChar other = sep == '.' ? ',' : '.';
    for (kv::Species species : {kv::Species::pig, kv::Species::broiler}) {
        SCOPED_TRACE(species == kv::Species::pig ? "pig" : "broiler");
        const auto key = [&](char kind, int k) { return kv::fitting::parameter_key(kind, k, species); };
        const auto defaults = kv::fitting::default_parameter_texts(species);
        // Precocity: limits the wrong way round; meanPD: no number; FI50: an
        // exponent with the other separator; FI100: the other separator
        // alone (a value); BW_init: an exponent.
        const std::string fi100 = species == kv::Species::pig ? "55" : "3";
        std::ofstream(f.path() / "vdemo.ini", std::ios::binary)
            << "[InitValues]\r\n" << key('L', 1) << "=0.3\r\n" << key('U', 1) << "=0.2\r\n" << key('U', 2) << "=abc\r\n"
            << key('U', 3) << "=2" << other.toLatin1() << "5e0\r\n" << key('U', 4) << "=" << fi100 << other.toLatin1()
            << "5\r\n" << key('I', 5) << "=3e1\r\n";
        MessageDlgScript boxes;
        std::unique_ptr<FittingWindow> w = openFor(species, f);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].title, "Limits corrected");
        const QString said = boxes.texts()[0];
        for (const auto& [kind, k, named] : {std::tuple{'U', 2, true}, std::tuple{'U', 3, true}, std::tuple{'U', 4, false},
                                             std::tuple{'I', 5, true}, std::tuple{'L', 2, false}, std::tuple{'L', 1, true},
                                             std::tuple{'U', 1, true}, std::tuple{'I', 1, false}})
            EXPECT_EQ(said.contains(QString::fromStdString(key(kind, k))), named) << kind << k << ": " << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromStdString(key('L', 1) + " = '0.3' and " + key('U', 1) +
                                                         " = '0.2': the lower limit lies above the upper limit.")))
            << said.toStdString();
        const auto K = [](int k) { return static_cast<std::size_t>(k); };
        const auto shown = [&](const std::string& t) { return ui::withSeparator(QString::fromStdString(t), sep); };
        EXPECT_EQ(w->EditL[K(1)]->text(), shown(defaults.lower[1]));
        EXPECT_EQ(w->EditU[K(1)]->text(), shown(defaults.upper[1]));
        EXPECT_EQ(w->EditU[K(2)]->text(), shown(defaults.upper[2]));
        EXPECT_EQ(w->EditU[K(3)]->text(), shown(defaults.upper[3]));
        EXPECT_EQ(w->EditI[K(5)]->text(), shown(defaults.initial[5]));
        EXPECT_EQ(w->EditL[K(5)]->text(), shown(defaults.lower[5]));
        EXPECT_EQ(w->EditU[K(4)]->text(), QString::fromStdString(fi100) + sep + "5");
        for (int k = 1; k <= 5; ++k)
            for (ui::FilteredEdit* e : {w->EditI[K(k)], w->EditL[K(k)], w->EditU[K(k)]})
                EXPECT_TRUE(kv::gui::ui::isNumberText(e->text())) << k << ": " << e->text().toStdString();
        // Every action works: a plan, the sliders, a fit.
        MessageDlgScript quiet;
        w->ComboBoxFeedSequence->setCurrentIndex(species == kv::Species::pig ? 3 : 6);
        w->ComboBoxFeedSequenceClick();
        select(*w, 1);
        w->ButtonResetClick();
        w->ButtonPEstimClick();
        EXPECT_FALSE(w->ID_Grid->Cells(2, 1).isEmpty());
        for (const QString& t : quiet.texts()) EXPECT_FALSE(t.contains("floating point")) << t.toStdString();
    }
}

// A vdemo.ini that cannot be decoded (UTF-16 with half of a character
// pair), in both windows: one message, titled after the file, names it and
// why; the edits show the defaults and the default plan is chosen; a fit
// then works and leaves the file as it is.
TEST(FittingWindow, ASettingsFileThatCannotBeDecodedIsNamedAndTheDefaultsAreUsed) {
    fitfixture::Folder f;
    f.usePigFile(f.cut("sample_data_set_2", 1, "one_pig.csv"));
    f.useBroilerFile(f.cut("BroilerMale", 1, "one_bird.csv"));
    std::string bytes = "\xFF\xFE";
    for (char c : std::string("[InitValues]\r\nEditUmeanPD.Text=250\r\nBREditUmeanPD.Text=25\r\n"))
        bytes += std::string{c, '\0'};
    bytes += std::string("\x16\xDC", 2);
    const auto ini = f.path() / "vdemo.ini";
    std::ofstream(ini, std::ios::binary) << bytes;
    for (kv::Species species : {kv::Species::pig, kv::Species::broiler}) {
        SCOPED_TRACE(species == kv::Species::pig ? "pig" : "broiler");
        MessageDlgScript boxes;
        std::unique_ptr<FittingWindow> w = openFor(species, f);
        ASSERT_EQ(boxes.shown().size(), 1u) << boxes.texts().join("|").toStdString();
        EXPECT_EQ(boxes.shown()[0].title, "vdemo.ini");
        EXPECT_TRUE(boxes.texts()[0].contains(QString::fromStdString(ini.string()) +
                                              " cannot be decoded: the text is UTF-16, and line 4"))
            << boxes.texts()[0].toStdString();
        const auto defaults = kv::fitting::default_parameter_texts(species);
        EXPECT_EQ(w->EditU[2]->text(), ui::withSeparator(QString::fromStdString(defaults.upper[2]), ui::decimalSeparator()));
        EXPECT_EQ(w->ComboBoxFeedSequence->currentIndex(), kv::fitting::default_plan_index(species));
        select(*w, 1);
        w->ButtonPEstimClick();
        EXPECT_FALSE(w->ID_Grid->Cells(2, 1).isEmpty());
        EXPECT_EQ(boxes.shown().size(), 1u) << boxes.texts().join("|").toStdString();
        std::ifstream in(ini, std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), bytes);
    }
}

TEST(FittingWindow, ADataSetCutByTheTablesIsToldOnceAndCountedInTheStatusLine) {
    fitfixture::Folder f;
    std::string text = "ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT\n";
    for (int a = 1; a <= 1001; ++a) text += "p" + std::to_string(a) + ";60;1.5;25;25\n";
    const auto file = f.path() / "many_pigs.csv";
    std::ofstream(file, std::ios::binary) << text;
    f.usePigFile(file.string());
    MessageDlgScript script;
    auto w = open<TParamEst>(f);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.texts()[0].contains("holds 1001 animals")) << script.texts()[0].toStdString();
    EXPECT_TRUE(script.texts()[0].contains("2 animals after the first 999 are left out"));
    EXPECT_EQ(w->ID_Grid->RowCount(), 1000);
    EXPECT_TRUE(w->LabelEstimAll->isVisibleTo(w.get()));
    EXPECT_EQ(w->LabelEstimAll->text(), "1001 animals in the data file, 2 left out (2 beyond the first 999)");
    // After a run the count still says how many animals the file holds.
    w->ComboBoxFeedSequence->setCurrentIndex(1);
    w->ComboBoxFeedSequenceClick();
    w->ButtonEstimAllClick();
    EXPECT_TRUE(w->LabelEstimAll->text().contains(" of 999 animals fitted in ")) << w->LabelEstimAll->text().toStdString();
    // One record each: every animal is refused, as the single fit refuses it.
    EXPECT_TRUE(w->LabelEstimAll->text().startsWith("0 of 999 animals fitted in "));
    EXPECT_TRUE(w->LabelEstimAll->text().contains(
        " s, 999 not fitted (999 with fewer than 8 records): p1 (fewer than 8 records), p2 (fewer than 8 records), p3 "
        "(fewer than 8 records) and 996 more, all named in the notices of the main window - "))
        << w->LabelEstimAll->text().toStdString();
    EXPECT_TRUE(w->LabelEstimAll->text().endsWith(" - 1001 animals in the data file, 2 left out (2 beyond the first "
                                                  "999)"));
}

TEST(FittingWindow, ALongIdentifierIsShownWhole) {
    fitfixture::Folder f;
    std::string text = "ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT\n";
    for (int a = 60; a < 70; ++a) text += "410001234567;" + std::to_string(a) + ";1.5;25;25\n";
    const auto file = f.path() / "long_ids.csv";
    std::ofstream(file, std::ios::binary) << text;
    f.usePigFile(file.string());
    auto w = open<TParamEst>(f);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    ASSERT_EQ(w->ID_Grid->Cells(1, 1), "410001234567");
    const QRect cell = w->ID_Grid->cellRect(1, 1);
    EXPECT_GE(cell.width(), w->ID_Grid->fontMetrics().horizontalAdvance("410001234567") + 4);
    // The whole row fits in the grid without scrolling sideways.
    EXPECT_LE(w->ID_Grid->cellRect(6, 1).right(), w->ID_Grid->viewport()->width());
}

// The controls stay where they are whatever the status line says (empty,
// one line, many), and each slider value box shows the longest value its
// parameter can take whole, in both windows.
TEST(FittingWindow, ButtonsStayPutAndSliderValuesShowWhole) {
    fitfixture::Folder f;
    kv::choose_builtin_data_set(f.store, "sample_data_set_2");
    kv::choose_builtin_data_set(f.store, "BroilerMale");
    for (kv::Species species : {kv::Species::pig, kv::Species::broiler}) {
        std::unique_ptr<FittingWindow> w = openFor(species, f);
        w->resize(1000, 640);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        const auto where = [&] {
            QApplication::processEvents();
            return std::vector<QPoint>{w->ButtonEstimAll->mapTo(w.get(), QPoint()),
                                       w->ButtonReset->mapTo(w.get(), QPoint()),
                                       w->TrackBar[1]->mapTo(w.get(), QPoint())};
        };
        const std::vector<QPoint> first = where();
        for (const QString& text : {QString(), QString("12 of 12 animals fitted in 1.5 s"),
                                    QString("119 animals in the data file, 4 left out: ").repeated(12)}) {
            w->LabelEstimAll->setText(text);
            w->LabelEstimAll->setVisible(!text.isEmpty());
            EXPECT_EQ(where(), first) << text.size();
        }
        for (int k = 1; k <= 5; ++k) {
            const double most = kv::fitting::parameter_bound(species, k).most;
            const QString widest = QString::number(most, 'f', k == 1 ? 6 : 4);
            ui::FilteredEdit* e = w->EditTr[static_cast<std::size_t>(k)];
            e->setText(widest);
            QStyleOptionFrame opt;
            opt.initFrom(e);
            const QRect room = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
            EXPECT_GE(room.width(), e->fontMetrics().horizontalAdvance(widest)) << k << " " << widest.toStdString();
        }
    }
}

TEST(FittingWindow, TheStatusLineSaysWhichAnimalsTheListingLeftOut) {
    fitfixture::Folder f;
    kv::choose_builtin_data_set(f.store, "sample_data_set_2");
    MessageDlgScript script;
    auto w = std::make_unique<TParamEst>(nullptr, f.store, f.path(), kv::gui::OpenerSet{});
    std::vector<std::string> notices;
    w->onNotices = [&](const std::vector<std::string>& lines) { notices.insert(notices.end(), lines.begin(), lines.end()); };
    w->activateOnce();
    EXPECT_TRUE(script.shown().empty()) << "missing days alone need no box";
    const int listed = w->ID_Grid->RowCount() - 1;
    const int leftOut = f.store.ID_List.count() - listed;
    ASSERT_GT(leftOut, 3);
    const QString text = w->LabelEstimAll->text();
    EXPECT_TRUE(text.startsWith(QString("%1 animals in the data file, %2 left out (%2 with days missing, repeated, "
                                        "out of order or unreadable): ")
                                    .arg(f.store.ID_List.count())
                                    .arg(leftOut)))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QString(" and %1 more, all named in the notices of the main window").arg(leftOut - 3)));
    // Every animal left out is named in the notices, with the line that kept it out.
    ASSERT_EQ(notices.size(), std::size_t(leftOut));
    for (const auto& n : notices) {
        EXPECT_EQ(n.rfind("sample_data_set_2: animal ", 0), 0u) << n;
        EXPECT_NE(n.find(" is left out of the parameter estimation: line "), std::string::npos) << n;
    }
    const std::string first = notices[0].substr(std::string("sample_data_set_2: animal ").size());
    EXPECT_TRUE(text.contains(QString::fromStdString(first.substr(0, first.find(' '))) + " (line "));
}

// A file as spreadsheets and scripts write it (columns moved, no header
// line, text in quotes, blanks after an identifier, the Windows code page)
// lists and fits its pig as the plain file does. A pig whose rows go on after
// another pig's is named in the status line and not listed; a header that
// names its columns so that they cannot be placed is refused with the
// reason.
TEST(FittingWindow, DataFileShapesListAndFitLikeThePlainFile) {
    fitfixture::Folder f;
    MessageDlgScript boxes;
    std::vector<std::vector<std::string>> rows;  // the fields of each row of the first pig
    for (const std::string& line : kv::split_lines(kv::read_file(f.cut("sample_data_set_2", 1, "cut.csv")))) {
        std::vector<std::string> fields;
        std::string_view rest = line;
        for (std::size_t p; (p = rest.find(';')) != std::string_view::npos; rest.remove_prefix(p + 1))
            fields.emplace_back(rest.substr(0, p));
        fields.emplace_back(rest);
        fields[0] = "Cochon \xC3\xA9";
        rows.push_back(fields);
    }
    rows.erase(rows.begin());  // the header
    const auto file_of = [&](const std::string& header, const std::function<std::string(std::vector<std::string>, std::size_t)>& line) {
        std::string text = header.empty() ? "" : header + "\r\n";
        for (std::size_t i = 0; i < rows.size(); ++i) text += line(rows[i], i) + "\r\n";
        return text;
    };
    const auto join = [](const std::vector<std::string>& v) {
        std::string out;
        for (std::size_t i = 0; i < v.size(); ++i) out += (i > 0 ? ";" : "") + v[i];
        return out;
    };
    const std::string documented = "ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT";
    // The grid's identifiers, and the first row's fit when `fit`.
    const auto fitted_row = [&](const std::string& text, QString& status, bool fit = true) {
        const auto file = f.path() / "pigs.csv";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        f.usePigFile(file.string());
        auto w = open<TParamEst>(f);
        status = w->LabelEstimAll->text();
        QStringList row;
        for (int r = 1; r < w->ID_Grid->RowCount(); ++r) row << w->ID_Grid->Cells(1, r);
        if (!fit || row.size() != 1) return row;
        select(*w, 1);
        w->ButtonPEstimClick();
        for (int c = 2; c <= 7; ++c) row << w->ID_Grid->Cells(c, 1);
        return row;
    };
    QString status;
    const QStringList plain = fitted_row(file_of(documented, [&](auto r, std::size_t) { return join(r); }), status);
    ASSERT_EQ(plain.size(), 7);
    ASSERT_EQ(plain[0], QString::fromUtf8("Cochon \xC3\xA9"));
    ASSERT_FALSE(plain[1].isEmpty()) << "fitted";
    struct Shape {
        const char* what;
        std::string text;
    };
    std::string windows = file_of(documented, [&](auto r, std::size_t) { return join(r); });
    for (std::size_t p; (p = windows.find("\xC3\xA9")) != std::string::npos;) windows.replace(p, 2, "\xE9");
    const Shape shapes[] = {
        {"columns in another order", file_of("ANIMAL_ID;AGE;WEIGHT;WEIGHT_NA;FEED_INTAKE", [&](auto r, std::size_t) {
             return join({r[0], r[1], r[4], r[3], r[2]});
         })},
        {"no header line", file_of("", [&](auto r, std::size_t) { return join(r); })},
        {"text in double quotes", file_of(documented, [&](auto r, std::size_t) {
             for (std::string& x : r)
                 if (x.empty() || x.find_first_not_of("0123456789.") != std::string::npos) x = "\"" + x + "\"";
             return join(r);
         })},
        {"blanks after the identifier on some rows", file_of(documented, [&](auto r, std::size_t i) {
             if (i >= 19 && i < 25) r[0] += " ";
             return join(r);
         })},
        {"Windows code page", windows},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(fitted_row(s.text, status), plain);
        EXPECT_TRUE(status.isEmpty()) << status.toStdString();
    }
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();

    // The pig's last rows after another pig's: told, not listed.
    std::string split = file_of(documented, [&](auto r, std::size_t i) {
        return join(r) + (i == 39 ? "\r\nother;60;1.5;NA;" : "");
    });
    EXPECT_EQ(fitted_row(split, status, false), QStringList{"other"});
    EXPECT_EQ(status, QString::fromUtf8("2 animals in the data file, 1 left out (1 with days missing, repeated, out "
                                        "of order or unreadable): Cochon \xC3\xA9 (line 43: the rows of this animal "
                                        "go on here after other lines (its rows before end on line 41): sort the rows "
                                        "by animal and age); 1 without a readable body weight (fitted on feed intake "
                                        "alone): other (no row has a body weight in WEIGHT or WEIGHT_NA)"));

    // A header that cannot be placed, written after the file was chosen.
    const auto file = f.path() / "pigs.csv";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << file_of(documented, [&](auto r, std::size_t) { return join(r); });
    f.usePigFile(file.string());
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        << file_of("ANIMAL_ID;AGE;WEIGHT;WEIGHT;FEED_INTAKE", [&](auto r, std::size_t) { return join(r); });
    MessageDlgScript script;
    auto w = open<TParamEst>(f);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.texts()[0].startsWith("The columns of " + QString::fromStdString(file.string()) +
                                             " cannot be read: the header line names WEIGHT twice (columns 3 and 4)"))
        << script.texts()[0].toStdString();
    EXPECT_EQ(w->ID_Grid->RowCount(), 1) << "nothing listed";
}

// An animal without a readable body weight is fitted on its intake alone,
// and the status line and the notices say so; weights followed by an extra
// column are read.
TEST(FittingWindow, AnimalsWithoutAReadableWeightAreToldInTheStatusLineAndTheNotices) {
    fitfixture::Folder f;
    std::string text = "ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT\n";
    for (int a = 60; a < 70; ++a) text += "pen3pig;" + std::to_string(a) + ";1.5;NA;" + (a % 3 ? "" : "30") + ";pen3\n";
    for (int a = 60; a < 70; ++a) text += "unweighed;" + std::to_string(a) + ";1.5;NA;\n";
    const auto file = f.path() / "pens.csv";
    std::ofstream(file, std::ios::binary) << text;
    f.usePigFile(file.string());
    auto w = std::make_unique<TParamEst>(nullptr, f.store, f.path(), kv::gui::OpenerSet{});
    std::vector<std::string> notices;
    w->onNotices = [&](const std::vector<std::string>& lines) { notices.insert(notices.end(), lines.begin(), lines.end()); };
    w->activateOnce();
    EXPECT_EQ(w->LabelEstimAll->text(), "2 animals in the data file, 1 without a readable body weight (fitted on feed "
                                        "intake alone): unweighed (no row has a body weight in WEIGHT or WEIGHT_NA)");
    EXPECT_TRUE(w->LabelEstimAll->isVisibleTo(w.get()));
    EXPECT_EQ(notices, std::vector<std::string>{file.filename().string() + ": animal unweighed has no readable body weight and "
                                                "is fitted on its feed intake alone: no row has a body weight in "
                                                "WEIGHT or WEIGHT_NA"});
}

// Two animals whose identifiers differ only by an invisible character are
// named apart wherever the window names them, as the notice of the opened
// data set names them: in the grid, in the status line of the listing and
// of Estimate all, and in every notice; in both windows.
TEST(FittingWindow, AnimalsThatLookAlikeAreNamedApartAsTheNoticeOfTheDataSetNamesThem) {
    const std::string nbsp = "Pen\xC2\xA0" "3", figure = "Pen\xE2\x80\x87" "3";
    for (const bool broiler : {false, true}) {
        SCOPED_TRACE(broiler ? "broiler" : "pig");
        fitfixture::Folder f;
        const std::string values = broiler ? ";95;900;900\n" : ";1.5;30;30\n";
        std::string text = "ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT\n";
        for (const std::string& id : {std::string("Pen 3"), nbsp})
            for (int a = 30; a < 35; ++a) text += id + ";" + std::to_string(a) + values;
        for (int a : {30, 31, 33}) text += figure + ";" + std::to_string(a) + values;  // a day missing: left out
        const auto file = f.path() / "pens.csv";
        std::ofstream(file, std::ios::binary) << text;
        const std::vector<std::string> opened =
            kv::open_user_data_file(f.store, broiler ? kv::Species::broiler : kv::Species::pig, file);
        ASSERT_EQ(opened.size(), 2u);
        EXPECT_NE(opened[0].find("'Pen<U+00A0>3' differs from 'Pen 3'"), std::string::npos) << opened[0];
        EXPECT_NE(opened[1].find("'Pen<U+2007>3' differs from 'Pen 3'"), std::string::npos) << opened[1];

        std::unique_ptr<FittingWindow> w;
        if (broiler)
            w = std::make_unique<TParamEstBroiler>(nullptr, f.store, f.path(), OpenerSet{});
        else
            w = std::make_unique<TParamEst>(nullptr, f.store, f.path(), OpenerSet{});
        std::vector<std::string> notices;
        w->onNotices = [&](const std::vector<std::string>& lines) { notices.insert(notices.end(), lines.begin(), lines.end()); };
        w->activateOnce();
        ASSERT_EQ(w->ID_Grid->RowCount(), 3);
        EXPECT_EQ(w->ID_Grid->Cells(1, 1), "Pen 3");
        EXPECT_EQ(w->ID_Grid->Cells(1, 2), "Pen<U+00A0>3");
        const QString listing = "3 animals in the data file, 1 left out (1 with days missing, repeated, out of order or "
                                "unreadable): Pen<U+2007>3 (line 14: age 33 follows age 31: a day is missing)";
        EXPECT_EQ(w->LabelEstimAll->text(), listing);
        EXPECT_EQ(notices, std::vector<std::string>{"pens.csv: animal Pen<U+2007>3 is left out of the parameter "
                                                    "estimation: line 14: age 33 follows age 31: a day is missing"});

        // Five records each: Estimate all fits neither, and names both apart.
        notices.clear();
        w->ButtonEstimAllClick();
        const QString text_after = w->LabelEstimAll->text();
        EXPECT_TRUE(text_after.startsWith("0 of 2 animals fitted in ")) << text_after.toStdString();
        EXPECT_TRUE(text_after.endsWith(" s, 2 not fitted (2 with fewer than 8 records): Pen 3 (fewer than 8 records), "
                                        "Pen<U+00A0>3 (fewer than 8 records) - " + listing))
            << text_after.toStdString();
        EXPECT_EQ(notices, (std::vector<std::string>{
                               "pens.csv: animal Pen 3 was not fitted by Estimate all: it has 5 records, and the "
                               "estimation needs at least 8.",
                               "pens.csv: animal Pen<U+00A0>3 was not fitted by Estimate all: it has 5 records, and "
                               "the estimation needs at least 8."}));
    }
}

// A limit correction that leaves the fitted Precocity outside the limits:
// the knob stands at the end the value lies beyond (also when the corrected
// limits are equal), and the readout is framed in red and says why.
TEST(FittingWindow, ASliderValueOutsideCorrectedLimitsIsMarkedAndItsKnobAtTheNearerEnd) {
    fitfixture::Folder f;
    f.usePigFile(f.cut("sample_data_set_2", 1, "one_pig.csv"));
    auto w = open<TParamEst>(f);
    select(*w, 1);
    w->ButtonPEstimClick();
    ASSERT_FALSE(w->ID_Grid->Cells(2, 1).isEmpty());
    const QString fitted = w->ID_Grid->Cells(2, 1);
    ASSERT_GT(fitted.toDouble(), 0.0002);
    ASSERT_LT(fitted.toDouble(), 0.5);
    EXPECT_FALSE(w->EditTr[1]->redFrame());
    struct Case {
        ui::FilteredEdit* edit;
        const char* typed;
        const char *L, *U;
        int position;
        bool outside;
    } cases[] = {
        {w->EditU[1], "0.0001", "0.0002", "0.0002", 317, true},  // upper below lower: equal limits below the value
        {w->EditU[1], "0.5", "0.0002", "0.5", -1, false},   // back within: the knob where the value is
        {w->EditL[1], "1", "0.5", "0.5", 0, true},          // lower above upper: equal limits above the value
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed));
        MessageDlgScript boxes;
        retype(c.edit, c.typed);
        EXPECT_EQ(w->EditL[1]->text(), c.L);
        EXPECT_EQ(w->EditU[1]->text(), c.U);
        EXPECT_EQ(w->EditTr[1]->text(), fitted);  // the reset takes the fit
        const int expected =
            c.position >= 0 ? c.position : kv::trackPosition(fitted.toDouble(), 0.0002, 0.5);
        EXPECT_EQ(w->TrackBar[1]->Position(), expected);
        EXPECT_EQ(w->EditTr[1]->redFrame(), c.outside);
        EXPECT_EQ(w->EditTr[1]->toolTip().contains("outside the limits of Precocity"), c.outside)
            << w->EditTr[1]->toolTip().toStdString();
    }
    // Moving the knob puts the value within the limits again.
    w->TrackBar[1]->setPosition(100);
    EXPECT_FALSE(w->EditTr[1]->redFrame());
}

TEST(FittingWindow, KeyFilterOfBothSpecies) {
    fitfixture::Folder f;
    kv::choose_builtin_data_set(f.store, "sample_data_set_1");
    kv::choose_builtin_data_set(f.store, "BroilerFemale");
    auto pig = open<TParamEst>(f);
    auto broiler = open<TParamEstBroiler>(f);
    struct Case {
        FittingWindow* w;
        const char* start;
        const char* keys;
        const char* result;
    } cases[] = {
        {pig.get(), "12", ".5", "12.5"},             // a decimal value can be typed
        {pig.get(), "12", "-x", "12"},               // no sign, no letters
        {pig.get(), "0.01234", "5", "0.01234"},      // at most 5 decimals
        {broiler.get(), "0.012345", "6", "0.012345"},  // at most 6 decimals
        {broiler.get(), "0.01234", "5", "0.012345"},
        {pig.get(), "12", ",5", "12"},               // not the other separator
        {broiler.get(), "12", ",5", "12"},
        {pig.get(), "", "1000", "1000"},             // up to what meanPD can take
        {pig.get(), "", "1001", ""},
        {broiler.get(), "", "100", "100"},
        {broiler.get(), "", "100.5", ""},
    };
    for (const auto& c : cases) {
        ui::FilteredEdit* e = c.w->EditU[2];
        e->setText(c.start);
        e->setCursorPosition(e->text().size());
        QTest::keyClicks(e, c.keys);
        EXPECT_EQ(e->text(), c.result) << c.start << " + " << c.keys;
    }
    // No parameter is negative: neither window takes a sign.
    for (FittingWindow* w : {static_cast<FittingWindow*>(pig.get()), static_cast<FittingWindow*>(broiler.get())}) {
        ui::FilteredEdit* e = w->EditI[1];
        e->setText("2");
        e->setCursorPosition(0);
        QTest::keyClick(e, '-');
        EXPECT_EQ(e->text(), "2");
    }
}

TEST(FittingWindow, SliderMapping) {
    fitfixture::Folder f;
    kv::choose_builtin_data_set(f.store, "sample_data_set_1");
    auto w = open<TParamEst>(f);
    EXPECT_EQ(w->TrackBar[3]->Position(), 63);  // (20 - 10) / 50 * 317 = 63.4
    // No animal selected: the value follows the slider, nothing is simulated.
    w->TrackBar[3]->setPosition(158);
    EXPECT_EQ(w->EditTr[3]->text(), " 34.9211");
    EXPECT_TRUE(w->EditFunctionValue->text().isEmpty());
    w->TrackBar[1]->setPosition(317);
    EXPECT_EQ(w->EditTr[1]->text(), "0.500000");

    // With an animal selected a slider move simulates it.
    select(*w, 2);
    const QString before = w->EditFunctionValue->text();
    w->TrackBar[2]->setPosition(100);
    EXPECT_FALSE(w->EditFunctionValue->text().isEmpty());
    EXPECT_NE(w->EditFunctionValue->text(), before);
}

TEST(FittingWindow, SelectingAnAnimalDrawsItsRecordsAndItsSimulation) {
    fitfixture::Folder f;
    f.usePigFile(f.cut("sample_data_set_2", 2, "two_pigs.csv"));
    auto w = open<TParamEst>(f);
    select(*w, 1);
    const auto& rec = w->engine().records;
    ASSERT_GT(rec.data_length, 8);
    EXPECT_EQ(w->page(), 7);
    EXPECT_EQ(w->Chart1->title(), "Body Weight and Cumulative Feed Intake");
    EXPECT_EQ(points(w->Series1).size(), rec.countBWm);
    EXPECT_EQ(points(w->Series2).size(), rec.duration);
    EXPECT_EQ(points(w->Series24).size(), rec.data_length);
    EXPECT_TRUE(w->Chart1->legendEntryShown(w->Series25));

    // The legend says what is shown: the records as measured, the model as simulated.
    EXPECT_EQ(w->Chart1->legendText(w->Series1), "BW measured");
    EXPECT_EQ(w->Chart1->legendText(w->Series24), "CFI measured");
    struct Page {
        int page;
        const char* title;
        const char* axis;
        const char* measured;
    } pages[] = {{1, "Body Weight", "Body weight (kg)", "BW measured"},
                 {2, "Cumulative Feed Intake", "Cumulative feed intake (kg)", "CFI measured"},
                 {3, "Daily Feed Intake", "Daily feed intake (kg/d)", "DFI measured"}};
    for (const auto& p : pages) {
        w->drawPage(p.page);
        EXPECT_EQ(w->Chart1->title(), p.title);
        EXPECT_EQ(w->Chart1->leftAxisTitle(), p.axis);
        EXPECT_EQ(w->Chart1->legendText(w->Series1), p.measured);
        EXPECT_EQ(w->Chart1->bottomAxisTitle(), "Age (day)");
        EXPECT_FALSE(w->Chart1->isActive(w->Series24));
        // The simulated line starts at the animal's first age.
        ASSERT_FALSE(points(w->Series2).isEmpty());
        EXPECT_EQ(points(w->Series2).first().x(), rec.Agem[1]) << p.title;
        EXPECT_EQ(points(w->Series1).first().x(), rec.Agem[1]) << p.title;
    }
    // Page 3 draws the day's intake at its age.
    w->drawPage(3);
    EXPECT_DOUBLE_EQ(points(w->Series1).first().y(), rec.FId[1]);

    // Every legend entry is written in its series' colour, on every page.
    const std::pair<QXYSeries*, QColor> colours[] = {{w->Series1, QColor(255, 0, 0)},
                                                     {w->Series2, QColor(0, 0, 64)},
                                                     {w->Series24, QColor(0, 128, 0)},
                                                     {w->Series25, QColor(255, 0, 255)}};
    for (int page : {1, 2, 3, 7}) {
        w->drawPage(page);
        for (const auto& [s, c] : colours) {
            EXPECT_EQ(s->color(), c) << page;
            EXPECT_EQ(w->Chart1->legendTextColour(s), c) << page;
        }
    }
}

TEST(FittingWindow, ValuesOutsideTheLimitsShowNoSimulation) {
    fitfixture::Folder f;
    f.usePigFile(f.cut("sample_data_set_2", 2, "two_pigs.csv"));
    auto w = open<TParamEst>(f);
    select(*w, 1);
    ASSERT_TRUE(w->Chart1->isActive(w->Series2));
    w->EditTr[3]->setText("75");  // above the upper limit 60
    w->TrackSim();
    EXPECT_FALSE(w->simulationShown());
    EXPECT_TRUE(w->EditFunctionValue->text().isEmpty());
    EXPECT_TRUE(w->EditFunctionValueFI->text().isEmpty());
    EXPECT_TRUE(w->EditFunctionValueBW->text().isEmpty());
    EXPECT_FALSE(w->Chart1->isActive(w->Series2));
    EXPECT_TRUE(w->Chart1->isActive(w->Series1));  // the records stay
    EXPECT_FALSE(w->Chart1->legendEntryShown(w->Series1));
    w->EditTr[3]->setText("20");
    w->TrackSim();
    EXPECT_TRUE(w->Chart1->isActive(w->Series2));
}

TEST(FittingWindow, SingleFitFillsTheRowAndTheStore) {
    fitfixture::Folder f;
    f.usePigFile(f.cut("sample_data_set_2", 2, "two_pigs.csv"));
    auto w = open<TParamEst>(f);
    MessageDlgScript script;
    w->ButtonPEstimClick();  // no animal selected: nothing happens
    EXPECT_TRUE(w->ID_Grid->Cells(2, 1).isEmpty());
    select(*w, 2);
    w->ButtonPEstimClick();
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join("|").toStdString();
    ASSERT_FALSE(w->ID_Grid->Cells(2, 2).isEmpty());
    EXPECT_TRUE(w->ID_Grid->Cells(2, 1).isEmpty());
    EXPECT_EQ(f.store.estimation_NO, 1);
    EXPECT_EQ(f.store.ParIDT[2], w->ID_Grid->Cells(1, 2).toStdString());
    EXPECT_TRUE(f.store.ParIDT[1].empty());
    EXPECT_EQ(f.store.FeedSequence_itemindex, 3);
    EXPECT_NEAR(f.store.ParT[2][1], w->ID_Grid->Cells(2, 2).toDouble(), 1e-6);
    EXPECT_EQ(f.store.ParT[2][8], w->engine().records.Agem[1]);
    EXPECT_EQ(f.store.ParT[2][9], w->engine().records.duration);
    // The sliders now hold the fit, and the chart shows its simulation.
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(w->EditTr[k]->text(), w->ID_Grid->Cells(k + 1, 2)) << k;
    EXPECT_TRUE(w->simulationShown());
    EXPECT_TRUE(w->log().contains("Coordinates of minimum:"));
    // The limits used are remembered.
    EXPECT_EQ(kv::fitting::LoadFromIni(f.path(), kv::Species::pig).upper[2], "300");
}

// A single estimation that ends above the better fit its row holds asks
// first, naming both RSS values, in both windows: Enter (the default) and
// Escape keep the row, its store row and the sliders on its fit, "Replace
// it" takes the new fit. No question comes for a row without a fit, nor for
// one whose fit the limits now exclude, nor for a fit better than the row's:
// such a fit takes the row as before.
TEST(FittingWindow, ASingleFitAsksBeforeItReplacesABetterFit) {
    struct Case {
        kv::Species species;
        const char *resource, *id;
        int plan;
        int k;                          // the parameter whose initial value leads to a worse fit
        const char *worse, *dflt;       // that initial value, and the default
        const char *exclude, *lower;    // a lower limit of k that excludes the better fit, and the default
        const char *held, *found;       // the RSS of the better fit and of the worse one
    };
    const Case cases[] = {
        // The fit "Estimate all" finds for 52346 under "Biphase standard (pig)", and
        // the fit from Precocity 0.015.
        {kv::Species::pig, "sample_data_set_2", "52346", 2, 1, "0.015", "0.01", "0.01", "0.0002", "1294.33", "3156.00"},
        {kv::Species::broiler, "BroilerMale", "M1", 6, 3, "2.8", "1.4", "2", "0.5", "0.004641", nullptr},
    };
    // Presses `key` on the real question once it is up, and keeps its text.
    struct KeyOnBox {
        QTimer timer;
        QString text;
        explicit KeyOnBox(int key) {
            QObject::connect(&timer, &QTimer::timeout, [this, key] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box) return;
                timer.stop();
                text = box->text();
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                QApplication::sendEvent(box, &press);
            });
            timer.start(5);
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        fitfixture::Folder f;
        if (c.species == kv::Species::pig)
            f.usePigFile(f.pick(c.resource, {c.id}, "one.csv"));
        else
            f.useBroilerFile(f.pick(c.resource, {c.id}, "one.csv"));
        std::unique_ptr<FittingWindow> w = openFor(c.species, f);
        w->ComboBoxFeedSequence->setCurrentIndex(c.plan);
        w->ComboBoxFeedSequenceClick();
        const auto K = [](int k) { return static_cast<std::size_t>(k); };
        const auto row = [&] {
            QStringList cells;
            for (int col = 2; col <= 7; ++col) cells << w->ID_Grid->Cells(col, 1);
            return cells;
        };
        const auto sliders = [&] {
            QStringList t;
            for (int k = 1; k <= 5; ++k) t << w->EditTr[K(k)]->text();
            return t;
        };
        {
            MessageDlgScript none;
            w->ButtonEstimAllClick();
            EXPECT_TRUE(none.shown().empty());
        }
        ASSERT_EQ(w->ID_Grid->Cells(7, 1).trimmed(), c.held);
        const QStringList better = row();
        const auto storedRss = [&] { return c.species == kv::Species::pig ? f.store.ParT[1][6] : f.store.ParT_Broiler[1][6]; };
        const double stored = storedRss();
        // A residual sum as the grid shows it.
        const auto shown = [&](double rss) { return QString::number(rss, 'f', c.species == kv::Species::pig ? 2 : 6); };
        retype(w->EditI[K(c.k)], c.worse);
        QString asked;
        // "Estimation (Initial values)" answered with Enter, then "(Slider
        // values)" from the same start, with Escape.
        for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
            KeyOnBox press(key);
            if (key == Qt::Key_Return) {
                w->ButtonPEstimClick();
            } else {
                for (int k = 1; k <= 5; ++k) w->EditTr[K(k)]->setText(w->EditI[K(k)]->text());
                w->Button1Click();
            }
            asked = press.text;
            EXPECT_FALSE(asked.isEmpty()) << key;
            EXPECT_EQ(row(), better) << key;
            EXPECT_EQ(storedRss(), stored) << key;
            EXPECT_EQ(sliders(), better.mid(0, 5)) << key;  // the sliders show the fit kept
            EXPECT_TRUE(w->simulationShown());
            EXPECT_EQ(shown(w->EditFunctionValue->text().trimmed().toDouble()), c.held);
        }
        EXPECT_TRUE(asked.contains(QString(", above the RSS of %1 of the fit its row holds.").arg(c.held)))
            << asked.toStdString();
        if (c.found) EXPECT_TRUE(asked.contains(QString("(RSS) of %1, above").arg(c.found))) << asked.toStdString();

        // The better fit outside the limits: the worse fit takes the row unasked.
        {
            MessageDlgScript none;
            retype(w->EditL[K(c.k)], c.exclude);
            w->ButtonPEstimClick();
            EXPECT_TRUE(none.shown().empty()) << none.texts().join("|").toStdString();
        }
        const QStringList worse = row();
        EXPECT_GT(worse[5].trimmed().toDouble(), QString(c.held).toDouble());
        // A fit better than the row's takes it unasked too.
        {
            MessageDlgScript none;
            retype(w->EditL[K(c.k)], c.lower);
            retype(w->EditI[K(c.k)], c.dflt);
            w->ButtonPEstimClick();
            EXPECT_TRUE(none.shown().empty()) << none.texts().join("|").toStdString();
            EXPECT_LT(w->ID_Grid->Cells(7, 1).trimmed().toDouble(), worse[5].trimmed().toDouble());
        }
        // "Replace it" takes the worse fit.
        {
            MessageDlgScript script{QString("Replace it")};
            retype(w->EditI[K(c.k)], c.worse);
            w->ButtonPEstimClick();
            ASSERT_EQ(script.shown().size(), 1u);
            EXPECT_EQ(script.shown()[0].title, "Replace a better fit?");
            EXPECT_EQ(script.shown()[0].captions, (QStringList{"Replace it", "Keep the fit the row has"}));
            const QString now = w->ID_Grid->Cells(7, 1).trimmed();
            EXPECT_TRUE(script.shown()[0].text.contains(QString("(RSS) of %1, above").arg(now)))
                << script.shown()[0].text.toStdString();
            EXPECT_EQ(shown(storedRss()), now);
            if (c.found) EXPECT_EQ(now, c.found);
        }
    }
}

TEST(FittingWindow, TooFewRecordsForASingleFit) {
    fitfixture::Folder f;
    f.usePigFile(f.slice("sample_data_set_2", "52100", 0, 7, "short.csv"));
    auto w = open<TParamEst>(f);
    ASSERT_EQ(w->ID_Grid->RowCount(), 2);
    select(*w, 1);
    MessageDlgScript script;
    w->ButtonPEstimClick();
    w->Button1Click();
    ASSERT_EQ(script.texts().size(), 2);
    EXPECT_EQ(script.texts()[0], "Number of datarecords: 7\r\n\r\nParameter estimation is not possible.");
    EXPECT_TRUE(w->ID_Grid->Cells(2, 1).isEmpty());
}

TEST(FittingWindow, EstimateAllFillsEveryRowAndAsksBeforeOverwriting) {
    fitfixture::Folder f;
    f.usePigFile(f.cut("sample_data_set_2", 3, "three_pigs.csv"));
    auto w = open<TParamEst>(f);
    std::vector<int> progress;
    int expectedTotal = 3;
    w->onEstimateAllProgress = [&](int done, int total) {
        progress.push_back(done);
        EXPECT_EQ(total, expectedTotal);
        // Nothing but Cancel takes input while the run goes on.
        EXPECT_FALSE(w->PanelSlide->isEnabled());
        EXPECT_FALSE(w->ID_Grid->isEnabled());
        EXPECT_FALSE(w->ComboBoxFeedSequence->isEnabled());
        EXPECT_TRUE(w->ButtonCancelEstimAll->isVisible());
    };
    w->show();
    w->ButtonEstimAllClick();  // nothing fitted yet: no question
    EXPECT_EQ(progress, (std::vector<int>{1, 2, 3}));
    for (int r = 1; r <= 3; ++r) {
        EXPECT_FALSE(w->ID_Grid->Cells(2, r).isEmpty()) << r;
        EXPECT_EQ(f.store.ParIDT[r], w->ID_Grid->Cells(1, r).toStdString());
    }
    EXPECT_EQ(f.store.estimation_NO, 1);
    EXPECT_TRUE(w->PanelSlide->isEnabled());
    EXPECT_FALSE(w->ButtonCancelEstimAll->isVisible());
    EXPECT_EQ(w->ID_Grid->Row(), 3);  // the last animal fitted is current
}

// Under a two-phase plan (finisher diet from 67 kg) a simulation of the
// grid's rounded texts can switch a day apart from the fit's; the animals
// below are such cases. Selecting an animal after "Estimate all" shows its
// own fit in the residual boxes and in the slider readouts.
TEST(FittingWindow, SelectionAfterEstimateAllShowsTheSelectedAnimalsOwnFit) {
    fitfixture::Folder f;
    f.usePigFile(f.pick("Qel_dataHalvorn_Morvelle_RepA1", {"A1-13", "A1-17", "A1-19"}, "three_pigs.csv"));
    auto w = open<TParamEst>(f);
    w->ComboBoxFeedSequence->setCurrentIndex(2);
    ASSERT_EQ(w->ComboBoxFeedSequence->currentText(), "Biphase standard (pig)");
    w->ComboBoxFeedSequenceClick();
    w->ButtonEstimAllClick();
    ASSERT_EQ(w->ID_Grid->RowCount(), 4);
    for (int r : {1, 2, 3, 1}) {
        SCOPED_TRACE(w->ID_Grid->Cells(1, r).toStdString());
        ASSERT_FALSE(w->ID_Grid->Cells(7, r).isEmpty());
        select(*w, r);
        // "%9.3f" of the fit's residual sum, the grid showing it with 2 decimals.
        EXPECT_NEAR(w->EditFunctionValue->text().trimmed().toDouble(), w->ID_Grid->Cells(7, r).trimmed().toDouble(),
                    0.0051);
        for (int k = 1; k <= 5; ++k)
            EXPECT_EQ(w->EditTr[k]->text().toStdString(), w->ID_Grid->Cells(k + 1, r).toStdString()) << k;
        // The knobs stand where the readouts say.
        for (int k = 1; k <= 5; ++k)
            EXPECT_EQ(w->TrackBar[k]->Position(),
                      kv::trackPosition(w->EditTr[k]->text().toDouble(), w->EditL[k]->text().toDouble(),
                                        w->EditU[k]->text().toDouble()))
                << k;
    }
}

// Under the two-phase plan every start of A1-06's fit ends where Precocity
// and meanPD act on nothing: the fit is reported as not converged, with
// why, and the row stays empty.
TEST(FittingWindow, AFitThatEndsWhereTwoParametersActOnNothingIsNotAccepted) {
    fitfixture::Folder f;
    f.usePigFile(f.pick("Qel_dataHalvorn_Morvelle_RepA1", {"A1-06"}, "a1_06.csv"));
    auto w = open<TParamEst>(f);
    w->ComboBoxFeedSequence->setCurrentIndex(2);
    w->ComboBoxFeedSequenceClick();
    MessageDlgScript script;
    w->ButtonPEstimClick();
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_EQ(script.texts()[0].toStdString(),
              std::string(kv::fitting::not_converged_message) +
                  "\r\n\r\nA1-06(1): Precocity and meanPD are not determined by the records: every start point ends "
                  "where they have no effect (protein deposition is limited by amino acids on every day).");
    EXPECT_TRUE(w->ID_Grid->Cells(2, 1).isEmpty());
    EXPECT_EQ(f.store.estimation_NO, 0);
}

TEST(FittingWindow, EstimateAllWithFittedRowsAsksWhatToDoWithThem) {
    fitfixture::Folder f;
    f.usePigFile(f.cut("sample_data_set_2", 3, "three_pigs.csv"));
    auto w = open<TParamEst>(f);
    for (int r : {1, 3}) {
        select(*w, r);
        w->Button1Click();  // from the slider values: a fit that Estimate all would not repeat exactly
    }
    ASSERT_FALSE(w->ID_Grid->Cells(2, 3).isEmpty());
    const QString row1 = w->ID_Grid->Cells(7, 1), row3 = w->ID_Grid->Cells(7, 3);
    int total = 0;
    w->onEstimateAllProgress = [&](int, int t) { total = t; };
    {
        MessageDlgScript script{QString("Cancel")};
        w->ButtonEstimAllClick();
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].text, "The parameter table is not empty.\r\nDo you want to overwrite the existing values?");
        EXPECT_EQ(script.shown()[0].captions, (QStringList{"Keep values", "Overwrite", "Cancel"}));
        EXPECT_EQ(total, 0);
        EXPECT_TRUE(w->ID_Grid->Cells(2, 2).isEmpty());
    }
    {
        MessageDlgScript script{QString("Keep values")};
        w->ButtonEstimAllClick();
        EXPECT_EQ(total, 1);  // only the empty row
        EXPECT_FALSE(w->ID_Grid->Cells(2, 2).isEmpty());
        EXPECT_EQ(w->ID_Grid->Cells(7, 1), row1);
        EXPECT_EQ(w->ID_Grid->Cells(7, 3), row3);
    }
    {
        MessageDlgScript script{QString("Overwrite")};
        w->ButtonEstimAllClick();
        EXPECT_EQ(total, 3);
    }
}

// The windows that use the fitted animals hear that fits were cleared only
// when "Estimate all" cleared some: a run over a table without fits, or
// "Keep values", clears none and tells none of them so. They hear of fits
// accepted once for a single fit and once at the end of "Estimate all".
TEST(FittingWindow, EstimateAllTellsOfClearedFitsOnlyWhenItClearedSome) {
    struct Listener : QWidget, FitUser {
        using QWidget::QWidget;
        QStringList heard;
        int accepted = 0;
        void fitsCleared(kv::Species, const QString& why) override { heard << why; }
        void fitsAccepted(kv::Species species) override { accepted += species == kv::Species::pig ? 1 : 100; }
    };
    struct Case {
        bool fittedBefore;
        const char* answer;  // to the question; none is asked without fits
        int told;
    };
    const Case cases[] = {{false, nullptr, 0}, {true, "Keep values", 0}, {true, "Overwrite", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "no fits before");
        fitfixture::Folder f;
        f.usePigFile(f.cut("sample_data_set_2", 3, "three_pigs.csv"));
        QWidget owner;
        auto* listener = new Listener(&owner);
        auto* w = new TParamEst(&owner, f.store, f.path(), OpenerSet{});
        w->activateOnce();
        if (c.fittedBefore) {
            select(*w, 1);
            w->ButtonPEstimClick();
            ASSERT_FALSE(w->ID_Grid->Cells(2, 1).isEmpty());
            EXPECT_EQ(listener->accepted, 1);
        }
        MessageDlgScript script;
        if (c.answer) script.answer(QString(c.answer));
        w->ButtonEstimAllClick();
        EXPECT_EQ(script.shown().size(), c.answer ? 1u : 0u);
        EXPECT_FALSE(w->ID_Grid->Cells(2, 3).isEmpty());
        ASSERT_EQ(listener->heard.size(), c.told) << listener->heard.join("\n").toStdString();
        EXPECT_EQ(listener->accepted, c.fittedBefore ? 2 : 1);
        if (c.told > 0) {
            EXPECT_TRUE(listener->heard[0].startsWith("\"Estimate all\" in the Parameter Estimation Module for Pigs "
                                                      "cleared every fit"));
        }
    }
}

TEST(FittingWindow, CancelInTheMiddleOfEstimateAll) {
    fitfixture::Folder f;
    f.usePigFile(f.cut("sample_data_set_2", 8, "eight_pigs.csv"));
    auto w = open<TParamEst>(f);
    w->onEstimateAllProgress = [&](int done, int) {
        if (done == 2) QTest::mouseClick(w->ButtonCancelEstimAll, Qt::LeftButton);
    };
    w->show();
    w->ButtonEstimAllClick();
    int filled = 0;
    for (int r = 1; r < w->ID_Grid->RowCount(); ++r) filled += !w->ID_Grid->Cells(2, r).isEmpty();
    EXPECT_GE(filled, 2);
    EXPECT_LT(filled, 8);
    EXPECT_TRUE(w->LabelEstimAll->text().contains("cancelled"));
    EXPECT_TRUE(w->PanelSlide->isEnabled());
    EXPECT_TRUE(w->ComboBoxFeedSequence->isEnabled());
}

TEST(FittingWindow, ClosingDuringEstimateAllCancelsAndThenCloses) {
    fitfixture::Folder f;
    f.usePigFile(f.cut("sample_data_set_2", 6, "six_pigs.csv"));
    QPushButton opener;
    QPointer<FittingWindow> w = new TParamEst(nullptr, f.store, f.path(), OpenerSet{&opener});
    w->activateOnce();
    EXPECT_FALSE(opener.isEnabled());
    w->onEstimateAllProgress = [&](int done, int) {
        if (done == 1) w->close();
    };
    w->show();
    w->ButtonEstimAllClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(opener.isEnabled());
    EXPECT_EQ(f.store.estimation_NO, 1);  // what was fitted before the close is kept
}

TEST(FittingWindow, ExitClosesTheWindowAndEnablesItsOpener) {
    fitfixture::Folder f;
    f.usePigFile(f.cut("sample_data_set_2", 2, "two_pigs.csv"));
    QPushButton opener;
    QPointer<FittingWindow> w = new TParamEst(nullptr, f.store, f.path(), OpenerSet{&opener});
    w->activateOnce();
    w->show();
    EXPECT_FALSE(opener.isEnabled());
    w->Exit1->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(opener.isEnabled());
}

TEST(FittingWindow, NothingToSaveBeforeAFit) {
    fitfixture::Folder f;
    f.usePigFile(f.cut("sample_data_set_2", 2, "two_pigs.csv"));
    auto w = open<TParamEst>(f);
    int dialogs = 0;
    FittingWindow::setSaveFileChooser([&](const QString&, const QString&, bool) {
        ++dialogs;
        return QString();
    });
    MessageDlgScript script;
    w->Saveoutputvariables1->trigger();
    w->Savethesimulatedvalues1->trigger();
    FittingWindow::setSaveFileChooser({});
    EXPECT_EQ(dialogs, 0);
    ASSERT_EQ(script.shown().size(), 2u);
    for (const auto& m : script.shown()) {
        EXPECT_EQ(m.text, "There is nothing to be saved. Execute the parameter estimation first.");
        EXPECT_EQ(m.title, "Empty parameter list");
    }
}

TEST(FittingWindow, TheThreeOutputFiles) {
    fitfixture::Folder f;
    f.usePigFile(f.cut("sample_data_set_2", 3, "three_pigs.csv"));
    auto w = open<TParamEst>(f);
    select(*w, 1);
    w->ButtonPEstimClick();
    select(*w, 3);
    w->ButtonPEstimClick();
    ASSERT_FALSE(w->ID_Grid->Cells(2, 3).isEmpty());
    const auto dir = f.path();
    QStringList titles;
    QString next;
    FittingWindow::setSaveFileChooser([&](const QString& title, const QString&, bool) {
        titles << title;
        return next;
    });
    next = QString::fromStdString((dir / "params.csv").string());
    w->Saveoutputvariables1->trigger();
    next = QString::fromStdString((dir / "simulated.csv").string());
    w->Savethesimulatedvalues1->trigger();
    next = QString::fromStdString((dir / "archive.csv").string());
    w->BitBtn1Click();
    next.clear();  // a cancelled dialog writes nothing
    w->Saveoutputvariables1->trigger();
    FittingWindow::setSaveFileChooser({});
    EXPECT_EQ(titles, (QStringList{"Save the estimated parameters", "Save the simulated values",
                                   "Save the estimated parameters for further use", "Save the estimated parameters"}));

    const auto params = kv::split_lines(kv::read_file(dir / "params.csv"));
    ASSERT_EQ(params.size(), 3u);  // header and the two fitted pigs
    EXPECT_EQ(params[0], "\"ID\";\"Precocity\";\"meanPD\";\"FI50\";\"FI100\";\"BW_init\";\"RSS\";\"OnLimit\";");
    EXPECT_EQ(params[2].substr(0, params[2].find(';')), "\"" + w->ID_Grid->Cells(1, 3).toStdString() + "\"");

    const auto sim = kv::split_lines(kv::read_file(dir / "simulated.csv"));
    const auto& rec1 = w->engine().records;  // unchanged by the save: the last selected pig
    EXPECT_EQ(sim[0].rfind("\"ID\";\"Age\";\"BW\";", 0), 0u);
    EXPECT_GT(sim.size(), std::size_t(rec1.duration));

    const auto archive = kv::split_lines(kv::read_file(dir / "archive.csv"));
    ASSERT_EQ(archive.size(), 5u);
    EXPECT_EQ(archive[0], "Zentrel parameter estimations");
    EXPECT_EQ(archive[2], "3");

    // A file that cannot be written is reported; the fits stay.
    MessageDlgScript script;
    FittingWindow::setSaveFileChooser(
        [&](const QString&, const QString&, bool) { return QString::fromStdString((dir / "no/such/x.csv").string()); });
    w->Saveoutputvariables1->trigger();
    FittingWindow::setSaveFileChooser({});
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].title, "Error saving a file");
    EXPECT_TRUE(script.shown()[0].text.startsWith(QString::fromStdString(
        "Cannot save " + (dir / "no/such/x.csv").string() + ": the folder " + (dir / "no/such").string() +
        " does not exist.")))
        << script.shown()[0].text.toStdString();
    EXPECT_FALSE(w->ID_Grid->Cells(2, 3).isEmpty());
}

TEST(FittingWindow, BroilerFitInGramsDrawnFromTheFirstMeasuredAge) {
    fitfixture::Folder f;
    // Records from day 8 on: the simulated line must still start at the first
    // measured age.
    f.useBroilerFile(f.slice("BroilerMale", "M1", 7, 35, "m1_from_day_8.csv"));
    auto w = open<TParamEstBroiler>(f);
    ASSERT_EQ(w->ID_Grid->RowCount(), 2);
    select(*w, 1);
    const auto& rec = w->engine().records;
    ASSERT_EQ(rec.Agem[1], 8);
    w->drawPage(1);
    EXPECT_EQ(w->Chart1->leftAxisTitle(), "Body weight (g)");
    int weighed = 1;
    while (rec.BWm[weighed] <= 0) ++weighed;
    ASSERT_FALSE(points(w->Series1).isEmpty());
    EXPECT_EQ(points(w->Series1).first(), QPointF(rec.Agem[weighed], rec.BWm[weighed] * 1000));
    EXPECT_EQ(points(w->Series2).first().x(), 8);
    w->drawPage(3);
    EXPECT_EQ(points(w->Series2).first().x(), 8);
    EXPECT_EQ(w->Chart1->leftAxisTitle(), "Daily feed intake (g/d)");

    // The default BW_init limits (10 to 80 g) cannot fit a bird first weighed
    // at day 8: the fit fails, the sliders hold the last attempt for a manual
    // fit, and the chart and the boxes show it as a slider move would.
    MessageDlgScript script;
    w->drawPage(7);
    w->ButtonPEstimClick();
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_TRUE(script.texts()[0].startsWith("The parameter estimation has not converged."));
    EXPECT_TRUE(w->ID_Grid->Cells(2, 1).isEmpty());
    EXPECT_EQ(f.store.estimation_NO_Broiler, 0);
    EXPECT_FALSE(points(w->Series1).isEmpty());
    EXPECT_NE(w->EditTr[1]->text(), "0.04");
    const bool drawn = w->simulationShown();
    const QString rss = w->EditFunctionValue->text();
    EXPECT_EQ(w->Chart1->isActive(w->Series25), drawn);
    w->TrackSim();
    EXPECT_EQ(w->simulationShown(), drawn);
    EXPECT_EQ(w->EditFunctionValue->text(), rss);
}

TEST(FittingWindow, BroilerFitIsStoredForTheBroilersOnly) {
    fitfixture::Folder f;
    f.useBroilerFile(f.cut("BroilerMale", 1, "m1.csv"));
    auto w = open<TParamEstBroiler>(f);
    select(*w, 1);
    MessageDlgScript script;
    w->ButtonPEstimClick();
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join("|").toStdString();
    ASSERT_FALSE(w->ID_Grid->Cells(2, 1).isEmpty());
    EXPECT_EQ(f.store.estimation_NO_Broiler, 1);
    EXPECT_EQ(f.store.estimation_NO, 0);
    EXPECT_EQ(f.store.ParIDT_Broiler[1], "M1");
    EXPECT_EQ(f.store.ParT_Broiler[1][8], 1);  // broiler days count from 1
    const double bwInit = w->ID_Grid->Cells(6, 1).toDouble();
    EXPECT_GT(bwInit, 10);  // grams, as typed in the limits
    EXPECT_NEAR(f.store.ParT_Broiler[1][5], bwInit, 1e-4);
    // A bird's residual sum (thousandths of a kg²) is shown with the digits
    // that tell fits apart, in the grid as it is rebuilt from the store.
    const double rss = f.store.ParT_Broiler[1][6];
    ASSERT_LT(rss, 0.1);
    EXPECT_EQ(w->ID_Grid->Cells(7, 1).trimmed(), QString::number(rss, 'f', 6));
    for (const QLineEdit* box : {w->EditFunctionValue, w->EditFunctionValueFI, w->EditFunctionValueBW})
        EXPECT_EQ(box->text().trimmed().section('.', 1).size(), 6) << box->text().toStdString();
    w.reset();
    w = open<TParamEstBroiler>(f);
    EXPECT_EQ(w->ID_Grid->Cells(7, 1).trimmed(), QString::number(rss, 'f', 6));
}

TEST(FittingWindow, ScreenshotsAfterAFit) {
    fitfixture::Folder f;
    f.usePigFile(f.cut("sample_data_set_2", 6, "six_pigs.csv"));
    f.useBroilerFile(f.cut("BroilerMale", 4, "four_broilers.csv"));
    MessageDlgScript script;
    for (bool pig : {true, false}) {
        std::unique_ptr<FittingWindow> w = openFor(pig ? kv::Species::pig : kv::Species::broiler, f);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        QApplication::processEvents();
        const QString before =
            QDir::current().absoluteFilePath(pig ? "fitting_window_pig_open.png" : "fitting_window_broiler_open.png");
        EXPECT_TRUE(w->grab().save(before)) << before.toStdString();
        const QRect chartPlace = w->Chart1->geometry();
        w->ButtonEstimAllClick();
        select(*w, 2);
        EXPECT_TRUE(w->Chart1->isActive(w->Series2));
        QApplication::processEvents();  // lay out the status line before the picture
        const QString name = QDir::current().absoluteFilePath(pig ? "fitting_window_pig.png" : "fitting_window_broiler.png");
        EXPECT_TRUE(w->grab().save(name)) << name.toStdString();
        // The status line had its room before it appeared: nothing moved.
        EXPECT_EQ(w->Chart1->geometry(), chartPlace);
    }
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join("|").toStdString();
}

TEST(FittingWindow, EstimateAllOnTheLargestBuiltInPigSet) {
    fitfixture::Folder f;
    kv::choose_builtin_data_set(f.store, "sample_data_set_2");
    auto w = open<TParamEst>(f);
    w->show();
    QElapsedTimer gap;
    gap.start();
    qint64 longestGap = 0;
    w->onEstimateAllProgress = [&](int, int) {
        longestGap = std::max(longestGap, gap.restart());
    };
    w->ButtonEstimAllClick();
    const int animals = w->ID_Grid->RowCount() - 1;
    int fitted = 0;
    for (int r = 1; r <= animals; ++r) fitted += !w->ID_Grid->Cells(2, r).isEmpty();
    std::cout << "Estimate all: " << animals << " pigs, " << fitted << " fitted in " << w->lastEstimateAllSeconds()
              << " s; longest wait between two animals " << longestGap << " ms\n";
    EXPECT_GT(fitted, animals * 9 / 10);
    EXPECT_EQ(f.store.estimation_NO, 1);
}

TEST(FittingWindow, LimitsOfTheLastFitAreRememberedForTheNextWindow) {
    fitfixture::Folder f;
    f.usePigFile(f.cut("sample_data_set_2", 1, "one_pig.csv"));
    {
        auto w = open<TParamEst>(f);
        retype(w->EditU[2], "350");
        select(*w, 1);
        w->ButtonPEstimClick();
    }
    auto w = open<TParamEst>(f);
    EXPECT_EQ(w->EditU[2]->text(), "350");
    EXPECT_EQ(w->TrackBar[2]->Position(), 158);  // (200 - 50) / (350 - 50) * 317 = 158.5
}

TEST(FittingWindow, ErrorsOfTheEngineAreShownAndLeaveNothingHalfDone) {
    fitfixture::Folder f;
    f.usePigFile(f.cut("sample_data_set_2", 1, "one_pig.csv"));
    auto w = open<TParamEst>(f);
    select(*w, 1);
    // vdemo.ini cannot be written: the fit does not start.
    std::filesystem::create_directory(f.path() / "vdemo.ini");
    MessageDlgScript script;
    w->ButtonPEstimClick();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.shown()[0].text.contains("vdemo.ini")) << script.shown()[0].text.toStdString();
    EXPECT_TRUE(w->ID_Grid->Cells(2, 1).isEmpty());
    EXPECT_EQ(f.store.estimation_NO, 0);
    w->ButtonEstimAllClick();
    EXPECT_EQ(script.shown().size(), 2u);
    EXPECT_TRUE(w->ID_Grid->Cells(2, 1).isEmpty());
    EXPECT_TRUE(w->PanelSlide->isEnabled());  // the window stays usable
    EXPECT_FALSE(w->estimateAllRunning());
}

namespace {

// What the chart and the residual boxes show.
struct Shown {
    QString rss, fi, bw;
    bool simulation = false;
    QList<QPointF> line;
    bool operator==(const Shown&) const = default;
};
Shown shown(FittingWindow& w) {
    return {w.EditFunctionValue->text(), w.EditFunctionValueFI->text(), w.EditFunctionValueBW->text(),
            w.simulationShown(), points(w.Series2)};
}
// What the window shows after the slider values were simulated as a slider
// move simulates them.
Shown shownForSliders(FittingWindow& w) {
    w.TrackSim();
    return shown(w);
}

void choosePlan(FittingWindow& w, int index) {
    w.ComboBoxFeedSequence->setCurrentIndex(index);
    w.ComboBoxFeedSequenceClick();
}

}  // namespace

// A plan change while the table holds fits made under another plan asks
// first: cancelled, the plan in use stays with its fits; accepted, those
// fits are cleared, so that the grid, the boxes, the chart and the store
// never mix plans, and "Keep values" adds fits of the new plan only.
TEST(FittingWindow, APlanChangeAsksBeforeClearingTheFitsOfTheOtherPlan) {
    fitfixture::Folder f;
    f.usePigFile(f.cut("sample_data_set_2", 3, "three_pigs.csv"));
    auto w = open<TParamEst>(f);
    ASSERT_EQ(w->ComboBoxFeedSequence->currentText(), "Single standard (pig)");
    for (int r : {1, 3}) {
        select(*w, r);
        w->ButtonPEstimClick();
        ASSERT_FALSE(w->ID_Grid->Cells(2, r).isEmpty());
    }
    const QString rss1 = w->ID_Grid->Cells(7, 1);
    const QString question = "The fits of 2 animals in the table were made under another feed sequence plan: "
                             "\"Single standard (pig)\"; they do not hold under \"Single High CP (pig)\".\r\n\r\n"
                             "Choosing \"Single High CP (pig)\" clears these fits; save them first to keep them. "
                             "Clear and choose \"Single High CP (pig)\"?";
    // Cancel, Escape and the frame's close keep the plan in use and its fits.
    for (const std::variant<int, QString>& answer : {std::variant<int, QString>(QString("Cancel")),
                                                     std::variant<int, QString>(int(mrCancel))}) {
        MessageDlgScript script{answer};
        choosePlan(*w, 4);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].text, question);
        EXPECT_EQ(script.shown()[0].captions, (QStringList{"Clear the fits", "Cancel"}));
        EXPECT_EQ(w->ComboBoxFeedSequence->currentIndex(), 3);
        EXPECT_EQ(w->engine().FeedSequence, 3);
        EXPECT_EQ(w->ID_Grid->Cells(7, 1), rss1);
        EXPECT_EQ(f.store.ParIDT[3], w->ID_Grid->Cells(1, 3).toStdString());
        EXPECT_EQ(kv::fitting::LoadFromIniFeedSq(f.path(), kv::Species::pig, f.store.Animal_fname), 3);
    }
    {
        MessageDlgScript script{QString("Clear the fits")};
        choosePlan(*w, 4);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(w->ComboBoxFeedSequence->currentIndex(), 4);
        for (int r = 1; r <= 3; ++r) {
            EXPECT_TRUE(w->ID_Grid->Cells(2, r).isEmpty()) << r;
            EXPECT_TRUE(w->ID_Grid->Cells(7, r).isEmpty()) << r;
            EXPECT_TRUE(f.store.ParIDT[r].empty()) << r;
        }
        EXPECT_EQ(f.store.estimation_NO, 0);  // no fit of the data set stands any more
        // Row 1 is shown under the new plan with the initial values.
        EXPECT_EQ(w->selectedRow(), 1);
        EXPECT_EQ(shown(*w), shownForSliders(*w));
        for (int k = 1; k <= 5; ++k) EXPECT_EQ(w->EditTr[k]->text(), w->EditI[k]->text());
    }
    // Fits of the new plan, then "Keep values": only the new plan's fits, and
    // choosing the plan in use again asks nothing.
    select(*w, 1);
    w->ButtonPEstimClick();
    ASSERT_FALSE(w->ID_Grid->Cells(2, 1).isEmpty());
    {
        MessageDlgScript script;
        choosePlan(*w, 4);
        EXPECT_TRUE(script.shown().empty());
        EXPECT_FALSE(w->ID_Grid->Cells(2, 1).isEmpty());
    }
    int total = 0;
    w->onEstimateAllProgress = [&](int, int t) { total = t; };
    {
        MessageDlgScript script{QString("Keep values")};
        w->ButtonEstimAllClick();
        EXPECT_EQ(script.texts(), QStringList{kv::fitting::estimate_all_question});
    }
    EXPECT_EQ(total, 2);
    for (int r = 1; r <= 3; ++r) {
        ASSERT_FALSE(w->ID_Grid->Cells(2, r).isEmpty()) << r;
        EXPECT_EQ(f.store.ParT[r][7], 4) << r;
    }
    EXPECT_EQ(f.store.FeedSequence_itemindex, 4);
    EXPECT_EQ(f.store.estimation_NO, 1);
    // The boxes show the selected animal's own fit under the plan shown.
    select(*w, 2);
    EXPECT_NEAR(w->EditFunctionValue->text().trimmed().toDouble(), w->ID_Grid->Cells(7, 2).trimmed().toDouble(),
                0.0051);
}

// The window opens on the plan its stored fits were made under; fits of a
// plan the list no longer holds leave no plan chosen until one is, which
// asks before clearing them.
TEST(FittingWindow, StoredFitsOpenUnderThePlanTheyWereMadeUnder) {
    fitfixture::Folder f;
    f.usePigFile(f.cut("sample_data_set_2", 2, "two_pigs.csv"));
    {
        auto w = open<TParamEst>(f);
        choosePlan(*w, 2);
        select(*w, 2);
        w->ButtonPEstimClick();
        ASSERT_EQ(f.store.ParT[2][7], 2);
    }
    kv::fitting::SaveToIniFeedSq(f.path(), kv::Species::pig, f.store.Animal_fname, 4);  // remembered otherwise
    {
        auto w = open<TParamEst>(f);
        EXPECT_EQ(w->ComboBoxFeedSequence->currentIndex(), 2);
        EXPECT_EQ(w->engine().FeedSequence, 2);
        EXPECT_TRUE(w->PanelSlide->isEnabled());
    }
    f.store.ParT[2][7] = 0;  // as after its plan was deleted in the plan editor
    auto w = open<TParamEst>(f);
    EXPECT_EQ(w->engine().FeedSequence, 0);
    EXPECT_FALSE(w->PanelSlide->isEnabled());
    EXPECT_FALSE(w->ID_Grid->Cells(2, 2).isEmpty());
    EXPECT_TRUE(w->LabelEstimAll->text().contains("a feed sequence plan that the list no longer holds"))
        << w->LabelEstimAll->text().toStdString();
    MessageDlgScript script{QString("Clear the fits")};
    choosePlan(*w, 1);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.texts()[0].startsWith("The fit of 1 animal in the table was made under another feed sequence "
                                             "plan: a plan that is no longer in the list; it does not hold under "
                                             "\"Biphase (low CP) (pig)\"."))
        << script.texts()[0].toStdString();
    EXPECT_TRUE(w->ID_Grid->Cells(2, 2).isEmpty());
    EXPECT_TRUE(w->PanelSlide->isEnabled());
}

// "Select a feed sequence plan" chooses nothing: the list goes back to the
// plan in use, so a fit is always made under the plan the window shows.
TEST(FittingWindow, ThePlaceholderItemKeepsThePlanInUse) {
    fitfixture::Folder f;
    f.usePigFile(f.cut("sample_data_set_2", 1, "one_pig.csv"));
    auto w = open<TParamEst>(f);
    ASSERT_EQ(w->ComboBoxFeedSequence->currentIndex(), 3);  // no remembered plan: the default
    choosePlan(*w, 0);
    EXPECT_EQ(w->ComboBoxFeedSequence->currentIndex(), 3);
    EXPECT_EQ(w->ComboBoxFeedSequence->currentText(), "Single standard (pig)");
    EXPECT_TRUE(w->PanelSlide->isEnabled());
    select(*w, 1);
    w->ButtonPEstimClick();
    EXPECT_EQ(f.store.ParT[1][7], w->ComboBoxFeedSequence->currentIndex());
}

// After a reset (by the button or by a limit edit left), the chart and the
// residual boxes show the simulation of the values the sliders show, as a
// slider move would.
TEST(FittingWindow, TheChartAndTheBoxesFollowTheSlidersAfterAReset) {
    fitfixture::Folder f;
    f.usePigFile(f.cut("sample_data_set_2", 2, "two_pigs.csv"));
    auto w = open<TParamEst>(f);
    select(*w, 1);
    w->ButtonPEstimClick();
    ASSERT_FALSE(w->ID_Grid->Cells(2, 1).isEmpty());
    const Shown fit = shown(*w);
    ASSERT_TRUE(fit.simulation);
    struct Case {
        const char* what;
        int row;
        std::function<void()> reset;
    } cases[] = {
        {"Reset of a fitted animal", 1, [&] { w->ButtonResetClick(); }},
        {"Reset of an animal without a fit", 2, [&] { w->ButtonResetClick(); }},
        {"a limit edit left", 1, [&] { retype(w->EditU[2], w->EditU[2]->text()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        select(*w, c.row);
        const Shown selected = shown(*w);
        w->TrackBar[2]->setPosition(w->TrackBar[2]->Max());  // meanPD at its upper limit
        ASSERT_NE(shown(*w), selected);
        c.reset();
        EXPECT_EQ(shown(*w), selected);
        if (c.row == 1) {
            EXPECT_EQ(shown(*w), fit);
        }
        for (int k = 1; k <= 5; ++k)
            EXPECT_EQ(w->EditTr[k]->text(), c.row == 1 ? w->ID_Grid->Cells(k + 1, 1) : w->EditI[k]->text()) << k;
    }
}

TEST(FittingWindow, AFitThatDidNotConvergeIsDrawnWithItsLastAttempt) {
    fitfixture::Folder f;
    f.usePigFile(f.pick("Qel_dataHalvorn_Morvelle_RepA1", {"A1-06"}, "a1_06.csv"));
    auto w = open<TParamEst>(f);
    choosePlan(*w, 2);
    MessageDlgScript script;
    w->ButtonPEstimClick();
    ASSERT_EQ(script.texts().size(), 1);
    ASSERT_TRUE(w->ID_Grid->Cells(2, 1).isEmpty());
    ASSERT_NE(w->EditTr[2]->text(), w->EditI[2]->text());  // the sliders hold the last attempt
    const Shown after = shown(*w);
    EXPECT_TRUE(after.simulation);
    EXPECT_FALSE(after.rss.isEmpty());
    EXPECT_EQ(after, shownForSliders(*w));
}

// "Estimate all" names every animal it could not fit, with why, in the
// status line and in the notices, as the listing names those it left out,
// and then the fits that ended on a limit. Under "Biphase standard (pig)"
// the fits of pig 52121 never leave the plateau where Precocity and meanPD
// act on nothing; A1-06's are fitted off it from the start grid, with
// meanPD on its upper limit, which its cell, the status line, the notices
// and the parameter file say.
TEST(FittingWindow, EstimateAllNamesTheAnimalsItCouldNotFitAndTheFitsOnALimit) {
    fitfixture::Folder f;
    const std::string file = f.pick("Qel_dataHalvorn_Morvelle_RepA1", {"A1-06"}, "pigs.csv");
    {
        const auto lines = kv::split_lines(kv::resources::get("sample_data_set_2"));
        std::ofstream out(file, std::ios::binary | std::ios::app);
        for (const std::string& line : lines)
            if (line.rfind("52121;", 0) == 0) out << line << "\n";
        for (int age = 70; age < 75; ++age) out << "short;" << age << ";2.1;40;40\n";
    }
    f.usePigFile(file);
    auto w = std::make_unique<TParamEst>(nullptr, f.store, f.path(), OpenerSet{});
    std::vector<std::string> notices;
    w->onNotices = [&](const std::vector<std::string>& lines) { notices.insert(notices.end(), lines.begin(), lines.end()); };
    w->activateOnce();
    ASSERT_EQ(w->ID_Grid->RowCount(), 4);
    ASSERT_EQ(w->ID_Grid->Cells(1, 2), "52121");
    ASSERT_TRUE(notices.empty());
    choosePlan(*w, 2);
    w->ButtonEstimAllClick();
    const QString text = w->LabelEstimAll->text();
    EXPECT_TRUE(text.startsWith("1 of 3 animals fitted in ")) << text.toStdString();
    EXPECT_TRUE(text.endsWith(" s, 2 not fitted (1 not converged, 1 with fewer than 8 records): 52121 (not converged), "
                              "short (fewer than 8 records), 1 on a limit: A1-06 (meanPD at its upper limit)"))
        << text.toStdString();
    // Named as the other notices name the file, without its folders.
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[0].rfind("pigs.csv: animal 52121 was not fitted by Estimate all: the parameter estimation has "
                                      "not converged. Precocity and meanPD are not determined by the records",
                               0),
              0u)
        << notices[0];
    EXPECT_EQ(notices[1], "pigs.csv: animal short was not fitted by Estimate all: it has 5 records, and the estimation "
                                 "needs at least 8.");
    EXPECT_EQ(notices[2], "pigs.csv: the fit of animal A1-06 by Estimate all ended with meanPD at its upper limit: "
                                 "widen the limit or try other initial values.");

    // The grid marks the parameter's cell, and only that one.
    EXPECT_TRUE(w->ID_Grid->Cells(3, 1).endsWith(" (upper limit)")) << w->ID_Grid->Cells(3, 1).toStdString();
    EXPECT_EQ(w->ID_Grid->cellNote(3, 1), "meanPD ended at its upper limit: widen the limit or try other initial values.");
    for (int c : {2, 4, 5, 6}) {
        EXPECT_TRUE(w->ID_Grid->cellNote(c, 1).isEmpty()) << c;
        EXPECT_FALSE(w->ID_Grid->Cells(c, 1).contains("limit")) << c;
    }
    // The slider holds the value, without the mark.
    select(*w, 1);
    EXPECT_EQ(w->EditTr[2]->text() + " (upper limit)", w->ID_Grid->Cells(3, 1));

    // The parameter file names it in its last column.
    const auto params_file = f.path() / "params.csv";
    FittingWindow::setSaveFileChooser(
        [&](const QString&, const QString&, bool) { return QString::fromStdString(params_file.string()); });
    w->Saveoutputvariables1->trigger();
    FittingWindow::setSaveFileChooser({});
    const auto params = kv::split_lines(kv::read_file(params_file));
    ASSERT_EQ(params.size(), 2u);
    EXPECT_EQ(params[1].substr(params[1].size() - 29), ";\"meanPD at its upper limit\";") << params[1];
}

// A single estimation keeps fitting from the start the user gave; when its
// fit ends on a limit the status line says so, and the next fit that does
// not takes that away. A fit that never leaves its start is no fit.
TEST(FittingWindow, ASingleFitOnALimitIsToldInTheStatusLine) {
    fitfixture::Folder f;
    f.usePigFile(f.pick("sample_data_set_2", {"52100"}, "one_pig.csv"));
    auto w = open<TParamEst>(f);
    select(*w, 1);
    // meanPD below its fit of about 109 g/d.
    retype(w->EditI[2], "80");
    retype(w->EditU[2], "100");
    MessageDlgScript script;
    w->ButtonPEstimClick();
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join("|").toStdString();
    ASSERT_FALSE(w->ID_Grid->Cells(2, 1).isEmpty());
    EXPECT_EQ(w->ID_Grid->Cells(3, 1), "100.0000 (upper limit)");
    EXPECT_EQ(w->LabelEstimAll->text(), "52100(1): the fit ended with meanPD at its upper limit: widen the limit or try "
                                        "other initial values.");
    EXPECT_TRUE(w->LabelEstimAll->isVisible() || !w->isVisible());

    retype(w->EditU[2], "300");
    w->ButtonPEstimClick();
    EXPECT_FALSE(w->ID_Grid->Cells(3, 1).contains("limit"));
    EXPECT_TRUE(w->LabelEstimAll->text().isEmpty()) << w->LabelEstimAll->text().toStdString();

}

// A single estimation that does not converge while its row holds a fit the
// limits now exclude (meanPD's upper limit typed below it, then an
// estimation from the slider values, which are that fit): the fit, made
// under other limits, is cleared, the message says so, and the windows that
// use the fitted animals let go of the animal. Pig and broiler.
TEST(FittingWindow, AnUnconvergedSingleFitLeavesNoFitTheLimitsExclude) {
    struct Listener : QWidget, FitUser {
        using QWidget::QWidget;
        QStringList heard;
        void fitsCleared(kv::Species, const QString& why) override { heard << why; }
        void fitsAccepted(kv::Species) override {}
    };
    struct Case {
        kv::Species species;
        const char *resource, *id, *window;
    };
    const Case cases[] = {{kv::Species::pig, "sample_data_set_2", "52100", "Parameter Estimation Module for Pigs"},
                          {kv::Species::broiler, "BroilerMale", "M1", "Parameter Estimation Module for Broilers"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        fitfixture::Folder f;
        const std::string file = f.pick(c.resource, {c.id}, "one.csv");
        if (c.species == kv::Species::pig)
            f.usePigFile(file);
        else
            f.useBroilerFile(file);
        QWidget owner;
        auto* listener = new Listener(&owner);
        FittingWindow* w = c.species == kv::Species::pig
                               ? static_cast<FittingWindow*>(new TParamEst(&owner, f.store, f.path(), OpenerSet{}))
                               : new TParamEstBroiler(&owner, f.store, f.path(), OpenerSet{});
        w->activateOnce();
        select(*w, 1);
        {
            MessageDlgScript quiet;
            w->ButtonPEstimClick();
        }
        ASSERT_FALSE(w->ID_Grid->Cells(2, 1).isEmpty());
        const double meanPD = w->engine().grid_values(1)[2];
        retype(w->EditI[2], QString::number(static_cast<int>(meanPD * 0.8)));
        retype(w->EditU[2], QString::number(static_cast<int>(meanPD * 0.9)));
        ASSERT_FALSE(w->ID_Grid->Cells(2, 1).isEmpty());
        EXPECT_TRUE(w->EditTr[2]->redFrame());  // the row's fit, outside the limits

        MessageDlgScript script;
        w->Button1Click();
        ASSERT_EQ(script.texts().size(), 1);
        EXPECT_EQ(script.texts()[0].toStdString(), std::string(kv::fitting::not_converged_message) + "\r\n\r\n" +
                                                       c.id + "(1): " + kv::fitting::row_fit_cleared_sentence);
        for (int col = 2; col <= 7; ++col) EXPECT_TRUE(w->ID_Grid->Cells(col, 1).isEmpty()) << col;
        EXPECT_EQ(c.species == kv::Species::pig ? f.store.estimation_NO : f.store.estimation_NO_Broiler, 0);
        EXPECT_EQ(listener->heard, QStringList{QString("the fit of %1 in the %2 lay outside the limits, and its "
                                                       "estimation under them did not converge")
                                                   .arg(c.id, c.window)});
    }
}

// Pig 41024 started on the upper limit of meanPD (limit and initial value
// 90): the minimisers make no step. That is no fit: the window says why and
// the row stays empty.
TEST(FittingWindow, ASingleFitThatNeverLeftItsStartIsNoFit) {
    fitfixture::Folder f;
    f.usePigFile(f.pick("sample_data_set_1", {"41024"}, "one_pig.csv"));
    auto w = open<TParamEst>(f);
    select(*w, 1);
    retype(w->EditI[2], "90");
    retype(w->EditU[2], "90");
    MessageDlgScript script;
    w->ButtonPEstimClick();
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_EQ(script.texts()[0].toStdString(), std::string(kv::fitting::not_converged_message) + "\r\n\r\n41024(1): " +
                                                   kv::fitting::never_left_start_sentence);
    EXPECT_TRUE(w->ID_Grid->Cells(2, 1).isEmpty());
    EXPECT_EQ(f.store.estimation_NO, 0);
}


// FI1 and FI2 on either side of the base intake curve (limits that force
// them there): the chart shows no simulation and a line under it says why,
// in the fitted broiler model's words; a single estimation says so too.
// Values on one side show the simulation again and the line goes.
TEST(FittingWindow, TheBroilerEstimationSaysWhyAnchorsOnEitherSideShowNoSimulation) {
    fitfixture::Folder f;
    kv::choose_builtin_data_set(f.store, "BroilerMale");
    const QChar sep = ui::decimalSeparator();
    MessageDlgScript boxes;
    auto w = open<TParamEstBroiler>(f);
    select(*w, 1);
    ASSERT_TRUE(w->simulationShown());
    EXPECT_TRUE(w->LabelNoSimulation->isHidden());
    retype(w->EditU[3], "0" + QString(sep) + "7");
    retype(w->EditL[4], "1" + QString(sep) + "4");
    // The sliders show the initial values, corrected into the limits.
    const auto value = [&](int k) { return w->EditTr[static_cast<std::size_t>(k)]->text().replace(sep, '.').toDouble(); };
    ASSERT_LE(value(3), 0.7);
    ASSERT_GE(value(4), 1.4);
    const QString anchors =
        QString::fromStdString(kv::broiler_intake_anchors_refusal(value(3), value(4), sep.toLatin1()));
    EXPECT_TRUE(anchors.startsWith("The intake anchors FI1 (" + w->EditTr[3]->text().trimmed()))
        << anchors.toStdString();
    EXPECT_FALSE(w->simulationShown());
    EXPECT_TRUE(w->EditFunctionValue->text().isEmpty());
    EXPECT_FALSE(w->LabelNoSimulation->isHidden());
    EXPECT_EQ(w->LabelNoSimulation->text(), anchors + ": the model cannot be run with these values.");

    MessageDlgScript estimation;
    w->ButtonPEstimClick();
    ASSERT_EQ(estimation.shown().size(), 1u);
    EXPECT_TRUE(estimation.texts()[0].startsWith(QString::fromUtf8(kv::fitting::not_converged_message)));
    EXPECT_TRUE(estimation.texts()[0].endsWith(": " + anchors + "."))
        << estimation.texts()[0].toStdString();

    // FI1 above the curve too: the simulation shows, the line goes.
    retype(w->EditU[3], "1" + QString(sep) + "5");
    w->TrackBar[3]->setPosition(w->TrackBar[3]->Max());
    EXPECT_TRUE(w->simulationShown());
    EXPECT_TRUE(w->LabelNoSimulation->isHidden());
}
