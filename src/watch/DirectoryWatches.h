// The watches of the directories that the walks enter: one inotify instance, and the path of
// each watch descriptor, kept current as directories are renamed and removed.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

namespace sarnaby::watch {

enum class WatchAdd {
    Watched,     // watched now, or already
    Failed,      // not watched (gone, refused): the walk that lists it reports why
    OutOfWatches // the user's watch budget is used up
};

class DirectoryWatches {
  public:
    DirectoryWatches() = default;
    ~DirectoryWatches(); // lets go of every watch
    DirectoryWatches(const DirectoryWatches&) = delete;
    DirectoryWatches& operator=(const DirectoryWatches&) = delete;

    // False, with errno, when no inotify instance can be made.
    bool Open();
    // Lets go of every watch and of the instance, which frees them for other programs.
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }

    WatchAdd Add(const std::string& Dir);
    // The directory watched by Wd, or null for one not known (let go of meanwhile).
    const std::string* PathOf(int Wd) const;
    // The kernel let go of Wd (its directory is gone).
    void Forget(int Wd);
    // The directory From, and everything below it, is now To.
    void Moved(const std::string& From, const std::string& To);
    // Lets go of the watches of Dir and of everything below it.
    void RemoveTree(const std::string& Dir);
    std::size_t Count() const { return paths_.size(); }

  private:
    int fd_ = -1;
    std::unordered_map<int, std::string> paths_;
};

} // namespace sarnaby::watch
