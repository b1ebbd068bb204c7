#pragma once
#include <QMainWindow>

#include "app/store.h"

namespace kv::gui {

// The main window: owns the shared store for the whole run.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    Store& store() { return store_; }

private:
    Store store_;
};

}  // namespace kv::gui
