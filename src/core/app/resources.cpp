/*
 * Finds embedded data by name with a linear scan over one constant table. Fetching, the existence
 * test and the name listing walk that same table, so they agree on what there is.
 */
#include "app/resources.h"

#include <cctype>
#include <cstddef>

#include "app/errors.h"

namespace kv::resources {
namespace detail {
struct Entry { const char* name; const unsigned char* data; std::size_t size; };
extern const Entry entries[];
}  // namespace detail

namespace {
bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

const detail::Entry* find(std::string_view name) {
    // The table must close with an entry whose name is null, which is the scan's stop. Of two
    // names differing just in case, the earlier entry wins.
    for (const detail::Entry* e = detail::entries; e->name; ++e)
        if (same_name(e->name, name)) return e;
    return nullptr;
}
}  // namespace

std::string_view get(std::string_view name) {
    const detail::Entry* e = find(name);
    if (!e) throw FileError("Built-in resource not found: " + std::string(name));
    // Nothing is copied: the view points at the entry's own bytes.
    return {reinterpret_cast<const char*>(e->data), e->size};
}

bool exists(std::string_view name) { return find(name) != nullptr; }

std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const detail::Entry* e = detail::entries; e->name; ++e) out.emplace_back(e->name);
    return out;
}

}  // namespace kv::resources
