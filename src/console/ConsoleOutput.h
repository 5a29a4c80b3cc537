// What the console writes: its exit statuses, its lines made safe for the terminal, its
// warnings on standard error, and standard output checked for a failed write.
#pragma once

#include <string>
#include <string_view>

namespace sarnaby::console {

inline constexpr int ExitOk = 0;
inline constexpr int ExitFailed = 1;
inline constexpr int ExitUsage = 2;
inline constexpr int ExitBySignal = 128; // plus the signal's number

// One line for the terminal: line breaks become blanks, and other control characters, which
// a file name may hold, are shown as '?' so they cannot drive the terminal.
std::string OneLine(const std::string& Text);

// Writes "sarnaby: " and Text as one line to standard error.
void WarnOnConsole(const std::string& Text);

// Writes Text as one line to standard output.
void PrintLine(const std::string& Text);

// The reason of the first failed write to standard output, kept from the moment it failed.
class OutputCheck {
  public:
    // Writes Text, unless a write has failed already: the rest would be lost too.
    void Write(std::string_view Text);
    bool Failed() const;
    void Flush();
    // Standard output can fail (a full disk, /dev/full): then the status is 1 with a message.
    int Checked(int Status);

  private:
    int error_ = 0;
};

} // namespace sarnaby::console
