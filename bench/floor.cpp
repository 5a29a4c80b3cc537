// The floor of a run: the least any indexer must do to read the titles of a tree. It lists
// every directory and opens, reads the first 4 KiB of and closes every page (a name ending in
// .htm or .html, in any case, but _dir.htm), on as many threads as asked for. It writes
// nothing; it prints the directories and pages it found, so that a run can be checked against
// the program's.
//
//   floor [--jobs N] DIRECTORY     (N: 1 by default; 0 for one thread per CPU it may use)
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sched.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t ReadSize = 4096;

bool IsPage(std::string_view Name) {
    auto endsWith = [Name](std::string_view Suffix) {
        return Name.size() >= Suffix.size() &&
               std::equal(
                   Suffix.begin(), Suffix.end(), Name.end() - Suffix.size(),
                   [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    };
    return (endsWith(".htm") || endsWith(".html")) && Name != "_dir.htm";
}

// The directories still to list, shared by the threads; the walk is over once none is queued
// and none is being listed.
class DirectoryQueue {
  public:
    void Push(std::string Dir) {
        {
            const std::lock_guard lock(mutex_);
            dirs_.push_back(std::move(Dir));
        }
        wake_.notify_one();
    }

    // The next directory, or false once the walk is over.
    bool Pop(std::string& Dir) {
        std::unique_lock lock(mutex_);
        --busy_;
        if (busy_ == 0 && dirs_.empty()) {
            wake_.notify_all();
        }
        wake_.wait(lock, [this] { return !dirs_.empty() || busy_ == 0; });
        if (dirs_.empty()) {
            return false;
        }
        Dir = std::move(dirs_.back());
        dirs_.pop_back();
        ++busy_;
        return true;
    }

    explicit DirectoryQueue(int Threads) : busy_(Threads) {}

  private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::string> dirs_;
    int busy_;
};

std::atomic<long> directoriesListed{0};
std::atomic<long> pagesRead{0};

void ReadPage(int DirFd, const char* Name, char* Buffer) {
    const int fd = ::openat(DirFd, Name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::read(fd, Buffer, ReadSize) >= 0) {
        pagesRead.fetch_add(1, std::memory_order_relaxed);
    }
    ::close(fd);
}

void ListDirectory(const std::string& Dir, DirectoryQueue& Queue, char* Buffer) {
    DIR* listing = ::opendir(Dir.c_str());
    if (listing == nullptr) {
        return;
    }
    directoriesListed.fetch_add(1, std::memory_order_relaxed);
    const int dirFd = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN) {
            struct stat info {};
            if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
                continue;
            }
            type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type == DT_DIR) {
            Queue.Push(Dir + "/" + std::string(name));
        } else if (type == DT_REG && IsPage(name)) {
            ReadPage(dirFd, entry->d_name, Buffer);
        }
    }
    ::closedir(listing);
}

void Work(DirectoryQueue& Queue) {
    std::vector<char> buffer(ReadSize);
    std::string dir;
    while (Queue.Pop(dir)) {
        ListDirectory(dir, Queue, buffer.data());
    }
}

int CpusAllowed() {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (::sched_getaffinity(0, sizeof mask, &mask) == 0) {
        return std::max(1, CPU_COUNT(&mask));
    }
    return static_cast<int>(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
}

} // namespace

int main(int argc, char** argv) {
    int jobs = 1;
    const char* top = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--jobs") == 0 && i + 1 < argc) {
            jobs = std::atoi(argv[++i]);
        } else {
            top = argv[i];
        }
    }
    if (top == nullptr || jobs < 0) {
        std::fprintf(stderr, "usage: floor [--jobs N] DIRECTORY\n");
        return 2;
    }
    if (jobs == 0) {
        jobs = CpusAllowed();
    }
    // The first thread counts as busy until it takes the top directory.
    DirectoryQueue queue(jobs);
    queue.Push(top);
    std::vector<std::thread> threads;
    for (int i = 1; i < jobs; ++i) {
        threads.emplace_back([&queue] { Work(queue); });
    }
    Work(queue);
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::printf("%ld directories, %ld pages\n", directoriesListed.load(), pagesRead.load());
    return 0;
}
