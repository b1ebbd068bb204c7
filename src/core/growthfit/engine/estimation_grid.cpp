/*
 * Keeps a table of animals with the text of their fits, and beside it the numeric values, limit
 * sides and a matrix of doubles. Row 0 holds the titles and animals start at row 1. A grid is
 * filled either from a list of ids, which also resets the store's entries for those rows, or from
 * fits already in the store. Both ways set the row count first and allocate the matrix afterwards,
 * because the matrix takes its size from the row count.
 */
#include "growthfit/engine/estimation_grid.h"

#include "app/errors.h"
#include "app/format.h"
#include "growthfit/engine/animal_records.h"

namespace kv::fitting {

// Resizes the three per-row vectors together, so a row that passes the check in cell() is also
// valid in the other two. The matrix is not resized here; allocate_matrix does that.
void EstimationGrid::set_row_count(int rows) {
    if (rows < 0 || rows > max_animal_no + 1)
        throw RangeError("Grid row count " + std::to_string(rows) + " outside 0.." + std::to_string(max_animal_no + 1));
    cells_.resize(static_cast<std::size_t>(rows));
    fitted_values_.resize(static_cast<std::size_t>(rows));
    limit_sides_.resize(static_cast<std::size_t>(rows));
}

std::string& EstimationGrid::cell(int col, int row) {
    // Reuses the bounds check of the const overload. Casting const away is legal because this
    // overload runs only on a non-const grid.
    return const_cast<std::string&>(static_cast<const EstimationGrid&>(*this).cell(col, row));
}

const std::string& EstimationGrid::cell(int col, int row) const {
    if (col < 0 || col >= grid_columns || row < 0 || row >= RowCount())
        throw RangeError("Grid cell (" + std::to_string(col) + ", " + std::to_string(row) + ") outside the grid");
    return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

int EstimationGrid::fitted_count() const {
    int n = 0;
    for (int r = 1; r < RowCount(); ++r)
        if (fitted(r)) ++n;
    return n;
}

// Empties the five parameter columns and the RSS column, with the numbers behind them. The number
// and ID in columns 0 and 1 stay, and so does the matrix row, which clear_matrix_row resets.
void EstimationGrid::clear_fit_cells(int row) {
    for (int c = 2; c <= 7; ++c) cell(c, row).clear();
    fitted_values_[static_cast<std::size_t>(row)].reset();
    limit_sides_[static_cast<std::size_t>(row)] = {};
}

void EstimationGrid::set_fitted_values(int row, const FittedValues& values) {
    (void)cell(2, row);  // checks the row
    fitted_values_[static_cast<std::size_t>(row)] = values;
}

// Gives null for a row without values. The pointer leads into the grid's own vector, so don't hold
// it across set_row_count.
const EstimationGrid::FittedValues* EstimationGrid::fitted_values(int row) const {
    (void)cell(2, row);
    const auto& v = fitted_values_[static_cast<std::size_t>(row)];
    return v ? &*v : nullptr;
}

void EstimationGrid::set_limit_sides(int row, const LimitSides& sides) {
    (void)cell(2, row);
    limit_sides_[static_cast<std::size_t>(row)] = sides;
}

const LimitSides& EstimationGrid::limit_sides(int row) const {
    (void)cell(2, row);
    return limit_sides_[static_cast<std::size_t>(row)];
}

// Discards earlier contents and sets every element to -1. There is one row more than in the grid:
// three animals give 4 grid rows and 5 matrix rows.
void EstimationGrid::allocate_matrix() {
    std::array<double, matrix_columns> empty;
    empty.fill(-1.0);
    matrix_.assign(static_cast<std::size_t>(RowCount()) + 1, empty);
}

double& EstimationGrid::matrix(int row, int col) {
    return const_cast<double&>(static_cast<const EstimationGrid&>(*this).matrix_at(row, col));
}

double EstimationGrid::matrix(int row, int col) const { return matrix_at(row, col); }

const double& EstimationGrid::matrix_at(int row, int col) const {
    if (row < 0 || row >= matrix_rows() || col < 0 || col >= matrix_columns)
        throw RangeError("estimation_matrix[" + std::to_string(row) + "][" + std::to_string(col) + "] outside the table");
    return matrix_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

// Restores the -1 of allocate_matrix but leaves column 0 as it was.
void EstimationGrid::clear_matrix_row(int row) {
    for (int c = 1; c < matrix_columns; ++c) matrix(row, c) = -1.0;
}

const char* parameter_name(Species species, int k) {
    const bool broiler = species == Species::broiler;
    switch (k) {
        case 1: return "Precocity";
        case 2: return "meanPD";
        case 3: return broiler ? "FI1" : "FI50";
        case 4: return broiler ? "FI2" : "FI100";
        case 5: return "BW_init";
        default: throw RangeError("There is no growth parameter " + std::to_string(k));
    }
}

void write_grid_titles(EstimationGrid& grid, Species species, bool /*rebuilt*/) {
    if (grid.RowCount() < 1) grid.set_row_count(1);
    grid.cell(1, 0) = "ID";
    for (int k = 1; k <= 5; ++k) grid.cell(k + 1, 0) = parameter_name(species, k);
    grid.cell(7, 0) = "RSS";
}

// Takes the five parameters in values[0..4] and the residual sum in values[5]. Text n belongs in
// grid column n + 2.
std::array<std::string, 6> fit_cell_texts(const double (&values)[6], Species species, char decimal_separator) {
    std::array<std::string, 6> t;
    t[0] = format_float("%8.6f", values[0], decimal_separator);
    for (int k = 1; k <= 4; ++k) t[static_cast<std::size_t>(k)] = format_float("%8.4f", values[k], decimal_separator);
    t[5] = rss_cell_text(values[5], species, decimal_separator);
    return t;
}

std::string rss_cell_text(double rss, Species species, char decimal_separator) {
    // A broiler's residual sum is some thousandths of a kg²: two decimals
    // would show 0.00 or 0.01 for every bird.
    return format_float(species == Species::broiler ? "%9.6f" : "%9.2f", rss, decimal_separator);
}

// The fields are matched by position, so both lists must keep the same order.
StoreFields store_fields(Store& store, Species species) {
    if (species == Species::broiler)
        return {store.ParT_Broiler,      store.ParLimitT_Broiler,     store.ParMadeUnderT_Broiler,
                store.EstimationEdits_Broiler, store.ParIDT_Broiler,
                store.ParID1T_Broiler,   store.ParT_size_Broiler,     store.estimation_NO_Broiler,
                store.FeedSequence_itemindex_Broiler};
    return {store.ParT,      store.ParLimitT,     store.ParMadeUnderT, store.EstimationEdits, store.ParIDT,
            store.ParID1T,   store.ParT_size, store.estimation_NO,
            store.FeedSequence_itemindex};
}

void build_grid_from_listing(EstimationGrid& grid, Store& store, Species species,
                             const std::vector<std::string>& ids) {
    if (ids.size() > static_cast<std::size_t>(max_listed_animals))
        throw RangeError("More than " + std::to_string(max_listed_animals) + " animals");
    StoreFields s = store_fields(store, species);
    const int n = static_cast<int>(ids.size());
    // Shrinking to 0 first makes every row start empty; a plain resize would keep old texts in the
    // surviving rows.
    grid.set_row_count(0);
    grid.set_row_count(n + 1);
    for (int i = 1; i <= n; ++i) {
        grid.cell(0, i) = std::to_string(i);
        grid.cell(1, i) = ids[static_cast<std::size_t>(i - 1)];
        grid.clear_fit_cells(i);
        s.ParID1T[i] = ids[static_cast<std::size_t>(i - 1)];
    }
    write_grid_titles(grid, species, false);
    grid.allocate_matrix();
    s.ParT_size = grid.RowCount();
    // An empty ParIDT entry marks a row without a fit, which rebuild_grid_from_store relies on.
    // ParT_size counts the title row, so with three animals this clears entries 1..4, one past the
    // last animal; the second condition stops that at max_animal_no.
    for (int r = 1; r <= s.ParT_size && r <= max_animal_no; ++r) s.ParIDT[r].clear();
}

std::vector<std::string> rebuild_grid_from_store(EstimationGrid& grid, const Store& store, Species species,
                                                 char decimal_separator) {
    // The cast only satisfies store_fields; the store is just read here.
    StoreFields s = store_fields(const_cast<Store&>(store), species);
    const int rows = s.ParT_size;
    if (rows < 1 || rows > max_animal_no)
        throw RangeError("Stored row count " + std::to_string(rows) + " outside 1.." + std::to_string(max_animal_no));
    std::vector<std::string> ids;
    grid.set_row_count(0);
    grid.set_row_count(rows);
    grid.allocate_matrix();
    for (int r = 1; r < rows; ++r) {
        ids.push_back(s.ParID1T[r]);
        grid.cell(0, r) = std::to_string(r);
        grid.cell(1, r) = s.ParID1T[r];
        // An animal without a stored fit still gets its number and ID, and its id is still
        // returned, but its matrix row stays at -1.
        if (s.ParIDT[r].empty()) {
            grid.clear_fit_cells(r);
            continue;
        }
        const double v[6] = {s.ParT[r][1], s.ParT[r][2], s.ParT[r][3], s.ParT[r][4], s.ParT[r][5], s.ParT[r][6]};
        const auto t = fit_cell_texts(v, species, decimal_separator);
        for (int c = 2; c <= 7; ++c) grid.cell(c, r) = t[static_cast<std::size_t>(c - 2)];
        for (int c = 1; c <= 9; ++c) grid.matrix(r, c) = s.ParT[r][c];
        // Shifts to the 1..5 numbering of ParamVector, with element 0 unused; the residual sum
        // v[5] is left out.
        EstimationGrid::FittedValues fitted{0, v[0], v[1], v[2], v[3], v[4]};
        // The store keeps a broiler's BW_init in grams while the fitted values use kg, so 42
        // becomes 0.042. The cell text and the matrix keep the stored 42.
        if (species == Species::broiler) fitted[5] /= 1000;
        grid.set_fitted_values(r, fitted);
        grid.set_limit_sides(r, s.ParLimitT[r]);
    }
    write_grid_titles(grid, species, true);
    return ids;
}

}  // namespace kv::fitting
