// The order in which people sort names: runs of digits by their value ("p2" before "p10").
#pragma once

#include <string_view>

namespace sarnaby::base {

// Negative, zero or positive as A comes before, with or after B: runs of ASCII digits compare
// by value (of equal value, the run with fewer leading zeros first), every other byte by its
// code with ASCII letter case ignored.
int CompareNatural(std::string_view A, std::string_view B);

} // namespace sarnaby::base
