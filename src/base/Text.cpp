#include "base/Text.h"

#include <algorithm>

std::string UpperAZ(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        c = UpperAZ(c);
    }
    return upper;
}

int CompareUpperAZ(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto ca = static_cast<unsigned char>(UpperAZ(a[i]));
        const auto cb = static_cast<unsigned char>(UpperAZ(b[i]));
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}
