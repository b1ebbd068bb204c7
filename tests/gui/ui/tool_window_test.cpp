/*
 * Exercises the shared window base through a small subclass that counts its first activation, and
 * dialogs placed by the same helpers. The tests follow a window's life: openers are disabled while
 * it is open, the first activation runs once, placement keeps it on the screen, and closing it
 * enables the openers again. Much of this happens through queued Qt events, so the tests run the
 * event loop between an action and its check. Positions are computed from the primary screen's
 * available area, so they hold for different screen sizes. The last test covers version text,
 * which depends on the process-wide application version.
 */
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

#include "ui/message_dlg.h"
#include "ui/tool_window.h"

using namespace kv::gui;

namespace {

struct CountingWindow : ToolWindow {
    using ToolWindow::ToolWindow;
    int activations = 0;
    bool fail = false;
    void FormActivate() override {
        // Counts before throwing, so a failed activation shows up as a run and a second attempt
        // would give 2.
        ++activations;
        if (fail) throw std::runtime_error("first activation failed");
    }
};

}  // namespace

TEST(ToolWindow, DisablesOpenersWhileOpenAndEnablesOnClose) {
    QMainWindow owner;
    QPushButton button(&owner);
    QAction item(&owner);
    // A QPointer turns null when the window is destroyed; a plain pointer would dangle after the
    // close and could not be tested.
    QPointer<CountingWindow> w = new CountingWindow(&owner, {&button});
    w->addOpener(&item);
    EXPECT_TRUE(w->isWindow());
    EXPECT_EQ(w->parentWidget(), &owner);
    EXPECT_FALSE(button.isEnabled());
    EXPECT_FALSE(item.isEnabled());
    w->show();
    w->close();
    // No event loop runs in this test, so the deletion queued by the close has to be delivered by
    // hand before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());  // deleted on close
    EXPECT_TRUE(button.isEnabled());
    EXPECT_TRUE(item.isEnabled());
}

TEST(ToolWindow, WindowsWithoutOpenersCanBeOpenedTwice) {
    QMainWindow owner;
    QPushButton button(&owner);
    auto* a = new CountingWindow(&owner);
    auto* b = new CountingWindow(&owner);
    EXPECT_TRUE(button.isEnabled());
    delete a;
    delete b;
    EXPECT_TRUE(button.isEnabled());
}

TEST(ToolWindow, OwnerDestroyedFirstIsSafe) {
    auto* owner = new QMainWindow;
    auto* button = new QPushButton(owner);
    // The button joins the owner's child list before the window does, so the window's destructor
    // can meet an opener that has already been deleted.
    QPointer<CountingWindow> w = new CountingWindow(owner, {button});
    delete owner;  // deletes the tool window too; the opener may already be gone
    EXPECT_TRUE(w.isNull());
}

TEST(ToolWindow, FirstActivationRunsOnceOnShowOrDirectCall) {
    CountingWindow shown(nullptr);
    shown.show();
    QTest::qWait(20);
    EXPECT_EQ(shown.activations, 1);  // ran after the show, without any activation
    QApplication::setActiveWindow(&shown);
    // The wait gives a repeated activation the chance to run and be counted; without it the check
    // below could pass too early.
    QTest::qWait(20);
    shown.activateOnce();
    EXPECT_EQ(shown.activations, 1);

    CountingWindow direct(nullptr);
    direct.activateOnce();
    direct.activateOnce();
    EXPECT_EQ(direct.activations, 1);
}

TEST(ToolWindow, FailingFirstActivationIsNotRepeated) {
    CountingWindow w(nullptr);
    w.fail = true;
    // A direct caller gets the exception itself, yet the activation counts as done, so the next
    // call neither throws nor runs it again.
    EXPECT_THROW(w.activateOnce(), std::runtime_error);
    EXPECT_TRUE(w.firstActivationDone());
    w.activateOnce();
    EXPECT_EQ(w.activations, 1);
}

TEST(ToolWindow, FailureOfTheFirstActivationOnShowIsReported) {
    // Created before the window is shown, so it is in place when the event loop reports the
    // failure.
    MessageDlgScript boxes;
    CountingWindow w(nullptr);
    w.fail = true;
    w.show();
    QTest::qWait(20);
    EXPECT_EQ(w.activations, 1);
    // ASSERT rather than EXPECT: the lines below index the first box and must not run on an empty
    // list.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "first activation failed");
    EXPECT_EQ(boxes.shown()[0].kind, mtError);
    EXPECT_TRUE(w.isVisible());
}

TEST(ToolWindow, AWindowLargerThanTheScreenOrOutsideItIsBroughtOntoItWhenShown) {
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    struct Case {
        QSize size;
        QPoint pos;
    };
    // Too large, off the top left, and off the bottom right. On an 800 by 800 area at 0,0 the
    // third starts at 699,749 and would reach 1098,1048 if left alone.
    for (const Case& c : {Case{{area.width() + 500, area.height() + 300}, {0, 0}},
                          Case{{400, 300}, {area.left() - 250, area.top() - 120}},
                          Case{{400, 300}, {area.right() - 100, area.bottom() - 50}}}) {
        CountingWindow w(nullptr);
        w.resize(c.size);
        w.move(c.pos);
        w.show();
        EXPECT_TRUE(area.contains(w.frameGeometry())) << c.size.width() << "x" << c.size.height();
        w.close();
    }
    // A window that fits stays where it was put, at its size.
    CountingWindow w(nullptr);
    w.resize(400, 300);
    w.move(area.topLeft() + QPoint(30, 40));
    w.show();
    EXPECT_EQ(w.size(), QSize(400, 300));
    EXPECT_EQ(w.pos(), area.topLeft() + QPoint(30, 40));
}

// Until a window manager has framed a new window its frame is unknown (the
// offscreen platform reports 2 pixels): every way of placing a window still
// leaves a title bar of 32 pixels and borders of 8 on the screen, above and
// around its client area, so the title bar can be grabbed.
TEST(ToolWindow, PlacementLeavesRoomForATitleBarNotReportedYet) {
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    const QMargins frame(8, 32, 8, 8);
    QMainWindow owner;
    owner.resize(300, 200);
    owner.move(area.topLeft());
    owner.show();
    struct Case {
        const char* name;
        // Returns a new widget that the loop below owns and deletes.
        std::function<QWidget*()> open;  // shown
    };
    const Case cases[] = {
        {"centred, larger than the screen",
         [&] {
             auto* w = new CountingWindow(nullptr);
             w->resize(area.size() + QSize(300, 200));
             w->show();
             return w;
         }},
        {"asked for the top left corner",
         [&] {
             auto* w = new CountingWindow(nullptr);
             w->resize(400, 300);
             w->move(area.topLeft());
             w->show();
             return w;
         }},
        {"moved to the corner once shown, then kept on the screen",
         [&] {
             auto* w = new CountingWindow(nullptr);
             w->resize(400, 300);
             w->show();
             // The window is already visible here, so the explicit fitIntoScreen call is what this
             // case tests, not the placement at show.
             w->move(area.topLeft());
             w->fitIntoScreen();
             return w;
         }},
        {"centred on an owner at the top of the screen",
         [&] {
             auto* w = new CountingWindow(&owner);
             w->resize(400, 300);
             // The owner is 300 by 200 in the corner, so plain centring of a 400 by 300 window
             // would start at 150 - 200 = -50 and 100 - 150 = -50 from the corner, off the screen
             // on both axes.
             w->centreOnOwner();
             w->show();
             return w;
         }},
        {"a dialog centred on the screen",
         [&] {
             auto* d = new QDialog(&owner);
             d->resize(400, 300);
             placeWhenShown(d, Placement::centreOnScreen);
             d->show();
             return d;
         }},
        {"a dialog centred on its owner at the top of the screen",
         [&] {
             auto* d = new QDialog(&owner);
             d->resize(400, 300);
             placeWhenShown(d, Placement::centreOnOwner);
             d->show();
             return d;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Deletes the widget at the end of each pass, while the owner declared outside the loop
        // still exists; deletion also takes it off the owner's child list.
        std::unique_ptr<QWidget> w(c.open());
        QApplication::processEvents();
        const QRect client = w->geometry();
        EXPECT_GE(client.top() - area.top(), frame.top());
        // The client area is widened by the assumed frame: 400 by 300 becomes 416 by 340, and all
        // of that must lie on the screen.
        EXPECT_TRUE(area.contains(client.marginsAdded(frame)))
            << client.x() << "," << client.y() << " " << client.width() << "x" << client.height();
        const QMargins room = frameRoom(w.get());
        EXPECT_GE(room.top(), frame.top());
        EXPECT_GE(room.left(), frame.left());
    }
}

// A dialog placed by the shared placement opens centred on its owner, as a
// dialog does by itself, and a window moved before its first show stays
// there.
TEST(ToolWindow, DialogsOpenCentredOnTheirOwner) {
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    QMainWindow owner;
    owner.resize(600, 400);
    // Centres the owner, then shifts it by 40,30. A dialog centred on the screen instead would be
    // about 70 off in the check below, far beyond its tolerance of 4.
    owner.move(area.center() - QPoint(300, 200) + QPoint(40, 30));
    owner.show();
    QDialog d(&owner);
    d.resize(300, 200);
    placeWhenShown(&d, Placement::centreOnOwner);
    d.show();
    QApplication::processEvents();
    const QPoint off = d.frameGeometry().center() - owner.frameGeometry().center();
    EXPECT_LE(off.manhattanLength(), 4) << off.x() << "," << off.y();

    QDialog moved(&owner);
    moved.resize(300, 200);
    // The position is set before placeWhenShown is called, and it must win over centreOnOwner.
    moved.move(area.topLeft() + QPoint(50, 60));
    placeWhenShown(&moved, Placement::centreOnOwner);
    moved.show();
    EXPECT_EQ(moved.pos(), area.topLeft() + QPoint(50, 60));
}

// A window whose layout needs more than the screen scrolls its content below
// its menu bar, also when the content grows after the window is shown; a
// window that fits keeps its layout.
TEST(ToolWindow, ContentTallerThanTheScreenScrollsBelowTheMenuBar) {
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    struct Case {
        int height;      // of the content's one tall control
        bool growLater;  // set after the window is shown
        bool scrolls;
    };
    for (const Case& c : {Case{area.height() / 2, false, false}, Case{area.height() + 200, false, true},
                          Case{area.height() + 200, true, true}}) {
        SCOPED_TRACE(c.height);
        CountingWindow w(nullptr);
        auto* lay = new QVBoxLayout(&w);
        auto* bar = new QMenuBar(&w);
        bar->addMenu("File");
        lay->setMenuBar(bar);
        auto* tall = new QLabel("tall");
        // In the growing case the window first opens with a content that fits, so scrolling has to
        // be added to a window already on the screen.
        tall->setMinimumHeight(c.growLater ? 100 : c.height);
        auto* last = new QPushButton("last");
        lay->addWidget(tall);
        lay->addWidget(last);
        // Belongs to no layout, so it must be carried into the scrolled content separately and
        // keep its position.
        auto* loose = new QLabel("placed by hand", &w);
        loose->move(5, 7);
        w.show();
        if (c.growLater) tall->setMinimumHeight(c.height);
        // The new minimum height reaches the window through posted layout events, which may post
        // further ones; several passes let it settle.
        for (int k = 0; k < 3; ++k) QApplication::processEvents();

        EXPECT_EQ(w.contentScrollArea() != nullptr, c.scrolls);
        EXPECT_TRUE(area.contains(w.geometry().marginsAdded(frameRoom(&w))));
        EXPECT_EQ(bar->parentWidget(), &w);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_TRUE(last->isVisible());
        EXPECT_TRUE(loose->isVisible());
        // The scroll area is null for a window that fits, so the checks below apply to scrolling
        // windows alone.
        if (!c.scrolls) continue;
        QScrollArea* scroll = w.contentScrollArea();
        EXPECT_TRUE(scroll->widget()->isAncestorOf(last));
        EXPECT_EQ(loose->parentWidget(), scroll->widget());
        EXPECT_EQ(loose->pos(), QPoint(5, 7));
        EXPECT_GE(bar->geometry().bottom(), 0);
        // The bar ends no lower than where the scroll area starts, so the content does not slide
        // under it.
        EXPECT_LE(bar->geometry().bottom(), scroll->geometry().top());
        scroll->ensureWidgetVisible(last);
        // Maps the button into viewport coordinates: its whole rectangle must be reachable by
        // scrolling, not just an edge.
        EXPECT_TRUE(scroll->viewport()->rect().contains(
            QRect(last->mapTo(scroll->viewport(), QPoint(0, 0)), last->size())));
    }
}

TEST(ProgramVersion, FormatsMajorMinorReleaseOrNA) {
    // Three numeric parts are enough and a fourth is dropped. Two digits are a minimum width, so 3
    // becomes 03 while 104 stays; surrounding blanks are ignored, and a missing, non-numeric or
    // too large part gives NA.
    const std::pair<const char*, const char*> cases[] = {
        {"1.0.0.0", "01.00.00"}, {"1.0.0", "01.00.00"},   {"12.3.104.7", "12.03.104"},
        {"", "NA"},              {"1.0", "NA"},           {"1.x.0.0", "NA"},
        {"70000.0.0.0", "NA"},   {" 2.5.1.9 ", "02.05.01"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(formatProgramVersion(in), out) << in;

    // The version belongs to the whole process, so it is put back at the end for the tests that
    // follow; the EXPECT checks do not return early and skip that.
    const QString saved = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion("1.0.0.0");
    EXPECT_EQ(Form1_Version(), "Vornique WP 3.5 Kornelvane v01.00.00");
    EXPECT_EQ(Form1_Version_ver(), "01.00.00");
    QCoreApplication::setApplicationVersion("");
    EXPECT_EQ(Form1_Version(), "NA");  // the whole title, prefix included
    QCoreApplication::setApplicationVersion(saved);
}
