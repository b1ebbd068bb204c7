/*
 * Draws a fixed picture of the digestion model into a pixmap and shows it in a dialog of matching
 * size. Small helpers paint arrows, boxes and captions; diagramPicture places the boxes first and
 * then derives the arrow ends and most captions from their edges and centres, so moving a box
 * takes its arrows along. The painter is shared, and each helper leaves its own pen or font
 * behind. All wording is literal text: nothing is read from the model, so a change there has to be
 * carried over by hand.
 */
#include "digestion/diagram_window.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "ui/tool_window.h"

namespace kv::gui {

namespace {

constexpr int picture_width = 781;
constexpr int picture_height = 648;

const QColor ink(40, 40, 40);
const QColor passage(30, 90, 160);
const QColor absorbed(200, 80, 30);
const QColor secreted(60, 130, 60);

// The head is a triangle with its point on `to` and two corners 9 pixels back, turned 0.4 radians
// to either side of the shaft. For an arrow straight down to (380, 116) the angle is pi/2 and the
// corners fall near (376.5, 107.7) and (383.5, 107.7). Equal ends give angle 0, a head pointing
// right.
void arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour, qreal width = 2) {
    p.setPen(QPen(colour, width));
    p.drawLine(from, to);
    const double angle = std::atan2(to.y() - from.y(), to.x() - from.x());
    const double head = 9;
    QPolygonF tip;
    tip << to << to - QPointF(head * std::cos(angle - 0.4), head * std::sin(angle - 0.4))
        << to - QPointF(head * std::cos(angle + 0.4), head * std::sin(angle + 0.4));
    p.setBrush(colour);
    p.drawPolygon(tip);
    // The brush outlives the call, so it is cleared to keep the head's colour from filling a later
    // shape that sets no brush.
    p.setBrush(Qt::NoBrush);
}

// A compartment: a rounded box with a bold name and lines of text.
void compartment(QPainter& p, const QRectF& r, const QString& name, const QStringList& lines, const QColor& fill) {
    p.setPen(QPen(ink, 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(r, 10, 10);
    p.setBrush(Qt::NoBrush);
    QFont f = p.font();
    f.setBold(true);
    f.setPointSizeF(10);
    p.setFont(f);
    p.drawText(QRectF(r.left(), r.top() + 6, r.width(), 20), Qt::AlignHCenter, name);
    f.setBold(false);
    f.setPointSizeF(8);
    p.setFont(f);
    // The first line starts 28 below the top and each takes 15, so n lines need a box at least 28
    // + 15n high. The five lines of the stomach box end at 103 of its 120. Nothing checks this:
    // more lines would run out over the border.
    double y = r.top() + 28;
    for (const QString& l : lines) {
        p.drawText(QRectF(r.left() + 6, y, r.width() - 12, 15), Qt::AlignHCenter, l);
        y += 15;
    }
}

// `at` is the vertical middle of the text and its left end, or its right end with AlignRight. The
// font is set in full, bold included, because the caller may have just drawn a bold heading.
void label(QPainter& p, QPointF at, const QString& text, const QColor& colour, Qt::Alignment align = Qt::AlignLeft) {
    QFont f = p.font();
    f.setBold(false);
    f.setPointSizeF(8);
    p.setFont(f);
    p.setPen(colour);
    // The box is 300 wide on the side the text grows to. Right-aligned at x = 182 it spans -118 to
    // 182, partly off the picture, which is harmless while the text itself is narrower than 182.
    const QRectF box = align & Qt::AlignRight ? QRectF(at.x() - 300, at.y() - 8, 300, 16)
                                              : QRectF(at.x(), at.y() - 8, 300, 16);
    p.drawText(box, static_cast<int>(align | Qt::AlignVCenter), text);
}

}  // namespace

// Needs a running QGuiApplication, as any QPixmap does.
QPixmap diagramPicture() {
    QPixmap pm(picture_width, picture_height);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);

    QFont title = p.font();
    title.setBold(true);
    title.setPointSizeF(12);
    p.setFont(title);
    p.setPen(ink);
    p.drawText(QRectF(0, 8, picture_width, 24), Qt::AlignHCenter,
               "Digestion model: one-minute passage of the feed through the tract");

    // The tract runs down the middle; absorption leaves to the right,
    // secretions enter from the left.
    const double x = 190, w = 380;
    // The boxes share the centre line x = 380 and leave gaps of 26 pixels, 22 before the last, for
    // an arrow and one caption each. The last box is 60 narrower on each side, which keeps it
    // centred under the passage arrows, and it ends at 640 of the picture's 648.
    const QRectF feed(x, 44, w, 46), upper(x, 116, w, 120), si1(x, 262, w, 82), si2(x, 370, w, 92),
        lic(x, 488, w, 96), faeces(x + 60, 606, w - 120, 34);
    const QColor boxFill(235, 242, 250);
    compartment(p, feed, "Feed intake (meals)",
                {"dry matter split into AA, PRO, ST, SS, LIP, fibers, Ca, P and residue"},
                QColor(250, 245, 225));
    compartment(p, upper, "Crop and gizzard (chicken) / Stomach (pig)",
                {"hydrolysis: PRO \u2192 AA, ST \u2192 SS, LIP \u2192 FA",
                 "pH from feed H+ and secretion after meals",
                 "phytate solubility and phytase breakdown:",
                 "phytic P \u2192 non-phytic P, plant Ca released",
                 "minerals: crop \u2192 gizzard at half rate (chicken)"},
                boxFill);
    compartment(p, si1, "Small intestine 1",
                {"hydrolysis: PRO \u2192 AA, ST \u2192 SS, LIP \u2192 FA",
                 "saturable absorption of AA, SS, FA; Ca and P active + passive"},
                boxFill);
    compartment(p, si2, "Small intestine 2",
                {"hydrolysis and absorption as above, plus NPN",
                 "Ca and non-phytic P precipitate (phytate binds Ca)",
                 "outflow delayed by a chain of three pools (DelaySI2LIC)"},
                boxFill);
    compartment(p, lic, "Large intestine",
                {"degradation: PRO \u2192 AA, AA \u2192 NPN + sugars, ST, DF \u2192 SS",
                 "microbes take up SS, AA, NPN, FA: growth and VFA",
                 "absorption of NPN and VFA; excretion rises with fill"},
                QColor(240, 235, 245));
    compartment(p, faeces, "Feces", {}, QColor(245, 240, 230));

    // Passage down the tract.
    const double cx = x + w / 2;
    // Each passage arrow runs from one box's bottom edge to the next one's top, with its caption
    // at half height, 8 pixels right of the shaft.
    arrow(p, {cx, feed.bottom()}, {cx, upper.top()}, passage);
    label(p, {cx + 8, (feed.bottom() + upper.top()) / 2}, "intake per minute", passage);
    arrow(p, {cx, upper.bottom()}, {cx, si1.top()}, passage);
    label(p, {cx + 8, (upper.bottom() + si1.top()) / 2}, "RFDMSTOSI1 = 1 / (MRT \u00b7 60 \u00b7 MRTSTO)", passage);
    arrow(p, {cx, si1.bottom()}, {cx, si2.top()}, passage);
    label(p, {cx + 8, (si1.bottom() + si2.top()) / 2}, "RFDMSI1SI2", passage);
    arrow(p, {cx, si2.bottom()}, {cx, lic.top()}, passage);
    label(p, {cx + 8, (si2.bottom() + lic.top()) / 2}, "RFDMSI2LIC (undelayed dry matter)", passage);
    arrow(p, {cx, lic.bottom()}, {cx, faeces.top()}, passage);
    label(p, {cx + 8, (lic.bottom() + faeces.top()) / 2}, "RFDMLICFEC \u00b7 PONDE", passage);

    // Absorption to the right.
    const double ax = x + w;
    // Tall enough (250 to 590) to take the level arrows from the three intestine boxes, whose
    // centres lie at 303, 416 and 536. The arrows cross the 110 pixels from x = 570 to 680.
    const QRectF blood(680, 250, 92, 340);
    p.setPen(QPen(absorbed, 1.5));
    p.setBrush(QColor(252, 238, 230));
    p.drawRoundedRect(blood, 10, 10);
    p.setBrush(Qt::NoBrush);
    QFont bf = p.font();
    bf.setBold(true);
    bf.setPointSizeF(9);
    p.setFont(bf);
    p.drawText(blood.adjusted(0, 8, 0, 0), Qt::AlignHCenter | Qt::AlignTop, "Absorbed");
    arrow(p, {ax, si1.center().y()}, {blood.left(), si1.center().y()}, absorbed);
    label(p, {ax + 6, si1.center().y() - 10}, "AA, SS, FA, Ca, P", absorbed);
    arrow(p, {ax, si2.center().y()}, {blood.left(), si2.center().y()}, absorbed);
    // Split into two rows 12 pixels apart, both above the shaft, to stay within the gap between
    // the boxes.
    label(p, {ax + 6, si2.center().y() - 22}, "AA, NPN, SS,", absorbed);
    label(p, {ax + 6, si2.center().y() - 10}, "FA, Ca, P", absorbed);
    arrow(p, {ax, lic.center().y()}, {blood.left(), lic.center().y()}, absorbed);
    label(p, {ax + 6, lic.center().y() - 10}, "NPN, VFA", absorbed);

    // Endogenous secretions from the left.
    const double sx = 30;
    p.setPen(QPen(secreted, 1.5));
    QFont sf = p.font();
    sf.setBold(true);
    sf.setPointSizeF(9);
    p.setFont(sf);
    p.drawText(QRectF(sx - 20, 96, 200, 20), Qt::AlignLeft, "Endogenous secretions");
    // The tail lies at x = 20 and the head touches the box's left edge; the caption ends 8 pixels
    // short of the box, above the shaft.
    arrow(p, {x - 170, upper.center().y()}, {x, upper.center().y()}, secreted);
    label(p, {x - 8, upper.center().y() - 10}, "PRO, NPN", secreted, Qt::AlignRight);
    arrow(p, {x - 170, si1.center().y()}, {x, si1.center().y()}, secreted);
    label(p, {x - 8, si1.center().y() - 10}, "AA, PRO, NPN, LIP, Ca, P", secreted, Qt::AlignRight);
    arrow(p, {x - 170, si2.center().y()}, {x, si2.center().y()}, secreted);
    label(p, {x - 8, si2.center().y() - 10}, "PRO, NPN, LIP", secreted, Qt::AlignRight);
    arrow(p, {x - 170, lic.center().y()}, {x, lic.center().y()}, secreted);
    label(p, {x - 8, lic.center().y() - 10}, "PRO, NPN", secreted, Qt::AlignRight);

    // Results read at the ends of the tract.
    label(p, {10, 468}, "Ileal digestibility:", ink);
    label(p, {10, 482}, "flow out of small intestine 2", ink);
    label(p, {10, 606}, "Fecal digestibility and", ink);
    label(p, {10, 620}, "transit times: the feces", ink);
    // The return value is formed before `p` is destroyed, so painting is ended first; the pixmap
    // must not be copied or moved with a painter still active on it.
    p.end();
    return pm;
}

TDigDiagF::TDigDiagF(QWidget* parent) : QDialog(parent) {
    setObjectName("DigDiagF");
    setWindowTitle("Diagram of the Digestibility Model");
    setFixedSize(picture_width, picture_height + 1);
    placeWhenShown(this, Placement::centreOnOwner);
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    // Label and pixmap have the same size and scaling is off, so the picture appears pixel for
    // pixel. Changing the two size constants resizes the dialog, label and pixmap together, but
    // not the coordinates used in diagramPicture.
    Image1->setGeometry(0, 0, picture_width, picture_height);
    Image1->setScaledContents(false);
    Image1->setPixmap(diagramPicture());
}

}  // namespace kv::gui
