#include "app/file_as_read.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/text_file.h"
#include "core/app/temp_folder.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// A file read, then changed on disk (or not) by another program, then
// saved over: the save writes only over the file as it was read, and
// otherwise leaves every byte on disk as it is.
TEST(FileAsRead, ASaveWritesOnlyOverTheFileAsItWasRead) {
    const std::string read = "Name;Value\r\nOats;1\r\n";
    const struct {
        const char* name;
        std::function<void(const fs::path&)> meanwhile;  // what another program does after the reading
        bool written;
    } cases[] = {
        {"unchanged", [](const fs::path&) {}, true},
        {"rewritten with the same bytes", [&](const fs::path& f) { write_file_atomic(f, read); }, true},
        {"a line appended", [&](const fs::path& f) { write_file_atomic(f, read + "Rye;3\r\n"); }, false},
        {"a line edited", [](const fs::path& f) { write_file_atomic(f, "Name;Value\r\nOats;2\r\n"); }, false},
        {"a line end changed", [](const fs::path& f) { write_file_atomic(f, "Name;Value\nOats;1\n"); }, false},
        {"emptied", [](const fs::path& f) { write_file_atomic(f, ""); }, false},
        // Nothing on disk to lose: the save writes it again.
        {"removed", [](const fs::path& f) { fs::remove(f); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder dir;
        const fs::path file = dir.path() / "feed.csv";
        write_file_atomic(file, read);
        FileAsRead as_read = read_file_as_read(file);
        EXPECT_EQ(as_read.bytes, read);
        c.meanwhile(file);
        const std::optional<std::string> on_disk = read_file_as_read(file).bytes;
        EXPECT_EQ(unchanged_since_read(as_read, file), c.written);
        if (c.written) {
            write_text_file(file, "Name;Value\r\nOats;4\r\n", as_read);
            EXPECT_EQ(read_file(file), "Name;Value\r\nOats;4\r\n");
            // What was read is now what was written: the next save goes on.
            EXPECT_EQ(as_read.bytes, read_file(file));
            write_text_file(file, "Name;Value\r\nOats;5\r\n", as_read);
            EXPECT_EQ(read_file(file), "Name;Value\r\nOats;5\r\n");
            continue;
        }
        try {
            write_text_file(file, "Name;Value\r\nOats;4\r\n", as_read);
            ADD_FAILURE() << "written over a file that changed";
        } catch (const FileChangedOnDisk& e) {
            EXPECT_EQ(e.file, file);
            EXPECT_EQ(std::string(e.what()),
                      "feed.csv has changed on disk since it was read (another program, or another copy of this one, "
                      "wrote to it): nothing was saved, and the file is left as it is.");
        }
        EXPECT_EQ(read_file_as_read(file).bytes, on_disk);
        EXPECT_EQ(as_read.bytes, read);
    }
}

// A file that was not there when read is a new file to the save, until
// another program makes one; a save over another file than the one read,
// or with nothing read, compares with nothing.
TEST(FileAsRead, AFileMissingWhenReadAndAFileNotReadAtAll) {
    test::TempFolder dir;
    const fs::path file = dir.path() / "a.prj";
    FileAsRead none = read_file_as_read(file);
    EXPECT_EQ(none.bytes, std::nullopt);
    EXPECT_TRUE(none.of(file));
    EXPECT_TRUE(none.of(dir.path() / "." / "a.prj"));
    FileAsRead created = none;
    write_file_atomic(file, "made elsewhere\r\n");
    EXPECT_THROW(write_text_file(file, "mine\r\n", created), FileChangedOnDisk);
    EXPECT_EQ(read_file(file), "made elsewhere\r\n");

    fs::remove(file);
    write_text_file(file, "mine\r\n", none);
    EXPECT_EQ(read_file(file), "mine\r\n");
    EXPECT_EQ(none.bytes, "mine\r\n");

    // Saved under another name: that file is written whatever it holds.
    const fs::path other = dir.path() / "b.prj";
    write_file_atomic(other, "old\r\n");
    write_text_file(other, "mine\r\n", none);
    EXPECT_EQ(read_file(other), "mine\r\n");
    EXPECT_TRUE(none.of(other));

    FileAsRead nothing;
    EXPECT_FALSE(nothing.of(file));
    write_text_file(file, "again\r\n", nothing);
    EXPECT_EQ(read_file(file), "again\r\n");
}

}  // namespace
}  // namespace kv
