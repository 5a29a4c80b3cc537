#include "platform/CpuCount.h"

#include "platform/FileSystem.h"

#include <algorithm>
#include <charconv>
#include <sched.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace sarnaby::platform {

namespace {

// A mask as large as Linux allows CPUs, so that the call never fails for its size.
constexpr int MaxMaskCpus = 8192;

int AffinityCpus() {
    cpu_set_t* mask = CPU_ALLOC(MaxMaskCpus);
    const std::size_t size = CPU_ALLOC_SIZE(MaxMaskCpus);
    int cpus = 0;
    if (mask != nullptr && ::sched_getaffinity(0, size, mask) == 0) {
        cpus = CPU_COUNT_S(size, mask);
    }
    CPU_FREE(mask);
    if (cpus > 0) {
        return cpus;
    }
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(std::min<long>(online, MaxMaskCpus)) : 1;
}

bool ParseNumber(std::string_view Text, long long& Number) {
    const char* end = Text.data() + Text.size();
    const auto parsed = std::from_chars(Text.data(), end, Number);
    return parsed.ec == std::errc() && parsed.ptr == end;
}

// The path of the process's cgroup v2 ("/a/b"), the empty text for the root; false when the
// process is in none.
bool CgroupPath(const std::string& ProcCgroup, std::string& Path) {
    std::string content;
    if (!ReadWholeFile(ProcCgroup, content)) {
        return false;
    }
    constexpr std::string_view Unified = "0::";
    std::string_view rest = content;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (line.starts_with(Unified)) {
            Path = line.substr(Unified.size());
            while (Path.ends_with('/')) {
                Path.pop_back();
            }
            return true;
        }
    }
    return false;
}

} // namespace

int CpusOfQuota(std::string_view CpuMax) {
    while (CpuMax.ends_with('\n')) {
        CpuMax.remove_suffix(1);
    }
    const std::size_t blank = CpuMax.find(' ');
    long long quota = 0;
    long long period = 0;
    if (blank == std::string_view::npos || !ParseNumber(CpuMax.substr(0, blank), quota) ||
        !ParseNumber(CpuMax.substr(blank + 1), period) || quota <= 0 || period <= 0) {
        return 0;
    }
    const long long cpus = (quota + period - 1) / period;
    return static_cast<int>(std::min<long long>(cpus, MaxMaskCpus));
}

int UsableCpus(int MaskCpus, const CpuLimitFiles& Files) {
    int cpus = std::max(MaskCpus, 1);
    std::string path;
    if (!CgroupPath(Files.ProcCgroup, path)) {
        return cpus;
    }
    // Each cgroup from the process's up to the root may limit it; the root has no cpu.max.
    for (;;) {
        std::string cpuMax;
        if (ReadWholeFile(Files.CgroupRoot + path + "/cpu.max", cpuMax)) {
            if (const int granted = CpusOfQuota(cpuMax); granted > 0) {
                cpus = std::min(cpus, granted);
            }
        }
        if (path.empty()) {
            return cpus;
        }
        path.resize(path.rfind('/'));
    }
}

int UsableCpus() {
    return UsableCpus(AffinityCpus(), CpuLimitFiles{});
}

} // namespace sarnaby::platform
