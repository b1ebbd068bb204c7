#pragma once
// The error hierarchy of the core. Windows catch these and show the
// message text that belongs to the failing operation.
#include <stdexcept>
#include <string>

namespace kv {

struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A text that does not convert to a number.
struct ConversionError : Error {
    using Error::Error;
};
// An index outside the bounds of a table.
struct RangeError : Error {
    using Error::Error;
};
// A file that cannot be read or written, or a malformed file.
struct FileError : Error {
    using Error::Error;
};
// A model run that cannot be computed (zero divisor, non-finite result, ...).
struct ModelError : Error {
    using Error::Error;
};

}  // namespace kv
