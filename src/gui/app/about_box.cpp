/*
 * Builds the About box once, with an empty version label, and fills that label at each show, so
 * one instance can be opened repeatedly.
 */
#include "app/about_box.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/tool_window.h"

namespace kv::gui {

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(298, 416);
    setModal(true);
    placeWhenShown(this, Placement::centreOnScreen);

    ProductName = new QLabel(QStringLiteral("Kornelvane"), this);
    QFont bold = ProductName->font();
    bold.setBold(true);
    // Scaled from the label's own font, so a 10 point default gives 18.
    bold.setPointSizeF(bold.pointSizeF() * 1.8);
    ProductName->setFont(bold);
    ProductName->setAlignment(Qt::AlignCenter);
    Label1 = new QLabel(QStringLiteral("WP 3.5"), this);
    Label1->setAlignment(Qt::AlignCenter);
    Version = new QLabel(this);
    Version->setAlignment(Qt::AlignCenter);
    auto* about = new QLabel(QStringLiteral("Decision support for research on the nutrition of growing pigs "
                                            "and broiler chickens: growth model fitting, nutrient models "
                                            "and feed tables."),
                             this);
    about->setWordWrap(true);
    about->setAlignment(Qt::AlignCenter);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setDefault(true);
    // accept() hides the box and ends exec() without deleting it, so the next opening reuses it.
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* lay = new QVBoxLayout(this);
    // Spare height is split 1 to 2: with 90 pixels left over, 30 go above the name and 60 above
    // OK.
    lay->addStretch(1);
    lay->addWidget(ProductName);
    lay->addWidget(Label1);
    lay->addSpacing(12);
    lay->addWidget(Version);
    lay->addSpacing(24);
    lay->addWidget(about);
    lay->addStretch(2);
    lay->addWidget(OKButton, 0, Qt::AlignHCenter);
}

void TAboutBox::FormActivate() { Version->setText(QStringLiteral("Version ") + Form1_Version_ver()); }

// The text is set before the base class handles the show; setText replaces it, so repeats do no
// harm.
void TAboutBox::showEvent(QShowEvent* e) {
    FormActivate();
    QDialog::showEvent(e);
}

}  // namespace kv::gui
