#include "ui/tool_window.h"

#include "ui/message_dlg.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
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

void ToolWindow::placeAtCentre() {
    // The layout may still grow the window to its minimum size: settle it
    // first, so the window is centred at the size it is shown with.
    if (layout()) layout()->activate();
    const QScreen* scr = screen();
    const QRect area = scr ? scr->availableGeometry() : QRect();
    const QWidget* owner = parentWidget();
    QRect r(QPoint(0, 0), size());
    r.moveCenter(owner && owner->isVisible() ? owner->frameGeometry().center() : area.center());
    if (area.isValid()) {
        r.moveRight(std::min(r.right(), area.right()));
        r.moveBottom(std::min(r.bottom(), area.bottom()));
        r.moveLeft(std::max(r.left(), area.left()));
        r.moveTop(std::max(r.top(), area.top()));
    }
    move(r.topLeft());
}

void ToolWindow::fitIntoScreen() {
    const QScreen* scr = screen();
    if (!scr) return;
    const QRect area = scr->availableGeometry();
    if (!area.isValid()) return;
    if (layout()) layout()->activate();
    // The window frame (title bar, borders) is known only once the window
    // system has framed the window; until then it counts as nothing.
    const QRect frame = frameGeometry();
    const int frameW = frame.width() - width();
    const int frameH = frame.height() - height();
    const int maxW = std::max(area.width() - frameW, 1);
    const int maxH = std::max(area.height() - frameH, 1);
    if (width() > maxW || height() > maxH) resize(std::min(width(), maxW), std::min(height(), maxH));
    QRect r = frameGeometry();
    r.moveRight(std::min(r.right(), area.right()));
    r.moveBottom(std::min(r.bottom(), area.bottom()));
    r.moveLeft(std::max(r.left(), area.left()));
    r.moveTop(std::max(r.top(), area.top()));
    if (r.topLeft() != frameGeometry().topLeft()) move(r.topLeft());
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
        default: break;
    }
    return QWidget::event(e);
}

}  // namespace kv::gui
