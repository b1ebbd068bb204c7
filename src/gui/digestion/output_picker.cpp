/*
 * Builds a fixed-size dialog around a two-level tree of output variables and hands back the one
 * chosen. The constructor does nearly all the work: it looks up the current variable, fills the
 * tree, derives the width from the captions and places the controls at absolute positions. Each
 * node carries a number under Qt::UserRole, the variable's own or 0 for a group, and both select
 * and Action1Execute rely on it. The result is written only when OK runs Action1Execute.
 */
#include "digestion/output_picker.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>

#include "digestion/output_variables.h"
#include "ui/left_button_view.h"
#include "ui/tool_window.h"

namespace kv::gui {

namespace dg = kv::digestion;

TDigOutputVarF::TDigOutputVarF(QWidget* parent, int panel, int inOutVar)
    : QDialog(parent), panel_(panel), inOutVar_(inOutVar) {
    const auto& current = dg::output_variable(inOutVar);  // a number outside 1..268 opens nothing
    setObjectName("DigOutputVarF");
    placeWhenShown(this, Placement::centreOnOwner);
    static const char* places[4] = {"top left", "top right", "bottom left", "bottom right"};
    // The mask keeps the index within the four names: panel 3 gives 2, "bottom left", while panel
    // 5 would wrap to 0, "top left".
    setWindowTitle(QString("Output variable of the ") + places[(panel_ - 1) & 3] + " plot");

    // Only the left button chooses a variable.
    TreeView1 = new ui::LeftButtonView<QTreeWidget>(this);
    TreeView1->setObjectName("TreeView1");
    TreeView1->setHeaderHidden(true);
    TreeView1->setIndentation(19);
    // A caption too wide for the tree loses its middle, never its unit.
    TreeView1->setTextElideMode(Qt::ElideMiddle);
    int widest = 0;
    const QFontMetrics fm(TreeView1->font());
    for (const auto& g : dg::output_groups) {
        auto* group = new QTreeWidgetItem(TreeView1, QStringList{QString::fromUtf8(g.caption.data(), static_cast<int>(g.caption.size()))});
        group->setData(0, Qt::UserRole, 0);
        for (int k = g.first; k <= g.last; ++k) {
            const QString caption = QString::fromStdString(dg::output_caption(k));
            auto* item = new QTreeWidgetItem(group, QStringList{caption});
            item->setData(0, Qt::UserRole, k);
            item->setToolTip(0, caption);
            // Only variable captions are measured, in the tree's own font; group headings do not
            // widen the dialog.
            widest = std::max(widest, fm.horizontalAdvance(caption));
        }
    }
    TreeView1->collapseAll();
    // Nothing starts out selected, so OK without a choice yields 0 rather than the first entry.
    TreeView1->setCurrentItem(nullptr);
    TreeView1->clearSelection();

    // The tree as wide as its widest caption (indented under its group,
    // with the item's margins and a vertical scroll bar), at least the
    // 531 pixels of the layout, and the dialog as wide as the screen allows.
    const int needed = widest + 2 * TreeView1->indentation() + 2 * TreeView1->frameWidth() + 16 +
                       TreeView1->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    // 70 and 74 are the margins left and right of the tree, 40 is spare. A 1920 pixel screen
    // leaves 1736; with no screen known there is no cap.
    const int room = screen ? screen->availableGeometry().width() - 40 - 70 - 74 : needed;
    // std::clamp needs its upper bound no lower than the lower one, hence the inner max: a room of
    // 416 still gives 531.
    const int treeWidth = std::clamp(needed, 531, std::max(531, room));
    const int width = 70 + treeWidth + 74;
    setFixedSize(width, 353);

    auto* label1 = new QLabel("Currently selected output variable:", this);
    label1->move(72, 16);
    PanelCurrentVariable = new QLabel(this);
    PanelCurrentVariable->setObjectName("PanelCurrentVariable");
    PanelCurrentVariable->setGeometry(70, 34, treeWidth, 25);
    PanelCurrentVariable->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PanelCurrentVariable->setAutoFillBackground(true);
    PanelCurrentVariable->setBackgroundRole(QPalette::Base);
    PanelCurrentVariable->setAlignment(Qt::AlignCenter);
    PanelCurrentVariable->setText(QString::fromUtf8(current.description.data(), static_cast<int>(current.description.size())));
    auto* label2 = new QLabel("Select another output variable", this);
    label2->move(72, 78);
    TreeView1->setGeometry(70, 97, treeWidth, 217);

    OKBtn = new QPushButton("OK", this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setGeometry(174, 320, 75, 25);
    OKBtn->setDefault(true);
    Button2 = new QPushButton("Cancel", this);
    Button2->setObjectName("Button2");
    // Measured from the right edge, so Cancel moves with the width: 442 in the narrowest dialog,
    // 675 wide.
    Button2->setGeometry(width - 233, 320, 75, 25);
    connect(OKBtn, &QPushButton::clicked, this, [this] { Action1Execute(); });
    connect(Button2, &QPushButton::clicked, this, [this] { reject(); });
}

void TDigOutputVarF::select(int k, int group) {
    for (int g = 0; g < TreeView1->topLevelItemCount(); ++g) {
        QTreeWidgetItem* node = TreeView1->topLevelItem(g);
        if (k == 0 && g == group) {
            TreeView1->setCurrentItem(node);
            return;
        }
        for (int i = 0; i < node->childCount(); ++i)
            if (node->child(i)->data(0, Qt::UserRole).toInt() == k) {
                // Making the item current also selects it in the tree's default single-selection
                // mode, and the selection is what Action1Execute reads.
                TreeView1->setCurrentItem(node->child(i));
                return;
            }
    }
}

void TDigOutputVarF::Action1Execute() {
    // Cleared first, so an earlier choice cannot survive an OK with nothing selected; the caption
    // is not cleared then.
    outVar_ = 0;
    const auto selected = TreeView1->selectedItems();
    if (!selected.isEmpty()) {
        outVar_ = selected.first()->data(0, Qt::UserRole).toInt();
        ChartTitleCaption_ = selected.first()->text(0);
    }
    accept();
}

}  // namespace kv::gui
