#pragma once
// The diagram of the digestion model (TDigDiagF): a modal window showing the
// compartments of the tract, the passage between them, what each hydrolyses
// or ferments, the endogenous secretions and the absorption flows. The
// picture is drawn by the program itself (diagramPicture()).
#include <QDialog>
#include <QPixmap>

class QLabel;

namespace kv::gui {

class TDigDiagF : public QDialog {
    Q_OBJECT
public:
    explicit TDigDiagF(QWidget* parent);
    QLabel* image() const { return Image1; }

private:
    QLabel* Image1 = nullptr;
};

// The diagram, 781 x 648 pixels.
QPixmap diagramPicture();

}  // namespace kv::gui
