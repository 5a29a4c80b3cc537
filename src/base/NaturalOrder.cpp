/*
 * Walks two names side by side: where both stand at a digit, whole runs are compared as numbers,
 * otherwise single bytes with ASCII case folded, and the first difference decides. Runs are never
 * converted to an integer, so a long one cannot overflow.
 */
#include "base/NaturalOrder.h"

#include "base/Text.h"

namespace sarnaby::base {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t DigitRunEnd(std::string_view Text, std::size_t From) {
    while (From < Text.size() && IsDigit(Text[From])) {
        ++From;
    }
    return From;
}

std::string_view WithoutLeadingZeros(std::string_view Digits) {
    const std::size_t first = Digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view() : Digits.substr(first);
}

// Compares the digit runs of any length by value, then by their number of leading zeros.
int CompareDigitRuns(std::string_view A, std::string_view B) {
    const std::string_view valueA = WithoutLeadingZeros(A);
    const std::string_view valueB = WithoutLeadingZeros(B);
    // Without leading zeros the longer run is the larger number, so digits are compared only at
    // equal length: 10 beats 9 by length, 12 beats 10 by its second digit.
    if (valueA.size() != valueB.size()) {
        return valueA.size() < valueB.size() ? -1 : 1;
    }
    if (const int byDigits = valueA.compare(valueB); byDigits != 0) {
        return byDigits;
    }
    // Of equal values the shorter run comes first: "p2" precedes "p02", whatever follows the runs.
    return (A.size() > B.size()) - (A.size() < B.size());
}

} // namespace

int CompareNatural(std::string_view A, std::string_view B) {
    std::size_t a = 0;
    std::size_t b = 0;
    while (a < A.size() && b < B.size()) {
        if (IsDigit(A[a]) && IsDigit(B[b])) {
            const std::size_t endA = DigitRunEnd(A, a);
            const std::size_t endB = DigitRunEnd(B, b);
            if (const int runs = CompareDigitRuns(A.substr(a, endA - a), B.substr(b, endB - b));
                runs != 0) {
                return runs;
            }
            a = endA;
            b = endB;
            continue;
        }
        const auto byteA = static_cast<unsigned char>(UpperAZ(A[a]));
        const auto byteB = static_cast<unsigned char>(UpperAZ(B[b]));
        if (byteA != byteB) {
            return byteA < byteB ? -1 : 1;
        }
        ++a;
        ++b;
    }
    // At least one side is used up here, and the one with text left comes after.
    return (A.size() - a > 0) - (B.size() - b > 0);
}

} // namespace sarnaby::base
