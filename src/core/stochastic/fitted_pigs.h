#pragma once
// The stochastic window's own table of fitted pigs: a copy of the pig rows of
// the store that hold an accepted fit, each with an include flag.
//
//   FittedPigs t;
//   t.build(store);             // rows 1..ParT_size(), every pig included
//   t.toggle(r);                // include <-> exclude, returns the new flag
//   t.MaradekAtpakol();         // PartU: the included rows, in table order
//   t.judge(now.values, now.texts);  // the limits in use (fitting::limits_in_use)
//   FitCell c = t.cell(r, k, text, sep);  // as every list of fits shows it
//
// Columns of a row: 1 Precocity, 2 meanPD, 3 FI50, 4 FI100, 5 BW_init,
// 6 residual sum of squares, 7 plan index of the fit, 8 first age (d),
// 9 fitted length (d) -- as the store holds them -- and 10 the include flag
// (1 included, 0 excluded). The table grows with the store: any number of
// fitted pigs fits. Rows count from 1; a bad row throws RangeError.
#include <string>
#include <vector>

#include "app/data_sets.h"
#include "app/one_based.h"
#include "app/store.h"
#include "growthfit/engine/fitted_data_set.h"
#include "growthfit/engine/limit_marks.h"

namespace kv::stochastic {

inline constexpr int include_column = 10;
// At least this many fitted pigs are needed to open the window.
inline constexpr int min_pigs = 4;

using PigRow = OneBased<double, 10>;

// Parameter captions in column order 1..5.
extern const char* const parameter_names[5];

class FittedPigs {
public:
    // Copies the rows 1..store.ParT_size whose ParIDT is not empty, in order.
    void build(const Store& store);

    int ParT_size() const { return static_cast<int>(rows_.size()); }
    const PigRow& ParT(int r) const { return rows_[check(r)]; }
    const std::string& ParIDT(int r) const { return ids_[check(r)]; }
    // How grids name the pig of row r (kv::AnimalNames, of the store's pig
    // list when the table was built).
    std::string shown_id(int r) const { return names_(ParIDT(r)); }
    const AnimalNames& names() const { return names_; }
    // The row of the store's table that row r was copied from.
    int ParT_index(int r) const { return index_[check(r)]; }
    // The limits the fit of row r ended on (the store's ParLimitT).
    const LimitSides& limit_sides(int r) const { return limits_[check(r)]; }
    // The limits the fit of row r was made under (the store's
    // ParMadeUnderT); null when not known.
    const LimitTexts* made_under(int r) const { return made_under_[check(r)].get(); }

    // Judges every row by the limits as they now stand (`values` in the
    // units of the rows, named by `texts`): which parameters they exclude.
    // Until the first judge() no row is excluded.
    void judge(const fitting::Limits& values, const LimitTexts& texts);
    // The parameters of row r that the limits of the last judge() exclude.
    const LimitSides& outside(int r) const { return outside_[check(r)]; }
    // How a list shows parameter k (1..5) of row r, `value` being the
    // number as the list writes it (fitting::fit_cell by the limits of the
    // last judge()).
    fitting::FitCell cell(int r, int k, const std::string& value, char sep) const;

    bool included(int r) const { return ParT(r)[include_column] == 1; }
    void set_included(int r, bool on) { rows_[check(r)][include_column] = on ? 1 : 0; }
    // Column 7 of row r: the plan its fit stands under now.
    int fit_plan(int r) const { return static_cast<int>(ParT(r)[7]); }
    void set_fit_plan(int r, int plan) { rows_[check(r)][7] = plan; }
    // Keeps the rows r whose keep[r - 1] is true, in order, with their
    // include flags; the compaction (PartU) is emptied.
    void keep_rows(const std::vector<bool>& keep);
    // Flips the include flag of row r; returns the new state.
    bool toggle(int r);
    int included_count() const;

    // Compaction of the included rows into PartU (rows 1..ParT_sizeU()).
    void MaradekAtpakol();
    int ParT_sizeU() const { return static_cast<int>(rowsU_.size()); }
    const PigRow& PartU(int u) const { return rowsU_[checkU(u)]; }
    // The table row of PartU row u.
    int table_row_of(int u) const { return tableRowU_[checkU(u)]; }

    // Column p (1..5) of row r.
    double value(int r, int p) const { return ParT(r)[p]; }

    // Every row as copied from the store (columns 1..9), for
    // fitting::refitted_animals.
    std::vector<fitting::CopiedFit> copied_fits() const;

private:
    std::size_t check(int r) const;
    std::size_t checkU(int u) const;

    std::vector<PigRow> rows_;
    std::vector<std::string> ids_;
    std::vector<int> index_;
    std::vector<LimitSides> limits_;
    std::vector<MadeUnder> made_under_;
    std::vector<LimitSides> outside_;
    fitting::Limits now_{};
    LimitTexts now_texts_;
    bool judged_ = false;
    std::vector<PigRow> rowsU_;
    std::vector<int> tableRowU_;
    AnimalNames names_;
};

}  // namespace kv::stochastic
