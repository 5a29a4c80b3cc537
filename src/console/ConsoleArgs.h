// The console's command line: its options, read with glibc's getopt_long in the GNU manner
// (--jobs=4 or --jobs 4, -j 4 or -j4, long names shortened while they stay unique, options
// anywhere before "--"), and the batch parameters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ConsoleArgs {
    bool Console = false;
    bool Help = false;
    bool Version = false;
    bool NoCache = false;
    int Jobs = 0; // 0: not given
    bool Remove = false;
    std::optional<int32_t> Links; // for this run only
    std::vector<std::string> Params;
    std::string UsageError; // the first fault found, empty when there is none
};

// Ends the options: every argument after it is a parameter, even one that begins with '-'.
inline constexpr std::string_view EndOfOptions = "--";

// Reads the arguments after the program's name. A fault (an unknown option, a missing or bad
// value, no --console, no directory) is kept in UsageError, not thrown.
ConsoleArgs ParseArgs(const std::vector<std::string>& Args);
