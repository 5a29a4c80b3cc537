#include "scan/TreeWalk.h"

#include "base/ErrorReport.h"
#include "base/FrontEnd.h"
#include "base/Messages.h"
#include "scan/PageSource.h"
#include "scan/SearchRun.h"

#include <deque>
#include <exception>
#include <memory>
#include <optional>

namespace {

using PagesAhead = std::unique_ptr<DirectoryPages>;

bool WalkDirectory(SearchRun& Run, std::string Dir, std::string ReturnDir, WalkVisitor& Visitor,
                   PagesAhead Ahead);

// Pages of the siblings listed ahead of the walk, in the order it enters them, so that workers
// read them while the walk is in the current directory's sub-tree. Siblings are taken while
// their page files together are at most MaxFilesAhead, which bounds what waits beside the
// current directory's pages.
constexpr std::size_t MaxFilesAhead = 1024;

class SiblingPages {
  public:
    explicit SiblingPages(SearchRun& Run) : run_(Run) {}

    // The pages made ahead for SubDir, which the walk enters now, or null; then pages for the
    // siblings listed ahead that have none yet.
    PagesAhead TakeFor(const std::string& SubDir) {
        PagesAhead taken;
        if (!pages_.empty() && pages_.front()->Dir() == SubDir) {
            taken = std::move(pages_.front());
            pages_.pop_front();
        }
        std::size_t known = 0;
        std::size_t files = 0;
        bool full = false;
        run_.Cursor.ForEachSiblingAhead(
            [&](const std::string& Dir, int Fd, const std::vector<std::string>& Files) {
                if (full) {
                    return;
                }
                files += Files.size();
                if (known < pages_.size() && pages_[known]->Dir() == Dir) {
                    ++known;
                    return;
                }
                pages_.resize(known);
                // A sibling of many pages waits until the walk enters it: its pages are then read
                // as the current directory's are, and never held beside them.
                full = files > MaxFilesAhead;
                if (!full) {
                    pages_.push_back(std::make_unique<DirectoryPages>(
                        run_.Reading, Dir, Fd, Files, DirectoryPages::Descriptor::Copied));
                    ++known;
                }
            });
        return taken;
    }

  private:
    SearchRun& run_;
    std::deque<PagesAhead> pages_;
};

PagesAhead PagesOfCurrentDir(SearchRun& Run) {
    const WalkCursor& cursor = Run.Cursor;
    return std::make_unique<DirectoryPages>(Run.Reading, cursor.CurrentDir(), cursor.CurrentDirFd(),
                                            cursor.ListPageFiles());
}

// Workers read the pages through the descriptor they are made with, while the walk is in the
// sub-directories. Deep down the cursor lets that descriptor go meanwhile (and opens the
// directory again on the way back), so there the pages are made, and read, only once the walk is
// back: nothing is read ahead at that depth. Pages made ahead have their own.
PagesAhead PagesBeforeSubDirectories(SearchRun& Run, PagesAhead Ahead) {
    if (Ahead && Ahead->Dir() == Run.Cursor.CurrentDir()) {
        return Ahead;
    }
    return Run.Cursor.CurrentDirHeldWhileBelow() ? PagesOfCurrentDir(Run) : nullptr;
}

// The steps after the pending messages: the sub-directories from the last to the first, then
// the visitor's step in Dir. Ahead holds the pages of Dir when they were made ahead.
StepEnd WalkSteps(SearchRun& Run, const std::string& Dir, WalkVisitor& Visitor, PagesAhead Ahead) {
    Visitor.Entered(Dir);
    const bool readsPages = Visitor.ReadsPages();
    PagesAhead pages = readsPages ? PagesBeforeSubDirectories(Run, std::move(Ahead)) : nullptr;
    bool ended = false;
    {
        // Let go before the walk goes back up, which closes the siblings' directories.
        std::optional<SiblingPages> siblingPages;
        if (readsPages) {
            siblingPages.emplace(Run);
        }
        ended = Run.Cursor.ForEachSubDirectory(
            Dir,
            [&](const std::string& SubDir) {
                return WalkDirectory(Run, SubDir, Dir, Visitor,
                                     siblingPages ? siblingPages->TakeFor(SubDir) : nullptr);
            },
            [&Visitor](const std::string& SubDir, int Error) { Visitor.Skipped(SubDir, Error); });
    }
    if (ended) {
        return StepEnd::Ended;
    }
    if (readsPages && !pages) {
        pages = PagesOfCurrentDir(Run);
    }
    return Visitor.SubDirectoriesDone(Dir, pages.get());
}

// A failure that the called operations did not report ends this directory only, when the
// visitor says so: it is reported with the directory and why, and the walk goes on.
StepEnd GuardedSteps(SearchRun& Run, const std::string& Dir, WalkVisitor& Visitor,
                     PagesAhead Ahead) {
    if (!Visitor.EndsDirectoryOnFailure()) {
        return WalkSteps(Run, Dir, Visitor, std::move(Ahead));
    }
    try {
        return WalkSteps(Run, Dir, Visitor, std::move(Ahead));
    } catch (const std::exception& failure) {
        ShowPathError(ErrorCode::DirectoryWalk, GetMsg(Msg::WalkError), Dir, failure.what());
        Visitor.DirectoryFailed();
        return StepEnd::GoOn;
    }
}

// Dir and ReturnDir are copies: callers pass CurrentDir(), which the walk moves on. ReturnDir is
// entered again at the end (empty for the top of a walk).
bool WalkDirectory(SearchRun& Run, std::string Dir, std::string ReturnDir, WalkVisitor& Visitor,
                   PagesAhead Ahead) {
    // Back up to ReturnDir at the end, whatever happens below. A directory that cannot be gone
    // back up to (reported by the cursor) ends the walk: it must not go on in this one.
    bool returnFailed = false;
    StepEnd end = StepEnd::GoOn;
    {
        ParentReturn back(Run.Cursor, ReturnDir, returnFailed);
        Run.Cursor.ActivateSearch();
        CurrentFrontEnd().PollUserInput();
        if (!Run.Cursor.SearchActive()) {
            back.Stay();
            return true;
        }
        // The top of a walk that reads pages opens the page cache for all of it.
        std::optional<OpenPageCacheScope> cacheOpen;
        if (ReturnDir.empty() && Visitor.ReadsPages()) {
            cacheOpen.emplace(Run.Reading.CacheSession);
        }
        end = GuardedSteps(Run, Dir, Visitor, std::move(Ahead));
        if (end == StepEnd::Ended) {
            back.Stay();
        }
    }
    if (end == StepEnd::EndedAbove) {
        Run.StopSearch();
    }
    return end != StepEnd::GoOn || returnFailed;
}

} // namespace

bool WalkTree(SearchRun& Run, WalkVisitor& Visitor) {
    return WalkDirectory(Run, Run.Cursor.CurrentDir(), "", Visitor, nullptr);
}
