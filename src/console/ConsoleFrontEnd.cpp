/*
 * Turns an indexing run's callbacks into console text. The object is the installed front end from
 * its constructor to its destructor, and acts back on the run through PollUserInput, which cancels
 * the batch. The walked path and the found count arrive in separate calls and are drawn together
 * as one status line. Callbacks that print a result, warning, report or planned change erase that
 * line first, since both output streams may share a terminal. Failures gather in failed_, which is
 * never reset and which the batch reads for its exit status.
 */
#include "console/ConsoleFrontEnd.h"

#include "console/StopSignals.h"

#include "base/Messages.h"
#include "scan/IndexingRun.h"
#include "scan/WalkCursor.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/ioctl.h>
#include <unistd.h>

namespace sarnaby::console {

namespace Msg = base::Msg;
using base::GetMsg, base::InstallFrontEnd, base::PassedOver, base::PlannedChange, base::RunCounts;

namespace {

// The end of Text that fits beside Used columns in Width, led by "..." when cut, and never cut
// inside a UTF-8 character.
std::string TailThatFits(const std::string& Text, std::size_t Width, std::size_t Used) {
    // At least 3, so the subtraction below cannot wrap and "..." still fits. With Width 79 and
    // Used 20, room is 59: a text of 100 bytes is cut at 44, and "..." plus its last 56 bytes fill
    // the 59.
    const std::size_t room = Width > Used + 3 ? Width - Used : 3;
    if (Text.size() <= room) {
        return Text;
    }
    std::size_t cut = Text.size() - (room - 3);
    // Bytes of the form 10xxxxxx continue a UTF-8 character. Moving forward past them only
    // shortens the tail, so it still fits.
    while (cut < Text.size() && (static_cast<unsigned char>(Text[cut]) & 0xC0) == 0x80) {
        ++cut;
    }
    return "..." + Text.substr(cut);
}

std::size_t TerminalWidth() {
    winsize size{};
    // A failed call or a width under 20, such as the 0 of a terminal whose size is not set, falls
    // back to 80 columns.
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col >= 20) {
        return size.ws_col;
    }
    return 80;
}

int PlannedChangeMessage(PlannedChange Change) {
    switch (Change) {
    case PlannedChange::Write:
        return Msg::WouldWrite;
    case PlannedChange::Rewrite:
        return Msg::WouldRewrite;
    // Leaves the switch for the return below it, so that every path returns a message.
    case PlannedChange::Delete:
        break;
    }
    return Msg::WouldDelete;
}

} // namespace

ConsoleFrontEnd::ConsoleFrontEnd(scan::IndexingRun& Run, OutputCheck& Output, bool statusLine,
                                 ConsoleMode Mode)
    : run_(Run), output_(Output), statusLine_(statusLine), mode_(Mode) {
    InstallFrontEnd(this);
}

ConsoleFrontEnd::~ConsoleFrontEnd() {
    ClearStatus();
    InstallFrontEnd(nullptr);
}

void ConsoleFrontEnd::PollUserInput() {
    // Only a listing stops when standard output fails, as it has no other result; the other modes
    // carry on with their pages.
    if (StopSignal() != 0 || (mode_ == ConsoleMode::List && output_.Failed())) {
        run_.CancelBatch();
    }
}

void ConsoleFrontEnd::ShowWalkedDirectory(const std::string& path) {
    path_ = path;
    // An empty path ends the status: DrawStatus draws nothing until another path is set.
    if (path.empty()) {
        ClearStatus();
    }
}

void ConsoleFrontEnd::ShowFoundCount(int count) {
    count_ = count;
    DrawStatus();
}

void ConsoleFrontEnd::ShowResult(const std::string& directory, const std::string& message,
                                 const RunCounts& counts) {
    ClearStatus();
    if (mode_ == ConsoleMode::List) {
        ShowListingResult(directory, message);
        return;
    }
    PrintLine(GetMsg(Msg::ConsoleResult, OneLine(directory)));
    // Only a directory that does not exist or cannot be entered has a message.
    if (!message.empty()) {
        PrintLine(OneLine(message));
        failed_ = true;
    }
    if (mode_ == ConsoleMode::Remove) {
        PrintLine(GetMsg(Msg::RemovedCount, std::to_string(counts.Deleted)));
    } else {
        PrintLine(GetMsg(Msg::IndexCounts, std::to_string(counts.New),
                         std::to_string(counts.Changed), std::to_string(counts.Deleted)));
    }
    // Standard output is usually buffered in full when it is a pipe or a file; flushing shows each
    // directory's result as soon as it is known.
    output_.Flush();
}

void ConsoleFrontEnd::ShowErrorReport(const std::string& caption, const std::string& body) {
    ClearStatus();
    std::fprintf(stderr, "%s\n", GetMsg(Msg::ReportLine, OneLine(caption), OneLine(body)).c_str());
    failed_ = true;
}

void ConsoleFrontEnd::ShowSkippedDirectory(const std::string& path, int error) {
    if (error == ENOENT) {
        return;
    }
    ClearStatus();
    WarnOnConsole(GetMsg(Msg::CannotOpenDirectory, OneLine(path), std::strerror(error)));
    failed_ = true;
}

void ConsoleFrontEnd::ShowPassedOverDirectory(const std::string& path, PassedOver why) {
    ClearStatus();
    WarnOnConsole(why == PassedOver::OtherFileSystem
                      ? GetMsg(Msg::OtherFileSystem, OneLine(path))
                      : GetMsg(Msg::TooDeep, OneLine(path), std::to_string(scan::MaxWalkDepth)));
}

void ConsoleFrontEnd::ShowKeptIndexPage(const std::string& indexPath) {
    ClearStatus();
    WarnOnConsole(OneLine(GetMsg(Msg::UsersIndexKept, indexPath)));
}

void ConsoleFrontEnd::ShowPlannedChange(PlannedChange change, const std::string& path) {
    ClearStatus();
    PrintLine(GetMsg(PlannedChangeMessage(change), OneLine(path)));
}

void ConsoleFrontEnd::ShowChangedIndexPage(const std::string& path) {
    if (watching_) {
        changed_.push_back(path);
    }
}

void ConsoleFrontEnd::ShowRoundEnd() {
    constexpr std::size_t MostShown = 10;
    for (std::size_t i = 0; i < changed_.size() && i < MostShown; ++i) {
        PrintLine(GetMsg(Msg::PageUpdated, OneLine(changed_[i])));
    }
    // With 13 changed pages, ten are named and this line counts the other 3; with exactly ten
    // there is no such line.
    if (changed_.size() > MostShown) {
        PrintLine(GetMsg(Msg::MorePagesUpdated, std::to_string(changed_.size() - MostShown)));
    } else if (changed_.empty()) {
        PrintLine(GetMsg(Msg::NoPageUpdated));
    }
    // The next round starts from an empty list, or it would report these pages again.
    changed_.clear();
    output_.Flush();
}

// Only a directory that does not exist or cannot be entered has a message: a failure.
void ConsoleFrontEnd::ShowListingResult(const std::string& directory, const std::string& message) {
    if (!message.empty()) {
        WarnOnConsole(GetMsg(Msg::ReportLine, OneLine(directory), OneLine(message)));
        failed_ = true;
    }
}

// The found count and the directory, whose start is cut off to fit the terminal's width;
// redrawn a few times a second at most, so a fast walk is not slowed by the terminal.
void ConsoleFrontEnd::DrawStatus() {
    const auto now = std::chrono::steady_clock::now();
    if (!statusLine_ || path_.empty() || now - lastDraw_ < std::chrono::milliseconds(100)) {
        return;
    }
    lastDraw_ = now;
    const std::string count = std::to_string(count_);
    // Measured by formatting the message with an empty path, so the width left for the path
    // follows the wording and the count's digits.
    const std::size_t used = GetMsg(Msg::WalkStatus, count, "").size();
    // One column stays free, so the line does not wrap; ClearStatus erases only the row that the
    // cursor is on.
    const std::string line =
        GetMsg(Msg::WalkStatus, count, TailThatFits(OneLine(path_), TerminalWidth() - 1, used));
    std::fprintf(stderr, "\r\033[K%s", line.c_str());
    std::fflush(stderr);
    statusShown_ = true;
}

void ConsoleFrontEnd::ClearStatus() {
    // Without a drawn status nothing is written, which keeps escape sequences out of a redirected
    // standard error.
    if (statusShown_) {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
        statusShown_ = false;
    }
}

} // namespace sarnaby::console
