/*
 * Compares and searches texts with only ASCII letter case ignored, whatever the locale, and joins
 * lists of texts. EqualsIgnoringCase and FindIgnoringCase both rest on StartsWithIgnoringCase, the
 * latter to check each candidate.
 */
#include "base/Text.h"

namespace sarnaby::base {

std::string UpperAZ(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        c = UpperAZ(c);
    }
    return upper;
}

bool StartsWithIgnoringCase(std::string_view Text, std::string_view Prefix) {
    // The size test comes first because std::equal runs for Prefix's length and would read past a
    // shorter Text.
    return Text.size() >= Prefix.size() &&
           std::equal(Prefix.begin(), Prefix.end(), Text.begin(),
                      [](char a, char b) { return UpperAZ(a) == UpperAZ(b); });
}

bool EqualsIgnoringCase(std::string_view Text, std::string_view Other) {
    return Text.size() == Other.size() && StartsWithIgnoringCase(Text, Other);
}

std::size_t FindIgnoringCase(std::string_view Text, std::string_view Needle, std::size_t From) {
    constexpr std::size_t None = std::string_view::npos;
    if (Needle.empty()) {
        return From <= Text.size() ? From : None;
    }
    const char upper = UpperAZ(Needle.front());
    const char lower = LowerAZ(Needle.front());
    std::size_t nextUpper = Text.find(upper, From);
    std::size_t nextLower = lower == upper ? None : Text.find(lower, From);
    while (nextUpper != None || nextLower != None) {
        // npos is the largest size_t, so a case with no hits left loses to the other. Only the
        // candidate that failed moves on: for "Ab" in "xaAB", 1 fails, then 2 matches.
        const std::size_t at = std::min(nextUpper, nextLower);
        if (StartsWithIgnoringCase(Text.substr(at), Needle)) {
            return at;
        }
        if (at == nextUpper) {
            nextUpper = Text.find(upper, at + 1);
        } else {
            nextLower = Text.find(lower, at + 1);
        }
    }
    return None;
}

std::string JoinTexts(const std::vector<std::string>& Texts, std::string_view Separator) {
    std::string joined;
    for (std::size_t i = 0; i < Texts.size(); ++i) {
        if (i > 0) {
            joined += Separator;
        }
        joined += Texts[i];
    }
    return joined;
}

} // namespace sarnaby::base
