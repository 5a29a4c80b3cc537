// A program started by a test, with its standard streams in files: the end-to-end tests run
// the built program through it.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace sarnaby::test {

class ChildProgram {
  public:
    // Starts Args[0] with the arguments Args, standard input from /dev/null, standard output
    // into the file OutPath and standard error into ErrPath (created or emptied). Its
    // environment is Env ("NAME=value" each) and then this process's own, without the
    // variables that Env names and without any SARNABY_ variable. Throws when it cannot start.
    ChildProgram(std::vector<std::string> Args, const std::vector<std::string>& Env,
                 const std::string& OutPath, const std::string& ErrPath);
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    void Interrupt() const;
    // Sends the signal Number (SIGTERM, SIGKILL, ...).
    void Signal(int Number) const;
    // Waits for the end: the exit status, or 128 + the signal that ended it.
    int Wait() const;

  private:
    pid_t pid_ = -1;
};

// What a program ended with: its exit status (or 128 + the signal that ended it) and the text
// of its standard output and standard error.
struct Finished {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// Runs Args as ChildProgram starts it, to its end, its streams through the files OutPath and
// ErrPath.
Finished RunToEnd(std::vector<std::string> Args, const std::vector<std::string>& Env,
                  const std::string& OutPath, const std::string& ErrPath);

// The id of a process that has ended: no process runs under it (until the system reuses it).
pid_t EndedProcessId();

} // namespace sarnaby::test
