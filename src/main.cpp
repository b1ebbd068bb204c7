#include <QApplication>

#include "app/main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kv::gui::TForm1 form;
    form.show();
    return app.exec();
}
