#include "scan/WalkCursor.h"

#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "base/Paths.h"
#include "base/Text.h"
#include "indexpage/IndexPage.h"
#include "page/OwnFileNames.h"
#include "page/PageReader.h"
#include "platform/DirListing.h"
#include "platform/DriveTable.h"
#include "platform/FileSystem.h"
#include "scan/FileMask.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <utility>

namespace {

constexpr const char* DefaultFileMask = "*.HTM";

// So that depth costs no descriptors beyond a bound, only the top slots and the deepest ones
// (the current directory and those right above it) hold their directories open; those between
// are let go while the walk is below them, and opened again, one component at a time from the
// nearest one held and checked to be the very directory let go, when it goes back up to them.
constexpr std::size_t TopLevelsHeld = 64;
constexpr std::size_t DeepLevelsHeld = 64;

// The number of next sub-directories listed ahead of the walk at each level.
constexpr std::size_t SiblingsListedAhead = 2;
// Each listing held ahead keeps its directory open: below this level nothing is listed ahead,
// so that a very deep tree does not run out of descriptors.
constexpr std::size_t DeepestLevelListedAhead = 32;
static_assert(DeepestLevelListedAhead < TopLevelsHeld, "siblings are listed from a held parent");

} // namespace

struct HeldListing {
    std::string Path;
    int Fd = -1; // the directory, open while it is held
    DirListing Listing;
    // Its index page's name holds a page of the user's own, which is kept in place of the
    // program's: the directory lists no index page below it.
    bool UsersIndexPage = false;
    // The directory's identity, taken when its descriptor is let go (LetGoDescriptor).
    dev_t Device = 0;
    ino_t Inode = 0;
};

// One level further down for its lifetime.
class WalkCursor::DepthStep {
  public:
    explicit DepthStep(WalkCursor& Cursor) : cursor_(Cursor) { ++cursor_.depth_; }
    ~DepthStep() { --cursor_.depth_; }
    DepthStep(const DepthStep&) = delete;
    DepthStep& operator=(const DepthStep&) = delete;

  private:
    WalkCursor& cursor_;
};

namespace {

// The full path of a top directory: a relative one is taken from the working directory.
std::string TopPathOf(const std::string& Path) {
    const std::filesystem::path full = std::filesystem::absolute(Path);
    return WithoutTrailingSlash(full.lexically_normal().string());
}

// A plain name that is no "." or "..", as the walk gives for each sub-directory.
bool IsPlainName(const std::string& Name) {
    return !Name.empty() && Name != "." && Name != ".." && Name.find('/') == std::string::npos;
}

void SortPageFiles(std::vector<std::string>& names) {
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int order = CompareUpperAZ(a, b);
        return order != 0 ? order < 0 : a < b;
    });
}

void CloseListing(HeldListing& Listing) {
    if (Listing.Fd >= 0) {
        Fs().Close(Listing.Fd);
        Listing.Fd = -1;
    }
}

void ForgetListedAhead(std::deque<std::unique_ptr<HeldListing>>& Listings) {
    for (const std::unique_ptr<HeldListing>& listing : Listings) {
        CloseListing(*listing);
    }
    Listings.clear();
}

// The directory at path opened: by name from parentFd, never through a link, or by path when
// parentFd is AT_FDCWD. -1, with errno set, when it cannot be opened.
int OpenDirectory(const std::string& path, int parentFd) {
    return parentFd == AT_FDCWD ? OpenIn(AT_FDCWD, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                : OpenSubDirectory(parentFd, LastPathPart(path));
}

// Closes the descriptor of a held slot between the top and the deepest ones, keeping the
// directory's identity to check it by when it is opened again. One whose identity cannot be
// taken stays open.
void LetGoDescriptor(HeldListing& Slot) {
    struct stat info {};
    if (Slot.Fd < 0 || ::fstat(Slot.Fd, &info) != 0) {
        return;
    }
    Slot.Device = info.st_dev;
    Slot.Inode = info.st_ino;
    CloseListing(Slot);
}

// Slot's directory, whose descriptor was let go, opened again by name from ParentFd. -1, with
// Failure telling why, when it cannot be, or is no longer the directory let go: the name was
// removed, or replaced by a link (which is never followed), a file or another directory.
int OpenAgain(const HeldListing& Slot, int ParentFd, std::string& Failure) {
    const int fd = OpenDirectory(Slot.Path, ParentFd);
    struct stat info {};
    if (fd >= 0 && ::fstat(fd, &info) == 0 && info.st_dev == Slot.Device &&
        info.st_ino == Slot.Inode) {
        return fd;
    }
    const bool replaced = fd >= 0 || errno == ENOTDIR || errno == ELOOP;
    Failure = replaced ? GetMsg(Msg::DirectoryReplaced) : std::strerror(errno);
    if (fd >= 0) {
        Fs().Close(fd);
    }
    return -1;
}

// A failed return to Parent reported from a destructor, which nothing may leave.
void ShowPathErrorQuietly(const std::string& Parent, const std::string& Reason) {
    try {
        ShowPathError(ErrorCode::ReturnDir, GetMsg(Msg::ReturnDirError), Parent, Reason);
    } catch (...) { // the walk ends all the same
    }
}

} // namespace

WalkCursor::WalkCursor() : fileMask_(DefaultFileMask) {}

WalkCursor::~WalkCursor() {
    ReleaseHeldFrom(0);
}

// Opens and reads Path into Slot, which holds nothing open. ParentFd is the held parent's
// descriptor, or AT_FDCWD for a directory named by path.
bool WalkCursor::ReadListing(HeldListing& Slot, const std::string& Path, int ParentFd,
                             const std::string& WalkRoot) const {
    if (beforeListing_) {
        beforeListing_(Path);
    }
    const int fd = OpenDirectory(Path, ParentFd);
    if (fd < 0) {
        return false;
    }
    const auto wantsFile = [this](std::string_view name) {
        return MatchesFileMask(name, fileMask_) && !MatchesAnyGlob(name, excludedNames_);
    };
    if (!ReadDirListing(fd, wantsFile, Slot.Listing)) {
        const int error = errno;
        Fs().Close(fd);
        errno = error;
        return false;
    }
    Slot.Path = Path;
    Slot.Fd = fd;
    // Left by a killed run; a dry run tells of them.
    RemoveOwnFilesAt(fd, Path, StaleOwnTemporariesAt(fd, Slot.Listing.Temporaries), dryRun_);
    std::erase_if(Slot.Listing.SubDirs, [&](const std::string& name) {
        return MatchesAnyGlob(name, excludedNames_) ||
               IsForeignMountPoint(JoinPath(Path, name), WalkRoot);
    });
    SortSubDirNames(Slot.Listing.SubDirs);
    SortPageFiles(Slot.Listing.Files);
    const std::vector<std::string>& files = Slot.Listing.Files;
    Slot.UsersIndexPage = std::find(files.begin(), files.end(), IndexFileName) != files.end() &&
                          !IsGeneratedIndexPageAt(fd, IndexFileName);
    return true;
}

void WalkCursor::EnsureSpareSlot() {
    while (held_.size() <= heldCount_) {
        held_.push_back(std::make_unique<HeldListing>());
    }
}

// Lets go of the held listings from slot Level on, closing their directories, and of those
// listed ahead below them.
void WalkCursor::ReleaseHeldFrom(std::size_t Level) {
    for (std::size_t level = Level; level < heldCount_; ++level) {
        CloseListing(*held_[level]);
    }
    for (std::size_t level = Level + 1; level < ahead_.size(); ++level) {
        ForgetListedAhead(ahead_[level]);
    }
    heldCount_ = std::min(heldCount_, Level);
}

// After a slot was added at the bottom: the one that left the deepest slots is let go, unless it
// is a top one.
void WalkCursor::LetGoAboveDeepLevels() {
    if (heldCount_ > TopLevelsHeld + DeepLevelsHeld) {
        LetGoDescriptor(*held_[heldCount_ - DeepLevelsHeld - 1]);
    }
}

// Opens the directory of slot Level again, whose descriptor was let go, going down from the
// nearest slot above it that is held, one component at a time. Of the slots opened on the way,
// the deepest ones stay held, as after a walk down to Level. False, with every slot as before,
// when one of them cannot be opened again as the directory it was: that is reported.
bool WalkCursor::ReopenLetGo(std::size_t Level) {
    std::size_t nearest = Level;
    while (held_[nearest]->Fd < 0) {
        --nearest; // the top slot is always held
    }
    for (std::size_t level = nearest + 1; level <= Level; ++level) {
        HeldListing& slot = *held_[level];
        std::string failure;
        slot.Fd = OpenAgain(slot, held_[level - 1]->Fd, failure);
        if (slot.Fd < 0) {
            for (std::size_t opened = nearest + 1; opened < level; ++opened) {
                CloseListing(*held_[opened]);
            }
            ShowPathError(ErrorCode::ReturnDir, GetMsg(Msg::ReturnDirError), slot.Path, failure);
            return false;
        }
        if (level > nearest + 1 && level - 1 + DeepLevelsHeld <= Level) {
            CloseListing(*held_[level - 1]); // above the deepest slots: its identity is known
        }
    }
    return true;
}

const DirListing& WalkCursor::CurrentListing() const {
    return heldCount_ == 0 ? emptyListing_ : held_[heldCount_ - 1]->Listing;
}

// Makes the first listing held ahead at the spare slot's level current when it is that of
// Path; one that could not be opened ahead only gives its place up.
bool WalkCursor::EnterListedAhead(const std::string& Path) {
    if (ahead_.size() <= heldCount_ || ahead_[heldCount_].empty() ||
        ahead_[heldCount_].front()->Path != Path) {
        return false;
    }
    std::unique_ptr<HeldListing> first = std::move(ahead_[heldCount_].front());
    ahead_[heldCount_].pop_front();
    if (first->Fd < 0) {
        return false;
    }
    EnsureSpareSlot();
    held_[heldCount_] = std::move(first);
    ++heldCount_;
    LetGoAboveDeepLevels();
    return true;
}

// Lists ahead the sub-directories First to Last of the directory held at Level - 1 that are not
// yet, the first of them to be entered first. Listings held ahead for other names are let go.
void WalkCursor::ListAhead(std::size_t Level, NameOrder First, NameOrder Last) {
    if (Level > DeepestLevelListedAhead) {
        return;
    }
    if (ahead_.size() <= Level) {
        ahead_.resize(Level + 1);
    }
    Listings& listings = ahead_[Level];
    const bool heldInOrder =
        static_cast<std::ptrdiff_t>(listings.size()) <= Last - First &&
        std::equal(listings.begin(), listings.end(), First,
                   [](const std::unique_ptr<HeldListing>& listing, const std::string& name) {
                       return LastPathPart(listing->Path) == name;
                   });
    if (!heldInOrder) {
        ForgetListedAhead(listings);
    }
    const HeldListing& parent = *held_[Level - 1];
    for (auto name = First + static_cast<std::ptrdiff_t>(listings.size()); name != Last; ++name) {
        auto listing = std::make_unique<HeldListing>();
        const std::string path = JoinPath(parent.Path, *name);
        if (!ReadListing(*listing, path, parent.Fd, held_[0]->Path)) {
            listing->Listing = {}; // entering it reports why
        }
        listing->Path = path;
        listings.push_back(std::move(listing));
    }
}

void WalkCursor::Reset() {
    active_ = false;
    depth_ = 0;
    found_ = 0;
    ReleaseHeldFrom(0);
}

bool WalkCursor::EnterTop(const std::string& Dir) {
    if (Dir.empty()) {
        return false;
    }
    const std::string full = TopPathOf(Dir);
    // Read into the spare slot first, so a directory that cannot be entered changes nothing.
    EnsureSpareSlot();
    if (!ReadListing(*held_[heldCount_], full, AT_FDCWD, full)) {
        return false;
    }
    const std::size_t spare = heldCount_;
    ReleaseHeldFrom(0);
    std::swap(held_[0], held_[spare]);
    heldCount_ = 1;
    currentDir_ = full;
    return true;
}

bool WalkCursor::EnterChild(const std::string& Name) {
    if (heldCount_ == 0 || !IsPlainName(Name)) {
        return false;
    }
    const std::string full = JoinPath(currentDir_, Name);
    if (!EnterListedAhead(full)) {
        EnsureSpareSlot();
        if (!ReadListing(*held_[heldCount_], full, held_[heldCount_ - 1]->Fd, held_[0]->Path)) {
            return false;
        }
        ++heldCount_;
        LetGoAboveDeepLevels();
    }
    currentDir_ = full;
    return true;
}

bool WalkCursor::ReturnTo(const std::string& Dir) {
    for (std::size_t level = heldCount_; level > 0; --level) {
        if (held_[level - 1]->Path != Dir) {
            continue;
        }
        if (held_[level - 1]->Fd < 0 && !ReopenLetGo(level - 1)) {
            return false;
        }
        ReleaseHeldFrom(level);
        currentDir_ = Dir;
        return true;
    }
    return false;
}

ParentReturn::ParentReturn(WalkCursor& Cursor, std::string Parent, bool& Failed)
    : cursor_(Cursor), parent_(std::move(Parent)), failed_(Failed) {}

ParentReturn::~ParentReturn() {
    if (parent_.empty()) {
        return;
    }
    bool back = false;
    try {
        back = cursor_.ReturnTo(parent_);
    } catch (const std::exception& failure) {
        // Nothing may leave a destructor; the walk ends as after a return that failed.
        ShowPathErrorQuietly(parent_, failure.what());
    }
    if (!back) {
        cursor_.StopSearch();
        failed_ = true;
    }
}

void WalkCursor::ForgetListings() {
    ReleaseHeldFrom(0);
}

int WalkCursor::CurrentDirFd() const {
    return heldCount_ == 0 ? -1 : held_[heldCount_ - 1]->Fd;
}

bool WalkCursor::CurrentDirHeldWhileBelow() const {
    return heldCount_ > 0 && heldCount_ <= TopLevelsHeld;
}

bool WalkCursor::ForEachSubDirectory(const std::string& Dir,
                                     const std::function<bool(const std::string&)>& Visit,
                                     const std::function<void(const std::string&, int)>& Skipped) {
    const std::vector<std::string>& subDirs = ListSubDirs();
    const std::size_t level = heldCount_; // that of the sub-directories
    for (auto entry = subDirs.rbegin(); entry != subDirs.rend() && SearchActive(); ++entry) {
        const DepthStep below(*this); // up again however the visit ends
        const bool entered = EnterChild(*entry);
        const int error = errno;
        const auto next = std::next(entry);
        ListAhead(level, next,
                  next + std::min<std::ptrdiff_t>(SiblingsListedAhead, subDirs.rend() - next));
        if (!entered) {
            Skipped(JoinPath(Dir, *entry), error);
        }
        if (entered && Visit(CurrentDir())) {
            return true;
        }
    }
    return false;
}

void WalkCursor::ForEachSiblingAhead(
    const std::function<void(const std::string&, int, const std::vector<std::string>&)>& Visit)
    const {
    if (heldCount_ == 0 || ahead_.size() < heldCount_) {
        return;
    }
    for (const std::unique_ptr<HeldListing>& sibling : ahead_[heldCount_ - 1]) {
        if (sibling->Fd >= 0) {
            Visit(sibling->Path, sibling->Fd, sibling->Listing.Files);
        }
    }
}

std::string WalkCursor::ExpectedListingDir() const {
    for (std::size_t level = heldCount_; level-- > 1;) {
        const HeldListing& above = *held_[level - 1];
        const auto ordinaryPage = [](const std::string& name) { return name != IndexFileName; };
        if (level == 1 ||
            (!above.UsersIndexPage &&
             std::any_of(above.Listing.Files.begin(), above.Listing.Files.end(), ordinaryPage))) {
            return above.Path;
        }
    }
    return {};
}

const std::vector<std::string>& WalkCursor::ListSubDirs() const {
    return CurrentListing().SubDirs;
}

const std::vector<std::string>& WalkCursor::ListPageFiles() const {
    return CurrentListing().Files;
}
