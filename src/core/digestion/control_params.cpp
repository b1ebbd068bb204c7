/*
 * Keeps one table row per parameter and answers questions about a parameter by looking up its row.
 * Lookups go through control_param, which checks the number and takes row n - 1, so the rows must
 * stay in number order without gaps. display_text and stored_value are a pair: the first
 * multiplies by the row's scale and formats, the second converts and divides by the same scale,
 * and both treat an empty number 86 as -1. The order of edits within a panel is held apart from
 * the table, in one list per panel, so a new edit needs a row and a place in a list.
 */
#include "digestion/control_params.h"

#include "app/errors.h"
#include "app/format.h"
#include "app/number_parse.h"

namespace kv::digestion {
namespace {

using P = param_species;
using K = KeyFilterKind;
using C = Column;

// Numbers 69, 79 and 80 get no rule because they are read-only, which E decides separately by
// number; the two places have to agree. Panels not named here, Feed2 and BodyW among them, fall to
// plain.
constexpr ChangeRule change_rule_of(int n, Panel panel) {
    switch (panel) {
        case Panel::Feed: return n == 69 ? ChangeRule::none : ChangeRule::feed;
        case Panel::Pattern: return ChangeRule::pattern;
        case Panel::MRT: return n == 79 || n == 80 ? ChangeRule::none : ChangeRule::mrt_shares;
        default: return ChangeRule::plain;
    }
}

// Builds the row of a shown parameter. What the arguments do not carry is worked out from the
// number and the panel, so giving a row another number also changes whether it can be edited or
// marked and which change rule it follows.
constexpr ControlParam E(int n, double P::*field, double P::*def, Panel panel, std::string_view edit,
                         std::string_view label, Column column, std::string_view format, K filter,
                         Scale scale = Scale::as_typed) {
    ControlParam c;
    c.number = n;
    c.field = field;
    c.def = def;
    c.shown = true;
    c.panel = panel;
    c.edit = edit;
    c.label = label;
    c.column = column;
    c.format = format;
    c.scale = scale;
    // These three show what is left over from other edits of their panel, so there is nothing to
    // type in them.
    c.read_only = n == 69 || n == 79 || n == 80;
    // Number 74 can be edited but not marked, so markable does not follow from read_only.
    c.markable = n != 69 && n != 74;
    c.filter = filter;
    c.change = change_rule_of(n, panel);
    return c;
}

// A passage rate: derived by every run, no edit and no default.
constexpr ControlParam derived(int n, double P::*field) {
    // The untouched members keep their initial values: def stays null, which control_default
    // tests, and shown stays false, which display_text tests.
    ControlParam c;
    c.number = n;
    c.field = field;
    return c;
}

// Expands to two arguments of E, the field and its default: F(MRT) becomes &P::MRT,
// &P::MRT_DEFAULT. A field used in the table therefore needs a twin in param_species with exactly
// that suffix.
#define F(name) &P::name, &P::name##_DEFAULT

constexpr Panel H = Panel::Hydrolysis, FE = Panel::Fermentation, A1 = Panel::Absorption,
                A2 = Panel::Absorption2, FD = Panel::Feed, F2 = Panel::Feed2, BW = Panel::BodyW,
                MR = Panel::MRT, PT = Panel::Pattern;
// NO is for panels with a single column, where edit_caption adds no compartment to the label.
constexpr C STO = C::Stomach, SI1 = C::SmallIntestine1, SI2 = C::SmallIntestine2, LIC = C::LargeIntestine,
            NO = C::none;

// clang-format off
const std::array<ControlParam, control_count> registry = {{
    E(1,  F(RDPROSTO),  H, "EditOM1",  "Proteins", STO, "%1.5f", K::rates),
    E(2,  F(RDPROSI1),  H, "EditOMD1", "Proteins", SI1, "%1.5f", K::rates),
    E(3,  F(RDPROSI2),  H, "EditOM2",  "Proteins", SI2, "%1.5f", K::rates),
    E(4,  F(RDPROLIC),  H, "EditOMD2", "Proteins", LIC, "%1.5f", K::rates),
    E(5,  F(RDAALIC),   H, "Edit4",  "Amino acids", LIC, "%1.5f", K::rates),
    E(6,  F(RDSTSTO),   H, "Edit5",  "Starch", STO, "%1.5f", K::rates),
    E(7,  F(RDSTSI1),   H, "Edit6",  "Starch", SI1, "%1.5f", K::rates),
    E(8,  F(RDSTSI2),   H, "Edit7",  "Starch", SI2, "%1.5f", K::rates),
    E(9,  F(RDSTLIC),   H, "Edit8",  "Starch", LIC, "%1.5f", K::rates),
    E(10, F(RDDFLIC),   H, "Edit12", "Digestible fibers", LIC, "%1.5f", K::rates),
    E(11, F(RDLIPSTO),  H, "Edit13", "Lipids", STO, "%1.5f", K::rates),
    E(12, F(RDLIPSI1),  H, "Edit14", "Lipids", SI1, "%1.5f", K::rates),
    E(13, F(RDLIPSI2),  H, "Edit15", "Lipids", SI2, "%1.5f", K::rates),
    E(14, F(RDLIPLIC),  H, "Edit16", "Lipids", LIC, "%1.5f", K::rates),
    E(15, F(RDPPSTO),   H, "Edit20", "Phytic phosphorus", STO, "%1.5f", K::rates),
    E(16, F(RDPHYvSTO), H, "Edit24", "Plant phytase (%)", STO, "%1.5f", K::rates),
    E(17, F(RUAALIC),   FE, "Edit9",  "Amino acids (%)", LIC, "%1.5f", K::rates),
    E(18, F(RUFALIC),   FE, "Edit10", "Fatty acids (%)", LIC, "%1.5f", K::rates),
    E(19, F(RUNPNLIC),  FE, "Edit19", "Non protein nitrogen (%)", LIC, "%1.5f", K::rates),
    E(20, F(RUSSLIC),   FE, "Edit21", "Soluble sugars (%)", LIC, "%1.5f", K::rates),
    E(21, F(RPVFALIC),  FE, "Edit26", "Volatile fatty acids (%)", LIC, "%1.5f", K::rates),
    E(22, F(KAAASI1),   A1, "Edit2",  "Amino acids (active) (g)", SI1, "%3.3f", K::rates),
    E(23, F(KAAASI2),   A1, "Edit3",  "Amino acids (active) (g)", SI2, "%3.3f", K::rates),
    E(24, F(KAACASI1),  A1, "Edit1",  "Calcium (active) (g)", SI1, "%1.5f", K::absorption),
    E(25, F(KAACASI2),  A1, "Edit18", "Calcium (active) (g)", SI2, "%1.5f", K::absorption),
    E(26, F(KAANPPSI1), A1, "Edit22", "Phosphorus (active) (g)", SI1, "%1.5f", K::absorption),
    E(27, F(KAANPPSI2), A1, "Edit23", "Phosphorus (active) (g)", SI2, "%1.5f", K::absorption),
    E(28, F(KAECASI1),  A1, "Edit28", "Calcium (endogenous) (g)", SI1, "%1.5f", K::absorption),
    E(29, F(KAECASI2),  A1, "Edit32", "Calcium (endogenous) (g)", SI2, "%1.5f", K::absorption),
    E(30, F(KAENPPSI1), A1, "Edit29", "Phosphorus (endogenous) (g)", SI1, "%1.5f", K::absorption),
    E(31, F(KAENPPSI2), A1, "Edit30", "Phosphorus (endogenous) (g)", SI2, "%1.5f", K::absorption),
    E(32, F(KAFASI1),   A1, "Edit35", "Fatty acids (active) (g)", SI1, "%3.3f", K::rates),
    E(33, F(KAFASI2),   A1, "Edit34", "Fatty acids (active) (g)", SI2, "%3.3f", K::rates),
    E(34, F(KANPNSI2),  A1, "Edit36", "Non protein nitrogen (g)", SI2, "%3.3f", K::rates),
    E(35, F(KANPNLIC),  A1, "Edit33", "Non protein nitrogen (g)", LIC, "%3.3f", K::rates),
    E(36, F(KAPCASI1),  A1, "Edit37", "Calcium (passive) (g)", SI1, "%1.5f", K::absorption),
    E(37, F(KAPCASI2),  A1, "Edit38", "Calcium (passive) (g)", SI2, "%1.5f", K::absorption),
    E(38, F(KAPNPPSI1), A1, "Edit39", "Phosphorus (passive) (g)", SI1, "%1.5f", K::absorption),
    E(39, F(KAPNPPSI2), A1, "Edit40", "Phosphorus (passive) (g)", SI2, "%1.5f", K::absorption),
    E(40, F(KASSSI1),   A1, "Edit11", "Soluble sugars (active) (g)", SI1, "%3.3f", K::rates),
    E(41, F(KASSSI2),   A1, "Edit42", "Soluble sugars (active) (g)", SI2, "%3.3f", K::rates),
    E(42, F(KAVFALIC),  A1, "Edit41", "Volatile fatty acids (g)", LIC, "%3.3f", K::rates),
    E(43, F(VAAASI1),   A2, "Edit17", "Amino acids", SI1, "%1.5f", K::absorption),
    E(44, F(VAAASI2),   A2, "Edit25", "Amino acids", SI2, "%1.5f", K::absorption),
    E(45, F(VACASI1),   A2, "Edit45", "Calcium", SI1, "%1.5f", K::absorption),
    E(46, F(VACASI2),   A2, "Edit46", "Calcium", SI2, "%1.5f", K::absorption),
    E(47, F(VAFASI1),   A2, "Edit27", "Fatty acids", SI1, "%1.5f", K::absorption),
    E(48, F(VAFASI2),   A2, "Edit31", "Fatty acids", SI2, "%1.5f", K::absorption),
    E(49, F(VANPNSI2),  A2, "Edit48", "Non protein nitrogen", SI2, "%1.5f", K::absorption),
    E(50, F(VANPNLIC),  A2, "Edit57", "Non protein nitrogen", LIC, "%1.5f", K::absorption),
    E(51, F(VANPPSI1),  A2, "Edit43", "Non phytic phosphorus", SI1, "%1.5f", K::absorption),
    E(52, F(VANPPSI2),  A2, "Edit44", "Non phytic phosphorus", SI2, "%1.5f", K::absorption),
    E(53, F(VASSSI1),   A2, "Edit51", "Soluble sugars", SI1, "%1.5f", K::absorption),
    E(54, F(VASSSI2),   A2, "Edit50", "Soluble sugars", SI2, "%1.5f", K::absorption),
    E(55, F(VAVFALIC),  A2, "Edit49", "Volatile fatty acids", LIC, "%1.5f", K::absorption),
    E(56, F(PAAFEED),     FD, "Edit52", "Free amino acids", NO, "%2.4f", K::feed, Scale::times100),
    E(57, F(PPROFEED),    FD, "Edit59", "Proteins", NO, "%2.4f", K::feed, Scale::times100),
    E(58, F(PLIPFEED),    FD, "Edit54", "Lipids", NO, "%2.4f", K::feed, Scale::times100),
    E(59, F(PSTFEED),     FD, "Edit61", "Starch", NO, "%2.4f", K::feed, Scale::times100),
    E(60, F(PSSFEED),     FD, "Edit56", "Soluble sugars", NO, "%2.4f", K::feed, Scale::times100),
    E(61, F(PUFFEED),     FD, "Edit63", "Undegradable fibers", NO, "%2.4f", K::feed, Scale::times100),
    E(62, F(PDFFEED),     FD, "Edit65", "Degradable fibers", NO, "%2.4f", K::feed, Scale::times100),
    E(63, F(PCAamnsFEED), FD, "Edit67", "Non-soluble calcium (animal / mineral)", NO, "%2.4f", K::feed, Scale::times100),
    E(64, F(PCAvnsFEED),  FD, "Edit69", "Non-soluble calcium (plant)", NO, "%2.4f", K::feed, Scale::times100),
    E(65, F(PCAsFEED),    FD, "Edit71", "Soluble calcium", NO, "%2.4f", K::feed, Scale::times100),
    E(66, F(PPPnsFEED),   FD, "Edit70", "Non-soluble phytic phosphorus", NO, "%2.4f", K::feed, Scale::times100),
    E(67, F(PNPPnsFEED),  FD, "Edit62", "Non-soluble non phytic phosphorus", NO, "%2.4f", K::feed, Scale::times100),
    E(68, F(PNPPsFEED),   FD, "Edit47", "Soluble non phytic phosphorus", NO, "%2.4f", K::feed, Scale::times100),
    E(69, F(PRESFEED),    FD, "EditFeedRes", "Residuals", NO, "%2.4f", K::none, Scale::times100),
    E(70, F(QPHYmFEED), F2, "Edit60", "Activity of microbial phytase (FTU/kg DM)", NO, "%2.4f", K::phytase),
    E(71, F(QPHYvFEED), F2, "Edit55", "Activity of plant phytase (FTU/kg DM)", NO, "%2.4f", K::phytase),
    E(72, F(CHFEED),    F2, "Edit64", "Concentration of H+ (mol/L) (*1000)", NO, "%1.5f", K::absorption, Scale::times1000),
    E(73, F(Ratio_CPST_cereal), F2, "Edit58", "Ratio CP/ST in the cereal(s)", NO, "%2.4f", K::feed),
    E(74, F(BW),        BW, "Edit68", "Body weight (kg)", NO, "%3.2f", K::weight),
    E(75, F(MRT),       MR, "EditMRT", "Mean retention time (h)", NO, "%3.2f", K::mrt),
    E(76, F(MRTSTO),    MR, "EditMRTSTO", "Stomach (%)", NO, "%3.2f", K::mrt),
    E(77, F(MRTSI),     MR, "EditMRTSI", "Small intestine (%)", NO, "%3.2f", K::mrt),
    E(78, F(MRTSI1),    MR, "EditMRTSI1", ".....Small intestine 1 (%)", NO, "%3.2f", K::mrt),
    E(79, F(MRTSI2),    MR, "EditMRTSI2", ".....Small intestine 2 (%)", NO, "%3.2f", K::mrt),
    E(80, F(MRTLIC),    MR, "EditMRTLIC", "Large intestine (%)", NO, "%3.2f", K::mrt),
    derived(81, &P::RFDMSTOSI1),
    derived(82, &P::RFDMSI1SI2),
    derived(83, &P::RFDMSI2LIC),
    derived(84, &P::RFDMLICFEC),
    E(85, F(H_meal_morning),      PT, "Edit72", "Time of morning meal (min)", NO, "%6.0f", K::pattern),
    E(86, F(H_meal_day_interval), PT, "Edit53", "Interval of regular meal (min)", NO, "%6.0f", K::pattern),
    E(87, F(H_meal_evening),      PT, "Edit73", "Time of evening meal (min)", NO, "%6.0f", K::pattern),
    E(88, F(Du_meal),             PT, "Edit66", "Duration of a meal (min)", NO, "%6.0f", K::pattern),
    E(89, F(DailyDMInt),          PT, "Edit74", "Daily dry matter intake (g)", NO, "%6.0f", K::pattern),
    E(90, F(P_meal_morning),      PT, "Edit75", "Morning meal proportion (%)", NO, "%3.2f", K::weight, Scale::times100),
    E(91, F(P_meal_evening),      PT, "Edit76", "Evening meal proportion (%)", NO, "%3.2f", K::weight, Scale::times100),
    E(92, F(DelaySI2LIC), MR, "Edit77", "Delay at the end of the small intestine (min)", NO, "%3.2f", K::weight),
}};

// Together these nine lists hold the 88 shown numbers once each; 81 to 84 have no edit and are in
// none of them. The order is that of the project file, so sorting a list would change how files
// are written and read as well as the order on the panel. The sizes are spelled out: a list
// shorter than its size would end in 0, which control_param rejects.
const std::array<int, 7> mrt_edits = {92, 80, 79, 77, 75, 78, 76};
const std::array<int, 21> absorption_edits = {40, 41, 42, 39, 38, 37, 36, 34, 32, 33, 35,
                                              29, 28, 25, 24, 31, 30, 27, 26, 23, 22};
const std::array<int, 13> absorption2_edits = {50, 53, 54, 55, 49, 46, 45, 52, 51, 48, 47, 44, 43};
// The read-only 69 is listed as well, so code that walks a panel for user input has to filter on
// read_only.
const std::array<int, 14> feed_edits = {69, 68, 65, 66, 64, 63, 62, 61, 67, 59, 57, 60, 58, 56};
const std::array<int, 4> feed2_edits = {72, 70, 73, 71};
const std::array<int, 1> bodyw_edits = {74};
const std::array<int, 5> fermentation_edits = {21, 20, 19, 18, 17};
const std::array<int, 7> pattern_edits = {91, 90, 89, 87, 85, 88, 86};
const std::array<int, 16> hydrolysis_edits = {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
// clang-format on

std::string_view trim(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    // Any byte up to the space counts as blank, so tabs and line breaks go too. The unsigned cast
    // keeps bytes above 127 from comparing as negative and being cut off. A text of nothing but
    // blanks comes back empty.
    return s;
}

}  // namespace

const ControlParam& control_param(int n) {
    // Tested before the index is formed: n = 0 would otherwise wrap to a huge index when converted
    // to std::size_t.
    if (n < 1 || n > control_count)
        throw RangeError("Control parameter " + std::to_string(n) + " outside 1.." + std::to_string(control_count));
    // The row is static and constant, so the reference stays valid for the whole run.
    return registry[static_cast<std::size_t>(n - 1)];
}

// The pointer to member from the row is applied to p, so the result refers into p itself and
// assigning to it changes that configuration. It must not outlive p. Numbers 81 to 84 work here as
// well, since they have a field.
double& control_value(param_species& p, int n) { return p.*control_param(n).field; }
double control_value(const param_species& p, int n) { return p.*control_param(n).field; }

double control_default(const param_species& p, int n) {
    const auto& c = control_param(n);
    // Applying a null pointer to member is undefined, so 81 to 84 have to be stopped here.
    if (!c.def) throw RangeError("Control parameter " + std::to_string(n) + " has no default value");
    return p.*c.def;
}

std::vector<int> marks_excluded_by(int n) {
    // Without this call a number outside the range would quietly get an empty list, the same
    // answer as a parameter that excludes nothing.
    control_param(n);  // range check
    std::vector<int> group;
    if (n >= 56 && n <= 69)
        for (int m = 56; m <= 69; ++m) group.push_back(m);
    // The groups do not overlap, so at most one of these conditions holds and no earlier group is
    // overwritten.
    if (n == 78 || n == 79) group = {78, 79};
    if (n == 76 || n == 77 || n == 80) group = {76, 77, 80};
    // The group was built with n in it, and a mark must not clear itself: 76 gives {77, 80}, and
    // 57 gives the other thirteen feed numbers.
    std::erase(group, n);
    return group;
}

std::string mark_note(int n, const std::vector<int>& cleared, bool chicken) {
    // Must come first: a parameter without a group would otherwise be described as a tract share
    // by the last branch of the reason below.
    if (cleared.empty()) return {};
    auto label = [](int m) {
        std::string l(control_param(m).label);
        return l.erase(0, l.find_first_not_of(". "));
    };
    // The labels lose their leading dots as in edit_caption, since the dots are only there to
    // indent the row on the panel.
    std::string note = "Marking " + label(n) + " cleared the mark of ";
    for (std::size_t i = 0; i < cleared.size(); ++i) note += (i > 0 ? " and " : "") + label(cleared[i]);
    // The reason is chosen from n alone, so cleared has to come from the group of n, as
    // marks_excluded_by gives it.
    note += n >= 56 && n <= 69 ? ": one feed fraction"
            : n == 78 || n == 79 ? ": one of the two small-intestine sections"
                                 : ": one of the three tract shares";
    // Applied to the finished sentence, so the labels of n and of the cleared marks are translated
    // in one go.
    return for_species(note + " can be marked at a time.", chicken);
}

std::string for_species(std::string_view label, bool chicken) {
    std::string s(label);
    if (!chicken) return s;
    // The comparison is case-sensitive, hence a pair for each spelling. The search resumes after
    // the inserted text, so a replacement is never scanned again, and a label that names the
    // compartment twice is changed in both places.
    for (auto [from, to] : {std::pair<std::string_view, std::string_view>{"Stomach", "Crop and gizzard"},
                            {"stomach", "crop and gizzard"}})
        for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
            s.replace(at, from.size(), to);
    return s;
}

std::string display_text(int n, double value, char decimal_separator) {
    const auto& c = control_param(n);
    // Rows without an edit also have an empty format, so there would be nothing to format the
    // value with.
    if (!c.shown) throw RangeError("Control parameter " + std::to_string(n) + " is not shown");
    // An exact comparison is enough because stored_value writes exactly -1 for an empty interval.
    // The value means that there are no regular meals, and showing it as a number would hide that.
    if (n == 86 && value == -1) return "";
    double shown = value;
    // A stored feed fraction of 0.125 is shown as 12.5, and with the format "%2.4f" and a point as
    // separator the text is "12.5000".
    if (c.scale == Scale::times100) shown = value * 100;
    if (c.scale == Scale::times1000) shown = value * 1000;
    // The format rounds, so the text can hold fewer digits than the value: a fraction of 0.1234567
    // shows as 12.3457 and would be stored back as 0.123457.
    return format_float(c.format, shown, decimal_separator);
}

double stored_value(int n, std::string_view text) {
    const auto& c = control_param(n);
    // Decided before the conversion, because for this one parameter an empty text is a valid
    // entry. The trimmed copy serves the test only; the conversion gets the text as it was typed.
    if (n == 86 && trim(text).empty()) return -1;
    const double v = strtofloatSajat(text);
    // The reverse of display_text: a typed 12.5 is stored as 0.125. A scale added to one of the
    // two functions has to be added to the other.
    if (c.scale == Scale::times100) return v / 100;
    if (c.scale == Scale::times1000) return v / 1000;
    return v;
}

// Without a default branch a compiler can warn when a new panel is missing here; the same holds
// for the two switches that follow.
std::string_view panel_name(Panel p) {
    switch (p) {
        case Panel::MRT: return "PanelMRT";
        case Panel::Hydrolysis: return "PanelHydrolysis";
        case Panel::Fermentation: return "PanelFermentation";
        case Panel::Absorption: return "PanelAbsorption";
        case Panel::Absorption2: return "PanelAbsorption2";
        case Panel::Feed: return "PanelFeed";
        case Panel::Feed2: return "PanelFeed2";
        case Panel::BodyW: return "PanelBodyW";
        case Panel::Pattern: return "PanelPattern";
    }
    // Reached only by a value that is none of the enumerators, for instance one cast from an
    // integer.
    return "";
}

// Both absorption panels have the same title, so a title does not identify a panel; panel_name
// does.
std::string_view panel_title(Panel p) {
    switch (p) {
        case Panel::MRT: return "Effect of the mean retention time";
        case Panel::Hydrolysis: return "Effect of the hydrolysis";
        case Panel::Fermentation: return "Effect of the fermentation";
        case Panel::Absorption: return "Effect of the absorption";
        case Panel::Absorption2: return "Effect of the absorption";
        case Panel::Feed: return "Effect of the feed composition";
        case Panel::Feed2: return "Effect of the feed composition #2";
        case Panel::BodyW: return "Effect of the body weight";
        case Panel::Pattern: return "Effect of the feeding pattern";
    }
    return "";
}

// The span points into the static lists above and owns nothing, so it can be kept. Read-only edits
// are included.
std::span<const int> panel_file_edits(Panel p) {
    switch (p) {
        case Panel::MRT: return mrt_edits;
        case Panel::Hydrolysis: return hydrolysis_edits;
        case Panel::Fermentation: return fermentation_edits;
        case Panel::Absorption: return absorption_edits;
        case Panel::Absorption2: return absorption2_edits;
        case Panel::Feed: return feed_edits;
        case Panel::Feed2: return feed2_edits;
        case Panel::BodyW: return bodyw_edits;
        case Panel::Pattern: return pattern_edits;
    }
    return {};
}

// Both index operators pass through here, so marks are addressed by parameter number and a bad
// number throws instead of touching memory outside the array. Whether the parameter is markable is
// not asked; that is up to the caller.
std::size_t Marks::check(int n) {
    if (n < 1 || n > control_count)
        throw RangeError("Control parameter " + std::to_string(n) + " outside 1.." + std::to_string(control_count));
    return static_cast<std::size_t>(n - 1);
}

// Stops at the first mark that is set; a fresh or cleared object gives false.
bool Marks::any() const {
    for (bool b : m_)
        if (b) return true;
    return false;
}

}  // namespace kv::digestion
