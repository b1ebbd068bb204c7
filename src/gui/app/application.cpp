/*
 * Routes Qt's normal delivery of each event through deliverGuarded().
 */
#include "app/application.h"

namespace kv::gui {

bool KvApplication::notify(QObject* receiver, QEvent* event) {
    return deliverGuarded([&] { return QApplication::notify(receiver, event); });
}

}  // namespace kv::gui
