// Every window shows its numbers with one decimal separator, the one of the
// regional settings: in its edits, labels, buttons, lists, grids, status
// lines, logs and charts, also the numbers it read from settings or from a
// project written under the other separator. CTest runs it under the test
// locale and under a decimal comma (LC_ALL=de_DE.UTF-8).
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCategoryAxis>
#include <QComboBox>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app_session.h"
#include "app/about_box.h"
#include "app/data_sets.h"
#include "app/main_window.h"
#include "app/number_parse.h"
#include "app/resources.h"
#include "app/text_file.h"
#include "broilermodel/chick_window.h"
#include "digestion/digestion_window.h"
#include "digestion/project_file.h"
#include "digestion/samples.h"
#include "fattyacid/model_play.h"
#include "feeds/feed_composition.h"
#include "feeds/feed_file.h"
#include "feeds/feed_sequence.h"
#include "growthfit/fitting_window.h"
#include "perturbation/perturb_window.h"
#include "pigmodel/temp_pig.h"
#include "stochastic/stoch_window.h"
#include "ui/chart.h"
#include "ui/decimal_separator.h"
#include "ui/filtered_edit.h"
#include "ui/message_dlg.h"
#include "nutrient/diet_panel_widget.h"
#include "ui/track_bar.h"

namespace kv::gui {
namespace {

// The program's files and a store with both species fitted, and a pig file
// of the user's.
struct Session : AppSession {
    // The first two pigs of the default data set as the user's pig file.
    void twoPigFile() {
        const auto lines = kv::split_lines(kv::resources::get("sample_data_set_2"));
        std::string out = lines[0] + "\n", last;
        int n = 0;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const std::string id = lines[i].substr(0, lines[i].find(';'));
            if (id != last && ++n > 2) break;
            last = id;
            out += lines[i] + "\n";
        }
        const auto file = dir.path() / "two_pigs.csv";
        std::ofstream(file, std::ios::binary) << out;
        kv::open_user_data_file(store, Species::pig, file.string());
    }
};

void settle() {
    for (int k = 0; k < 4; ++k) {
        QApplication::processEvents();
        QTest::qWait(5);
    }
}

// A decimal number within a text: digits, a separator, digits (and an
// exponent), not within a word, a version ("01.00.00") or a list of numbers.
const QRegularExpression& decimalNumber() {
    static const QRegularExpression re(R"((?<![\w.,])[-+]?\d+([.,])\d+(?:[eE][-+]?\d+)?(?![\w]|[.,]\d))");
    return re;
}

// Names that hold a number but are no value: the program's title.
const char* const kNames[] = {"WP 3.5"};

// The places where a window shows a number with the other separator than
// `sep`, each with its text.
struct Seen {
    QChar sep;
    std::map<std::string, std::string> wrong;
    void note(QString text, const QString& where) {
        for (const char* name : kNames) text.remove(QLatin1String(name));
        auto it = decimalNumber().globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            // A minus sign before a number that shows only zeros ("-0,00")
            // is no value either.
            static const QRegularExpression negativeZero(R"(^-[0.,]+$)");
            if (m.captured(1) != sep || negativeZero.match(m.captured(0)).hasMatch()) {
                wrong.emplace(where.toStdString(), text.left(80).toStdString());
                return;
            }
        }
    }
};

QString nameOf(const QObject* o) {
    return QString::fromLatin1(o->metaObject()->className()) + " " + o->objectName();
}

void scanChart(ui::Chart* c, Seen& seen) {
    const QString where = nameOf(c);
    seen.note(c->title(), where + " title");
    for (QAbstractAxis* a : c->chart()->axes()) {
        seen.note(a->titleText(), where + " axis title");
        if (auto* cat = qobject_cast<QCategoryAxis*>(a))
            for (const QString& l : cat->categoriesLabels()) seen.note(l, where + " axis label");
    }
    for (QAbstractSeries* s : c->chart()->series()) seen.note(c->legendText(s), where + " legend");
    for (QGraphicsItem* it : c->scene()->items()) {
        if (auto* t = dynamic_cast<QGraphicsTextItem*>(it)) seen.note(t->toPlainText(), where + " drawn");
        if (auto* t = dynamic_cast<QGraphicsSimpleTextItem*>(it)) seen.note(t->text(), where + " drawn");
    }
}

void scanModel(QAbstractItemView* v, Seen& seen) {
    QAbstractItemModel* m = v->model();
    if (!m) return;
    const QString where = nameOf(v);
    for (int c = 0; c < m->columnCount(); ++c) seen.note(m->headerData(c, Qt::Horizontal).toString(), where + " header");
    std::function<void(const QModelIndex&)> rows = [&](const QModelIndex& parent) {
        for (int r = 0; r < m->rowCount(parent); ++r)
            for (int c = 0; c < m->columnCount(parent); ++c) {
                const QModelIndex i = m->index(r, c, parent);
                seen.note(m->data(i).toString(), where);
                if (c == 0 && m->hasChildren(i)) rows(i);
            }
    };
    rows({});
}

// Every text the window and its children show (the refusal beside an edit
// quotes what was typed).
void scan(QWidget* w, Seen& seen) {
    for (ui::Chart* c : w->findChildren<ui::Chart*>()) {
        c->grab();  // lays the axes out
        scanChart(c, seen);
    }
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->objectName() != QLatin1String("refusal")) seen.note(l->text(), nameOf(l));
    for (QLineEdit* e : w->findChildren<QLineEdit*>()) seen.note(e->text(), nameOf(e));
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) seen.note(b->text(), nameOf(b));
    for (QGroupBox* g : w->findChildren<QGroupBox*>()) seen.note(g->title(), nameOf(g));
    for (QComboBox* b : w->findChildren<QComboBox*>())
        for (int i = 0; i < b->count(); ++i) seen.note(b->itemText(i), nameOf(b));
    for (QTabWidget* t : w->findChildren<QTabWidget*>())
        for (int i = 0; i < t->count(); ++i) seen.note(t->tabText(i), nameOf(t));
    for (QAbstractItemView* v : w->findChildren<QAbstractItemView*>())
        if (!qobject_cast<QComboBox*>(v->parentWidget())) scanModel(v, seen);
    for (QPlainTextEdit* t : w->findChildren<QPlainTextEdit*>()) seen.note(t->toPlainText(), nameOf(t));
    for (QTextEdit* t : w->findChildren<QTextEdit*>()) seen.note(t->toPlainText(), nameOf(t));
}

// One state of a window to look at: brings it up.
using View = std::function<void(QWidget*, Session&)>;

struct Case {
    const char* name;
    std::function<QWidget*(Session&)> open;   // the window, not shown yet
    std::vector<std::pair<std::string, View>> views;  // in turn after its first look; each tab of each is looked at
    const char* discard = nullptr;            // the answer to its unsaved-work question at closing
};

template <class W>
W* as(QWidget* w) {
    return qobject_cast<W*>(w);
}

template <class W>
QWidget* tool(Session& s) {
    return new W(nullptr, s.store, s.dir.path(), OpenerSet{});
}

// Another plan chosen in a fitted model's list, as a user chooses it.
void choosePlan(QComboBox* plans, int item) {
    plans->setCurrentIndex(item);
    emit plans->activated(item);
}

// A fitted model's sliders moved: its first parameter, and the crude protein
// of diet 1 picked (a right click) and moved on the diet panel.
void moveSliders(nutrient::DietPanelWidget* panel, const std::array<ui::TrackBar*, 6>& parameters) {
    parameters[1]->setPosition(parameters[1]->Position() + 7);
    QTest::mousePress(panel->edit(kv::nutrient::content_tag(1, kv::nutrient::rCP)), Qt::RightButton);
    panel->TrackBarSl->setPosition(panel->TrackBarSl->Position() + 11);
}

void fitFirst(QWidget* w, Session&) {
    auto* f = as<growthfit::FittingWindow>(w);
    f->ID_Grid->setRow(1);
    f->ID_GridMouseUp();
    f->ButtonPEstimClick();
}

const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        {"main_window", [](Session& s) { return new TForm1(s.dir.path()); }, {}},
        {"about_box", [](Session&) { return new TAboutBox; }, {}},
        {"fitting_pig",
         [](Session& s) {
             s.twoPigFile();
             return tool<growthfit::TParamEst>(s);
         },
         {{"fit", fitFirst},
          {"fit_all", [](QWidget* w, Session&) {
               MessageDlgScript overwrite{QString("Overwrite")};  // the fit of the first pig
               as<growthfit::FittingWindow>(w)->ButtonEstimAllClick();
           }}}},
        {"fitting_broiler", tool<growthfit::TParamEstBroiler>, {{"fit", fitFirst}}},
        {"feed_composition",
         tool<TFeedComposition>,
         {{"clone", [](QWidget* w, Session&) { as<TFeedComposition>(w)->BitBtnNew->click(); }}},
         "Discard"},
        {"feed_sequence",
         tool<TFeedSequence>,
         {{"plan", [](QWidget* w, Session&) {
               auto* f = as<TFeedSequence>(w);
               f->ListViewFSP->setCurrentItem(f->ListViewFSP->topLevelItem(0));
           }}}},
        {"pig",
         tool<pigmodel::TTempPig>,
         {{"temperature", [](QWidget* w, Session&) { as<pigmodel::TTempPig>(w)->ButtonTemp->click(); }},
          {"diets", [](QWidget* w, Session&) { as<pigmodel::TTempPig>(w)->ButtonPpanel->click(); }},
          {"diets_reset", [](QWidget* w, Session&) { as<pigmodel::TTempPig>(w)->PanelFeed->ButtonFeedReset->click(); }},
          {"plan", [](QWidget* w, Session&) { choosePlan(as<pigmodel::TTempPig>(w)->ComboBoxFeedSequence, 2); }},
          {"sliders", [](QWidget* w, Session&) {
               auto* p = as<pigmodel::TTempPig>(w);
               moveSliders(p->PanelFeed, p->TrackBar);
           }},
          {"parameters_reset", [](QWidget* w, Session&) { as<pigmodel::TTempPig>(w)->ButtonReset5->click(); }}}},
        {"broiler",
         tool<broilermodel::TChick>,
         {{"temperature", [](QWidget* w, Session&) { as<broilermodel::TChick>(w)->ButtonTemp->click(); }},
          {"diets", [](QWidget* w, Session&) { as<broilermodel::TChick>(w)->ButtonPpanel->click(); }},
          {"diets_reset", [](QWidget* w, Session&) { as<broilermodel::TChick>(w)->PanelFeed->ButtonFeedReset->click(); }},
          {"plan", [](QWidget* w, Session&) { choosePlan(as<broilermodel::TChick>(w)->ComboBoxFeedSequence, 2); }},
          {"sliders", [](QWidget* w, Session&) {
               auto* c = as<broilermodel::TChick>(w);
               moveSliders(c->PanelFeed, c->TrackBar);
           }},
          {"parameters_reset", [](QWidget* w, Session&) { as<broilermodel::TChick>(w)->ButtonReset5->click(); }}}},
        {"stochastic",
         tool<stochastic::TStoch>,
         {{"resampling", [](QWidget* w, Session&) {
               auto* t = as<stochastic::TStoch>(w);
               t->PageControl1->setCurrentWidget(t->TabSheetResample);
               t->ComboBoxRuns->setCurrentIndex(1);
               t->BitBtnSaveClick();
           }}}},
        {"fatty_acid", tool<fattyacid::TModelPlay>, {}},
        {"perturbation",
         tool<perturbation::TPerturb>,
         {{"every_step", [](QWidget* w, Session&) {
               auto* p = as<perturbation::TPerturb>(w);
               p->ListViewID->setCurrentItem(p->ListViewID->topLevelItem(0));
               for (QPushButton* b : {p->Button5, p->Button4, p->Button2, p->Button1, p->Button3}) b->click();
           }}}},
        {"digestion",
         [](Session& s) { return new TDigest(nullptr, s.store, s.dir.path()); },
         {{"project_saved_under_the_other_separator",
           [](QWidget* w, Session& s) {
               auto* d = as<TDigest>(w);
               const char other = d->decimalSeparator() == QLatin1Char('.') ? ',' : '.';
               const auto file = s.dir.path() / "other.prj";
               kv::digestion::saveProject(
                   file, kv::digestion::sample_project(1, d->engine().PMA[kv::digestion::chicken_config], other));
               ASSERT_TRUE(d->loadProject(QString::fromStdString(file.string())));
           }},
          {"tables", [](QWidget* w, Session&) {
               auto* d = as<TDigest>(w);
               QTest::mouseClick(d->edit(2), Qt::RightButton);  // marked: four runs, drawn as bars
               d->Digestibilityvalues1Click();
           }},
          {"continuous", [](QWidget* w, Session&) {
               auto* d = as<TDigest>(w);
               d->Plots1Click();
               d->continuousBox()->click();
               d->slider()->setPosition(d->slider()->Position() + 5);
           }}},
         "Discard"},
    };
    return table;
}

TEST(DecimalSeparator, EveryWindowShowsTheOneOfTheRegionalSettings) {
    if (!missingLocale().empty()) GTEST_SKIP() << missingLocale();
    const QChar sep = ui::decimalSeparator();
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        Session s;
        MessageDlgScript boxes;
        QPointer<QWidget> w = c.open(s);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        settle();
        ASSERT_TRUE(w) << c.name << " closed itself";
        if (auto* tw = qobject_cast<ToolWindow*>(w.data())) tw->activateOnce();
        std::vector<std::pair<std::string, View>> views{{"", [](QWidget*, Session&) {}}};
        views.insert(views.end(), c.views.begin(), c.views.end());
        for (const auto& [name, view] : views) {
            view(w, s);
            settle();
            ASSERT_TRUE(w) << c.name << " closed itself";
            Seen seen{sep, {}};
            scan(w, seen);
            for (QTabWidget* tabs : w->findChildren<QTabWidget*>()) {
                if (!tabs->isVisibleTo(w)) continue;
                const int shown = tabs->currentIndex();
                for (int page = 0; page < tabs->count(); ++page) {
                    if (page == shown || !tabs->isTabVisible(page)) continue;
                    tabs->setCurrentIndex(page);
                    settle();
                    scan(w, seen);
                }
                tabs->setCurrentIndex(shown);
            }
            for (const auto& [where, text] : seen.wrong)
                ADD_FAILURE() << c.name << " " << name << ": " << where << " shows \"" << text << "\"";
        }
        if (c.discard) boxes.answer(QString(c.discard));
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const auto& b : boxes.shown())
            if (!c.discard || !b.text.contains("not saved")) ADD_FAILURE() << c.name << ": " << b.text.toStdString();
    }
}

// A message that quotes numbers the model computed writes them as the
// windows do: the fitted broiler model refusing a slider value at which the
// intake anchors lie on both sides of the base curve.
TEST(DecimalSeparator, AMessageOfAModelRefusalWritesItsNumbersSo) {
    if (!missingLocale().empty()) GTEST_SKIP() << missingLocale();
    Session s;
    MessageDlgScript boxes;
    auto* w = new broilermodel::TChick(nullptr, s.store, s.dir.path(), OpenerSet{});
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->activateOnce();
    const std::size_t before = boxes.shown().size();
    w->TrackBar[4]->setValue(0);
    ASSERT_EQ(boxes.shown().size(), before + 1);
    const QString text = boxes.texts().back();
    EXPECT_TRUE(text.contains("intake anchors")) << text.toStdString();
    Seen seen{ui::decimalSeparator(), {}};
    seen.note(text, "message");
    EXPECT_TRUE(seen.wrong.empty()) << text.toStdString();
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// feed.csv keeps the format of the built-in table under any regional
// setting: the feed editor writes every value with ".", those typed with the
// window's separator as well as those it kept, and the file reads back.
TEST(DecimalSeparator, TheFeedEditorWritesFeedCsvWithAPoint) {
    if (!missingLocale().empty()) GTEST_SKIP() << missingLocale();
    Session s;
    MessageDlgScript boxes;
    auto w = std::make_unique<TFeedComposition>(nullptr, s.store, s.dir.path(), OpenerSet{});
    w->activateOnce();
    w->BitBtnNew->click();
    ui::FilteredEdit* dm = w->edit("EditDM1");
    dm->selectAll();
    QTest::keyClicks(dm, QStringLiteral("880") + ui::decimalSeparator() + QStringLiteral("5"));
    ASSERT_EQ(dm->refusalShown(), "");
    w->BitBtnSaveClick();
    ASSERT_TRUE(boxes.shown().empty()) << boxes.texts().join(" ").toStdString();

    const std::string text = kv::read_file(s.dir.path() / "feed.csv");
    const auto lines = kv::split_lines(text);
    ASSERT_EQ(int(lines.size()), s.store.feed_size + 1);
    static const QRegularExpression comma(R"(^\s*-?\d*,\d+\s*$)");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const QStringList fields = QString::fromStdString(lines[i]).split(QLatin1Char(';'));
        for (int f = 1; f < fields.size(); ++f)
            EXPECT_FALSE(comma.match(fields[f]).hasMatch()) << "line " << i + 1 << " field " << f + 1 << ": " << fields[f].toStdString();
    }
    kv::FeedTable back;
    const int n = kv::read_feed_table(text, back);
    ASSERT_EQ(n, s.store.feed_size);
    EXPECT_EQ(back[n].DMT, 880.5);
    EXPECT_EQ(back[n].AshT, s.store.feedT[1].AshT);
}

}  // namespace
}  // namespace kv::gui
