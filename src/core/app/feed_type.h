#pragma once
// The composition of one feed: a name and 57 numbers, per kg of feed as fed
// (contents g/kg, digestibilities %). The field order is the record order
// used by every reader and by the feed editor.
#include <array>
#include <string>
#include <vector>

namespace kv {

struct feed_type {
    std::string FoodNameT;
    double DMT = 0, AshT = 0, OMT = 0, FatT = 0, CPT = 0, StarchT = 0, SugarsT = 0;
    double OM_GT = 0, Fat_GT = 0, CP_GT = 0;
    double CaT = 0, PT = 0;
    double LysT = 0, MetT = 0, CysT = 0, TrpT = 0, ThrT = 0, PheT = 0, TyrT = 0, LeuT = 0, IleT = 0,
           ValT = 0, HisT = 0, ArgT = 0;
    double Dig_N = 0;
    double Dig_Lys = 0, Dig_Met = 0, Dig_Cys = 0, Dig_Trp = 0, Dig_Thr = 0, Dig_Phe = 0, Dig_Tyr = 0,
           Dig_Leu = 0, Dig_Ile = 0, Dig_Val = 0, Dig_His = 0, Dig_Arg = 0;
    double C100T = 0, C120T = 0, C140T = 0, C160T = 0, C161T = 0, C180T = 0, C181T = 0, C182T = 0,
           C183T = 0, C184T = 0, C200T = 0, C201T = 0, C204T = 0, C205T = 0, C220T = 0, C221T = 0,
           C225T = 0, C226T = 0, C240T = 0;
    double FAlipT = 0;

    // The column texts of the feed.csv line the feed was read from (all 98),
    // or none for a feed made otherwise. Saving writes back the columns the
    // program does not use, and every value that was not changed, as they
    // stood in the file.
    std::vector<std::string> line_read;

    // A feed whose line of feed.csv could not be read: that line (the
    // header is line 1) and why, naming the column ("column 8 (CP) holds
    // 'abc', which is not a number"); 0 and "" for a feed that was read or
    // made otherwise. Such a feed keeps its place, so that the feeds after it
    // keep their numbers, and holds only its name; no model takes it
    // (feeds/feed_file.h, unread_feed_refusal).
    int unread_line = 0;
    std::string unread_reason;
};

// The 57 numeric fields in record order (fields 2..58 of the record).
using FeedField = double feed_type::*;
inline constexpr std::array<FeedField, 57> feed_fields = {
    &feed_type::DMT, &feed_type::AshT, &feed_type::OMT, &feed_type::FatT, &feed_type::CPT,
    &feed_type::StarchT, &feed_type::SugarsT, &feed_type::OM_GT, &feed_type::Fat_GT, &feed_type::CP_GT,
    &feed_type::CaT, &feed_type::PT, &feed_type::LysT, &feed_type::MetT, &feed_type::CysT,
    &feed_type::TrpT, &feed_type::ThrT, &feed_type::PheT, &feed_type::TyrT, &feed_type::LeuT,
    &feed_type::IleT, &feed_type::ValT, &feed_type::HisT, &feed_type::ArgT, &feed_type::Dig_N,
    &feed_type::Dig_Lys, &feed_type::Dig_Met, &feed_type::Dig_Cys, &feed_type::Dig_Trp,
    &feed_type::Dig_Thr, &feed_type::Dig_Phe, &feed_type::Dig_Tyr, &feed_type::Dig_Leu,
    &feed_type::Dig_Ile, &feed_type::Dig_Val, &feed_type::Dig_His, &feed_type::Dig_Arg,
    &feed_type::C100T, &feed_type::C120T, &feed_type::C140T, &feed_type::C160T, &feed_type::C161T,
    &feed_type::C180T, &feed_type::C181T, &feed_type::C182T, &feed_type::C183T, &feed_type::C184T,
    &feed_type::C200T, &feed_type::C201T, &feed_type::C204T, &feed_type::C205T, &feed_type::C220T,
    &feed_type::C221T, &feed_type::C225T, &feed_type::C226T, &feed_type::C240T, &feed_type::FAlipT};

// Two feeds are the same when their names and numbers are, and both were
// read (or neither); where they were read from plays no part.
inline bool operator==(const feed_type& a, const feed_type& b) {
    if (a.FoodNameT != b.FoodNameT || (a.unread_line > 0) != (b.unread_line > 0)) return false;
    for (FeedField f : feed_fields)
        if (!(a.*f == b.*f)) return false;
    return true;
}

}  // namespace kv
