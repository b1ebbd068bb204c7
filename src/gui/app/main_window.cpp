#include "app/main_window.h"

namespace kv::gui {

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle("Kornelvane");
    resize(900, 600);
}

}  // namespace kv::gui
