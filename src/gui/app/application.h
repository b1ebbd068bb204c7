#pragma once
// The last catcher for errors that leave an event handler. An exception that
// escapes a Qt slot or event handler would end the program; instead it is
// shown in a message box and the program keeps running.
//
// Connections made by the windows wrap their handlers in guarded(), so the
// exception never unwinds through Qt's own code:
//
//   connect(action, &QAction::triggered, this, guarded([this] { Help2Click(); }));
//
// and the program's application object catches whatever still reaches the
// event dispatch (KvApplication::notify).
#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

namespace kv::gui {

// The text shown for an error: its message, or a generic text for an
// exception that is not a std::exception.
QString unhandledExceptionText(std::exception_ptr e);

// Shows the error (an error box with one "OK" button, titled with the
// program name) and writes it to stderr. Never throws.
void reportUnhandledException(std::exception_ptr e) noexcept;

// Runs deliver(); an exception is reported and false returned.
bool deliverGuarded(const std::function<bool()>& deliver) noexcept;

// A handler that reports instead of throwing.
template <class F>
auto guarded(F f) {
    return [f = std::move(f)]() mutable {
        try {
            f();
        } catch (...) {
            reportUnhandledException(std::current_exception());
        }
    };
}

class KvApplication : public QApplication {
public:
    KvApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace kv::gui
