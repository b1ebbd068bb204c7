// libFuzzer entry of the reader "perturbation_record" (see fuzz_targets.h).
#include <cstddef>
#include <cstdint>

#include "fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::fuzz::perturbation_record({reinterpret_cast<const char*>(data), size});
    return 0;
}
