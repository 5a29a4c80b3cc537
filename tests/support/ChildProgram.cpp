/*
 * Starts a program with posix_spawn and reports how it ended. The constructor prepares arguments,
 * environment and streams and keeps the process id, which Signal and Wait use. There is no
 * destructor that waits, so the caller has to call Wait, and only once, as it collects the
 * process. RunToEnd does this and reads the files afterwards, when the output is complete.
 */
#include "support/ChildProgram.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <stdexcept>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace sarnaby::test {

namespace {

std::string_view NameOf(std::string_view Variable) {
    // "A=b=c" gives "A"; without a "=" the whole text is the name.
    return Variable.substr(0, Variable.find('='));
}

std::vector<std::string> ChildEnvironment(const std::vector<std::string>& Env) {
    std::vector<std::string> env = Env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view name = NameOf(*entry);
        const bool replaced = std::any_of(Env.begin(), Env.end(), [&](const std::string& given) {
            return NameOf(given) == name;
        });
        // With "PATH=/x" in Env the inherited PATH is left out, so the child does not get two.
        if (!replaced && !name.starts_with("SARNABY_")) {
            env.emplace_back(*entry);
        }
    }
    return env;
}

// The pointers lead into Texts, which must stay alive and unchanged while they are used. The
// closing null marks the end of the array for posix_spawn.
std::vector<char*> PointersTo(std::vector<std::string>& Texts) {
    std::vector<char*> pointers;
    for (std::string& text : Texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

ChildProgram::ChildProgram(std::vector<std::string> Args, const std::vector<std::string>& Env,
                           const std::string& OutPath, const std::string& ErrPath) {
    std::vector<std::string> env = ChildEnvironment(Env);
    const std::vector<char*> argv = PointersTo(Args);
    const std::vector<char*> envp = PointersTo(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, OutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, ErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    const int failed = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    // Released before the throw, so that a failed start frees it too.
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        throw std::runtime_error("cannot start " + Args[0]);
    }
}

void ChildProgram::Interrupt() const {
    Signal(SIGINT);
}

void ChildProgram::Signal(int Number) const {
    ::kill(pid_, Number);
}

int ChildProgram::Wait() const {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // Exit status 3 gives 3; an end by SIGKILL, signal 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

pid_t EndedProcessId() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    // Already waited for: until then the child would remain a zombie and its id would still be
    // taken.
    return child;
}

Finished RunToEnd(std::vector<std::string> Args, const std::vector<std::string>& Env,
                  const std::string& OutPath, const std::string& ErrPath) {
    const auto text = [](const std::string& Path) {
        std::ifstream file(Path, std::ios::binary);
        // A file that cannot be opened gives an empty text.
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    const ChildProgram child(std::move(Args), Env, OutPath, ErrPath);
    const int status = child.Wait();
    return {status, text(OutPath), text(ErrPath)};
}

} // namespace sarnaby::test
