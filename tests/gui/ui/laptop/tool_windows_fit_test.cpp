// Every window of the program opened on a 1366 x 768 laptop screen: it opens
// inside the screen with room for its title bar, its minimum size fits, and
// every control of every view (tabs, panels) lies inside the window or in a
// scroll area of it, so it can be reached.
//
// With KV_SCREENSHOT_DIR naming a folder, a picture of every view is saved
// there for a look by eye.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/about_box.h"
#include "app/main_window.h"
#include "broilermodel/chick_window.h"
#include "digestion/description_dialog.h"
#include "digestion/diagram_window.h"
#include "digestion/digestion_window.h"
#include "digestion/output_picker.h"
#include "fattyacid/model_play.h"
#include "feeds/feed_composition.h"
#include "feeds/feed_sequence.h"
#include "growthfit/fitting_window.h"
#include "laptop_fixture.h"
#include "perturbation/perturb_window.h"
#include "pigmodel/temp_pig.h"
#include "stochastic/stoch_window.h"
#include "ui/chart.h"
#include "ui/message_dlg.h"

namespace kv::gui {
namespace {

// The offscreen platform draws no window frame: room for a title bar and
// borders as a desktop draws them (a title bar of 20 to 32 pixels, borders of
// a few pixels). A window placed with its client area nearer the top of the
// screen than this has its title bar off the screen under a window manager,
// where it can be neither moved nor closed.
constexpr QMargins kFrame(8, 32, 8, 8);

using Session = laptop::FittedSession;
using laptop::settle;

bool isControl(const QWidget* c) {
    if (qobject_cast<const QScrollBar*>(c)) return false;  // part of its view
    return qobject_cast<const QAbstractButton*>(c) || qobject_cast<const QAbstractSlider*>(c) ||
           qobject_cast<const QLineEdit*>(c) || qobject_cast<const QComboBox*>(c) ||
           qobject_cast<const QAbstractSpinBox*>(c) || qobject_cast<const QAbstractItemView*>(c) ||
           qobject_cast<const QTabBar*>(c) || qobject_cast<const ui::Chart*>(c);
}

// Where c is cut off on its way up to the window w: empty when c can be seen
// whole, or scrolled to (inside a scroll area that can itself be seen whole).
std::string cutOff(const QWidget* c, const QWidget* w) {
    if (c->width() <= 0 || c->height() <= 0) return "no room at all";
    const QWidget* x = c;
    QRect r = c->rect();
    while (x != w) {
        const QWidget* p = x->parentWidget();
        const auto* area = p ? qobject_cast<const QScrollArea*>(p->parentWidget()) : nullptr;
        if (area && area->viewport() == p) {
            // Content of a scroll area: reached by scrolling when the area
            // scrolls that way.
            const bool wide = r.right() >= p->width() && area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff;
            const bool tall = r.bottom() >= p->height() && area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff;
            if (wide || tall) return "outside a scroll area that does not scroll that way";
            x = area;
            r = area->rect();
            continue;
        }
        r.translate(x->pos());
        if (!p->rect().contains(r))
            return "cut off by " + p->objectName().toStdString() + " (" + p->metaObject()->className() + ")";
        x = p;
    }
    return {};
}

void expectFitsTheLaptop(QWidget* w, const std::string& view) {
    settle();
    const QRect area = w->screen()->availableGeometry();
    ASSERT_EQ(area.size(), QSize(1366, 768));
    const QRect framed = w->geometry().marginsAdded(kFrame);
    EXPECT_TRUE(area.contains(framed)) << view << ": client area at " << w->geometry().x() << ","
                                       << w->geometry().y() << " " << w->width() << "x" << w->height()
                                       << " leaves no room for its frame and title bar";
    const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize()).grownBy(kFrame);
    EXPECT_LE(least.width(), area.width()) << view << ": minimum width";
    EXPECT_LE(least.height(), area.height()) << view << ": minimum height";
    for (const QWidget* c : w->findChildren<QWidget*>()) {
        if (c->window() != w || !c->isVisibleTo(w) || !isControl(c)) continue;
        const std::string why = cutOff(c, w);
        EXPECT_TRUE(why.empty()) << view << ": " << c->metaObject()->className() << " "
                                 << c->objectName().toStdString() << " "
                                 << (qobject_cast<const QAbstractButton*>(c)
                                         ? qobject_cast<const QAbstractButton*>(c)->text().toStdString()
                                         : std::string())
                                 << ": " << why;
    }
    const QString dir = qEnvironmentVariable("KV_SCREENSHOT_DIR");
    if (!dir.isEmpty()) w->grab().save(dir + "/laptop_" + QString::fromStdString(view) + ".png");
}

using laptop::View;

struct Case {
    const char* name;
    std::function<QWidget*(Session&)> open;  // the window, not shown yet
    std::vector<View> views;                 // besides its first look and its tabs
    bool laidOutToFit = false;               // fits without scrolling
};

template <class W>
W* as(QWidget* w) {
    return qobject_cast<W*>(w);
}

template <class W>
QWidget* tool(Session& s) {
    return new W(nullptr, s.store, s.dir.path(), OpenerSet{});
}

const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        {"main_window", [](Session& s) { return new TForm1(s.dir.path()); }, {}},
        {"about_box", [](Session&) { return new TAboutBox; }, {}},
        {"fitting_pig", [](Session& s) { return tool<growthfit::TParamEst>(s); }, {}},
        {"fitting_broiler", [](Session& s) { return tool<growthfit::TParamEstBroiler>(s); }, {}},
        {"feed_composition", [](Session& s) { return tool<TFeedComposition>(s); }, {}},
        {"feed_sequence",
         [](Session& s) { return tool<TFeedSequence>(s); },
         {{"new_plan", [](QWidget* w) { as<TFeedSequence>(w)->BitBtnNew->click(); }}}},
        {"pig",
         [](Session& s) { return tool<pigmodel::TTempPig>(s); },
         {{"temperature", [](QWidget* w) { as<pigmodel::TTempPig>(w)->ButtonTemp->click(); }},
          {"diets", [](QWidget* w) { as<pigmodel::TTempPig>(w)->ButtonPpanel->click(); }}},
         true},
        {"broiler",
         [](Session& s) { return tool<broilermodel::TChick>(s); },
         {{"temperature", [](QWidget* w) { as<broilermodel::TChick>(w)->ButtonTemp->click(); }},
          {"diets", [](QWidget* w) { as<broilermodel::TChick>(w)->ButtonPpanel->click(); }}},
         true},
        {"stochastic", [](Session& s) { return tool<stochastic::TStoch>(s); }, {}},
        {"fatty_acid", [](Session& s) { return tool<fattyacid::TModelPlay>(s); }, {}},
        {"perturbation",
         [](Session& s) {
             return new perturbation::TPerturb(nullptr, s.store, s.dir.path(), OpenerSet{});
         },
         {{"every_step", [](QWidget* w) {
               auto* p = as<perturbation::TPerturb>(w);
               p->ListViewID->setCurrentItem(p->ListViewID->topLevelItem(0));
               for (QPushButton* b : {p->Button5, p->Button4, p->Button2, p->Button1, p->Button3}) b->click();
           }}},
         true},
        {"digestion", [](Session& s) { return new TDigest(nullptr, s.store, s.dir.path()); }, {}},
        {"digestion_diagram", [](Session&) { return new TDigDiagF(nullptr); }, {}},
        {"digestion_description", [](Session&) { return new TDigDescrF(nullptr, "A description"); }, {}},
        {"digestion_output", [](Session&) { return new TDigOutputVarF(nullptr, 1, 1); }, {}},
    };
    return table;
}

TEST(LaptopScreen, EveryWindowFitsAndEveryControlCanBeReached) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        Session s;
        MessageDlgScript boxes;
        QPointer<QWidget> w = c.open(s);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        settle();
        ASSERT_TRUE(w) << c.name << " closed itself";
        laptop::lookAtEveryView(w, c.name, c.views, [&](const std::string& view, const std::string& look) {
            expectFitsTheLaptop(w, look);
            if (c.laidOutToFit && look == view) {
                auto* tw = qobject_cast<ToolWindow*>(w.data());
                EXPECT_TRUE(tw && !tw->contentScrollArea()) << view << " scrolls";
            }
        });
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(boxes.shown().empty()) << c.name << ": " << boxes.shown().front().text.toStdString();
    }
}

}  // namespace
}  // namespace kv::gui
