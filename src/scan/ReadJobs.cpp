/*
 * Settles the number of reading threads, from 1 to 256: a count set here wins, then a valid
 * SARNABY_JOBS, then the online CPUs.
 */
#include "scan/ReadJobs.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace {

constexpr int MaxJobs = 256;

int RequestedJobs = 0;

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

void SetReadJobs(int Jobs) {
    // A negative count becomes 0, which leaves the choice to ReadJobs.
    RequestedJobs = std::clamp(Jobs, 0, MaxJobs);
}

int ReadJobs() {
    if (RequestedJobs > 0) {
        return RequestedJobs;
    }
    if (const char* text = std::getenv("SARNABY_JOBS")) {
        if (const int jobs = ReadJobsFromText(text); jobs > 0) {
            return jobs;
        }
    }
    // Asked once: the system reads a file for it, and every directory asks.
    static const long cpus = ::sysconf(_SC_NPROCESSORS_ONLN);
    return cpus > 0 ? static_cast<int>(std::min<long>(cpus, MaxJobs)) : 1;
}
