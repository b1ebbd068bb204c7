#include "growthfit/engine/fit_ini.h"

#include <limits>

#include "app/errors.h"
#include "app/file_as_read.h"
#include "app/number_parse.h"

namespace kv::fitting {

const char* parameter_key_name(int k) {
    static constexpr const char* names[] = {"Precocity", "meanPD", "FI50", "FI100", "BW_init"};
    if (k < 1 || k > 5) throw RangeError("Parameter index " + std::to_string(k) + " outside 1..5");
    return names[k - 1];
}

std::string parameter_key(char kind, int k, Species species) {
    std::string key = species == Species::broiler ? "BREdit" : "Edit";
    key += kind;
    key += parameter_key_name(k);
    key += ".Text";
    return key;
}

std::string plan_key(Species species, const std::string& data_set_name) {
    return (species == Species::broiler ? "BroilerFile" : "AnimalFile") + data_set_name;
}

ParameterTexts default_parameter_texts(Species species) {
    static constexpr const char* pig[3][5] = {{"0.01", "200", "20", "30", "25"},
                                              {"0.0002", "50", "10", "10", "10"},
                                              {"0.5", "300", "60", "60", "50"}};
    static constexpr const char* broiler[3][5] = {{"0.04", "10", "1.4", "1.6", "50"},
                                                  {"0.0002", "5", "0.5", "0.5", "10"},
                                                  {"0.5", "30", "4", "4", "80"}};
    const auto& t = species == Species::broiler ? broiler : pig;
    ParameterTexts p;
    for (int k = 1; k <= 5; ++k) {
        p.initial[k] = t[0][k - 1];
        p.lower[k] = t[1][k - 1];
        p.upper[k] = t[2][k - 1];
    }
    return p;
}

int default_plan_index(Species species) { return species == Species::broiler ? 6 : 3; }

std::filesystem::path ini_path(const std::filesystem::path& folder) { return folder / ini_file_name; }

IniFile read_settings(const std::filesystem::path& folder, std::string* unread) {
    if (unread) unread->clear();
    try {
        return IniFile::load(ini_path(folder));
    } catch (const UndecodableFile& e) {
        if (unread) *unread = settings_unread(e);
        return IniFile{};
    }
}

std::string settings_unread(const UndecodableFile& e) {
    return std::string(e.what()) +
           "\r\nWhat it holds is not used: the defaults are, and the file is left as it is (nothing is remembered "
           "in it until it is mended or deleted).";
}

std::string change_settings(const std::filesystem::path& folder, const std::function<void(IniFile&)>& change) {
    // The change goes into the file as it is when it is written: should
    // another program write it between the reading and the writing, it is
    // read again and the change made again, so that nothing it wrote is lost.
    constexpr int attempts = 5;
    for (int attempt = 1;; ++attempt) {
        FileAsRead as_read;
        IniFile ini;
        try {
            ini = IniFile::load(ini_path(folder), as_read);
        } catch (const UndecodableFile&) {
            return {};  // what it holds is not known: it is not written over
        }
        const std::string before = ini.text();
        change(ini);
        // A change that changes nothing leaves the file untouched, a line in
        // another encoding than the rest included.
        if (ini.text() == before) return {};
        try {
            return ini.save(ini_path(folder), as_read);
        } catch (const FileChangedOnDisk&) {
            if (attempt == attempts) throw;
        }
    }
}

ParameterTexts LoadFromIni(const std::filesystem::path& folder, Species species, std::string* unread) {
    const IniFile ini = read_settings(folder, unread);
    ParameterTexts p = default_parameter_texts(species);
    for (int k = 1; k <= 5; ++k) {
        p.initial[k] = ini.read_string(ini_section, parameter_key('I', k, species), p.initial[k]);
        p.lower[k] = ini.read_string(ini_section, parameter_key('L', k, species), p.lower[k]);
        p.upper[k] = ini.read_string(ini_section, parameter_key('U', k, species), p.upper[k]);
    }
    return p;
}

std::string SaveToIni(const std::filesystem::path& folder, Species species, const ParameterTexts& texts,
                      ParameterTexts* as_read) {
    ParameterTexts written;
    const std::string notice = change_settings(folder, [&](IniFile& ini) {
        written = as_read ? *as_read : texts;
        const auto write = [&](char kind, int k, const std::string& text, std::string& read) {
            const std::string key = parameter_key(kind, k, species);
            const std::optional<std::string> now = ini.value(ini_section, key);
            // A value is known by its number, not by its text: the window
            // shows "0,5" where the file holds "0.5". A value the window did
            // not change is not written, so that the file keeps its line as
            // it stands, or the value another program wrote since the window
            // read it; nor is a value the file holds already.
            if (now && as_read && same_number(text, read)) return;
            if (now && same_number(text, *now)) {
                read = *now;
                return;
            }
            ini.write_string(ini_section, key, text);
            read = text;
        };
        for (int k = 1; k <= 5; ++k) {
            write('I', k, texts.initial[k], written.initial[k]);
            write('L', k, texts.lower[k], written.lower[k]);
            write('U', k, texts.upper[k], written.upper[k]);
        }
    });
    if (as_read) *as_read = written;
    return notice;
}

int LoadFromIniFeedSq(const std::filesystem::path& folder, Species species, const std::string& data_set_name) {
    return read_settings(folder).read_integer(ini_section, plan_key(species, data_set_name),
                                              default_plan_index(species));
}

std::string SaveToIniFeedSq(const std::filesystem::path& folder, Species species, const std::string& data_set_name,
                            int plan_index) {
    return change_settings(folder, [&](IniFile& ini) {
        ini.write_integer(ini_section, plan_key(species, data_set_name), plan_index);
    });
}

namespace {

bool starts_with_name(std::string_view key, std::string_view prefix) {
    if (key.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(key[i]) != lower(prefix[i])) return false;
    }
    return true;
}

}  // namespace

std::string follow_plan_change(const std::filesystem::path& folder, const PlanChange& change) {
    if (change.kind != PlanChange::Kind::deleted) return {};
    return change_settings(folder, [&](IniFile& ini) {
        for (const std::string& key : ini.keys(ini_section)) {
            if (!starts_with_name(key, plan_key(Species::pig, "")) &&
                !starts_with_name(key, plan_key(Species::broiler, "")) && !starts_with_name(key, biphase_key_prefix))
                continue;
            // A sentinel no whole number in the file can give: the default of an unreadable value.
            constexpr int unreadable = std::numeric_limits<int>::min();
            const int index = ini.read_integer(ini_section, key, unreadable);
            if (index == unreadable || change.plan_after(index) == index) continue;
            ini.write_integer(ini_section, key, change.plan_after(index));
        }
    });
}

}  // namespace kv::fitting
