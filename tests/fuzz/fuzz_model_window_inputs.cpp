// libFuzzer entry of the reader "model_window_inputs" (see fuzz_targets.h).
#include <cstddef>
#include <cstdint>

#include "fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::fuzz::model_window_inputs({reinterpret_cast<const char*>(data), size});
    return 0;
}
