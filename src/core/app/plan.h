#pragma once
// One feed sequence plan: 16 text fields (identifier, name, feed 1 number,
// feed 2 number, condition number, switch value, unit, feed 1 name, feed 2
// name, condition name, feed 3 name, condition 3 name, value 3, unit 3,
// feed 3 number, condition 3 number). Plans are kept as text, as stored.
#include <string>
#include <vector>

#include "app/one_based.h"

namespace kv {

inline constexpr int max_plan_count = 1000;
struct PlanRow : OneBased<std::string, 16> {
    // Fields after the 16th of the line the plan was read from (the built-in
    // plans repeat their condition name there; a user may keep a note): no
    // reader uses them, and saving writes them back.
    std::vector<std::string> further_fields;
    // The line of the plans file the plan was read from (as UTF-8), empty
    // for a plan made otherwise. A plan whose fields are still those of its
    // line is written back as that line, byte for byte.
    std::string line_read;
};
using PlanTable = OneBased<PlanRow, max_plan_count>;

}  // namespace kv
