// A watched top directory, held open from the start of the watch, so that each round can tell
// whether its path still leads to it: after "mv par par.old; ln -s /elsewhere par" the path
// of par/top leads to another directory, which the watch must never write into.
#pragma once

#include <string>
#include <sys/types.h>

namespace sarnaby::watch {

enum class HeldPlace {
    Here,  // the path leads to the directory held
    Moved, // it leads elsewhere, or nowhere while the directory lives on
    Gone   // the directory was deleted
};

class HeldDirectory {
  public:
    HeldDirectory() = default;
    ~HeldDirectory();
    HeldDirectory(HeldDirectory&& Other) noexcept;
    HeldDirectory& operator=(HeldDirectory&& Other) noexcept;
    HeldDirectory(const HeldDirectory&) = delete;
    HeldDirectory& operator=(const HeldDirectory&) = delete;

    // Opens the directory Path (a full path). False, with errno, when it cannot be.
    bool Open(const std::string& Path);
    const std::string& Path() const { return path_; }
    // Where the path leads now. A path that cannot be looked up for another reason (an
    // ancestor made unreadable) counts as Here: the walk then reports why it cannot enter it.
    HeldPlace Place() const;

  private:
    void Close();

    std::string path_;
    int fd_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

} // namespace sarnaby::watch
