// Every output save writes the file the user named, as it was: through a
// link into the file it points to, keeping the file's permission bits, at a
// name with a double quote or a semicolon; a write-protected file is left as
// it is and the save says so.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app_session.h"
#include "app/main_window.h"
#include "app/resources.h"
#include "app/text_file.h"
#include "broilermodel/chick_window.h"
#include "digestion/digestion_window.h"
#include "fattyacid/model_play.h"
#include "growthfit/fitting_window.h"
#include "pigmodel/temp_pig.h"
#include "ui/message_dlg.h"
#include "ui/save_dialog.h"

namespace kv::gui {
namespace {

namespace fs = std::filesystem;

// The permission bits of a file (not of a link: of what it leads to).
unsigned mode(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// One output save: `save` saves the window's file under the name given, as
// a user who types it into the save dialog.
struct OutputSave {
    const char* what;
    const char* name;  // the file name; the guide's is fixed
    std::function<void(const fs::path&)> save;
};

// How the file stands before the save.
enum class Before { none, file, link };

struct Case {
    const char* what;
    const char* folder;  // under the test's folder; the guide is saved there too
    const char* name;    // "" for the save's own name
    Before before;
    unsigned mode;       // of the file before the save; 0: as created
    bool saved;          // false: the file is write-protected and stays
};

const Case kCases[] = {
    {"a new file", "plain", "", Before::none, 0, true},
    {"a link to a file in another folder", "link", "", Before::link, 0, true},
    {"a group's file (0640)", "group", "", Before::file, 0640, true},
    {"a write-protected file (0444)", "protected", "", Before::file, 0444, false},
    {"a name with a double quote", "q\"uote", "b;par\"q'.csv", Before::none, 0, true},
    {"a name with a semicolon", "semi;colon", "a;b.csv", Before::file, 0600, true},
};

// A working folder and every window that saves an output file, opened on a
// store with fitted pigs and broilers.
struct Windows {
    AppSession app;
    std::unique_ptr<growthfit::TParamEst> estimation;
    std::unique_ptr<pigmodel::TTempPig> pig;
    std::unique_ptr<broilermodel::TChick> broiler;
    std::unique_ptr<fattyacid::TModelPlay> fattyAcid;
    std::unique_ptr<TDigest> digestion;

    Windows() {
        MessageDlgScript quiet;
        const fs::path folder = app.dir.path();
        estimation = std::make_unique<growthfit::TParamEst>(nullptr, app.store, folder, OpenerSet{});
        pig = std::make_unique<pigmodel::TTempPig>(nullptr, app.store, folder, OpenerSet{});
        broiler = std::make_unique<broilermodel::TChick>(nullptr, app.store, folder, OpenerSet{});
        fattyAcid = std::make_unique<fattyacid::TModelPlay>(nullptr, app.store, folder, OpenerSet{});
        digestion = std::make_unique<TDigest>(nullptr, app.store, folder);
        for (ToolWindow* w : std::initializer_list<ToolWindow*>{estimation.get(), pig.get(), broiler.get(),
                                                                fattyAcid.get(), digestion.get()}) {
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            w->activateOnce();
        }
    }

    // The save of a window's menu item, its dialog answered with the name.
    static std::function<void(const fs::path&)> through(QAction* item) {
        return [item](const fs::path& file) {
            ui::setSaveFileChooser([&](const QString&, const QString&, bool) { return QString::fromStdString(file.string()); });
            item->trigger();
            ui::setSaveFileChooser({});
        };
    }

    std::vector<OutputSave> saves() {
        return {
            {"estimated parameters", "parameters.csv", through(estimation->Saveoutputvariables1)},
            {"estimation's simulated values", "simulated.csv", through(estimation->Savethesimulatedvalues1)},
            {"parameter archive", "archive.csv",
             [this](const fs::path& file) {
                 ui::setSaveFileChooser([&](const QString&, const QString&, bool) { return QString::fromStdString(file.string()); });
                 estimation->BitBtn1Click();
                 ui::setSaveFileChooser({});
             }},
            {"fitted pig's simulated values", "pig.csv", through(pig->Savethesimulatedvalues1)},
            {"fitted broiler's simulated values", "broiler.csv", through(broiler->Savethesimulatedvalues1)},
            {"fatty-acid file", "fatty_acids.csv", through(fattyAcid->Savethesimulatedvalues1)},
            {"digestion output variables", "digestion.csv",
             [this](const fs::path& file) {
                 digestion->setFileChooser([&](const QString&, const QString&, bool) { return QString::fromStdString(file.string()); });
                 digestion->Saveoutputvariables1Click();
                 digestion->setFileChooser({});
             }},
            // Help writes the guide into the working folder under its own name.
            {"user guide", "userguide.pdf",
             [](const fs::path& file) {
                 TForm1 form(file.parent_path());
                 form.openDocument = [](const QString&) { return true; };
                 form.Help2->trigger();
             }},
        };
    }
};

TEST(OutputSaves, EverySaveWritesTheFileNamedAsItWas) {
    Windows windows;
    const fs::path root = windows.app.dir.path() / "saves";
    for (const OutputSave& save : windows.saves()) {
        SCOPED_TRACE(save.what);
        std::string reference;  // what the save writes into a new file
        for (const Case& c : kCases) {
            SCOPED_TRACE(c.what);
            const fs::path folder = root / save.name / c.folder;
            const fs::path kept = root / save.name / (std::string(c.folder) + " kept");  // where a link leads
            fs::create_directories(folder);
            fs::create_directories(kept);
            const std::string name = *c.name && std::string(save.name) != "userguide.pdf" ? c.name : save.name;
            const fs::path chosen = folder / name;
            fs::path file = chosen;  // the file that gets the save
            if (c.before == Before::link) {
                file = kept / name;
                fs::create_symlink(file, chosen);
            }
            const std::string old = "an earlier file\r\n";
            if (c.before != Before::none) write_file_atomic(file, old);
            if (c.mode != 0) fs::permissions(file, static_cast<fs::perms>(c.mode));
            const unsigned modeBefore = c.before == Before::none ? 0 : mode(file);
            const fs::path linkBefore = fs::is_symlink(chosen) ? fs::read_symlink(chosen) : fs::path();

            MessageDlgScript boxes;
            save.save(chosen);

            if (c.saved) {
                EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("\n").toStdString();
                if (reference.empty()) reference = read_file(file);
                ASSERT_FALSE(reference.empty());
                EXPECT_TRUE(read_file(file) == reference) << "the file differs from the one saved as a new file";
                if (c.before != Before::none) EXPECT_EQ(mode(file), modeBefore);
            } else {
                EXPECT_EQ(boxes.shown().size(), 1u);
                const std::string text = boxes.texts().join("\n").toStdString();
                EXPECT_NE(text.find("Cannot save " + chosen.string()), std::string::npos) << text;
                EXPECT_NE(text.find("write-protected"), std::string::npos) << text;
                EXPECT_EQ(read_file(file), old);
                EXPECT_EQ(mode(file), modeBefore);
            }
            // The link stays the link it was; no temporary file is left.
            EXPECT_EQ(fs::is_symlink(chosen), !linkBefore.empty());
            std::error_code ec;
            if (!linkBefore.empty()) EXPECT_EQ(fs::read_symlink(chosen, ec), linkBefore);
            for (const fs::path& dir : {folder, kept})
                for (const auto& e : fs::directory_iterator(dir))
                    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
        }
        // The user guide is the built-in one, byte for byte.
        if (std::string(save.name) == "userguide.pdf") EXPECT_EQ(reference, resources::get("userguide"));
    }
}

}  // namespace
}  // namespace kv::gui
