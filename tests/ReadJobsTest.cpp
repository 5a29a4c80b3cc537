#include "scan/ReadJobs.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <sched.h>

using namespace sarnaby::scan;
using sarnaby::test::ScopedEnv;

// --jobs and SARNABY_JOBS take a whole number from 1 to 256 and nothing around it.
TEST(ReadJobsTest, OnlyAWholeNumberFromOneTo256IsANumberOfJobs) {
    const struct {
        const char* text;
        int jobs;
    } cases[] = {
        {"1", 1},  {"4", 4},  {"256", 256}, {"0", 0}, {"257", 0}, {"-1", 0},   {"+4", 0},
        {" 4", 0}, {"4 ", 0}, {"4x", 0},    {"", 0},  {"2.5", 0}, {"0x10", 0}, {"99999999999", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadJobsFromText(c.text), c.jobs) << '"' << c.text << '"';
    }
}

namespace {

// The calling thread bound to the first CPU it may use, and let go to its CPUs at the end.
class PinnedToOneCpu {
  public:
    PinnedToOneCpu() {
        CPU_ZERO(&original_);
        EXPECT_EQ(::sched_getaffinity(0, sizeof original_, &original_), 0);
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &original_)) {
                CPU_SET(cpu, &one);
                break;
            }
        }
        EXPECT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    }
    ~PinnedToOneCpu() { ::sched_setaffinity(0, sizeof original_, &original_); }
    PinnedToOneCpu(const PinnedToOneCpu&) = delete;
    PinnedToOneCpu& operator=(const PinnedToOneCpu&) = delete;

  private:
    cpu_set_t original_;
};

} // namespace

// What was asked for wins, up to 256; else SARNABY_JOBS when it is a number of jobs; else one
// for each CPU the process may use: here the one it is bound to, however many the machine has.
TEST(ReadJobsTest, TheRequestThenTheEnvironmentThenTheProcessors) {
    const PinnedToOneCpu pinned;
    const int cpus = 1;
    const struct {
        int requested;
        const char* environment;
        int jobs;
    } cases[] = {
        {3, "7", 3},       {1000, nullptr, 256}, {0, "7", 7},   {0, "0", cpus},
        {0, "lots", cpus}, {0, nullptr, cpus},   {0, "", cpus},
    };
    for (const auto& c : cases) {
        const ScopedEnv jobs("SARNABY_JOBS", c.environment);
        EXPECT_EQ(ReadJobs(c.requested), c.jobs)
            << c.requested << " with SARNABY_JOBS " << (c.environment ? c.environment : "unset");
    }
}
