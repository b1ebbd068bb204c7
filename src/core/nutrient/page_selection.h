#pragma once
// Which chart page a nutrient model window shows, as plain data: the page
// code last drawn (`abra`), the family chosen in the page selector and the
// state of every option control of the family panels. Shared by the pig and
// the broiler windows; the windows mirror it in their controls.
//
//   nutrient::PageSelection sel;
//   sel.GrOutput(2);                         // "AA partitioning": page 21, its groups on item 0
//   sel.AA_AA = 9;  int code = sel.option_page(Family::AA);   // 21 or 22, 0: draw nothing
//
// Families (selector items) and their first pages: 0 Performance (5),
// 1 Energy partitioning (11), 2 AA partitioning (21), 3 P partitioning (31),
// 4 N partitioning (41), 5 Nutrient requirements (51), 6 Measured data (10).
namespace kv::nutrient {

enum class Family { Performance = 0, Energy = 1, AA = 2, P = 3, N = 4, Requirements = 5, Measured = 6 };

struct PageSelection {
    int abra = 10;       // code of the page last drawn
    int family = -1;     // item of the page selector (-1: none)
    // Radio groups (-1: no item chosen) and check boxes of the option panels.
    int NP = -1, ES = -1;  // energy: unit (MJ/d, %), energy system
    bool NRStacked = false, ShowSystem = false;
    int AAUnit = -1, AADigest = -1, AA_AA = -1;  // amino acids: unit, non-digestible, which
    bool AAStacked = false;
    int PUnit = -1, PDigest = -1;
    bool PStacked = false;
    int NUnit = -1, NDigest = -1;
    bool NStacked = false;
    int NR_AA = -1;  // requirements: which amino acid

    // The family's first page, its panel, and its radio groups on their
    // first items (check boxes keep their state). A family outside 0..6
    // changes nothing. Returns the page code now in `abra`.
    int GrOutput(int family);
    // The page an option control of the family draws: by its unit group
    // (0: the per-day page, 1: the percent page), 51 for the requirements;
    // 0 when the unit group has no item chosen or for another family.
    int option_page(Family f) const;

    static int first_page(int family);
};

}  // namespace kv::nutrient
