// The file-mask match: any name against any mask, the two parted by the first zero byte.
#include "scan/FileMask.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace sarnaby::scan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t zero = input.find('\0');
    const std::string_view name = input.substr(0, zero);
    const std::string_view mask = zero == std::string_view::npos ? "*.HTM" : input.substr(zero + 1);
    const bool matches = MatchesFileMask(name, mask);
    // "*" takes every name, and a mask matches the same with a pattern of it given twice.
    if (!MatchesFileMask(name, "*") ||
        MatchesFileMask(name, std::string(mask) + ";" + std::string(mask)) != matches) {
        __builtin_trap();
    }
    return 0;
}
