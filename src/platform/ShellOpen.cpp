/*
 * Starts the opener as a child process and polls it until it ends or the deadline passes, turning
 * its exit status into a result number. Each return goes through one lambda that also fills the
 * caller's failure text. The child is reaped once: by the polling loop if it ends in time,
 * otherwise by a detached thread.
 */
#include "platform/ShellOpen.h"

#include "platform/ThreadStart.h"

#include "base/Messages.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace sarnaby::platform {

namespace Msg = base::Msg;
using base::GetMsg;

namespace {

std::string OpenerProgram() {
    const char* configured = std::getenv("SARNABY_OPEN_COMMAND");
    return configured != nullptr && *configured != '\0' ? configured : "xdg-open";
}

// An argument that begins with '-' would be read as an option of the opener.
std::string AsOperand(const std::string& path) {
    return !path.empty() && path.front() == '-' ? "./" + path : path;
}

// Death by a signal leaves no exit code to read, so it counts as a plain failure.
int ResultOfExit(int status) {
    if (!WIFEXITED(status)) {
        return ShellOpenFailed;
    }
    switch (WEXITSTATUS(status)) {
    case 0:
        return ShellOpenHandedOver;
    case 2:
        return ShellOpenFileNotFound;
    case 3:
        return ShellOpenNoAssociation;
    default:
        return ShellOpenFailed;
    }
}

// Why an opener that ended did not hand the file over.
std::string EndText(int status) {
    if (WIFEXITED(status)) {
        return GetMsg(Msg::ExitStatus, std::to_string(WEXITSTATUS(status)));
    }
    return GetMsg(Msg::EndedBySignal, std::to_string(WTERMSIG(status)));
}

// The opener keeps running (it waits for the browser it started): reap it whenever it ends,
// so it never stays behind as a zombie.
void ReapInBackground(pid_t pid) {
    Threads()
        .Start([pid] {
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        })
        .detach();
}

} // namespace

int ShellOpen(const std::string& Path, std::chrono::milliseconds HandOverAfter,
              const std::function<void()>& WhileWaiting, std::string* Failure) {
    std::string opener = OpenerProgram();
    std::string operand = AsOperand(Path);
    // EndText gives a reason even for exit 0; it is dropped here, so a success leaves the text
    // empty.
    const auto failed = [&](int result, const std::string& why) {
        if (Failure != nullptr) {
            *Failure = result == ShellOpenHandedOver
                           ? ""
                           : GetMsg(Msg::ReportLine, opener + " " + operand, why);
        }
        return result;
    };
    char* argv[] = {opener.data(), operand.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns its error number instead of setting errno, and searches PATH for a bare
    // name.
    if (const int error = ::posix_spawnp(&pid, opener.c_str(), nullptr, nullptr, argv, environ);
        error != 0) {
        return failed(ShellOpenNoAssociation, std::strerror(error));
    }
    const auto deadline = std::chrono::steady_clock::now() + HandOverAfter;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            return failed(ResultOfExit(status), EndText(status));
        }
        // Zero (still running) and an interrupted call both fall through to the deadline check.
        if (done < 0 && errno != EINTR) {
            return failed(ShellOpenFailed, std::strerror(errno));
        }
        // Tested after waitpid, so even a zero HandOverAfter looks at the child once.
        if (std::chrono::steady_clock::now() >= deadline) {
            ReapInBackground(pid);
            return failed(ShellOpenHandedOver, "");
        }
        if (WhileWaiting) {
            WhileWaiting();
        }
        // Sets the pace of the loop: WhileWaiting runs about every 10 ms, plus its own time.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace sarnaby::platform
