// Chains of nested directories "d", deeper than the walk holds open or a path can name.
#pragma once

#include <functional>
#include <string>

namespace sarnaby::test {

// The relative path of the directory Levels deep in a chain: "d/d/.../d".
std::string ChainPath(int Levels);

// Goes down the chain below Top, Depth deep, one component at a time as no path can name the
// deep ones, and calls Visit with each level (1 for Top/d) and that directory, open. Make
// creates each level first.
void ForEachLevelOfChain(const std::string& Top, int Depth, bool Make,
                         const std::function<void(int Level, int Fd)>& Visit);

} // namespace sarnaby::test
