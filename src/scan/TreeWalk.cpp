#include "scan/TreeWalk.h"

#include "base/ErrorReport.h"
#include "base/FrontEnd.h"
#include "base/Messages.h"
#include "scan/IndexingRun.h"
#include "scan/PageSource.h"

#include "base/Paths.h"

#include <deque>
#include <exception>
#include <memory>
#include <optional>

namespace sarnaby::scan {

namespace ErrorCode = base::ErrorCode;
namespace Msg = base::Msg;
using base::CurrentFrontEnd, base::GetMsg, base::JoinPath, base::ParentPath, base::ShowPathError;
using page::WithText;

namespace {

using PagesAhead = std::unique_ptr<DirectoryPages>;

// Pages of the siblings listed ahead of the walk, in the order it enters them, so that workers
// read them while the walk is in the current directory's sub-tree. Siblings are taken while
// their page files together are at most MaxFilesAhead, which bounds what waits beside the
// current directory's pages.
constexpr std::size_t MaxFilesAhead = 1024;
// With their text, each page ahead may hold far more, and so fewer wait.
constexpr std::size_t MaxFilesAheadWithText = 64;

// Whether the pages of Run's walk give their text.
WithText TextOf(const IndexingRun& Run) {
    return Run.Config().SearchText ? WithText::Yes : WithText::No;
}

class SiblingPages {
  public:
    explicit SiblingPages(IndexingRun& Run) : run_(Run) {}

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
        const WithText text = TextOf(run_);
        const std::size_t maxFiles = text == WithText::Yes ? MaxFilesAheadWithText : MaxFilesAhead;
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
                full = files > maxFiles;
                if (!full) {
                    pages_.push_back(std::make_unique<DirectoryPages>(
                        run_.Reading, Dir, Fd, Files, DirectoryPages::Descriptor::Copied, text));
                    ++known;
                }
            });
        return taken;
    }

  private:
    IndexingRun& run_;
    std::deque<PagesAhead> pages_;
};

PagesAhead PagesOfCurrentDir(IndexingRun& Run) {
    const WalkCursor& cursor = Run.Cursor;
    return std::make_unique<DirectoryPages>(Run.Reading, cursor.CurrentDir(), cursor.CurrentDirFd(),
                                            cursor.ListPageFiles(),
                                            DirectoryPages::Descriptor::Borrowed, TextOf(Run));
}

// Workers read the pages through the descriptor they are made with, while the walk is in the
// sub-directories. Deep down the cursor lets that descriptor go meanwhile (and opens the
// directory again on the way back), so there the pages are made, and read, only once the walk is
// back: nothing is read ahead at that depth. Pages made ahead have their own.
PagesAhead PagesBeforeSubDirectories(IndexingRun& Run, PagesAhead Ahead) {
    if (Ahead && Ahead->Dir() == Run.Cursor.CurrentDir()) {
        return Ahead;
    }
    return Run.Cursor.CurrentDirHeldWhileBelow() ? PagesOfCurrentDir(Run) : nullptr;
}

// A directory on the walk's way down, and what its steps keep while the walk is below it. Its
// path is the cursor's, never copied: the walk's memory grows with its depth, not its square.
struct DirectoryFrame {
    // Back up to the parent when the frame ends, whatever ends it; none at the top.
    std::optional<ParentReturn> Back;
    PagesAhead Pages;
    // Let go before the walk goes back up, which closes the siblings' directories.
    std::optional<SiblingPages> Siblings;
    // The sub-directories not yet entered: the walk enters them from the last to the first.
    std::size_t SubDirsLeft = 0;
};

// The walk of one tree, depth first, on a stack of its own rather than the machine's, so that no
// depth can overflow it.
class TreeWalker {
  public:
    TreeWalker(IndexingRun& Run, WalkVisitor& Visitor) : run_(Run), visitor_(Visitor) {}
    // The deepest frame first, each going back up to its parent as the walk would.
    ~TreeWalker() {
        while (!frames_.empty()) {
            frames_.pop_back();
        }
    }
    TreeWalker(const TreeWalker&) = delete;
    TreeWalker& operator=(const TreeWalker&) = delete;

    // True: the walk was ended before its end (see WalkTree).
    bool Walk() {
        frames_.emplace_back();
        if (!StillActive()) {
            return true;
        }
        // The top of a walk that reads pages opens the page cache, where the run uses it, for
        // all of it.
        std::optional<OpenPageCacheScope> cacheOpen;
        if (visitor_.ReadsPages() && run_.Config().PageCache) {
            cacheOpen.emplace(run_.Reading.CacheSession);
        }
        std::optional<StepEnd> end = Guarded([&] { return Enter(nullptr); });
        while (!end && !frames_.empty()) {
            end = Guarded([&] { return Step(); });
        }
        LetInputThrough(run_); // before the page cache takes in what the walk read
        return end.has_value();
    }

  private:
    // Each directory's step makes the search active again and looks at the user's input; false
    // after a Stop, where the walk stays.
    bool StillActive() {
        run_.Cursor.ActivateRun();
        CurrentFrontEnd().PollUserInput();
        if (!run_.Cursor.RunActive()) {
            StayHere();
            return false;
        }
        return true;
    }

    // The walk ends where it is: nothing more runs above, so it does not go back up.
    void StayHere() {
        for (DirectoryFrame& frame : frames_) {
            if (frame.Back) {
                frame.Back->Stay();
            }
        }
        frames_.clear();
    }

    // The steps of the directory just entered before its sub-directories. Ahead holds its pages
    // when they were made ahead. Empty: the walk goes on.
    std::optional<StepEnd> Enter(PagesAhead Ahead) {
        DirectoryFrame& frame = frames_.back();
        visitor_.Entered(run_.Cursor.CurrentDir());
        if (visitor_.ReadsPages()) {
            frame.Pages = PagesBeforeSubDirectories(run_, std::move(Ahead));
            frame.Siblings.emplace(run_);
        }
        frame.SubDirsLeft = run_.Cursor.ListSubDirs().size();
        return std::nullopt;
    }

    // The next step in the deepest directory: down into its next sub-directory, or, once they
    // are done, its visitor's step and back up. A value: the walk has ended.
    std::optional<StepEnd> Step() {
        DirectoryFrame& frame = frames_.back();
        WalkCursor& cursor = run_.Cursor;
        if (frame.SubDirsLeft == 0 || !cursor.RunActive()) {
            return Leave();
        }
        const std::size_t index = --frame.SubDirsLeft;
        if (!cursor.EnterSubDirectory(index)) {
            const int error = errno;
            visitor_.Skipped(JoinPath(cursor.CurrentDir(), cursor.ListSubDirs()[index]), error);
            return std::nullopt;
        }
        PagesAhead ahead = frame.Siblings ? frame.Siblings->TakeFor(cursor.CurrentDir()) : nullptr;
        frames_.emplace_back().Back.emplace(cursor, returnFailed_);
        if (!StillActive()) {
            return StepEnd::Ended;
        }
        return Enter(std::move(ahead));
    }

    // The deepest directory's sub-directories are done: its visitor's step, then back up.
    std::optional<StepEnd> Leave() {
        DirectoryFrame& frame = frames_.back();
        frame.Siblings.reset();
        if (visitor_.ReadsPages() && !frame.Pages) {
            frame.Pages = PagesOfCurrentDir(run_);
        }
        const StepEnd end =
            visitor_.SubDirectoriesDone(run_.Cursor.CurrentDir(), frame.Pages.get());
        if (end == StepEnd::Ended) {
            StayHere();
            return end;
        }
        frames_.pop_back();
        // A failed return is reported by the cursor: the walk must not go on in this one. A Stop
        // taken among the pages ends the walk here, as one taken at the next look would.
        if (returnFailed_ || run_.Cursor.StopHeld()) {
            StayHere();
            return StepEnd::Ended;
        }
        if (end == StepEnd::EndedAbove) {
            run_.StopRun();
            StayHere();
            return end;
        }
        return std::nullopt;
    }

    // Runs the deepest directory's Step. A failure that the called operations did not report
    // ends that directory only, when the visitor says so: it is reported with the directory and
    // why, and the walk goes on above it. Else it leaves the walk.
    template <typename StepCall> std::optional<StepEnd> Guarded(const StepCall& Step) {
        if (!visitor_.EndsDirectoryOnFailure()) {
            return Step();
        }
        try {
            return Step();
        } catch (const std::exception& failure) {
            ShowPathError(ErrorCode::DirectoryWalk, GetMsg(Msg::WalkError), FailedDir(),
                          failure.what());
            visitor_.DirectoryFailed();
            frames_.pop_back();
            if (returnFailed_) {
                StayHere();
                return StepEnd::Ended;
            }
            return std::nullopt;
        }
    }

    // The path of the deepest frame's directory: the cursor may have gone one further down.
    std::string FailedDir() const {
        std::string dir = run_.Cursor.CurrentDir();
        for (auto depth = static_cast<std::size_t>(run_.Cursor.DirDepth()); depth >= frames_.size();
             --depth) {
            dir = ParentPath(dir);
        }
        return dir;
    }

    IndexingRun& run_;
    WalkVisitor& visitor_;
    // A deque, so a frame, which holds its guard, never moves as frames are added.
    std::deque<DirectoryFrame> frames_;
    bool returnFailed_ = false;
};

} // namespace

bool WalkTree(IndexingRun& Run, WalkVisitor& Visitor) {
    TreeWalker walker(Run, Visitor);
    return walker.Walk();
}

void LetInputThrough(IndexingRun& Run) {
    const bool active = Run.Cursor.RunActive();
    CurrentFrontEnd().LetInputThrough();
    if (active && !Run.Cursor.RunActive()) {
        Run.Cursor.HoldStop();
    }
}

} // namespace sarnaby::scan
