/*
 * Puts itself in front of the installed front end and passes results and unheld reports on to it.
 * Reports are counted before the hold is checked, so a held one still counts. During the first
 * run, each result compares that count with the one kept at the result before.
 */
#include "watch/WatchReports.h"

#include "platform/FileSystem.h"
#include "scan/WalkCursor.h"

namespace sarnaby::watch {

using base::CurrentFrontEnd, base::InstallFrontEnd, base::RunCounts;

WatchReports::WatchReports(const scan::WalkCursor& Cursor)
    : cursor_(Cursor), previous_(CurrentFrontEnd()) {
    InstallFrontEnd(this);
}

WatchReports::~WatchReports() {
    InstallFrontEnd(&previous_);
}

bool WatchReports::FirstRunFailed(const std::string& Top) const {
    return (!anyResult_ && count_ > 0) || failedTops_.contains(Top);
}

void WatchReports::ShowResult(const std::string& directory, const std::string& message,
                              const RunCounts& counts) {
    if (!firstRunOver_) {
        anyResult_ = true;
        // A report that left the walk going (a page that cannot be read) is no end of it.
        const bool endedOnReport = count_ > countAtLastResult_ && !cursor_.RunActive();
        if (!message.empty() || endedOnReport) {
            // Tops are looked up by full path, so a result's directory is stored in canonical
            // form, or as given when that comes out empty.
            const std::string top = platform::CanonicalPath(directory);
            failedTops_.insert(top.empty() ? directory : top);
        }
        countAtLastResult_ = count_;
    }
    previous_.ShowResult(directory, message, counts);
}

void WatchReports::ShowErrorReport(const std::string& caption, const std::string& body) {
    ++count_;
    if (!holding_) {
        previous_.ShowErrorReport(caption, body);
    }
}

} // namespace sarnaby::watch
