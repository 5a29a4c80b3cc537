/*
 * Passes the inotify calls on to the system through virtual methods, which an object installed
 * with SetInotify replaces for the whole process.
 */
#include "watch/InotifyCalls.h"

#include <sys/inotify.h>
#include <unistd.h>

namespace {

InotifyCalls SystemCalls;
InotifyCalls* InstalledCalls = nullptr;

} // namespace

int InotifyCalls::Init() {
    return ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
}

int InotifyCalls::AddWatch(int Fd, const std::string& Path, uint32_t Mask) {
    // Both flags are added to any mask, so a link or a plain file as Path makes the call fail.
    return ::inotify_add_watch(Fd, Path.c_str(), Mask | IN_DONT_FOLLOW | IN_ONLYDIR);
}

int InotifyCalls::RemoveWatch(int Fd, int Wd) {
    return ::inotify_rm_watch(Fd, Wd);
}

ssize_t InotifyCalls::Read(int Fd, void* Buffer, std::size_t Size) {
    return ::read(Fd, Buffer, Size);
}

InotifyCalls& Inotify() {
    return InstalledCalls != nullptr ? *InstalledCalls : SystemCalls;
}

InotifyCalls* SetInotify(InotifyCalls* Calls) {
    InotifyCalls* previous = InstalledCalls;
    // Calls is not owned: it must live until it is replaced.
    InstalledCalls = Calls;
    return previous;
}
