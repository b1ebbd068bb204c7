#pragma once
// The tables the broiler model reads when its window opens: the feed
// sequence plans (feedsequenceplans.csv of the working folder, older
// ten-field lines completed), the feed table (feed.csv, at most 100 feeds)
// and the built-in sheets: broiler amino acids ("feuil1BR", with a second
// copy of the efficiencies that the kAA multiplier scales from), energy
// coefficients ("feuil2"), animal constants ("feuil3") and the phosphorus
// sheet ("import_051115P").
//
//   BroilerTables t;
//   read_broiler_tables(folder, t);   // all or nothing
//
// A missing plans file gives no plans. Any other reading error throws
// kv::FileError naming the file and the line, and leaves `t` as it was.
#include <filesystem>
#include <vector>

#include "app/feed_type.h"
#include "app/plan.h"
#include "feeds/energy.h"
#include "growthfit/growth_model.h"
#include "growthfit/parameter_sheets.h"

namespace kv::broiler {

struct BroilerTables {
    PlanTable plans;
    int sequence_size = 0;
    std::vector<feed_type> feeds;  // feed n is feeds[n - 1]
    BroilerSheets sheets;          // feuil1BR and feuil3
    AaTable kAA_eredeti;           // the efficiencies as read
    EnergyCoefficients feuil2;
    PhosphorusSheet phosphorus;
};

void read_broiler_tables(const std::filesystem::path& folder, BroilerTables& t);

}  // namespace kv::broiler
