#pragma once
// The program's application object with the last catcher for errors that
// leave an event handler: whatever reaches the event dispatch is shown in an
// error box and the program keeps running (an uncaught exception would end
// it). Handlers connected by the windows are wrapped in guarded() (see
// ui/message_dlg.h), so most errors are caught before they reach Qt.
#include <QApplication>

#include "ui/message_dlg.h"

namespace kv::gui {

class KvApplication : public QApplication {
public:
    KvApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace kv::gui
