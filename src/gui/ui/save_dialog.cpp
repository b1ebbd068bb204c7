#include "ui/save_dialog.h"

#include <QFileDialog>

namespace kv::gui::ui {

namespace {
SaveFileChooser& chooser() {
    static SaveFileChooser c;
    return c;
}
}  // namespace

SaveFileChooser setSaveFileChooser(SaveFileChooser c) {
    SaveFileChooser previous = std::move(chooser());
    chooser() = std::move(c);
    return previous;
}

QString chooseSaveFile(QWidget* parent, const QString& title, const QString& filter, bool confirmOverwrite) {
    if (chooser()) return chooser()(title, filter, confirmOverwrite);
    // A bare pattern gets a description, as the dialog lists it.
    const QString shown = filter.contains('(') ? filter : filter + " (" + filter + ")";
    QFileDialog dlg(parent, title, QString(), shown);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix("csv");
    if (!confirmOverwrite) dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
    return dlg.selectedFiles().first();
}

}  // namespace kv::gui::ui
