/*
 * Prints the console's messages and keeps track of whether standard output could be written. The
 * stream's own error flag tells that it failed, whichever function wrote, while error_ keeps the
 * first error number for the final message.
 */
#include "console/ConsoleOutput.h"

#include "base/Messages.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace sarnaby::console {

namespace Msg = base::Msg;
using base::GetMsg;

// Turns "a\r\nb" into "a b", and other control bytes, such as escape, into '?'. Bytes from 0x80 up
// pass unchanged, so UTF-8 text stays whole.
std::string OneLine(const std::string& Text) {
    std::string line;
    line.reserve(Text.size());
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const auto c = static_cast<unsigned char>(Text[i]);
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') {
                ++i;
            }
            line += ' ';
        } else {
            line += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
        }
    }
    return line;
}

void WarnOnConsole(const std::string& Text) {
    std::fprintf(stderr, "sarnaby: %s\n", Text.c_str());
}

void PrintLine(const std::string& Text) {
    std::printf("%s\n", Text.c_str());
}

void OutputCheck::Write(std::string_view Text) {
    if (!Failed() && std::fwrite(Text.data(), 1, Text.size(), stdout) != Text.size() &&
        error_ == 0) {
        error_ = errno;
    }
}

bool OutputCheck::Failed() const {
    return std::ferror(stdout) != 0;
}

void OutputCheck::Flush() {
    if (std::fflush(stdout) != 0 && error_ == 0) {
        error_ = errno;
    }
}

int OutputCheck::Checked(int Status) {
    // Buffered text may fail only when it is flushed, so this comes before the test.
    Flush();
    if (std::ferror(stdout) == 0) {
        return Status;
    }
    // A failed printf in PrintLine sets the stream's flag but not error_, hence EIO.
    const int error = error_ != 0 ? error_ : EIO;
    WarnOnConsole(GetMsg(Msg::CannotWriteOutput, std::strerror(error)));
    return Status == ExitOk ? ExitFailed : Status;
}

} // namespace sarnaby::console
