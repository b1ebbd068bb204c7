#include "ui/save_dialog.h"

#include <QFileDialog>
#include <QWidget>

#include "app/errors.h"
#include "app/file_as_read.h"
#include "growthfit/engine/fit_engine.h"
#include "ui/message_dlg.h"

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

QString saveFailureText(const std::exception& e) {
    QString text = QString::fromUtf8(e.what());
    // A file that changed on disk says itself that it is left as it is.
    if (dynamic_cast<const FileError*>(&e) && !dynamic_cast<const FileChangedOnDisk*>(&e))
        text += "\r\n\r\nAn earlier file of that name, if there is one, is unchanged.";
    return text;
}

void reportSaveFailure(QWidget* parent, const std::exception& e) {
    MyMessageDlg(saveFailureText(e), mtWarning, {mbOK}, {"OK"}, fitting::save_error_title, parent);
}

void reportChangedOnDisk(QWidget* parent, const std::exception& e, const QString& whatToDo, const QString& title) {
    MyMessageDlg(QString::fromUtf8(e.what()) + "\r\n\r\n" + whatToDo, mtWarning, {mbOK}, {"OK"}, title, parent);
}

void guardedSave(QWidget* parent, bool anythingToSave, const std::function<void(const std::filesystem::path&)>& write,
                 const QString& title) {
    if (!anythingToSave) {
        MyMessageDlg(fitting::nothing_to_save_message, mtWarning, {mbOK}, {"OK"}, fitting::nothing_to_save_title,
                     parent);
        return;
    }
    const QString path = chooseSaveFile(parent, title, "*.csv", true);
    if (path.isEmpty()) return;
    if (parent) {
        parent->raise();
        parent->activateWindow();
    }
    try {
        write(std::filesystem::path(path.toStdString()));
    } catch (const std::exception& e) {
        reportSaveFailure(parent, e);
    }
}

}  // namespace kv::gui::ui
