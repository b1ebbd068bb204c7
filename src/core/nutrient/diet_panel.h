#pragma once
// The diet panel of the nutrient model windows, without a window: three
// diet columns of value texts (as the read-only edits show them, kept with
// "." as their decimal separator, as are the energy labels: the window shows
// every text of the panel with the separator of the regional settings), the
// full-precision store the runs read (crude protein, starch, residue and the
// twelve amino acids of each diet), the switch conditions, the kAA
// multiplier, the energy labels and the composition slider's arithmetic.
// Shared by the pig and the broiler windows.
//
// Edits are named by a tag: content edits 100 + 200 (d - 1) + k, digestibility
// edits 200 + 200 (d - 1) + k for diet d and row code k (see RowCode), the
// switch values 300 (diet 2) and 500 (diet 3). The organic-matter and residue
// edits of a column carry no tag.
//
// How to call it:
//   nutrient::DietPanel p(nutrient::pig_panel);
//   p.fill(plans[n], feeds, feed_size, P_dig, coefficients);   // the plan's diets
//   nutrient::SliderSetup s = p.slider_setup(tag, limits, run); // a picked edit
//   p.move_slider(s, value);                                    // a slider move
//
// The panel never simulates: its caller (the model session) runs the model
// after the operations the window's handlers describe.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/feed_type.h"
#include "app/plan.h"
#include "feeds/energy.h"

namespace kv::nutrient {

// Row codes (the last two digits of a tag).
enum RowCode {
    rDM = 1, rAsh = 2, rOMD = 3, rCF = 4, rCP = 5, rST = 6, rSU = 7, rCPdup = 11,
    rLys = 12, rMet = 13, rTrp = 14, rThr = 15, rKA = 16, rCa = 17, rP = 18,
    rIle = 19, rVal = 20, rHis = 21, rArg = 22, rCys = 23, rPhe = 24, rTyr = 25, rLeu = 26
};
inline constexpr int max_row_code = 26;
inline constexpr int tag_cond2 = 300, tag_cond3 = 500;

// Amino-acid row (2 lysine .. 13 arginine, the order of the amino-acid
// tables) of an amino-acid row code; 0 for other codes.
int aa_row_of_code(int code);
// The row code of amino-acid row 2..13.
int code_of_aa_row(int aa_row);
// The amino-acid row codes in the order the panel fills them
// (Lys, Met, Trp, Thr, Cys, Phe, Tyr, Leu, Ile, Val, His, Arg).
extern const std::array<int, 12> aa_codes_fill_order;

struct TagInfo {
    int diet = 0;         // 1..3
    bool digest = false;  // a digestibility edit
    int code = 0;         // row code; 0 for a switch value
    bool condition = false;
};
// Decodes a tag; kv::RangeError for a tag that names no edit.
TagInfo decode_tag(int tag);
int content_tag(int diet, int code);
int digest_tag(int diet, int code);

struct DietColumn {
    std::array<std::string, max_row_code + 1> content, digest;  // edit texts by row code
    std::string OM, RE;                                         // the two untagged edits
    // The store (g/kg, full precision).
    double CP = 0, ST = 0, REv = 0;
    std::array<double, 14> AA{};  // by amino-acid row 2..13
    double elozoCP = 0, elozoST = 0, elozoRE = 0;
    bool operator==(const DietColumn&) const = default;
};

// What a model run takes of one diet column: the contents, digestibilities
// and minerals as the edits show them (g/kg, %), and crude protein, starch
// and the twelve amino acids as the store keeps them (g/kg).
struct DietValues {
    double DM = 0, Ash = 0, CF = 0, SU = 0, OMD = 0, CFD = 0, CPD = 0, Ca = 0, P = 0, PD = 0;  // edits
    std::array<double, 14> SID{};  // amino-acid digestibility edits, rows 2..13
    double CP = 0, ST = 0;         // store
    std::array<double, 14> AA{};   // store, rows 2..13
};

// What differs between the species.
struct PanelSpecies {
    int kaa_rows = 13;
    std::vector<std::string> energy_systems;  // items of the energy-system box
    bool fill_clears_labels = true;           // the fill empties the energy labels first
    bool cp_dup_keeps_readout = true;  // a move of the amino-acid view's crude protein keeps the "%8.4f" text
};
extern const PanelSpecies pig_panel;
extern const PanelSpecies broiler_panel;

// The slider bounds set when a window first activates.
struct SliderLimits {
    double LLys = 1, ULys = 20, LLysD = 75, ULysD = 100, LCa = 1, UCa = 15, LP = 1, UP = 15;
    double mult_kAAL = 0.85, mult_kAAU = 1.15;
};

// The days of the latest run the switch-value spans read.
struct RunView {
    int duration = 0;
    std::vector<int> Agemm;    // 1-based: element 0 unused
    std::vector<double> BW;    // 1-based
    double first(int kind) const;
    double last(int kind) const;
};

struct SliderSetup {
    int tag = 0;
    std::string caption;   // LabelSl
    std::string readout;   // EditSl: the picked edit's text
    double L = 0, U = 0;   // the value span
    double cur = 0;        // the value now
    int minimum = 0;       // the slider's lowest step (2 for crude protein)
};

// Energy coefficients of the energy systems, in the order of the box's items.
using EnergySystems = std::vector<SlotArray>;
// Pig: DE, ME, NE of the "feuil2" sheet; broiler: the fixed AMEn and NE.
EnergySystems pig_energy_systems(const EnergyCoefficients& c);
EnergySystems broiler_energy_systems();

class DietPanel {
public:
    explicit DietPanel(const PanelSpecies& s) : species_(&s) {}

    std::array<DietColumn, 4> diet;  // 1..3
    bool CheckBoxDiet2 = false, CheckBoxDiet3 = false;
    int ComboBoxCondition2 = 0, ComboBoxCondition3 = 0;  // 0 none, 1 age, 2 body weight
    std::string EditCond2, EditCond3, labelUnit2, labelUnit3;
    std::array<std::string, 4> LabelNE;
    int ComboBoxNE = 2;
    std::string EditKA1 = "1.00";
    double mult_kAA = 1;
    double cur_val_e = 0;
    int FeedSequence = 0;
    int Diet1 = 0, Diet2 = 0, Diet3 = 0;

    const PanelSpecies& species() const { return *species_; }

    // The text of an edit by tag.
    std::string& text(int tag);
    const std::string& text(int tag) const;
    // The number an edit shows (kv::ConversionError when it shows none).
    double number(int tag) const;
    double number(int diet, int code, bool digest = false) const { return number(digest ? digest_tag(diet, code) : content_tag(diet, code)); }

    // Fills the three columns from plan row `plan` and the feeds 1..feeds.size()
    // (the window's plan fill). The plan's feed numbers and conditions are
    // checked first: a bad one throws (kv::ConversionError, kv::RangeError) and
    // leaves the panel as it was. Resets the kAA multiplier to 1.
    void fill(const PlanRow& plan, const std::vector<feed_type>& feeds, double P_dig, const EnergySystems& systems);
    // True when the diets (the columns, the phases and their conditions, the
    // kAA multiplier) are what fill(plan, feeds, P_dig, systems) gives: the
    // user changed nothing since the plan filled them. False also for a plan
    // that the fill refuses.
    bool is_fill_of(const PlanRow& plan, const std::vector<feed_type>& feeds, double P_dig,
                    const EnergySystems& systems) const;
    // Empties the value edits of column d (2 or 3) and its energy label.
    void clear_column(int d);
    // The unit label of a condition box's item; item 0 also switches the diet
    // off. Returns true when it switched the diet off.
    bool set_unit_label(int d);
    // Copies column `from` (texts and store) into column `to` (the next).
    void copy_column(int from, int to);

    // Energy value of a diet from its edits, in system `sys` (0-based item).
    double NEFunc(int d, int sys, const EnergySystems& systems) const;
    // Rewrites the energy labels of the active diets ("9.750 MJ/kg").
    void NEFuncLabel(const EnergySystems& systems);

    // The span of a picked edit. std::nullopt for a blank edit, or for a
    // switch value whose condition is none.
    std::optional<SliderSetup> slider_setup(int tag, const SliderLimits& lim, const RunView& run) const;
    // A slider move to value v of the picked edit: writes the edits and the
    // store and keeps the column's sums. Returns true for a kAA multiplier
    // move (the caller rescales the efficiencies).
    bool move_slider(int tag, double v);
    // Multiplies the amino acids of diet d by its crude protein (as the
    // elementary edit shows it) over elozoCP; a zero elozoCP skips the scaling.
    void amino_mod(int d);

    // kAA rows 1..species().kaa_rows := sheet value * mult_kAA.
    template <class Table>
    void kaa_change(Table& kAA, const Table& kAA_eredeti) const {
        for (int k = 1; k <= species_->kaa_rows; ++k) kAA[k] = kAA_eredeti[k] * mult_kAA;
    }

    // The whole switch value of a diet (2, 3) (kv::ConversionError otherwise).
    int condition_value(int d) const;
    // Why the switch value of diet d (2, 3) is no whole number, naming what
    // it holds and what it may be.
    std::string condition_value_refusal(int d) const;
    // The condition box of diet d (2, 3): 0 none, 1 age, 2 body weight.
    int condition_kind(int d) const { return d == 2 ? ComboBoxCondition2 : ComboBoxCondition3; }
    // Sets the condition box of diet d and its unit label; item 0 also
    // switches the diet off (returns true then, as set_unit_label does).
    bool set_condition_kind(int d, int kind);
    // True when the switch edit of diet d holds nothing but blanks.
    bool condition_blank(int d) const;

    // The values of diet column d that a run reads (kv::ConversionError when an
    // edit shows no number).
    DietValues values(int d) const;

private:
    void fill_column(int d, const feed_type& f, double P_dig);
    void store_from_feed(int d, const feed_type& f);
    const PanelSpecies* species_;
};

}  // namespace kv::nutrient
