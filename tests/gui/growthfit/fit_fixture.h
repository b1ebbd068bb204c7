#pragma once
// A working folder for a fitting window: feed.csv and the plans from the
// built-in tables, a store with a data set chosen, and small user data sets
// cut from the built-in ones.
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/data_sets.h"
#include "app/resources.h"
#include "app/startup/first_run.h"
#include "app/store.h"
#include "app/text_file.h"

namespace fitfixture {

struct Folder {
    QTemporaryDir dir;
    kv::Store store;
    std::filesystem::path path() const { return dir.path().toStdString(); }

    Folder() {
        kv::load_feed_table_at_start(store, path());
        kv::sequence_write_resource(path());
    }

    // The first `animals` animals of a built-in data set, as a user file.
    std::string cut(const std::string& resource, int animals, const std::string& name) const {
        const auto lines = kv::split_lines(kv::resources::get(resource));
        std::string out = lines[0] + "\n";
        std::string last;
        int n = 0;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const std::string id = lines[i].substr(0, lines[i].find(';'));
            if (id != last) {
                if (++n > animals) break;
                last = id;
            }
            out += lines[i] + "\n";
        }
        const auto file = path() / name;
        std::ofstream(file, std::ios::binary) << out;
        return file.string();
    }

    // Animal `id` of a built-in data set from record `from` (0-based) on,
    // at most `count` records, as a user file.
    std::string slice(const std::string& resource, const std::string& id, int from, int count,
                      const std::string& name) const {
        const auto lines = kv::split_lines(kv::resources::get(resource));
        std::string out = lines[0] + "\n";
        int seen = 0;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            if (lines[i].substr(0, lines[i].find(';')) != id) continue;
            if (seen >= from && seen < from + count) out += lines[i] + "\n";
            ++seen;
        }
        const auto file = path() / name;
        std::ofstream(file, std::ios::binary) << out;
        return file.string();
    }

    // The animals `ids` of a built-in data set, in the set's order, as a user file.
    std::string pick(const std::string& resource, const std::vector<std::string>& ids, const std::string& name) const {
        const auto lines = kv::split_lines(kv::resources::get(resource));
        std::string out = lines[0] + "\n";
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const std::string id = lines[i].substr(0, lines[i].find(';'));
            for (const auto& wanted : ids)
                if (id == wanted) out += lines[i] + "\n";
        }
        const auto file = path() / name;
        std::ofstream(file, std::ios::binary) << out;
        return file.string();
    }

    void usePigFile(const std::string& file) { kv::open_user_data_file(store, kv::Species::pig, file); }
    void useBroilerFile(const std::string& file) {
        kv::open_user_data_file(store, kv::Species::broiler, file);
        store.BroilerSex = 1;
    }
};

}  // namespace fitfixture
