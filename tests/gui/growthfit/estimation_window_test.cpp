// The two estimation windows on what they hold: the status line at every
// opening and after a fit is cleared, the marks of fits that the limits as
// they now stand exclude, edits left holding no number, the keys after
// "Estimate all", the words of their messages, a limit of 0, and two copies
// of the program saving limits under two decimal separators.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <clocale>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>

#include "app/text_file.h"
#include "fit_fixture.h"
#include "window_steps.h"
#include "growthfit/engine/fit_engine.h"
#include "growthfit/engine/fit_ini.h"
#include "growthfit/engine/fit_session.h"
#include "growthfit/engine/parameter_bounds.h"
#include "growthfit/fitting_window.h"
#include "ui/decimal_separator.h"
#include "ui/message_dlg.h"

using namespace kv::gui;
using namespace kv::gui::growthfit;

// Texts in failure messages as text.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using kv::Species;

std::size_t K(int k) { return static_cast<std::size_t>(k); }

// An animal of each species that fits quickly, from its built-in data set.
struct Animal {
    Species species;
    const char* resource;
    const char* id;
};
const Animal kAnimals[] = {{Species::pig, "sample_data_set_2", "52100"}, {Species::broiler, "BroilerMale", "M1"}};

const char* name(Species s) { return s == Species::pig ? "pig" : "broiler"; }

void use(fitfixture::Folder& f, Species s, const std::string& file) {
    if (s == Species::pig)
        f.usePigFile(file);
    else
        f.useBroilerFile(file);
}

// The window of the species over the folder's data set, opened.
std::unique_ptr<FittingWindow> openFor(Species s, fitfixture::Folder& f) {
    std::unique_ptr<FittingWindow> w;
    if (s == Species::pig)
        w = std::make_unique<TParamEst>(nullptr, f.store, f.path(), OpenerSet{});
    else
        w = std::make_unique<TParamEstBroiler>(nullptr, f.store, f.path(), OpenerSet{});
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->activateOnce();
    return w;
}

// Shown and active, so that the focus and the keys work as on a desktop.
void showActive(QWidget* w) {
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

using fitfixture::retype;
using fitfixture::select;

QString estimatedParameters(FittingWindow& w, const std::filesystem::path& file) {
    FittingWindow::setSaveFileChooser([&](const QString&, const QString&, bool) { return QString::fromStdString(file.string()); });
    w.Saveoutputvariables1->trigger();
    FittingWindow::setSaveFileChooser({});
    return QString::fromStdString(kv::read_file(file));
}

// The box of the handler of unexpected errors (reportUnhandledException).
bool unexpectedError(const MessageDlgRequest& r) {
    return r.kind == mtError && r.title == QApplication::applicationName();
}

// The three edits of each parameter, in order.
QStringList editTexts(const FittingWindow& w) {
    QStringList t;
    for (int k = 1; k <= 5; ++k) t << w.EditI[K(k)]->text() << w.EditL[K(k)]->text() << w.EditU[K(k)]->text();
    return t;
}

}  // namespace

// Opened again after fits (the table then comes from the fits), the window
// says what the data set holds besides its rows, as at the first opening:
// the animals left out with why, and those beyond the 999th; the count of a
// later "Estimate all" says how many of how many, with what the file holds.
// Both species.
TEST(EstimationStatusLine, SaysWhatTheDataSetHoldsAtEveryOpening) {
    for (const Animal& a : kAnimals) {
        for (bool beyond999 : {false, true}) {
            SCOPED_TRACE(std::string(name(a.species)) + (beyond999 ? " beyond the 999th" : " a day missing"));
            fitfixture::Folder f;
            const std::string file = f.pick(a.resource, {a.id}, "animals.csv");
            {
                std::ofstream out(file, std::ios::binary | std::ios::app);
                if (beyond999)
                    for (int n = 1; n <= 1000; ++n) out << "x" << n << ";20;1.5;25;25\n";
                else
                    out << "gap;20;1.5;25;25\ngap;22;1.5;25;25\n";
            }
            use(f, a.species, file);
            const QString listed = beyond999 ? "1001 animals in the data file, 2 left out (2 beyond the first 999)"
                                             : "2 animals in the data file, 1 left out (1 with days missing, repeated, "
                                               "out of order or unreadable): gap (line ";
            MessageDlgScript quiet;
            QString first;
            {
                auto w = openFor(a.species, f);
                first = w->LabelEstimAll->text();
                ASSERT_TRUE(first.startsWith(listed)) << first.toStdString();
                select(*w, 1);
                w->ButtonPEstimClick();
                ASSERT_FALSE(w->ID_Grid->Cells(2, 1).isEmpty());
            }
            auto w = openFor(a.species, f);
            ASSERT_EQ(w->engine().ID_Grid.fitted_count(), 1);  // the table of the fits
            EXPECT_EQ(w->LabelEstimAll->text(), first);
            EXPECT_TRUE(w->LabelEstimAll->isVisibleTo(w.get()));
            MessageDlgScript keep{QString("Keep values")};
            w->ButtonEstimAllClick();
            const QString text = w->LabelEstimAll->text();
            const int others = w->ID_Grid->RowCount() - 2;
            EXPECT_TRUE(text.startsWith(QString("0 of %1 animals fitted in ").arg(others))) << text.toStdString();
            EXPECT_TRUE(text.contains(" s, 1 kept the fit it had")) << text.toStdString();
            EXPECT_TRUE(text.endsWith(" - " + first)) << text.toStdString();
        }
    }
}

// After "Estimate all" a single estimation that does not converge clears a
// fit that the narrowed limits exclude (framed in red until then): the
// count of the status line follows, and a fit made again counts again. Both
// species.
TEST(EstimationStatusLine, TheCountFollowsAFitClearedOrMadeAfterEstimateAll) {
    for (const Animal& a : kAnimals) {
        SCOPED_TRACE(name(a.species));
        fitfixture::Folder f;
        use(f, a.species, f.pick(a.resource, {a.id}, "one.csv"));
        MessageDlgScript quiet;
        auto w = openFor(a.species, f);
        w->ButtonEstimAllClick();
        ASSERT_TRUE(w->LabelEstimAll->text().startsWith("1 of 1 animals fitted in ")) << w->LabelEstimAll->text().toStdString();
        const kv::fitting::ParamVector fit = w->engine().grid_values(1);
        const QString meanPDUpper = w->EditU[2]->text();
        const double meanPD = fit[2];
        retype(w->EditI[2], QString::number(static_cast<int>(meanPD * 0.8)));
        retype(w->EditU[2], QString::number(static_cast<int>(meanPD * 0.9)));
        EXPECT_FALSE(w->ID_Grid->cellWarning(3, 1).isEmpty());
        w->Button1Click();  // from the fit itself: does not converge under the narrowed limits
        ASSERT_TRUE(w->ID_Grid->Cells(2, 1).isEmpty());
        const QString label = QString::fromStdString(w->engine().row_label(1));
        EXPECT_EQ(w->LabelEstimAll->text(),
                  QString("0 of 1 animals hold a fit: the fit of %1 was cleared, as it lay outside the limits as they "
                          "now stand and its estimation under them did not converge")
                      .arg(label));
        EXPECT_TRUE(w->ID_Grid->cellWarning(3, 1).isEmpty());  // no fit, no mark
        // The limits of "Estimate all" again, and its fit as the start.
        retype(w->EditU[2], meanPDUpper);
        for (int k = 1; k <= 5; ++k)
            retype(w->EditI[K(k)],
                   QString::number(k == 5 ? w->engine().shown_BW_init(fit[5]) : fit[K(k)], 'f', 4).replace('.', ui::decimalSeparator()));
        w->ButtonPEstimClick();
        ASSERT_FALSE(w->ID_Grid->Cells(2, 1).isEmpty());
        EXPECT_EQ(w->LabelEstimAll->text(),
                  QString("1 of 1 animals hold a fit: %1 was fitted by a single estimation").arg(label));
    }
}

// A fit that a narrowed limit now excludes is framed in red in the grid with
// why in its tooltip (naming the limits it was made under), in place of a
// limit it ended on, and the saved estimated parameters say so in OnLimit,
// its numbers with "."; the limits
// widened again, the grid and the file are as they were, byte for byte.
// Both species (also under a decimal comma: CTest runs the suite again).
TEST(EstimationMarks, AFitTheLimitsNowExcludeIsFramedAndSavedAsSuch) {
    const QChar sep = ui::decimalSeparator();
    for (const Animal& a : kAnimals) {
        SCOPED_TRACE(name(a.species));
        fitfixture::Folder f;
        use(f, a.species, f.pick(a.resource, {a.id}, "one.csv"));
        MessageDlgScript quiet;
        auto w = openFor(a.species, f);
        select(*w, 1);
        w->ButtonPEstimClick();
        ASSERT_FALSE(w->ID_Grid->Cells(6, 1).isEmpty());
        const QString within = estimatedParameters(*w, f.path() / "within.csv");
        QStringList cells;
        for (int c = 2; c <= 7; ++c) cells << w->ID_Grid->Cells(c, 1);
        const QString lowerBefore = w->EditL[5]->text(), upperBefore = w->EditU[5]->text();

        const double shown = w->engine().shown_BW_init(w->engine().grid_values(1)[5]);
        const QString upper = QString::number(std::floor(shown * 0.9));
        retype(w->EditL[5], QString("0") + sep + "1");
        retype(w->EditU[5], upper);
        const QString unit = a.species == Species::pig ? "kg" : "g";
        const QString value = w->ID_Grid->Cells(6, 1).trimmed();
        EXPECT_EQ(w->ID_Grid->cellWarning(6, 1),
                  value + " lies outside the limits of BW_init as they now stand (0" + sep + "1 to " + upper + " " + unit +
                      "): the fit was made under other limits (" + lowerBefore + " to " + upperBefore + " " + unit +
                      "). Estimate the animal again, or widen the limits.");
        EXPECT_FALSE(value.contains("limit"));
        for (int c = 2; c <= 5; ++c) EXPECT_TRUE(w->ID_Grid->cellWarning(c, 1).isEmpty()) << c;

        const QStringList outside = estimatedParameters(*w, f.path() / "outside.csv").split("\r\n");
        const QStringList before = within.split("\r\n");
        ASSERT_EQ(outside.size(), before.size());
        EXPECT_EQ(outside[0], before[0]);
        const QString field = QString("\"BW_init outside the limits as they now stand (0.1 to %1 %2)\";").arg(upper, unit);
        EXPECT_TRUE(outside[1].endsWith(field)) << outside[1].toStdString();
        // The numbers are those of the fit, as before.
        EXPECT_EQ(outside[1].section(';', 0, 6), before[1].section(';', 0, 6));

        retype(w->EditU[5], upperBefore);
        retype(w->EditL[5], lowerBefore);
        EXPECT_TRUE(w->ID_Grid->cellWarning(6, 1).isEmpty());
        for (int c = 2; c <= 7; ++c) EXPECT_EQ(w->ID_Grid->Cells(c, 1), cells[c - 2]) << c;
        EXPECT_EQ(estimatedParameters(*w, f.path() / "again.csv"), within);
    }
}

namespace {

// What an edit is left holding, and how it came to hold it.
struct Bad {
    const char* name;
    std::function<void(ui::FilteredEdit*, Species, int k)> put;
};

void emptied(ui::FilteredEdit* e) {
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
}

const Bad kBad[] = {
    {"empty", [](ui::FilteredEdit* e, Species, int) { emptied(e); }},
    {"a sign", [](ui::FilteredEdit* e, Species, int) { e->setText("-"); }},
    {"letters", [](ui::FilteredEdit* e, Species, int) { e->setText("abc"); }},
    {"a separator alone",
     [](ui::FilteredEdit* e, Species, int) {
         emptied(e);
         QTest::keyClicks(e, QString(ui::decimalSeparator()));
     }},
    // The digits of the parameter's ceiling and one more, which is refused:
    // the edit goes back to what it held as the typing began, empty.
    {"a refused digit",
     [](ui::FilteredEdit* e, Species s, int k) {
         emptied(e);
         QTest::keyClicks(e, QString::number(kv::fitting::parameter_bound(s, k).most) + "1");
     }},
};

enum class Next { leave, chooseRow, estimate, close };
const std::pair<Next, const char*> kNext[] = {
    {Next::leave, "leaving it"}, {Next::chooseRow, "choosing a row"}, {Next::estimate, "an estimation"},
    {Next::close, "closing"}};

}  // namespace

// Every number edit of both estimation windows left empty, holding "-",
// letters or a separator alone, or emptied by a digit it refused, and then
// left, a row chosen, an estimation clicked or the window closed: the limit
// is refused as the guide says ("Limit refused", why, and the three edits of
// the parameter as they were), nothing is remembered in vdemo.ini, and no
// action reaches the handler of unexpected errors.
TEST(EstimationEdits, AnEditHoldingNoNumberIsRefusedWhateverComesNext) {
    for (const Animal& a : kAnimals) {
        fitfixture::Folder f;
        // Two animals of 7 records: a row to choose, and an estimation that
        // is refused at once for too few records.
        const std::string one = f.slice(a.resource, a.id, 0, 7, "one.csv");
        const std::string other = f.slice(a.resource, a.id, 10, 7, "other.csv");
        {
            auto lines = kv::split_lines(kv::read_file(other));
            std::ofstream out(one, std::ios::binary | std::ios::app);
            for (std::size_t i = 1; i < lines.size(); ++i)
                if (!lines[i].empty()) out << "second" << lines[i].substr(lines[i].find(';')) << "\n";
        }
        use(f, a.species, one);
        std::unique_ptr<FittingWindow> w;
        for (const auto& [next, nextName] : kNext) {
            for (int k = 1; k <= 5; ++k) {
                for (char kind : {'I', 'L', 'U'}) {
                    for (const Bad& bad : kBad) {
                        MessageDlgScript boxes;
                        if (!w) {
                            w = openFor(a.species, f);
                            showActive(w.get());
                            select(*w, 1);
                        }
                        ui::FilteredEdit* e = kind == 'I' ? w->EditI[K(k)] : kind == 'L' ? w->EditL[K(k)] : w->EditU[K(k)];
                        const std::string what = std::string(name(a.species)) + " " + e->objectName().toStdString() +
                                                 " " + bad.name + ", then " + nextName;
                        e->setFocus();
                        QApplication::processEvents();
                        ASSERT_EQ(QApplication::focusWidget(), e) << what;
                        const QStringList before = editTexts(*w);
                        const kv::fitting::ParameterTexts remembered = kv::fitting::LoadFromIni(f.path(), a.species);
                        const std::size_t earlier = boxes.shown().size();
                        bad.put(e, a.species, k);
                        const QString held = e->text();
                        ASSERT_FALSE(kv::fitting::bound_refusal(a.species, k, kind, held.toStdString()).empty()) << what;
                        QPointer<FittingWindow> alive = w.get();
                        switch (next) {
                            case Next::leave: QTest::keyClick(e, Qt::Key_Tab); break;
                            case Next::chooseRow:
                                QTest::mouseClick(w->ID_Grid->viewport(), Qt::LeftButton, {},
                                                  w->ID_Grid->cellRect(1, 2).center());
                                break;
                            case Next::estimate: QTest::mouseClick(w->ButtonPEstim, Qt::LeftButton); break;
                            case Next::close: w->close(); break;
                        }
                        ASSERT_TRUE(alive) << what;
                        int refused = 0;
                        for (std::size_t i = 0; i < boxes.shown().size(); ++i) {
                            const MessageDlgRequest& r = boxes.shown()[i];
                            EXPECT_FALSE(unexpectedError(r)) << what << ": " << r.text.toStdString();
                            if (i < earlier) continue;
                            if (r.title != "Limit refused") continue;
                            ++refused;
                            EXPECT_TRUE(r.text.startsWith(QString::fromStdString(
                                kv::fitting::bound_refusal(a.species, k, kind, held.toStdString()))))
                                << what << ": " << r.text.toStdString();
                        }
                        EXPECT_EQ(refused, 1) << what << ": " << boxes.texts().join(" | ").toStdString();
                        EXPECT_EQ(editTexts(*w), before) << what;
                        if (next == Next::chooseRow) EXPECT_EQ(w->selectedRow(), 2) << what;
                        if (next == Next::estimate)
                            EXPECT_TRUE(boxes.texts().contains("Number of datarecords: 7\r\n\r\nParameter estimation is "
                                                               "not possible."))
                                << what;
                        if (next == Next::close) {
                            EXPECT_FALSE(w->isVisible()) << what;
                            w.reset();
                        }
                        EXPECT_EQ(kv::fitting::LoadFromIni(f.path(), a.species), remembered) << what;
                    }
                }
            }
        }
    }
}

// After "Estimate all", also after its "Keep values" question, the keys go
// to the grid on the row it highlights: Page Up moves among the animals,
// and no slider takes it. Both species.
TEST(EstimationKeys, AfterEstimateAllTheKeysGoToTheGrid) {
    for (const Animal& a : kAnimals) {
        SCOPED_TRACE(name(a.species));
        fitfixture::Folder f;
        // Two animals too short to fit (refused at once), then one that fits.
        const std::string file = f.slice(a.resource, a.id, 0, 5, "animals.csv");
        {
            const auto lines = kv::split_lines(kv::read_file(f.slice(a.resource, a.id, 0, 40, "whole.csv")));
            std::ofstream out(file, std::ios::binary | std::ios::app);
            for (std::size_t i = 1; i < 6; ++i) out << "short" << lines[i].substr(lines[i].find(';')) << "\n";
            for (std::size_t i = 1; i < lines.size(); ++i)
                if (!lines[i].empty()) out << "whole" << lines[i].substr(lines[i].find(';')) << "\n";
        }
        use(f, a.species, file);
        MessageDlgScript quiet{QString("Keep values")};
        auto w = openFor(a.species, f);
        showActive(w.get());
        ASSERT_EQ(w->ID_Grid->RowCount(), 4);
        for (int run = 0; run < 2; ++run) {  // the second one after the "Keep values" question
            SCOPED_TRACE(run);
            w->ButtonEstimAll->setFocus();  // as a click leaves it
            w->ButtonEstimAllClick();
            ASSERT_FALSE(w->ID_Grid->Cells(2, 3).isEmpty());
            const int last = run == 0 ? 3 : 2;  // the last animal the run stored
            EXPECT_EQ(QApplication::focusWidget(), w->ID_Grid);
            EXPECT_EQ(w->ID_Grid->Row(), last);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
            EXPECT_EQ(w->ID_Grid->Row(), 1);
            EXPECT_EQ(w->selectedRow(), 1);
            EXPECT_EQ(QApplication::focusWidget(), w->ID_Grid);
        }
        ASSERT_EQ(quiet.shown().size(), 1u);  // the question of the second run
    }
}

// The messages of the estimation break their lines only between sentences:
// no empty line, nor a line end, in the middle of one. Lines as a message
// box shows them: "\r\n" is one line end, and so is each "\n" or "\r"
// on its own (a "\n\r" is two).
TEST(EstimationMessages, LinesBreakOnlyBetweenSentences) {
    const auto shownLines = [](const QString& text) {
        QString t = text;
        t.replace("\r\n", "\n").replace('\r', '\n');
        return t.split('\n');
    };
    for (const char* text : {kv::fitting::not_converged_message, kv::fitting::estimate_all_question,
                             kv::fitting::row_fit_cleared_sentence, kv::fitting::never_left_start_sentence}) {
        const QStringList lines = shownLines(text);
        for (int i = 0; i + 1 < lines.size(); ++i) {
            const QString line = lines[i].trimmed();
            if (line.isEmpty()) {
                EXPECT_TRUE(i > 0 && !lines[i - 1].trimmed().isEmpty() && !lines[i + 1].trimmed().isEmpty())
                    << "two empty lines in: " << text;
                continue;
            }
            EXPECT_TRUE(line.endsWith('.') || line.endsWith('?') || line.endsWith(':'))
                << "a line end inside a sentence of: " << text;
        }
    }
}

// An upper or a lower limit of 0, for every parameter of both species, is
// refused when its edit is left, before anything puts the limits in order
// (an upper limit of 0 is not set to the lower limit): one "Limit refused"
// that says why, the three edits of the parameter as they were, and
// vdemo.ini as it was, byte for byte.
TEST(EstimationEdits, ALimitOfZeroIsRefusedBeforeTheLimitsArePutInOrder) {
    const QString sep = ui::decimalSeparator();
    for (const Animal& a : kAnimals) {
        fitfixture::Folder f;
        use(f, a.species, f.pick(a.resource, {a.id}, "one.csv"));
        // The file as another program left it: decimals with "." whatever the window shows.
        const std::filesystem::path ini = f.path() / "vdemo.ini";
        kv::fitting::SaveToIni(f.path(), a.species, kv::fitting::default_parameter_texts(a.species));
        const std::string bytes = kv::read_file(ini);
        MessageDlgScript quiet;
        auto w = openFor(a.species, f);
        select(*w, 1);
        for (int k = 1; k <= 5; ++k)
            for (char kind : {'L', 'U'})
                for (const QString& zero : {QString("0"), "0" + sep + "0"}) {
                    ui::FilteredEdit* e = kind == 'L' ? w->EditL[K(k)] : w->EditU[K(k)];
                    const std::string what = std::string(name(a.species)) + " " + e->objectName().toStdString() +
                                             " '" + zero.toStdString() + "'";
                    const QStringList before = editTexts(*w);
                    MessageDlgScript boxes;
                    retype(e, zero);
                    ASSERT_EQ(boxes.shown().size(), 1u) << what << ": " << boxes.texts().join(" | ").toStdString();
                    EXPECT_EQ(boxes.shown()[0].title, "Limit refused") << what;
                    EXPECT_TRUE(boxes.texts()[0].startsWith(
                        QString::fromStdString(kv::fitting::bound_refusal(a.species, k, kind, zero.toStdString()))))
                        << what << ": " << boxes.texts()[0].toStdString();
                    EXPECT_EQ(editTexts(*w), before) << what;
                    EXPECT_EQ(kv::read_file(ini), bytes) << what;
                }
    }
}

namespace {

// Makes the process write decimals as under `locale` while it lives: a window
// made meanwhile shows them with that separator (the two copies of a test
// run under different regional settings).
struct NumericLocale {
    explicit NumericLocale(const char* locale) : saved(std::setlocale(LC_NUMERIC, nullptr)) {
        ok = std::setlocale(LC_NUMERIC, locale) != nullptr;
    }
    ~NumericLocale() { std::setlocale(LC_NUMERIC, saved.c_str()); }
    std::string saved;
    bool ok = false;
};

}  // namespace

// Two copies of the program on one folder, one under a decimal comma and one
// under ".", each with its estimation window open, saving limits in turn (a
// limit left, then an estimation): each keeps the limits the other wrote
// since it read vdemo.ini ("0,0002" shown for "0.0002" is a limit it did not
// change), and no line that neither changed changes, byte for byte. Both
// species.
TEST(EstimationEdits, TwoCopiesUnderTwoSeparatorsKeepEachOthersLimits) {
    for (const Animal& a : kAnimals) {
        SCOPED_TRACE(name(a.species));
        fitfixture::Folder f;
        use(f, a.species, f.pick(a.resource, {a.id}, "one.csv"));
        const std::filesystem::path ini = f.path() / "vdemo.ini";
        const auto key = [&](char kind, int k) { return kv::fitting::parameter_key(kind, k, a.species); };
        // Every limit and initial value in "." as another program writes them,
        // and a line of its own.
        kv::fitting::SaveToIni(f.path(), a.species, kv::fitting::default_parameter_texts(a.species));
        {
            std::ofstream(ini, std::ios::binary | std::ios::app) << "Notiz=0.5 und 0,5\r\n";
        }
        const std::vector<std::string> lines = kv::split_lines(kv::read_file(ini));
        kv::Store other = f.store;
        MessageDlgScript quiet;
        std::unique_ptr<FittingWindow> comma, dot;
        {
            NumericLocale de("de_DE.UTF-8");
            if (!de.ok) GTEST_SKIP() << "the locale de_DE.UTF-8 is not installed";
            f.store.separator_dot = false;
            comma = openFor(a.species, f);
        }
        {
            NumericLocale c("C");
            other.separator_dot = true;
            if (a.species == Species::pig)
                dot = std::make_unique<TParamEst>(nullptr, other, f.path(), OpenerSet{});
            else
                dot = std::make_unique<TParamEstBroiler>(nullptr, other, f.path(), OpenerSet{});
            dot->setAttribute(Qt::WA_DeleteOnClose, false);
            dot->activateOnce();
        }
        ASSERT_EQ(comma->EditL[1]->text(), "0,0002");
        ASSERT_EQ(dot->EditL[1]->text(), "0.0002");
        // The changes, in turn: each sets a limit the other shows otherwise.
        struct Step {
            FittingWindow* w;
            int k;
            char kind;
            const char* text;
        };
        const Step steps[] = {
            {dot.get(), 1, 'L', "0.0003"},  // Precocity's lower limit
            {comma.get(), 2, 'U', a.species == Species::pig ? "350" : "35"},
            {comma.get(), 1, 'U', "0,6"},
            {dot.get(), a.species == Species::pig ? 5 : 4, 'U', a.species == Species::pig ? "45" : "5"},
        };
        std::map<std::string, std::string> changed;  // key -> the text written
        for (const Step& s : steps) {
            ui::FilteredEdit* e = s.kind == 'L' ? s.w->EditL[K(s.k)] : s.w->EditU[K(s.k)];
            retype(e, s.text);
            changed[key(s.kind, s.k)] = s.text;
            // Every line as written by its last writer; the others as they were.
            const std::vector<std::string> now = kv::split_lines(kv::read_file(ini));
            ASSERT_EQ(now.size(), lines.size());
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const std::string k = lines[i].substr(0, lines[i].find('='));
                EXPECT_EQ(now[i], changed.count(k) ? k + "=" + changed[k] : lines[i]) << s.text;
            }
        }
        // An estimation in each copy writes nothing over the other's limits.
        const std::string saved = kv::read_file(ini);
        for (FittingWindow* w : {comma.get(), dot.get()}) {
            MessageDlgScript boxes;
            select(*w, 1);
            w->ButtonPEstimClick();
            EXPECT_FALSE(w->ID_Grid->Cells(2, 1).isEmpty()) << boxes.texts().join(" | ").toStdString();
            EXPECT_EQ(kv::read_file(ini), saved);
        }
        // Each copy goes on under the limits it shows.
        EXPECT_EQ(comma->EditL[1]->text(), "0,0002");
        EXPECT_EQ(dot->EditU[1]->text(), "0.5");
    }
}
