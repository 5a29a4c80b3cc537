// The inotify calls of the watch, replaceable so that tests can run out of watches or lose the
// kernel's queue of events.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

class InotifyCalls {
  public:
    InotifyCalls() = default;
    virtual ~InotifyCalls() = default;
    InotifyCalls(const InotifyCalls&) = delete;
    InotifyCalls& operator=(const InotifyCalls&) = delete;

    // A new instance, non-blocking and closed on exec; -1 with errno on failure.
    virtual int Init();
    // The watch descriptor of Path (never followed through a link); -1 with errno on failure.
    virtual int AddWatch(int Fd, const std::string& Path, uint32_t Mask);
    virtual int RemoveWatch(int Fd, int Wd);
    // Reads whole events into Buffer, as read(2) does.
    virtual ssize_t Read(int Fd, void* Buffer, std::size_t Size);
};

// The calls in use: the system's unless a test installed its own.
InotifyCalls& Inotify();
// Installs Calls (nullptr: the system's again) and returns the ones it replaces.
InotifyCalls* SetInotify(InotifyCalls* Calls);
