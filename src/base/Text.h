// Letter case as the program ignores it, and small text helpers shared by every stage.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sarnaby::base {

// Letter case as the program ignores it: only a to z are upper-cased, every other byte
// (accented letters included) keeps its code.
constexpr char UpperAZ(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string UpperAZ(std::string_view text);

// Only A to Z are lower-cased, as HTML folds the names of tags, attributes and labels.
constexpr char LowerAZ(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Compares the upper-cased copies byte by byte as unsigned codes; a prefix comes first.
// Negative, zero or positive like strcmp. Usable at compile time, to sort tables.
constexpr int CompareUpperAZ(std::string_view a, std::string_view b) {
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

// Whether the texts are equal, or Text begins with Prefix, letter case ignored for a to z.
bool EqualsIgnoringCase(std::string_view Text, std::string_view Other);
bool StartsWithIgnoringCase(std::string_view Text, std::string_view Prefix);

// Where the first Needle (letter case ignored for a to z) begins at or after From; npos when
// there is none. The candidates are found with memchr, for both cases of the first letter.
std::size_t FindIgnoringCase(std::string_view Text, std::string_view Needle, std::size_t From = 0);

// The texts one after the other with Separator between each two.
std::string JoinTexts(const std::vector<std::string>& Texts, std::string_view Separator);

} // namespace sarnaby::base
