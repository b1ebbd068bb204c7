// vdemo.ini holding lines in UTF-8 and in the Windows code page, saved by a
// window that writes it (the plan chosen for a data set, the limits of a
// fit, the plans remembered after a plan was deleted): the save, which
// writes the file in one encoding, says so in the main window's notices.
#include <QComboBox>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/main_window.h"
#include "app/resources.h"
#include "app/text_file.h"
#include "core/app/temp_folder.h"
#include "feeds/feed_sequence.h"
#include "growthfit/fitting_window.h"
#include "ui/message_dlg.h"

namespace kv::gui {
namespace {

// "Müller" in the code page, "Łódź" in UTF-8.
const std::string mixedIni =
    "[InitValues]\r\nAnimalFileM\xFCller=8\r\nAnimalFile\xC5\x81\xC3\xB3" "d\xC5\xBA=9\r\n";
const QString notice = "vdemo.ini held lines in UTF-8 and in the Windows code page (Windows-1252): it is written in ";

int notices(TForm1& form) {
    int n = 0;
    for (const QString& line : form.memoLines()) n += line.startsWith(notice);
    return n;
}

TEST(SettingsNotices, AVdemoIniSavedInOneEncodingNowIsSaidInTheMainWindowsNotices) {
    const struct {
        const char* name;
        std::function<void(TForm1&)> save;
    } saves[] = {
        {"a plan chosen in the estimation window",
         [](TForm1& form) {
             auto* w = qobject_cast<growthfit::TParamEst*>(form.lastToolWindow());
             w->ComboBoxFeedSequence->setCurrentIndex(2);
             w->ComboBoxFeedSequenceClick();
         }},
        {"a fit, which remembers the limits",
         [](TForm1& form) {
             auto* w = qobject_cast<growthfit::TParamEst*>(form.lastToolWindow());
             w->ID_Grid->setRow(1);
             w->ID_GridMouseUp();
             w->ButtonPEstimClick();
         }},
        {"a plan deleted in the plan editor",
         [](TForm1& form) {
             form.Feedsequenceplan1Click();
             auto* e = qobject_cast<TFeedSequence*>(form.lastToolWindow());
             e->activateOnce();
             e->ListViewFSP->topLevelItem(6)->setSelected(true);
             MessageDlgScript yes{mrYes};
             e->BitBtnCancelClick();
         }},
    };
    for (const auto& s : saves) {
        SCOPED_TRACE(s.name);
        kv::test::TempFolder tmp;
        write_file_atomic(tmp.path() / "feedsequenceplans.csv",
                          std::string(resources::get("feedsequenceplans")) +
                              "7;\"Mine\";4;0;0;;;\"Standard grower diet\";;;;;;;0;0\r\n");
        TForm1 form(tmp.path());
        MessageDlgScript boxes;
        form.FormActivate();
        form.BitBtnParamEst->click();
        qobject_cast<ToolWindow*>(form.lastToolWindow())->activateOnce();
        write_file_atomic(tmp.path() / "vdemo.ini", mixedIni);
        const int before = notices(form);
        s.save(form);
        EXPECT_EQ(notices(form), before + 1) << form.memoLines().join("\n").toStdString();
        const DecodedText now = decode_text(read_file(tmp.path() / "vdemo.ini"));
        EXPECT_NE(now.encoding, TextEncoding::mixed);
        EXPECT_NE(now.text.find("AnimalFile\xC5\x81\xC3\xB3" "d\xC5\xBA="), std::string::npos) << now.text;
    }
}

}  // namespace
}  // namespace kv::gui
