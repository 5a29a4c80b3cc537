// What a run must leave as it was: every name under a directory with its size and times.
#pragma once

#include <map>
#include <string>

namespace sarnaby::test {

// Every path under Root (Root itself left out), each with its size and modification time to
// the nanosecond; links are not followed.
std::map<std::string, std::string> TreeSnapshot(const std::string& Root);

} // namespace sarnaby::test
