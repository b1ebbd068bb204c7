// libFuzzer entry of the reader "feed_file" (see fuzz_targets.h).
#include <cstddef>
#include <cstdint>

#include "fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::fuzz::feed_file({reinterpret_cast<const char*>(data), size});
    return 0;
}
