#include "ui/tool_window.h"

#include "ui/held_input.h"
#include "ui/message_dlg.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace kv::gui {

QString formatProgramVersion(const QString& version) {
    static const QRegularExpression re(QStringLiteral("^(\\d{1,5})\\.(\\d{1,5})\\.(\\d{1,5})(\\.\\d{1,5})?$"));
    const auto m = re.match(version.trimmed());
    if (!m.hasMatch()) return QStringLiteral("NA");
    QStringList parts;
    for (int i = 1; i <= 3; ++i) {
        const int v = m.captured(i).toInt();
        if (v > 65535) return QStringLiteral("NA");  // each part is a 16-bit field
        parts << QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
    }
    return parts.join(QLatin1Char('.'));
}

QString Form1_Version_ver() { return formatProgramVersion(QCoreApplication::applicationVersion()); }

QString Form1_Version() {
    const QString v = Form1_Version_ver();
    if (v == QLatin1String("NA")) return v;
    return QStringLiteral("Vornique WP 3.5 Kornelvane v") + v;
}

ToolWindow::ToolWindow(QWidget* owner, OpenerSet openers) : QWidget(owner, Qt::Window), openers_(std::move(openers)) {
    setAttribute(Qt::WA_DeleteOnClose);
    openers_.setEnabled(false);
    // A click that leaves a control refusing what it holds brings a box
    // before the control clicked gets the click: the watch sees it coming.
    ui::watchHeldInput();
}

ToolWindow::~ToolWindow() { openers_.setEnabled(true); }

void ToolWindow::addOpener(QAction* a) {
    if (!a) return;
    openers_.add(a);
    a->setEnabled(false);
}

void ToolWindow::addOpener(QAbstractButton* b) {
    if (!b) return;
    openers_.add(b);
    b->setEnabled(false);
}

void ToolWindow::centreOnOwner() { centreOnOwner_ = true; }

namespace {

// A title bar of about 32 pixels and borders of 8 pixels on the other sides:
// the frame a desktop draws around a window. Window systems report the frame
// only once they have framed the window, some never (the offscreen platform
// reports 2 pixels), so a window is given at least this much room for it.
constexpr QMargins typical_frame(8, 32, 8, 8);

// The frame around the client area as the window system reports it now:
// none, or a stand-in, until the window has been framed.
QMargins knownFrame(const QWidget* w) {
    const QRect frame = w->frameGeometry();
    const QRect client = w->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

// The rectangle r moved into area as far as it fits (its top left corner
// first: the title bar stays reachable).
QRect keptInside(QRect r, const QRect& area) {
    r.moveRight(std::min(r.right(), area.right()));
    r.moveBottom(std::min(r.bottom(), area.bottom()));
    r.moveLeft(std::max(r.left(), area.left()));
    r.moveTop(std::max(r.top(), area.top()));
    return r;
}

QRect freeArea(const QWidget* w) {
    const QScreen* scr = w->screen();
    return scr ? scr->availableGeometry() : QRect();
}

// A window that the program moved before showing it keeps that place.
Placement firstPlacement(const QWidget* w, Placement how) {
    return w->testAttribute(Qt::WA_Moved) ? Placement::keep : how;
}

// Places a window as asked when it is first shown, and keeps it on the
// screen at every later show.
class ShowPlacement : public QObject {
public:
    ShowPlacement(QWidget* w, Placement how) : QObject(w), how_(how) { w->installEventFilter(this); }

    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o == parent()) {
            auto* w = static_cast<QWidget*>(o);
            placeOnScreen(w, shown_ ? Placement::keep : firstPlacement(w, how_));
            shown_ = true;
        }
        return false;
    }

private:
    Placement how_;
    bool shown_ = false;
};

}  // namespace

QMargins frameRoom(const QWidget* w) {
    const QMargins known = knownFrame(w);
    return QMargins(std::max(known.left(), typical_frame.left()), std::max(known.top(), typical_frame.top()),
                    std::max(known.right(), typical_frame.right()),
                    std::max(known.bottom(), typical_frame.bottom()));
}

void placeOnScreen(QWidget* w, Placement how) {
    if (!w || !w->isWindow()) return;
    const QRect area = freeArea(w);
    if (!area.isValid()) return;
    // The layout may still grow the window to its minimum size: settle it
    // first, so the window is placed at the size it is shown with.
    if (w->layout()) w->layout()->activate();
    const QMargins room = frameRoom(w);
    const QSize size =
        w->size().boundedTo(area.marginsRemoved(room).size()).expandedTo(w->minimumSize()).expandedTo(QSize(1, 1));

    // Centred with the frame as far as it is known (exact once the window is
    // framed), then kept on the screen with room for a whole frame.
    QRect client(w->geometry().topLeft(), size);
    if (how != Placement::keep) {
        const QWidget* owner = w->parentWidget() ? w->parentWidget()->window() : nullptr;
        const QPoint centre = how == Placement::centreOnOwner && owner && owner->isVisible()
                                  ? owner->frameGeometry().center()
                                  : area.center();
        const QMargins known = knownFrame(w);
        QRect framed = client.marginsAdded(known);
        framed.moveCenter(centre);
        client = framed.marginsRemoved(known);
    }
    client = keptInside(client.marginsAdded(room), area).marginsRemoved(room);
    if (client != w->geometry()) w->setGeometry(client);
}

void resizeInPlace(QWidget* w, const QSize& size) {
    if (w) w->setGeometry(QRect(w->geometry().topLeft(), size));
}

void placeWhenShown(QWidget* w, Placement how) {
    if (w) new ShowPlacement(w, how);
}

QSize ToolWindow::frameExtent() const {
    const QMargins m = frameRoom(this);
    return QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize ToolWindow::availableClientSize() const {
    const QRect area = freeArea(this);
    if (!area.isValid()) return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return area.marginsRemoved(frameRoom(this)).size().expandedTo(QSize(1, 1));
}

void ToolWindow::fitIntoScreen() { placeOnScreen(this, Placement::keep); }

void ToolWindow::scrollContentWhenTooLarge() {
    QLayout* lay = layout();
    if (scroll_ || !lay) return;
    lay->activate();
    const QSize need = minimumSizeHint().expandedTo(minimumSize());
    const QSize room = availableClientSize();
    if (need.width() <= room.width() && need.height() <= room.height()) return;

    // The menu bar stays at the top of the window; the rest scrolls.
    QWidget* bar = lay->menuBar();
    if (bar) lay->setMenuBar(nullptr);
    auto* content = new QWidget;
    content->setObjectName("ScrolledContent");
    const QList<QWidget*> loose = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    content->setLayout(lay);  // takes the layout from this window, with the widgets it manages
    // Widgets placed by hand (not in the layout) go along, where they were.
    for (QWidget* c : loose)
        if (c != bar && !c->isWindow() && c->parentWidget() == this) {
            const QPoint at = c->pos();
            c->setParent(content);
            c->move(at);
        }
    setMinimumSize(0, 0);

    scroll_ = new QScrollArea;
    scroll_->setObjectName("ContentScrollArea");
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setWidget(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    if (bar) outer->setMenuBar(bar);
    outer->addWidget(scroll_);
    if (isVisible()) scroll_->show();
}

void ToolWindow::setVisible(bool visible) {
    // Before the first show, while the widgets are not shown yet: the
    // content moved into a scroll area then appears with the window.
    if (visible && !shownOnce_) scrollContentWhenTooLarge();
    QWidget::setVisible(visible);
}

void ToolWindow::activateOnce() {
    if (activated_) return;
    activated_ = true;
    FormActivate();
}

bool ToolWindow::askToClose() {
    // The close event alone, without the closing that follows an accepted
    // one: the window's closeEvent() asks and answers.
    QCloseEvent e;
    QCoreApplication::sendEvent(this, &e);
    return e.isAccepted();
}

void ToolWindow::closeAsked() {
    closeAsked_ = true;
    if (!close()) closeAsked_ = false;
}

bool ToolWindow::event(QEvent* e) {
    if (e->type() == QEvent::Close && closeAsked_) {
        e->accept();  // already answered in askToClose()
        return true;
    }
    switch (e->type()) {
        case QEvent::WindowActivate:
            if (!activated_) guarded([this] { activateOnce(); })();
            break;
        case QEvent::Show:
            if (!shownOnce_) {
                shownOnce_ = true;
                placeOnScreen(this,
                              firstPlacement(this, centreOnOwner_ ? Placement::centreOnOwner : Placement::centreOnScreen));
                fittedSize_ = size();
            }
            // Not every window system activates a new window (offscreen
            // never does): run the first activation once the show is done.
            if (!activated_) {
                QPointer<ToolWindow> self(this);
                QTimer::singleShot(0, this, guarded([self] {
                                       if (self) self->activateOnce();
                                   }));
            }
            break;
        case QEvent::LayoutRequest:
            // The layout has just been redone (the window's own layout acts
            // on the event first): content that grew after the window was
            // shown (the first activation fills tables, a panel opens) may
            // no longer fit the screen.
            if (shownOnce_) {
                scrollContentWhenTooLarge();
                if (size() != fittedSize_) {
                    fitIntoScreen();
                    fittedSize_ = size();
                }
            }
            break;
        default: break;
    }
    return QWidget::event(e);
}

}  // namespace kv::gui
