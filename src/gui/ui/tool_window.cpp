#include "ui/tool_window.h"

#include "ui/message_dlg.h"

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

void ToolWindow::centreOnOwner() {
    centreOnShow_ = true;
    placeAtCentre();
}

namespace {

// A title bar of about 32 pixels and borders of 8 pixels on either side: the
// frame a desktop draws around a window. Window systems report the frame
// only once they have framed the window, some never (the offscreen platform
// reports 2 pixels), so a window is given at least this much room for it.
constexpr QSize typical_frame(16, 40);

// The frame rectangle r moved into area as far as it fits (its top left
// corner first: the title bar stays reachable).
QRect keptInside(QRect r, const QRect& area) {
    r.moveRight(std::min(r.right(), area.right()));
    r.moveBottom(std::min(r.bottom(), area.bottom()));
    r.moveLeft(std::max(r.left(), area.left()));
    r.moveTop(std::max(r.top(), area.top()));
    return r;
}

}  // namespace

QSize ToolWindow::frameExtent() const {
    const QRect frame = frameGeometry();
    const QSize known(frame.width() - width(), frame.height() - height());
    return known.expandedTo(typical_frame);
}

QSize ToolWindow::availableClientSize() const {
    const QScreen* scr = screen();
    const QRect area = scr ? scr->availableGeometry() : QRect();
    if (!area.isValid()) return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return (area.size() - frameExtent()).expandedTo(QSize(1, 1));
}

void ToolWindow::placeAtCentre() {
    // The layout may still grow the window to its minimum size: settle it
    // first, so the window is centred at the size it is shown with.
    if (layout()) layout()->activate();
    const QScreen* scr = screen();
    const QRect area = scr ? scr->availableGeometry() : QRect();
    const QWidget* owner = parentWidget();
    // Centred with the frame the window system reports, kept on the screen
    // with room for a whole frame.
    QRect r(QPoint(0, 0), frameGeometry().size());
    r.moveCenter(owner && owner->isVisible() ? owner->frameGeometry().center() : area.center());
    r.setSize(size() + frameExtent());
    if (area.isValid()) r = keptInside(r, area);
    move(r.topLeft());
}

void ToolWindow::fitIntoScreen() {
    const QScreen* scr = screen();
    if (!scr) return;
    const QRect area = scr->availableGeometry();
    if (!area.isValid()) return;
    if (layout()) layout()->activate();
    const QSize room = availableClientSize();
    if (width() > room.width() || height() > room.height())
        resize(std::min(width(), room.width()), std::min(height(), room.height()));
    const QRect r(frameGeometry().topLeft(), size() + frameExtent());
    const QRect kept = keptInside(r, area);
    if (kept.topLeft() != r.topLeft()) move(kept.topLeft());
}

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

bool ToolWindow::event(QEvent* e) {
    switch (e->type()) {
        case QEvent::WindowActivate:
            if (!activated_) guarded([this] { activateOnce(); })();
            break;
        case QEvent::Show:
            if (!shownOnce_) {
                shownOnce_ = true;
                fitIntoScreen();
                fittedSize_ = size();
            }
            if (centreOnShow_) {
                centreOnShow_ = false;
                placeAtCentre();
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
