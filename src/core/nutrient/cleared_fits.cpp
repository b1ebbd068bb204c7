// Fits cleared elsewhere against the animals a fitted-animal window lists.
#include "nutrient/cleared_fits.h"

#include "growthfit/engine/fitted_data_set.h"

namespace kv::nutrient {

namespace {

// Drops the last character, so "pigs" gives "pig"; it suits only plurals formed by adding one
// letter.
std::string singular(const std::string& animals) { return animals.substr(0, animals.size() - 1); }

// The leading blank and the brackets come with the reason, so an empty why leaves no gap in the
// sentence.
std::string because(const std::string& why) { return why.empty() ? std::string() : " (" + why + ")"; }

}  // namespace

// Counts the kept rows up to and including this one: keep = {true, false, true} maps row 3 to 2. A
// kept row counts itself, so 0 can only mean that it left or lies outside the list.
int StillFitted::row_after(int row) const {
    if (row < 1 || row > static_cast<int>(keep.size()) || !keep[static_cast<std::size_t>(row - 1)]) return 0;
    int after = 0;
    for (int r = 1; r <= row; ++r) after += keep[static_cast<std::size_t>(r - 1)] ? 1 : 0;
    return after;
}

// Asks the store about each listed animal in list order, so that keep lines up with listed, then
// words the note by case: nothing gone, all gone, or some gone. The animal on the chart is
// mentioned only in the last case.
StillFitted still_fitted_animals(const Store& store, Species species, const std::string& data_set,
                                 const std::vector<ListedAnimal>& listed, int simulated, const std::string& animals,
                                 const std::string& why) {
    StillFitted s;
    for (const ListedAnimal& a : listed) {
        const bool fitted = fitting::still_fitted(store, species, data_set, a.row, a.id);
        s.keep.push_back(fitted);
        s.kept += fitted ? 1 : 0;
    }
    const int count = static_cast<int>(listed.size());
    const int gone = count - s.kept;
    // A window that lists no animal any more still names the data set whose
    // animals "Refresh" lists: another data set chosen since is told as a
    // clearing, so that the window names it.
    const std::string& now = species == Species::pig ? store.Animal_fname : store.Broiler_fname;
    if (count == 0 && now != data_set) {
        s.note = cleared_fits_note(animals, why);
        return s;
    }
    // An empty list whose data set is unchanged also ends here, since gone is then 0.
    if (gone == 0) return s;
    const std::string one = singular(animals);
    if (s.kept == 0) {
        // How many left, and that none stays.
        s.note = (gone == 1 ? "The fit of the 1 " + one + " listed was cleared"
                            : "The fits of all " + std::to_string(gone) + " " + animals + " listed were cleared") +
                 because(why) + ": " + (gone == 1 ? "it is" : "they are") +
                 " no longer listed, simulated or saved, and no " + one + " stays listed until " + animals +
                 " are fitted again in the parameter estimation and \"Refresh\" lists them.";
        return s;
    }
    // From here on at least one animal left and at least one stays, so both halves of the sentence
    // have a count to tell. With 5 listed and 2 gone it starts "The fits of 2 of the 5 pigs listed
    // were cleared".
    s.note = (gone == 1 ? std::string("The fit of 1") : "The fits of " + std::to_string(gone)) + " of the " +
             std::to_string(count) + " " + animals + " listed " + (gone == 1 ? "was" : "were") + " cleared" +
             because(why) + ": " + (gone == 1 ? "it is" : "they are") + " no longer listed, simulated or saved; " +
             (s.kept == 1 ? "the " + one + " still fitted stays listed."
                          : "the " + std::to_string(s.kept) + " " + animals + " still fitted stay listed.");
    // simulated counts rows of the old list, so it indexes listed and not the shortened list; 0 or
    // a row beyond the list adds no sentence about the chart.
    if (simulated >= 1 && simulated <= count) {
        const ListedAnimal& a = listed[static_cast<std::size_t>(simulated - 1)];
        const std::string& id = a.name.empty() ? a.id : a.name;
        s.note += s.row_after(simulated) >= 1
                      ? " " + id + " stays on the chart."
                      : " The chart showed " + id + ", one of those cleared: click a " + one +
                            " in the list to simulate it.";
    }
    return s;
}

// Gives no count, because still_fitted_animals also uses it for an empty list, where there is no
// number to tell.
std::string cleared_fits_note(const std::string& animals, const std::string& why) {
    return "The fitted " + animals + " were cleared" + because(why) + ": no " + singular(animals) +
           " is listed, simulated or saved until " + animals +
           " are fitted again in the parameter estimation and \"Refresh\" lists them.";
}

}  // namespace kv::nutrient
