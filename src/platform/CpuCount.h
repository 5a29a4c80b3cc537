// How many CPUs the process may use: those of its affinity mask (taskset, a cpuset), fewer when
// its cgroup grants it less CPU time (a container's CPU limit), as nproc and the Go runtime count.
#pragma once

#include <string>
#include <string_view>

namespace sarnaby::platform {

// Where a cgroup v2 limit is read: the process's line of ProcCgroup ("0::<path>") names its
// cgroup below CgroupRoot, whose cpu.max and those of its parents hold the limits.
struct CpuLimitFiles {
    std::string ProcCgroup = "/proc/self/cgroup";
    std::string CgroupRoot = "/sys/fs/cgroup";
};

// The CPUs this process may run on now, at least 1.
int UsableCpus();
// The same for a mask of MaskCpus CPUs and the limits in Files: the smallest of MaskCpus and
// each quota of the cgroup and its parents, a quota of 1.5 CPUs counting as 2.
int UsableCpus(int MaskCpus, const CpuLimitFiles& Files);
// The CPUs a cpu.max text grants ("<quota> <period>", rounded up), 0 for "max" or a text of
// another form.
int CpusOfQuota(std::string_view CpuMax);

} // namespace sarnaby::platform
