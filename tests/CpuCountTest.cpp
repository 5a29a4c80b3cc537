#include "platform/CpuCount.h"

#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace sarnaby::platform;
using sarnaby::test::TempTree;

// A quota is rounded up to whole CPUs; no limit, or a text of another form, grants none.
TEST(CpuCountTest, AQuotaGrantsItsCpusRoundedUp) {
    const struct {
        const char* cpuMax;
        int cpus;
    } cases[] = {
        {"200000 100000\n", 2},
        {"150000 100000", 2},
        {"50000 100000\n", 1},
        {"100000 100000", 1},
        {"max 100000\n", 0},
        {"0 100000", 0},
        {"-5 100000", 0},
        {"100000 0", 0},
        {"100000", 0},
        {"", 0},
        {"2x 1", 0},
        {"1500000 100000", 15},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CpusOfQuota(c.cpuMax), c.cpus) << '"' << c.cpuMax << '"';
    }
}

// The affinity mask counts, less when the process's cgroup or one of its parents grants
// fewer CPUs; a missing or unreadable limit limits nothing.
TEST(CpuCountTest, TheMaskLimitedByTheCgroupAndItsParents) {
    const struct {
        const char* procCgroup;
        std::optional<const char*> rootMax;   // of the cgroup file system's top
        std::optional<const char*> parentMax; // of /box
        std::optional<const char*> ownMax;    // of /box/run
        int maskCpus;
        int cpus;
        const char* why;
    } cases[] = {
        {"0::/box/run\n", "max 100000", "max 100000", "max 100000", 15, 15, "no quota"},
        {"0::/box/run\n", {}, {}, "200000 100000", 15, 2, "its own quota"},
        {"0::/box/run\n", {}, "300000 100000", "max 100000", 15, 3, "a parent's quota"},
        {"0::/box/run\n", {}, "300000 100000", "500000 100000", 15, 3, "the smaller quota"},
        {"0::/box/run\n", {}, {}, "800000 100000", 2, 2, "the mask is smaller"},
        {"0::/\n", "400000 100000", {}, {}, 15, 4, "a container's own top"},
        {"12:cpu:/box/run\n0::/box/run\n", {}, {}, "100000 100000", 8, 1, "v1 lines before"},
        {"12:cpu:/box/run\n", {}, {}, "100000 100000", 8, 8, "no cgroup v2"},
        {"0::/box/run\n", {}, {}, "garbage", 6, 6, "a limit not understood"},
        {"0::/box/run\n", {}, {}, {}, 0, 1, "always at least one"},
    };
    for (const auto& c : cases) {
        const TempTree tree;
        tree.MakeDir("fs/box/run");
        const auto write = [&](const char* dir, std::optional<const char*> cpuMax) {
            if (cpuMax) {
                tree.WriteFile(std::string(dir) + "cpu.max", *cpuMax);
            }
        };
        write("fs/", c.rootMax);
        write("fs/box/", c.parentMax);
        write("fs/box/run/", c.ownMax);
        const CpuLimitFiles files{.ProcCgroup = tree.WriteFile("cgroup", c.procCgroup),
                                  .CgroupRoot = tree.Path("fs")};
        EXPECT_EQ(UsableCpus(c.maskCpus, files), c.cpus) << c.why;
    }
}

// Without a cgroup file (outside Linux's usual set-up) the mask alone counts.
TEST(CpuCountTest, NoCgroupFileLimitsNothing) {
    const TempTree tree;
    EXPECT_EQ(UsableCpus(7, {.ProcCgroup = tree.Path("none"), .CgroupRoot = tree.Path("fs")}), 7);
}
