// A tmpfs mounted for a test on a directory of its tree and let go of at the end, whatever
// happens in the test. Mounting needs root (or a mount namespace of one's own); where it is not
// permitted, Mounted() is false and Error() says why, so the test can skip.
#pragma once

#include <string>

class TmpfsMount {
  public:
    // Mounts a fresh tmpfs on the existing directory Dir.
    explicit TmpfsMount(std::string Dir);
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Error() const { return error_; }
    // Lets go of it now (lazily, so a file still open cannot keep it).
    void Unmount();

  private:
    std::string dir_;
    bool mounted_ = false;
    std::string error_;
};
