#pragma once
// The 92 control parameters of the digestion model: the parameters a user
// edits in the nine panels of the digestion window, marks for the
// sensitivity analysis and saves in project files. A parameter is known by
// its number (1..92), the Tag of its edit; every field is reached through
// this registry, never by the edit's name.
//
//   control_param(n)            the entry: field, default, panel, edit, label, format, scale
//   control_value(p, n)         the field of configuration p (81..84: the derived passage rates)
//   control_default(p, n)       its _DEFAULT copy (81..84 have none: RangeError)
//   display_text(n, v, sep)     the text a fill shows for value v
//   stored_value(n, text)       the value an Apply stores for a text (ConversionError)
//   panel_file_edits(panel)     the numbers of a panel's edits in project-file order
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "digestion/param_species.h"

namespace kv::digestion {

inline constexpr int control_count = 92;

enum class Panel { MRT, Hydrolysis, Fermentation, Absorption, Absorption2, Feed, Feed2, BodyW, Pattern };
inline constexpr int panel_count = 9;

// The compartment column of an edit in the multi-column panels.
enum class Column { none, Stomach, SmallIntestine1, SmallIntestine2, LargeIntestine };

// How an Apply stores a text and a fill shows a value: as typed, shown
// x100 (feed fractions and meal shares), shown x1000 (H+ concentration).
enum class Scale { as_typed, times100, times1000 };

// The key filters of the edits (bounds and decimals are in input_rules.h).
enum class KeyFilterKind { rates, absorption, feed, phytase, weight, mrt, pattern, multiplier, none };

// How a change of an edit's text enables its panel's Apply button.
enum class ChangeRule { plain, feed, pattern, mrt_shares, none };

struct ControlParam {
    int number = 0;
    double param_species::*field = nullptr;
    double param_species::*def = nullptr;  // nullptr for 81..84
    bool shown = false;                    // false for 81..84 (no edit)
    Panel panel = Panel::MRT;
    std::string_view edit;                 // the edit's name, as project files write it
    std::string_view label;                // the row label beside the edit
    Column column = Column::none;
    std::string_view format;               // printf format of the fill
    Scale scale = Scale::as_typed;
    bool read_only = false;                // 69, 79, 80
    bool markable = false;                 // every shown edit but 69 and 74
    KeyFilterKind filter = KeyFilterKind::none;
    ChangeRule change = ChangeRule::none;
};

const ControlParam& control_param(int n);  // RangeError outside 1..92

double& control_value(param_species& p, int n);
double control_value(const param_species& p, int n);
double control_default(const param_species& p, int n);

// Fill: the value formatted as the parameter shows it (scaled, with the
// given decimal separator); number 86 at exactly -1 shows as "".
std::string display_text(int n, double value, char decimal_separator);
// Apply: the text converted with strtofloatSajat and unscaled; an empty
// (after trimming) number 86 gives -1. Throws ConversionError.
double stored_value(int n, std::string_view text);

// A label as the species' tract has it: a chicken's crop and gizzard are
// the one compartment that is a pig's stomach, so for a chicken "stomach"
// reads "crop and gizzard" ("Stomach (%)" reads "Crop and gizzard (%)").
std::string for_species(std::string_view label, bool chicken);

std::string_view panel_name(Panel p);  // "PanelMRT", ...
// The title label of a panel ("Effect of the mean retention time", ...).
std::string_view panel_title(Panel p);
// Project files list the panels in this order.
inline constexpr std::array<Panel, panel_count> panel_file_order = {
    Panel::MRT,    Panel::Absorption,    Panel::Absorption2, Panel::Feed,     Panel::Feed2,
    Panel::BodyW,  Panel::Fermentation,  Panel::Pattern,     Panel::Hydrolysis};
// A panel's edits in project-file order (the reverse of their order on the
// panel).
std::span<const int> panel_file_edits(Panel p);

// The marks that cannot stand beside the mark of n (one feed fraction, one
// of the three tract shares, one of the two small-intestine sections at a
// time): marking n clears them. Empty for the others.
std::vector<int> marks_excluded_by(int n);

// The note beside the marks when marking n cleared the marks of `cleared`:
// what was cleared and why ("Marking Small intestine (%) cleared the mark of
// Stomach (%): one of the three tract shares can be marked at a time."). Empty when
// nothing was cleared. The compartments are named as the species has them.
std::string mark_note(int n, const std::vector<int>& cleared, bool chicken);

// The 92 marks of the sensitivity analysis (ZoldJel), 1-based.
class Marks {
public:
    bool& operator[](int n) { return m_[check(n)]; }
    bool operator[](int n) const { return m_[check(n)]; }
    bool any() const;  // VanZold
    void clear() { m_.fill(false); }
    bool operator==(const Marks&) const = default;

private:
    static std::size_t check(int n);
    std::array<bool, control_count> m_{};
};

}  // namespace kv::digestion
