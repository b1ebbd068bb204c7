#pragma once
// The project description dialog (TDigDescrF): a memo with the current
// description; on OK, Udescription() holds its text (lines separated by
// CRLF, every character as typed or as the description held it:
// description_from_memo) and nLines() its line count.
#include <QDialog>
#include <QString>

class QPlainTextEdit;

namespace kv::gui {

class TDigDescrF : public QDialog {
    Q_OBJECT
public:
    TDigDescrF(QWidget* parent, const QString& pDescr);

    const QString& Udescription() const { return Udescription_; }
    int nLines() const { return nLines_; }
    QPlainTextEdit* memo() const { return MemoDescription; }

    void Action1Execute();

private:
    QPlainTextEdit* MemoDescription = nullptr;
    QString before_;  // the description the memo was filled with
    QString Udescription_;
    int nLines_ = 0;
};

}  // namespace kv::gui
