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

class QWidget;

namespace kv::gui::ui {

enum class UnsavedAnswer { save, discard, cancel };

// `what` names the unsaved work, as the start of a sentence.
UnsavedAnswer askBeforeClosingUnsaved(QWidget* parent, const QString& what, const QString& whyNoSave,
                                      const QString& title);

}  // namespace kv::gui::ui
