/*
 * Keeps the fitted pigs in parallel vectors, where one position describes the same pig in each, so
 * any step that adds, moves or drops a row must treat them all alike. build fills them from the
 * store, and judge marks the parameters that the current limits exclude. MaradekAtpakol then
 * copies the included rows into a second, smaller table. That copy does not follow later flag
 * changes, so it has to be made again after them.
 */
#include "stochastic/fitted_pigs.h"

#include <algorithm>

namespace kv::stochastic {

const char* const parameter_names[5] = {"Precocity", "meanPD", "FI50", "FI100", "BW_init"};

void FittedPigs::build(const Store& store) {
    rows_.clear();
    ids_.clear();
    index_.clear();
    limits_.clear();
    made_under_.clear();
    outside_.clear();
    rowsU_.clear();
    tableRowU_.clear();
    names_ = animal_names(store.ID_List);
    // The store's table is read no further than max_animal_no, even if its size says more.
    const int last = std::min(store.ParT_size, max_animal_no);
    for (int l = 1; l <= last; ++l) {
        if (store.ParIDT[l].empty()) continue;
        PigRow row;
        for (int c = 1; c <= 9; ++c) row[c] = store.ParT[l][c];
        row[include_column] = 1;
        rows_.push_back(row);
        ids_.push_back(store.ParIDT[l]);
        // Skipped store rows make the numbering differ: if store rows 1 and 3 hold fits, table row
        // 2 has index 3.
        index_.push_back(l);
        limits_.push_back(store.ParLimitT[l]);
        made_under_.push_back(store.ParMadeUnderT[l]);
    }
    outside_.resize(rows_.size());
    // The marks were cleared above, so limits given before a rebuild are applied again to the new
    // rows.
    if (judged_) judge(now_, now_texts_);
}

void FittedPigs::judge(const fitting::Limits& values, const LimitTexts& texts) {
    now_ = values;
    now_texts_ = texts;
    judged_ = true;
    for (std::size_t i = 0; i < rows_.size(); ++i) outside_[i] = fitting::outside_sides(fitting::parameters_of(rows_[i]), now_);
}

fitting::FitCell FittedPigs::cell(int r, int k, const std::string& value, char sep) const {
    return fitting::fit_cell(value, limit_sides(r), outside(r), k, now_texts_, made_under(r), Species::pig, sep);
}

void FittedPigs::keep_rows(const std::vector<bool>& keep) {
    std::size_t to = 0;
    for (std::size_t from = 0; from < rows_.size(); ++from) {
        // A keep list shorter than the table drops the rows beyond its end.
        if (from >= keep.size() || !keep[from]) continue;
        // A row that stays where it is is left alone: moving a string onto
        // itself would empty it.
        if (to != from) {
            // Since to never passes from, no row is overwritten before it has been read. With keep
            // = {true, false, true}, position 2 moves to position 1 and the table shrinks to two
            // rows.
            rows_[to] = rows_[from];
            ids_[to] = std::move(ids_[from]);
            index_[to] = index_[from];
            limits_[to] = limits_[from];
            made_under_[to] = std::move(made_under_[from]);
            outside_[to] = outside_[from];
        }
        ++to;
    }
    rows_.resize(to);
    ids_.resize(to);
    index_.resize(to);
    limits_.resize(to);
    made_under_.resize(to);
    outside_.resize(to);
    // The compacted rows refer to table row numbers that may just have shifted.
    rowsU_.clear();
    tableRowU_.clear();
}

std::vector<fitting::CopiedFit> FittedPigs::copied_fits() const {
    std::vector<fitting::CopiedFit> fits(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        // Gives the store's row number, not the position in this table, so a fit can be traced
        // back after rows were dropped.
        fits[i].row = index_[i];
        fits[i].id = ids_[i];
        for (int c = 1; c <= 9; ++c) fits[i].par[c] = rows_[i][c];
    }
    return fits;
}

bool FittedPigs::toggle(int r) {
    const bool on = !included(r);
    set_included(r, on);
    return on;
}

int FittedPigs::included_count() const {
    int n = 0;
    for (int r = 1; r <= ParT_size(); ++r)
        if (included(r)) ++n;
    return n;
}

void FittedPigs::MaradekAtpakol() {
    rowsU_.clear();
    tableRowU_.clear();
    for (int k = 1; k <= ParT_size(); ++k) {
        if (!included(k)) continue;
        rowsU_.push_back(ParT(k));
        // With rows 1, 3 and 4 included, the second compacted row maps back to table row 3.
        tableRowU_.push_back(k);
    }
}

std::size_t FittedPigs::check(int r) const {
    // ParT_size() is the upper bound, so on an empty table every row number throws.
    if (r < 1 || r > ParT_size())
        throw RangeError("Pig row " + std::to_string(r) + " outside 1.." + std::to_string(ParT_size()));
    return static_cast<std::size_t>(r - 1);
}

std::size_t FittedPigs::checkU(int u) const {
    if (u < 1 || u > ParT_sizeU())
        throw RangeError("Included pig " + std::to_string(u) + " outside 1.." + std::to_string(ParT_sizeU()));
    return static_cast<std::size_t>(u - 1);
}

}  // namespace kv::stochastic
