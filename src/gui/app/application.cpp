#include "app/application.h"

#include <cstdio>

#include "ui/message_dlg.h"

namespace kv::gui {

QString unhandledExceptionText(std::exception_ptr e) {
    try {
        if (e) std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return QString::fromUtf8(ex.what());
    } catch (...) {
    }
    return QStringLiteral("An unexpected error occurred.");
}

void reportUnhandledException(std::exception_ptr e) noexcept {
    static bool reporting = false;  // an error inside the report is only logged
    try {
        const QString text = unhandledExceptionText(e);
        std::fprintf(stderr, "Kornelvane: %s\n", text.toLocal8Bit().constData());
        if (reporting) return;
        reporting = true;
        MyMessageDlg(text, mtError, {mbOK}, {QStringLiteral("OK")}, QApplication::applicationName());
        reporting = false;
    } catch (...) {
        reporting = false;
    }
}

bool deliverGuarded(const std::function<bool()>& deliver) noexcept {
    try {
        return deliver();
    } catch (...) {
        reportUnhandledException(std::current_exception());
        return false;
    }
}

bool KvApplication::notify(QObject* receiver, QEvent* event) {
    return deliverGuarded([&] { return QApplication::notify(receiver, event); });
}

}  // namespace kv::gui
