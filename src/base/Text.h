// Letter case as the program ignores it, and small text helpers shared by every stage.
#pragma once

#include <string>
#include <string_view>

// Letter case as the program ignores it: only a to z are upper-cased, every other byte
// (accented letters included) keeps its code.
inline char UpperAZ(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string UpperAZ(std::string_view text);

// Compares the upper-cased copies byte by byte as unsigned codes; a prefix comes first.
// Negative, zero or positive like strcmp.
int CompareUpperAZ(std::string_view a, std::string_view b);
