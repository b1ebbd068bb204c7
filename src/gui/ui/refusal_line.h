#pragma once
// The line beside a button that says why the button does not work, and the
// red frame around the control that blocks it. A window keeps one per
// button that can be refused:
//
//   auto* why = new ui::RefusalLine(BitBtnSave, panel);   // lay it out beside the button
//   why->refuse("The residue is -269.5: fat, protein, starch and sugars exceed the organic matter.",
//               {EditStarch1});                          // button disabled, line shown, edit framed
//   why->clear();                                        // line and frames gone; the caller
//                                                        // enables the button when it may
//
// The window keeps deciding when the button is enabled (nothing to save is
// not a refusal); the line only speaks while a refusal holds. A line with
// nothing to say (no reason, or one of blanks and line breaks only) stays
// hidden however it is shown, so that no empty line stands beside the button;
// line breaks at either end of a reason are not shown.
#include <QLabel>
#include <QPointer>
#include <QString>
#include <initializer_list>
#include <vector>

class QAbstractButton;

namespace kv::gui::ui {

class RefusalLine : public QLabel {
    Q_OBJECT
public:
    explicit RefusalLine(QAbstractButton* button, QWidget* parent = nullptr);

    // Disables the button, shows the reason and frames each blocking control
    // (the controls of an earlier refusal lose their frame).
    void refuse(const QString& reason, std::initializer_list<QWidget*> blocking = {});
    void refuse(const QString& reason, const std::vector<QWidget*>& blocking);
    // Hides the line and removes the frames; the button is left as it is.
    void clear();

    bool refused() const { return !reason_.isEmpty(); }
    const QString& reason() const { return reason_; }
    QAbstractButton* button() const { return button_; }

    // Shown only while the line has something to say.
    void setVisible(bool visible) override;
    // The text shown, trimmed; a blank text hides the line.
    void setText(const QString& text);

private:
    QPointer<QAbstractButton> button_;
    QString reason_;
    std::vector<QPointer<QWidget>> marked_;
};

// A red frame drawn over a control (any widget), or removed.
void markRefused(QWidget* w, bool on);
bool isMarkedRefused(const QWidget* w);

}  // namespace kv::gui::ui
