#include "ui/tool_window.h"

#include "ui/message_dlg.h"

#include <QCoreApplication>
#include <QEvent>
#include <QRegularExpression>
#include <QTimer>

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
