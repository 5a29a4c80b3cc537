// The walk cursor: the directory being indexed with the listings held on the way down to it,
// and the state of the running walk. One search owns one; the walks, the scopes and the front
// ends change it only through the functions below.
#pragma once

#include "base/FrontEnd.h"
#include "platform/DirListing.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace sarnaby::scan {

// A directory whose listing the walk holds (defined where the cursor is).
struct HeldListing;

// The deepest level below its top that a walk enters: the directories below it are passed over
// with a warning. Every text of a directory carries its full path, so this bounds the memory of
// a walk.
constexpr int MaxWalkDepth = 4096;

class WalkCursor {
  public:
    WalkCursor();
    ~WalkCursor(); // lets go of every directory held
    WalkCursor(const WalkCursor&) = delete;
    WalkCursor& operator=(const WalkCursor&) = delete;

    // The directory being indexed: a full path without a trailing '/', except "/" itself.
    const std::string& CurrentDir() const { return currentDir_; }

    // True while a walk may go on. StopRun is the Stop command (and Ctrl-C, and a failure
    // that ends the walk); each directory step of a walk makes the search active again first,
    // so a Stop takes effect at the step's look at the user's input. A Stop taken between a
    // directory's pages is held: the walk stays once that directory is done, and the next
    // walk's first look sees it.
    bool RunActive() const { return active_; }
    void StopRun() { active_ = false; }
    void HoldStop() { stopHeld_ = true; }
    bool StopHeld() const { return stopHeld_; }
    void ActivateRun() { active_ = !std::exchange(stopHeld_, false); }

    // The depth of the current directory below the walk's top directory.
    int DirDepth() const { return heldCount_ == 0 ? 0 : static_cast<int>(heldCount_ - 1); }
    // The top of the tree that the walk's pages belong to: for a top inside other tops of the
    // batch, the outermost of them whose walk reaches it, else the walk's top. Its pages are
    // written as that walk writes them. TreeDepth is the current directory's depth below it.
    const std::string& TreeTop() const { return treeTop_; }
    int TreeDepth() const { return DirDepth() + topDepthInTree_; }

    // Page files met since the last reset.
    int FoundCount() const { return found_; }
    void CountFoundPage() { ++found_; }
    void ResetFoundCount() { found_ = 0; }

    // The patterns joined by ';' that page files match, set by the search command ("*.HTM").
    const std::string& FileMask() const { return fileMask_; }
    void SetFileMask(const std::string& Mask) { fileMask_ = Mask; }
    // Shell patterns of the sub-directories and page files that the walk leaves out: such a
    // directory is not entered, such a page not read. None by default.
    void SetExcludedNames(const std::vector<std::string>& Globs) { excludedNames_ = Globs; }
    // A dry run leaves the temporary files of killed runs where they are.
    void SetDryRun(bool DryRun) { dryRun_ = DryRun; }
    // The output folder that the index pages go to (a full path), or none: the walk never
    // enters it, and leaves the trees it walks as they are, the temporary files of killed runs
    // too.
    void SetOutputDir(std::string Dir) { outputDir_ = std::move(Dir); }

    // Called with the full path of each directory right before it is opened and listed, so
    // that a watch set on it there misses nothing the listing does not see. None by default.
    void SetBeforeListing(std::function<void(const std::string&)> Observer) {
        beforeListing_ = std::move(Observer);
    }

    // The descriptors that the rest of a run holds open at once beside the walk (the page reads,
    // the page cache, the writes): the walk holds open as many directories as the limit of open
    // files leaves beside them, counted at the start of each walk.
    void LeaveDescriptorsFor(int Count) { descriptorsForOthers_ = Count; }

    // The tops of the walks of a batch (full paths, as the system reports them). A top inside
    // another one gets its index page as that one's walk gives it, and that walk gives each of
    // them a page as it gives its own top.
    void SetBatchTops(std::vector<std::string> Tops) { batchTops_ = std::move(Tops); }
    // True when the current directory is one of them.
    bool CurrentDirIsBatchTop() const;

    // Back to a walk's start: not active, depth 0, nothing found, no listing held.
    void Reset();

    // Makes Dir (a full path, or one relative to the working directory) the current directory
    // as the top of a new walk, listed afresh by its path; the listings held before are let go.
    // False, with nothing changed, when it cannot be entered (missing, not a directory, access
    // refused); the empty text never names one.
    bool EnterTop(const std::string& Dir);
    // Makes the sub-directory Name of the current directory the current one: opened from the
    // current directory's descriptor, by name and never through a link, and listed (or taken
    // from the listings made ahead). False, with nothing changed, when it cannot be entered.
    bool EnterChild(const std::string& Name);
    // Goes back up to the directory Depth levels below the top (0: the top), the current
    // directory or one above it, whose listing the walk holds: nothing is listed again. Deep down,
    // a directory whose descriptor was let go while the walk was far below it is opened again, by
    // name from the nearest directory above still open. When it is no longer the directory the
    // walk left (removed, or replaced by a link or another directory while the walk was below
    // it), or Depth is not held, going back is refused: a replaced directory is reported with the
    // path and the reason, and false returned with nothing changed; the walk must end there.
    bool ReturnToDepth(int Depth);

    // The current directory, open while the walk holds it (until it goes back above it or lets
    // go of the listings); -1 when nothing is held. The calls of the walk work relative to it.
    int CurrentDirFd() const;

    // True when CurrentDirFd() stays open while the walk is in the current directory's sub-tree.
    // Whatever the depth, the walk holds open only the directories of the top levels of its way
    // down and of the deepest ones (and a few siblings listed ahead near the top), at most 64 of
    // each and fewer where the limit of open files is low: below the top levels, a directory is
    // let go while the walk is far below it, so its descriptor must not be used then.
    bool CurrentDirHeldWhileBelow() const;

    // The current directory's sub-directories (names, not paths): no hidden (dot) names, no
    // links, no virtual file system mount points, no root of another drive, no other mount point
    // at all (another file system, a bind mount), none deeper than MaxWalkDepth. Sorted through
    // the locale's collation of the upper-cased copies; names equal there are both kept, by byte
    // value. A mount point or a directory too deep is passed over with a warning to the front
    // end, once for each path in the cursor's life, however many walks list it.
    const std::vector<std::string>& ListSubDirs() const;

    // The current directory's page files (names): regular files, or links to them, that match
    // FileMask() and are not hidden, sorted by their upper-cased copies, ties by byte value.
    const std::vector<std::string>& ListPageFiles() const;

    // Goes down into the sub-directory ListSubDirs()[Index] of the current directory, as
    // EnterChild does. The walk enters them from the last name to the first, so the ones before
    // Index come next: a few of them are listed ahead of the walk (see ForEachSiblingAhead), and
    // entering one takes that listing. False, with errno set, when it cannot be entered.
    bool EnterSubDirectory(std::size_t Index);

    // Calls Visit, in the order ForEachSubDirectory will enter them, for the siblings of the
    // current directory listed ahead of the walk that could be opened: with the full path, the
    // directory (open until it is entered, or the walk goes back above their parent) and the page
    // files, as ListPageFiles() will give them there.
    void ForEachSiblingAhead(
        const std::function<void(const std::string&, int, const std::vector<std::string>&)>& Visit)
        const;

    // The directory whose index page will list the current directory's, as far as the listings
    // held tell before any page is read: the nearest one above it that lists a page file other
    // than an index page "_dir.htm" and whose "_dir.htm", if any, is the program's, or that is a
    // top of the batch, else the walk's top directory. At the top, the one that the walk of
    // TreeTop() expects; empty when that is the walk's top.
    std::string ExpectedListingDir() const;
    // The directories above the current one, from the walk's top down, whose index pages will be
    // written as far as the listings held tell, by the rule of ExpectedListingDir; at the top,
    // the one that ExpectedListingDir gives, if any.
    std::vector<std::string> ExpectedListingDirs() const;

  private:
    using Listings = std::deque<std::unique_ptr<HeldListing>>;
    using NameOrder = std::vector<std::string>::const_reverse_iterator;

    std::string_view HeldPath(std::size_t Level) const;
    std::function<bool(std::string_view)> WantsFile() const;
    bool IsBatchTop(std::string_view Dir) const;
    // Whether the directory Dir, open as Fd and listed as Listing, gets an index page that lists
    // those below it (see ExpectedListingDir).
    bool GetsIndexPage(int Fd, const std::string& Dir, const platform::DirListing& Listing) const;
    void PlaceTopInBatch(const std::string& Top);
    bool OuterWalkReaches(const std::string& Outer, const std::string& Top,
                          std::string& ListingDir) const;
    const platform::DirListing& CurrentListing() const;
    bool ReadListing(HeldListing& Slot, const std::string& Path, int ParentFd,
                     const std::string& WalkRoot, std::size_t Depth);
    void PassOverSubDirs(HeldListing& Slot, const std::string& Path, int Fd,
                         const std::string& WalkRoot, std::size_t Depth);
    void WarnOnce(const std::string& Path, base::PassedOver Why);
    void FitToOpenFileLimit();
    void EnsureSpareSlot();
    void ReleaseHeldFrom(std::size_t Level);
    void LetGoAboveDeepLevels();
    bool ReopenLetGo(std::size_t Level);
    bool EnterListedAhead(const std::string& Path);
    void ListAhead(std::size_t Level, NameOrder First, NameOrder Last);

    std::string currentDir_;
    bool active_ = false;
    bool stopHeld_ = false;
    int found_ = 0;
    std::string fileMask_;
    std::vector<std::string> excludedNames_;
    bool dryRun_ = false;
    std::string outputDir_;
    std::function<void(const std::string&)> beforeListing_;
    const platform::DirListing emptyListing_{};
    std::unordered_set<std::string> warned_; // the paths passed over with a warning
    std::vector<std::string> batchTops_;
    std::string treeTop_;
    int topDepthInTree_ = 0;
    std::string listingDirAboveTop_;

    // How many directories the walk holds open, fitted to the open files it may use.
    int descriptorsForOthers_ = 0;
    std::size_t topLevelsHeld_ = 0;
    std::size_t deepLevelsHeld_ = 0;
    std::size_t deepestLevelListedAhead_ = 0;

    // The listings of the current directory and of each directory above it up to the walk's top
    // directory (slot 0), so going back up lists nothing again. A sub-directory is opened from
    // its parent's descriptor, so no call resolves a full path. Each slot keeps its name and the
    // length of its path, a start of currentDir_, so the memory of a walk grows with its depth,
    // not with the square of it. Slots past heldCount_ are kept for
    // reuse: a walk allocates nothing new per directory once it has been as deep before.
    std::vector<std::unique_ptr<HeldListing>> held_;
    std::size_t heldCount_ = 0;

    // Sub-directories listed ahead of the walk, for each level: those that ForEachSubDirectory
    // enters next there, in that order, siblings of the one the walk is in. Their pages can be
    // read while the walk is still in the sibling's sub-tree. Level L holds sub-directories of
    // held_ slot L - 1; a sibling that could not be opened keeps its place with no descriptor.
    std::vector<Listings> ahead_;
};

// Goes back up to the directory that was current when it was made when it goes out of scope,
// however the walk of the sub-directory entered below it ends, an exception or a search stopped
// on the way included: the parent's steps never run in a child. Only a walk that ends where it
// is, at once (Stay: a Stop, a failure that ends it), stays there, which the result shows. A
// return that fails (the directory was replaced while the walk was below it, which is reported)
// stops the search and sets Failed, which the caller keeps outside the guard's life and checks:
// the walk must end there and go on in no other directory.
class ParentReturn {
  public:
    ParentReturn(WalkCursor& Cursor, bool& Failed);
    ~ParentReturn();
    ParentReturn(const ParentReturn&) = delete;
    ParentReturn& operator=(const ParentReturn&) = delete;

    // The walk ends here: nothing more runs above, so it does not go back up.
    void Stay() { stays_ = true; }

  private:
    WalkCursor& cursor_;
    int parentDepth_;
    bool stays_ = false;
    bool& failed_;
};

} // namespace sarnaby::scan
