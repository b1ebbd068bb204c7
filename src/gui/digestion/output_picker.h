#pragma once
// The output-variable picker (TDigOutputVarF): a modal dialog that shows a
// chart's current variable and offers all 268 in a tree grouped by
// compartment. After OK, outVar() is the chosen number (0 when a group node
// or nothing was selected) and ChartTitleCaption() its caption.
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace kv::gui {

class TDigOutputVarF : public QDialog {
    Q_OBJECT
public:
    // panel: 1 top left, 2 top right, 3 bottom left, 4 bottom right;
    // inOutVar: the chart's variable (1..268; RangeError otherwise, before
    // anything is shown).
    TDigOutputVarF(QWidget* parent, int panel, int inOutVar);

    int outVar() const { return outVar_; }
    const QString& ChartTitleCaption() const { return ChartTitleCaption_; }
    QTreeWidget* tree() const { return TreeView1; }
    QLabel* currentVariable() const { return PanelCurrentVariable; }
    QPushButton* okButton() const { return OKBtn; }
    QPushButton* cancelButton() const { return Button2; }
    // Selects the node of variable k (1..268), or the group node `group`
    // (0..6) when k is 0; for tests and keyboard-free use.
    void select(int k, int group = 0);

    void Action1Execute();

private:
    int panel_;
    int outVar_ = 0;
    int inOutVar_;
    QString ChartTitleCaption_;
    QLabel* PanelCurrentVariable = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* Button2 = nullptr;
};

}  // namespace kv::gui
