/*
 * Asks about unsaved changes in a message box and turns the pressed button into a close decision,
 * running the caller's save function only when the answer is Save.
 */
#include "ui/unsaved_question.h"

#include "ui/message_dlg.h"

namespace kv::gui::ui {

UnsavedAnswer askBeforeClosingUnsaved(QWidget* parent, const QString& what, const QString& whyNoSave,
                                      const QString& title) {
    if (whyNoSave.isEmpty()) {
        const int r = MyMessageDlg(what + " has changes that are not saved.\r\nSave them before closing the window?",
                                   mtConfirmation, {mbYes, mbNo, mbCancel}, {"Save", "Discard", "Cancel"}, title,
                                   parent);
        if (r == mrYes) return UnsavedAnswer::save;
        // A result other than mrYes and mrNo counts as cancel, so the window stays open unless a
        // button says otherwise.
        return r == mrNo ? UnsavedAnswer::discard : UnsavedAnswer::cancel;
    }
    // Discard is mbNo in both boxes, so mrNo maps to the same answer below.
    const int r = MyMessageDlg(what + " has changes that cannot be saved as they stand:\r\n" + whyNoSave +
                                   "\r\nDiscard them and close the window?",
                               mtConfirmation, {mbNo, mbCancel}, {"Discard", "Cancel"}, title, parent);
    return r == mrNo ? UnsavedAnswer::discard : UnsavedAnswer::cancel;
}

bool mayCloseOverUnsaved(QWidget* parent, const QString& work, const QString& name, const QString& whyNoSave,
                         const QString& title, const std::function<bool()>& save) {
    // Work The plan with the name Mine gives: The plan "Mine".
    const QString what = name.isEmpty() ? work : work + " \"" + name + "\"";
    switch (askBeforeClosingUnsaved(parent, what, whyNoSave, title)) {
        case UnsavedAnswer::save: return save();
        case UnsavedAnswer::discard: return true;
        case UnsavedAnswer::cancel: break;
    }
    return false;
}

}  // namespace kv::gui::ui
