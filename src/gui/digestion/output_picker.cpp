#include "digestion/output_picker.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "digestion/output_variables.h"
#include "ui/tool_window.h"

namespace kv::gui {

namespace dg = kv::digestion;

TDigOutputVarF::TDigOutputVarF(QWidget* parent, int panel, int inOutVar)
    : QDialog(parent), panel_(panel), inOutVar_(inOutVar) {
    const auto& current = dg::output_variable(inOutVar);  // a number outside 1..268 opens nothing
    setObjectName("DigOutputVarF");
    setFixedSize(675, 353);
    placeWhenShown(this, Placement::centreOnOwner);
    static const char* places[4] = {"top left", "top right", "bottom left", "bottom right"};
    setWindowTitle(QString("Output variable of the ") + places[(panel_ - 1) & 3] + " plot");

    auto* label1 = new QLabel("Currently selected output variable:", this);
    label1->move(72, 16);
    PanelCurrentVariable = new QLabel(this);
    PanelCurrentVariable->setObjectName("PanelCurrentVariable");
    PanelCurrentVariable->setGeometry(70, 34, 531, 25);
    PanelCurrentVariable->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PanelCurrentVariable->setAutoFillBackground(true);
    PanelCurrentVariable->setBackgroundRole(QPalette::Base);
    PanelCurrentVariable->setAlignment(Qt::AlignCenter);
    PanelCurrentVariable->setText(QString::fromUtf8(current.description.data(), static_cast<int>(current.description.size())));
    auto* label2 = new QLabel("Select another output variable", this);
    label2->move(72, 78);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName("TreeView1");
    TreeView1->setGeometry(70, 97, 531, 217);
    TreeView1->setHeaderHidden(true);
    TreeView1->setIndentation(19);
    for (const auto& g : dg::output_groups) {
        auto* group = new QTreeWidgetItem(TreeView1, QStringList{QString::fromUtf8(g.caption.data(), static_cast<int>(g.caption.size()))});
        group->setData(0, Qt::UserRole, 0);
        for (int k = g.first; k <= g.last; ++k) {
            auto* item = new QTreeWidgetItem(group, QStringList{QString::fromStdString(dg::output_caption(k))});
            item->setData(0, Qt::UserRole, k);
        }
    }
    TreeView1->collapseAll();
    TreeView1->setCurrentItem(nullptr);
    TreeView1->clearSelection();

    OKBtn = new QPushButton("OK", this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setGeometry(174, 320, 75, 25);
    OKBtn->setDefault(true);
    Button2 = new QPushButton("Cancel", this);
    Button2->setObjectName("Button2");
    Button2->setGeometry(442, 320, 75, 25);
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
                TreeView1->setCurrentItem(node->child(i));
                return;
            }
    }
}

void TDigOutputVarF::Action1Execute() {
    outVar_ = 0;
    const auto selected = TreeView1->selectedItems();
    if (!selected.isEmpty()) {
        outVar_ = selected.first()->data(0, Qt::UserRole).toInt();
        ChartTitleCaption_ = selected.first()->text(0);
    }
    accept();
}

}  // namespace kv::gui
