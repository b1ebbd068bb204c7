#pragma once
// Built-in resources (data sets, feed table, plans, parameter sheets, ...),
// compiled into the program from the files under resources/.
#include <string>
#include <string_view>
#include <vector>

namespace kv::resources {

// The bytes of the resource; the name is matched without regard to case.
// Throws kv::FileError for an unknown name.
std::string_view get(std::string_view name);

bool exists(std::string_view name);

// Names of every built-in resource, in build order.
std::vector<std::string> names();

}  // namespace kv::resources
