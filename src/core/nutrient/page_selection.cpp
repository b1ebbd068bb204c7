/*
 * Holds the shown page, the chosen family and its option groups together, and works out page codes
 * from the options.
 */
#include "nutrient/page_selection.h"

namespace kv::nutrient {

int PageSelection::first_page(int f) {
    static constexpr int pages[7] = {5, 11, 21, 31, 41, 51, 10};
    return f >= 0 && f <= 6 ? pages[f] : 0;
}

int PageSelection::GrOutput(int f) {
    if (f < 0 || f > 6) return abra;
    abra = first_page(f);
    family = f;
    // Performance and Measured have no groups to reset; the groups of families not chosen keep
    // their items.
    switch (static_cast<Family>(f)) {
        case Family::Energy: NP = ES = 0; break;
        case Family::AA: AAUnit = AADigest = AA_AA = 0; break;
        case Family::P: PUnit = PDigest = 0; break;
        case Family::N: NUnit = NDigest = 0; break;
        case Family::Requirements: NR_AA = 0; break;
        default: break;
    }
    return abra;
}

int PageSelection::option_page(Family f) const {
    // A percent page directly follows its per-day page: AAUnit 1 gives 21 + 1 = 22, while -1 gives
    // 0.
    auto by_unit = [](int unit, int per_day) { return unit == 0 ? per_day : unit == 1 ? per_day + 1 : 0; };
    switch (f) {
        case Family::Energy: return by_unit(NP, 11);
        case Family::AA: return by_unit(AAUnit, 21);
        case Family::P: return by_unit(PUnit, 31);
        case Family::N: return by_unit(NUnit, 41);
        case Family::Requirements: return 51;
        default: return 0;
    }
}

}  // namespace kv::nutrient
