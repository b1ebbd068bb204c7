// Start-up: the application object with its last error catcher, then the main
// window, which does its first-run work on its first activation.
#include "app/application.h"
#include "app/main_window.h"

int main(int argc, char** argv) {
    kv::gui::KvApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kornelvane"));
    kv::gui::TForm1 form;  // working folder: the current directory
    form.show();
    return app.exec();
}
