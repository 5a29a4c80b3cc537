// A file system mounted for a test and unmounted at its end, however the test ends. Mounting
// needs root (or a namespace of one's own); where the system refuses it, the test is skipped.
#pragma once

#include <string>

namespace sarnaby::test {

class ScopedMount {
  public:
    // Mounts a small tmpfs on the directory Point, or, when BindFrom is given, that directory
    // there (a bind mount: the same file system, another place), read-only when ReadOnly.
    explicit ScopedMount(std::string Point, const std::string& BindFrom = "",
                         bool ReadOnly = false);
    ~ScopedMount();
    ScopedMount(const ScopedMount&) = delete;
    ScopedMount& operator=(const ScopedMount&) = delete;

    bool Mounted() const { return mounted_; }
    // Why mounting was refused, for the test's skip message.
    const std::string& Failure() const { return failure_; }
    // Lets go of it now (lazily, so a file still open cannot keep it).
    void Unmount();

  private:
    std::string point_;
    bool mounted_ = false;
    std::string failure_;
};

} // namespace sarnaby::test
