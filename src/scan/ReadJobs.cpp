#include "scan/ReadJobs.h"

#include "platform/CpuCount.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <system_error>

namespace sarnaby::scan {

namespace {

constexpr int MaxJobs = 256;
// The default goes no further: the walk's own thread lists the directories, writes the index
// pages and takes every page, so past three workers beside it more threads read no faster from
// memory, while each adds system time (wake-ups, the file system's locks). Reads that wait for
// the disk get more workers anyway (DirectoryPages).
constexpr int MaxDefaultJobs = 4;

} // namespace

int ReadJobsFromText(std::string_view Text) {
    int jobs = 0;
    const char* end = Text.data() + Text.size();
    const auto parsed = std::from_chars(Text.data(), end, jobs);
    // Parsing stops at the first non-digit, so "8x" yields 8 with ptr short of end, and the result
    // is 0.
    const bool whole = parsed.ec == std::errc() && parsed.ptr == end;
    return whole && jobs >= 1 && jobs <= MaxJobs ? jobs : 0;
}

int ReadJobs(int Requested) {
    if (Requested > 0) {
        return std::min(Requested, MaxJobs);
    }
    if (const char* text = std::getenv("SARNABY_JOBS")) {
        if (const int jobs = ReadJobsFromText(text); jobs > 0) {
            return jobs;
        }
    }
    // Asked once for a search, not for every directory: the system reads files for it.
    return std::min(platform::UsableCpus(), MaxDefaultJobs);
}

} // namespace sarnaby::scan
