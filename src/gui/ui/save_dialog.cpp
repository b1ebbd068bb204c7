#include "ui/save_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QWidget>

#include "app/errors.h"
#include "app/file_as_read.h"
#include "app/text_file.h"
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

namespace {

// The file dialog of every save. Its name line takes a double quote as
// the start of a list of names ("a.csv" "b.csv") and would save the first
// of them, in the folder shown: a name typed with a quote is taken here as
// it stands. A file that is write-protected is refused while the dialog is
// open, so that another name can be chosen.
class SaveFileDialog : public QFileDialog {
public:
    SaveFileDialog(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
        : QFileDialog(parent, title, folder, filter) {
        setAcceptMode(QFileDialog::AcceptSave);
    }

    // The file chosen, once the dialog is accepted.
    QString chosen() const { return chosen_.isEmpty() ? selectedFiles().value(0) : chosen_; }

    void accept() override {
        auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!edit) {  // the desktop's own dialog, which reads the name as typed
            QFileDialog::accept();
            return;
        }
        const bool quoted = edit->text().contains(QLatin1Char('"'));
        const QString path = quoted ? typedPath(edit->text()) : selectedFiles().value(0);
        if (quoted && QFileInfo(path).isDir()) {
            setDirectory(path);
            edit->clear();
            return;
        }
        if (!path.isEmpty() && !QFileInfo(path).isDir()) {
            if (const std::string refused = write_protection_message(path.toStdString()); !refused.empty()) {
                MyMessageDlg(QString::fromStdString(refused) + "\r\n\r\nChoose another name.", mtWarning, {mbOK},
                             {"OK"}, windowTitle(), this);
                return;
            }
        }
        if (!quoted) {
            QFileDialog::accept();  // a folder opens; an existing file asks first
            return;
        }
        if (QFileInfo::exists(path) && !testOption(QFileDialog::DontConfirmOverwrite) &&
            MyMessageDlg(QFileInfo(path).fileName() + " already exists.\nDo you want to replace it?", mtWarning,
                         {mbYes, mbNo}, {"Yes", "No"}, windowTitle(), this) != mrYes)
            return;
        chosen_ = path;
        QDialog::accept();
    }

private:
    // The name typed, quotes and all, as a path: in the folder shown unless
    // it is a full path, with the default extension where it has none.
    QString typedPath(const QString& typed) const {
        QString path = QDir::isAbsolutePath(typed) ? typed : directory().absoluteFilePath(typed);
        const QString name = QFileInfo(path).fileName();
        if (!name.isEmpty() && !name.contains(QLatin1Char('.')) && !defaultSuffix().isEmpty() &&
            !QFileInfo(path).isDir())
            path += QLatin1Char('.') + defaultSuffix();
        return QDir::cleanPath(path);
    }

    QString chosen_;
};

}  // namespace

QString runSaveDialog(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                      const QString& suffix, bool confirmOverwrite) {
    SaveFileDialog dlg(parent, title, folder, filter);
    dlg.setDefaultSuffix(suffix);
    if (!confirmOverwrite) dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (dlg.exec() != QDialog::Accepted) return QString();
    return dlg.chosen();
}

QString chooseSaveFile(QWidget* parent, const QString& title, const QString& filter, bool confirmOverwrite) {
    if (chooser()) return chooser()(title, filter, confirmOverwrite);
    // A bare pattern gets a description, as the dialog lists it.
    const QString shown = filter.contains('(') ? filter : filter + " (" + filter + ")";
    return runSaveDialog(parent, title, QString(), shown, "csv", confirmOverwrite);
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
