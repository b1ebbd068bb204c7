#pragma once
// The question a window asks before it is closed over changes that are not
// saved:
//
//   switch (ui::askBeforeClosingUnsaved(this, "The new feed sequence plan \"Mine\"", whyNoSave,
//                                       "Unsaved feed sequence plan")) {
//       case ui::UnsavedAnswer::save: ... save; close only when that worked ...
//       case ui::UnsavedAnswer::discard: ... close ...
//       case ui::UnsavedAnswer::cancel: ... stay ...
//   }
//
// With an empty whyNoSave the box offers Save, Discard and Cancel; otherwise
// the changes cannot be saved as they stand, the box says why and offers
// Discard and Cancel only. Escape and the box's close button answer Cancel.
#include <QString>
#include <functional>

class QWidget;

namespace kv::gui::ui {

enum class UnsavedAnswer { save, discard, cancel };

// `what` names the unsaved work, as the start of a sentence.
UnsavedAnswer askBeforeClosingUnsaved(QWidget* parent, const QString& what, const QString& whyNoSave,
                                      const QString& title);

// The whole close decision of an editor: asks as above about `work` (with
// its typed name, when there is one, in quotes after it) and answers whether
// the window may close: after Save only when `save` succeeded, after Discard
// always, after Cancel never.
bool mayCloseOverUnsaved(QWidget* parent, const QString& work, const QString& name, const QString& whyNoSave,
                         const QString& title, const std::function<bool()>& save);

}  // namespace kv::gui::ui
