/*
 * Shows a project description for editing and hands back the edited text with its line count. The
 * constructor fills the memo and keeps the text it was given; OK runs Action1Execute, which
 * converts the memo's text and stores both results before closing. Cancel stores nothing, so the
 * results stay empty and zero and mean something only after an accepted close.
 */
#include "digestion/description_dialog.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>

#include "digestion/project_file.h"
#include "ui/text_box.h"
#include "ui/tool_window.h"

namespace kv::gui {

TDigDescrF::TDigDescrF(QWidget* parent, const QString& pDescr) : QDialog(parent) {
    setObjectName("DigDescrF");
    setWindowTitle("Digestibility project description");
    setFixedSize(675, 353);
    placeWhenShown(this, Placement::centreOnOwner);
    auto* label = new QLabel("Short description of the Kornelvane Digestibility project", this);
    label->move(27, 12);
    MemoDescription = new ui::TextBox(this);
    MemoDescription->setObjectName("MemoDescription");
    MemoDescription->setGeometry(27, 34, 621, 233);
    MemoDescription->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoDescription->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Kept before the line ends are changed, since Action1Execute passes it to
    // description_from_memo beside the edited text.
    before_ = pDescr;
    QString text = pDescr;
    text.replace("\r\n", "\n");
    MemoDescription->setPlainText(text);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("OKBtn");
    ok->setGeometry(174, 300, 75, 25);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("CancelBtn");
    cancel->setGeometry(442, 300, 75, 25);
    connect(ok, &QPushButton::clicked, this, [this] { Action1Execute(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
}

void TDigDescrF::Action1Execute() {
    // The raw text: the plain-text view would turn every no-break space
    // into a blank.
    const std::string text = kv::digestion::description_from_memo(MemoDescription->document()->toRawText().toStdString(),
                                                                   before_.toStdString());
    Udescription_ = QString::fromStdString(text);
    // Counted on the converted text, not on the memo, so nLines() agrees with Udescription().
    nLines_ = kv::digestion::description_line_count(text);
    accept();
}

}  // namespace kv::gui
