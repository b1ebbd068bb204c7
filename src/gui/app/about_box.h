#pragma once
// The About box: program name, "WP 3.5" and the version, shown modally.
#include <QDialog>

class QLabel;
class QPushButton;

namespace kv::gui {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    QLabel* ProductName = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Version = nullptr;
    QPushButton* OKButton = nullptr;

    // Sets the Version label; runs on every activation of the box.
    void FormActivate();

protected:
    void showEvent(QShowEvent* e) override;
};

}  // namespace kv::gui
