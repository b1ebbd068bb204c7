#pragma once
// What the two fitting windows remember in vdemo.ini (section "InitValues"):
// the texts of the fifteen parameter edits (initial value, lower and upper
// limit of the five parameters) and, per data set, the index of the feed
// sequence plan chosen last. Pig keys are "EditIPrecocity.Text" ...,
// broiler keys carry "BR" in front; plan keys are "AnimalFile<data set>"
// (pig) and "BroilerFile<data set>" (broiler); the fatty-acid window keeps
// its plan per data set under "BiPhase<data set>". Missing keys give the
// defaults below; every call reads or rewrites the file at once.
//
// A vdemo.ini whose bytes cannot be decoded (a broken UTF-16 character)
// reads as an empty file in every window, so that every key takes its
// default, and each window that reads it says so (settings_unread); it is
// left as it is, nothing being remembered in it until it is mended or
// deleted.
#include <filesystem>
#include <functional>
#include <string>

#include "app/one_based.h"
#include "app/store.h"
#include "feeds/plan_editing.h"
#include "growthfit/engine/ini_file.h"
#include "growthfit/engine/species.h"

namespace kv::fitting {

inline constexpr const char* ini_file_name = "vdemo.ini";
inline constexpr const char* ini_section = "InitValues";

// The texts of the parameter edits, parameters 1..5 in the order
// Precocity, meanPD, FI50 (broiler: intake at 1 kg), FI100 (at 2 kg),
// BW_init (broiler: grams). Texts are kept exactly as typed.
using ParameterTexts = kv::ParameterTexts;

// Parameter names as they appear in edit and key names.
const char* parameter_key_name(int k);  // 1..5: "Precocity", "meanPD", "FI50", "FI100", "BW_init"

// The key of one edit, e.g. ('I', 3, Pig) -> "EditIFI50.Text",
// ('U', 5, Broiler) -> "BREditUBW_init.Text". kind is 'I', 'L' or 'U'.
std::string parameter_key(char kind, int k, Species species);
// "AnimalFile" / "BroilerFile" followed by the data-set name.
std::string plan_key(Species species, const std::string& data_set_name);
// The fatty-acid window's key: this followed by the data-set name.
inline constexpr const char* biphase_key_prefix = "BiPhase";

ParameterTexts default_parameter_texts(Species species);
// Default plan index: 3 for pigs, 6 for broilers.
int default_plan_index(Species species);

// The vdemo.ini of the working folder.
std::filesystem::path ini_path(const std::filesystem::path& folder);

// vdemo.ini of the folder as every window reads it: a file that cannot be
// decoded reads as an empty one, and `unread` (when given) receives what
// the window says of it (settings_unread), "" otherwise. A file that cannot
// be read at all throws kv::FileError naming it.
IniFile read_settings(const std::filesystem::path& folder, std::string* unread = nullptr);
// What a window says of a vdemo.ini that cannot be decoded: the file, why,
// and that the defaults are used and the file left as it is.
std::string settings_unread(const UndecodableFile& e);
// Changes vdemo.ini of the folder and writes it back at once, every other
// line as it was. The change is made to the file as it is when written:
// should it change on disk between the reading and the writing, it is read
// again and the change made again (app/file_as_read.h), so that nothing
// another program wrote is lost. A file that cannot be decoded is left as
// it is. Returns what the save says when it changes the file's encoding (a
// file of two encodings written in one: write_text_file), "" otherwise, for
// the main window's notices. Throws kv::FileError naming the file when it
// cannot be read or written.
std::string change_settings(const std::filesystem::path& folder, const std::function<void(IniFile&)>& change);

// Reads the fifteen parameter keys (defaults for missing ones; `unread` as
// read_settings).
ParameterTexts LoadFromIni(const std::filesystem::path& folder, Species species, std::string* unread = nullptr);
// Writes the fifteen parameter keys; keeps every other line of the file
// (change_settings) and returns its notice. A value is known by its number
// ("0,5" in a window under a decimal comma and "0.5" in the file are one
// value): a key whose line holds the value already keeps its line as it
// stands. With `as_read` (the texts as the window read them, LoadFromIni), a
// value the window did not change is not written either, so that a key
// another program changed in the file since stays as it is now; `as_read`
// then holds what the next save compares with: the text written or found in
// the file for a value the window changed, the text it read for one it did
// not. A key missing from the file is written. Throws kv::FileError naming
// the file when it cannot be written.
std::string SaveToIni(const std::filesystem::path& folder, Species species, const ParameterTexts& texts,
                      ParameterTexts* as_read = nullptr);
// The plan index remembered for the data set; a missing or non-integer
// value, or a file that cannot be decoded, gives the default.
int LoadFromIniFeedSq(const std::filesystem::path& folder, Species species, const std::string& data_set_name);
// Returns change_settings' notice.
std::string SaveToIniFeedSq(const std::filesystem::path& folder, Species species, const std::string& data_set_name,
                            int plan_index);

// After the plan editor deleted a plan: every plan index remembered per
// data set (the keys of both fitting windows and of the fatty-acid window,
// for every data set) follows PlanChange::plan_after, so it names the plan
// it named before at its new place, or 0 (no plan: the window asks for
// one) for the deleted plan. A change or an addition moves no plan, and a
// value that is no whole number is left as it is. Nothing is written when
// nothing moves, nor in a file that cannot be decoded (change_settings,
// whose notice is returned); FileError naming the file when it cannot be
// written.
std::string follow_plan_change(const std::filesystem::path& folder, const PlanChange& change);

}  // namespace kv::fitting
