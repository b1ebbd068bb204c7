#pragma once
// The estimation grid of a fitting window and its table of fit results.
//
// Grid: 8 columns; row 0 holds the titles, rows 1..RowCount()-1 the animals
// (column 0 the row number, 1 the identifier, 2..7 Precocity "%8.6f",
// meanPD, FI50, FI100, BW_init "%8.4f" and RSS (fit_cell_texts), empty
// until the animal is fitted). A row counts as fitted when its column 2 is not empty.
//
// estimation_matrix: rows 0..RowCount(), columns 0..12; row r belongs to
// grid row r; columns 1..9 as the store's ParT (parameters, RSS, plan index,
// first age, simulation length); -1 means "no value".
//
// Grid row r, the store's ParID1T[r], ParIDT[r] and ParT[r] and matrix row r
// all belong to the same animal.
//
// Beside its texts, a fitted row keeps the five parameters as its fit found
// them (BW_init in kg for both species): the texts show them rounded, and a
// simulation of the rounded values can differ from the fit (under a
// two-phase plan a rounding can move the switch by a day). It also keeps the
// limits its fit ended on (limit_marks.h), which the window marks in the
// parameters' cells; the texts themselves hold the numbers only.
//
//   EstimationGrid grid;
//   build_grid_from_listing(grid, store, Species::pig, listing.ids);   // list building
//   rebuild_grid_from_store(grid, store, Species::pig, '.');            // rebuilding
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/store.h"
#include "growthfit/engine/species.h"

namespace kv::fitting {

inline constexpr int grid_columns = 8;
inline constexpr int matrix_columns = 13;  // 0..12

class EstimationGrid {
public:
    int RowCount() const { return static_cast<int>(cells_.size()); }
    // Keeps the first rows, adds empty ones; the table of fit results is not touched.
    void set_row_count(int rows);

    // Checked access, column first as string grids count.
    std::string& cell(int col, int row);
    const std::string& cell(int col, int row) const;

    bool fitted(int row) const { return !cell(2, row).empty(); }
    // Animal rows 1..RowCount()-1 with a fit.
    int fitted_count() const;
    // Empties columns 2..7 of the row and forgets its fitted parameters.
    void clear_fit_cells(int row);

    // The parameters of the row's fit as found, elements 1..5 (element 0
    // unused); nullptr when the row holds none.
    using FittedValues = std::array<double, 6>;
    void set_fitted_values(int row, const FittedValues& values);
    const FittedValues* fitted_values(int row) const;
    // The limits the row's fit ended on (none for a row without a fit).
    void set_limit_sides(int row, const LimitSides& sides);
    const LimitSides& limit_sides(int row) const;

    // The table of fit results, rows 0..RowCount(), all entries -1.
    void allocate_matrix();
    int matrix_rows() const { return static_cast<int>(matrix_.size()); }
    double& matrix(int row, int col);
    double matrix(int row, int col) const;
    // Sets columns 1..12 of the row to -1.
    void clear_matrix_row(int row);

private:
    const double& matrix_at(int row, int col) const;

    std::vector<std::array<std::string, grid_columns>> cells_;
    std::vector<std::array<double, matrix_columns>> matrix_;
    std::vector<std::optional<FittedValues>> fitted_values_;  // by grid row
    std::vector<LimitSides> limit_sides_;                     // by grid row
};

// The name of growth parameter k (1..5) as the species' grid, sliders and
// parameter file show it: "Precocity", "meanPD", "FI50" / "FI1",
// "FI100" / "FI2", "BW_init".
const char* parameter_name(Species species, int k);

// The titles of row 0: "ID", "Precocity", "meanPD", "FI50", "FI100",
// "BW_init", "RSS"; the broiler's intake parameters are "FI1"/"FI2", as its
// sliders and its parameter file name them, whether the grid was listed or
// rebuilt.
void write_grid_titles(EstimationGrid& grid, Species species, bool rebuilt);

// The cell texts of a fit: Precocity "%8.6f", the other four "%8.4f", RSS
// "%9.2f" (pigs) or "%9.6f" (broilers, whose sums are thousandths of a kg²).
std::array<std::string, 6> fit_cell_texts(const double (&values)[6], Species species, char decimal_separator);
// The RSS cell of fit_cell_texts alone.
std::string rss_cell_text(double rss, Species species, char decimal_separator);

// The species' fields of the shared store.
struct StoreFields {
    ParTable& ParT;
    LimitTable& ParLimitT;
    MadeUnderTable& ParMadeUnderT;
    std::optional<HeldEdits>& EstimationEdits;
    IdTable& ParIDT;
    IdTable& ParID1T;
    int& ParT_size;
    int& estimation_NO;
    int& FeedSequence_itemindex;
};
StoreFields store_fields(Store& store, Species species);

// List building: one grid row per kept animal, titles, a fresh table of fit
// results (-1), store ParID1T[1..n] = the identifiers, ParT_size = rows + 1,
// ParIDT[1..ParT_size] emptied. ParT itself is not touched. At most 999 ids.
void build_grid_from_listing(EstimationGrid& grid, Store& store, Species species,
                             const std::vector<std::string>& ids);

// Rebuilding from the store: rows 1..ParT_size-1 from ParID1T; a row shows
// ParT[r] when ParIDT[r] is not empty (a fit of the current data set), else
// empty fit cells; matrix rows copy ParT[r][1..9] for fitted rows and hold
// -1 otherwise; the fitted parameters are those of ParT (the broiler's
// BW_init back in kg), the limits they ended on those of ParLimitT. Returns the identifiers in row order (the window's ID_List).
std::vector<std::string> rebuild_grid_from_store(EstimationGrid& grid, const Store& store, Species species,
                                                 char decimal_separator);

}  // namespace kv::fitting
