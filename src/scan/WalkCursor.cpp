#include "scan/WalkCursor.h"

#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "base/Paths.h"
#include "base/Text.h"
#include "indexpage/IndexPage.h"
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

std::string CurrentDirPath;
bool Active = false;
int Depth = 0;
int Found = 0;
std::string PageMask = DefaultFileMask;

struct HeldListing {
    std::string Path;
    int Fd = -1; // the directory, open while it is held
    DirListing Listing;
    // The directory's identity, taken when its descriptor is let go (LetGoDescriptor).
    dev_t Device = 0;
    ino_t Inode = 0;
};

// The listings of the current directory and of each directory above it up to the walk's top
// directory (slot 0), so going back up lists nothing again. A sub-directory is opened from its
// parent's descriptor, so no call resolves a full path. Slots past HeldCount are kept for reuse:
// a walk allocates nothing new per directory once it has been as deep before.
std::vector<std::unique_ptr<HeldListing>> Held;
std::size_t HeldCount = 0;

// So that depth costs no descriptors beyond a bound, only the top slots and the deepest ones
// (the current directory and those right above it) hold their directories open; those between
// are let go while the walk is below them, and opened again, one component at a time from the
// nearest one held and checked to be the very directory let go, when it goes back up to them.
constexpr std::size_t TopLevelsHeld = 64;
constexpr std::size_t DeepLevelsHeld = 64;

// Sub-directories listed ahead of the walk, for each level: those that ForEachSubDirectory
// enters next there, in that order, siblings of the one the walk is in. Their pages can be read
// while the walk is still in the sibling's sub-tree. Level L holds sub-directories of Held slot
// L - 1; a sibling that could not be opened keeps its place with no descriptor.
constexpr std::size_t SiblingsListedAhead = 2;
// Each listing held ahead keeps its directory open: below this level nothing is listed ahead,
// so that a very deep tree does not run out of descriptors.
constexpr std::size_t DeepestLevelListedAhead = 32;
static_assert(DeepestLevelListedAhead < TopLevelsHeld, "siblings are listed from a held parent");
std::vector<std::deque<std::unique_ptr<HeldListing>>> Ahead;

const DirListing EmptyListing;

// A plain name that is no "." or "..", as the walk gives for each sub-directory.
bool IsPlainName(const std::string& path) {
    return path != "." && path != ".." && path.find('/') == std::string::npos;
}

std::string FullPathOf(const std::string& path) {
    if (!CurrentDirPath.empty() && IsPlainName(path)) {
        return JoinPath(CurrentDirPath, path);
    }
    std::filesystem::path full = path;
    if (full.is_relative()) {
        full = CurrentDirPath.empty() ? std::filesystem::absolute(full)
                                      : std::filesystem::path(CurrentDirPath) / full;
    }
    return WithoutTrailingSlash(full.lexically_normal().string());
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

void EnsureSpareSlot() {
    while (Held.size() <= HeldCount) {
        Held.push_back(std::make_unique<HeldListing>());
    }
}

void ForgetListedAhead(std::deque<std::unique_ptr<HeldListing>>& Listings) {
    for (const std::unique_ptr<HeldListing>& listing : Listings) {
        CloseListing(*listing);
    }
    Listings.clear();
}

// Lets go of the held listings from slot Level on, closing their directories, and of those
// listed ahead below them.
void ReleaseHeldFrom(std::size_t Level) {
    for (std::size_t level = Level; level < HeldCount; ++level) {
        CloseListing(*Held[level]);
    }
    for (std::size_t level = Level + 1; level < Ahead.size(); ++level) {
        ForgetListedAhead(Ahead[level]);
    }
    HeldCount = std::min(HeldCount, Level);
}

// The directory at path opened: by name from parentFd, never through a link, or by path when
// parentFd is AT_FDCWD. -1, with errno set, when it cannot be opened.
int OpenDirectory(const std::string& path, int parentFd) {
    return parentFd == AT_FDCWD ? OpenIn(AT_FDCWD, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                : OpenSubDirectory(parentFd, LastPathPart(path));
}

// Opens and reads path into slot, which holds nothing open. ParentFd is the held parent's
// descriptor, or AT_FDCWD for a directory named by path.
bool ReadListing(HeldListing& slot, const std::string& path, int parentFd,
                 const std::string& walkRoot) {
    const int fd = OpenDirectory(path, parentFd);
    if (fd < 0) {
        return false;
    }
    const auto wantsFile = [](std::string_view name) { return MatchesFileMask(name, PageMask); };
    if (!ReadDirListing(fd, wantsFile, slot.Listing)) {
        const int error = errno;
        Fs().Close(fd);
        errno = error;
        return false;
    }
    slot.Path = path;
    slot.Fd = fd;
    // Left by a killed run.
    RemoveStaleTemporaryFilesAt(fd, slot.Listing.Temporaries, IndexFileName);
    std::erase_if(slot.Listing.SubDirs, [&](const std::string& name) {
        return IsForeignMountPoint(JoinPath(path, name), walkRoot);
    });
    SortSubDirNames(slot.Listing.SubDirs);
    SortPageFiles(slot.Listing.Files);
    return true;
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

// After a slot was added at the bottom: the one that left the deepest slots is let go, unless it
// is a top one.
void LetGoAboveDeepLevels() {
    if (HeldCount > TopLevelsHeld + DeepLevelsHeld) {
        LetGoDescriptor(*Held[HeldCount - DeepLevelsHeld - 1]);
    }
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

// Opens the directory of slot Level again, whose descriptor was let go, going down from the
// nearest slot above it that is held, one component at a time. Of the slots opened on the way,
// the deepest ones stay held, as after a walk down to Level. False, with every slot as before,
// when one of them cannot be opened again as the directory it was: that is reported.
bool ReopenLetGo(std::size_t Level) {
    std::size_t nearest = Level;
    while (Held[nearest]->Fd < 0) {
        --nearest; // the top slot is always held
    }
    for (std::size_t level = nearest + 1; level <= Level; ++level) {
        HeldListing& slot = *Held[level];
        std::string failure;
        slot.Fd = OpenAgain(slot, Held[level - 1]->Fd, failure);
        if (slot.Fd < 0) {
            for (std::size_t opened = nearest + 1; opened < level; ++opened) {
                CloseListing(*Held[opened]);
            }
            ShowPathError(ErrorCode::ReturnDir, GetMsg(Msg::ReturnDirError), slot.Path, failure);
            return false;
        }
        if (level > nearest + 1 && level - 1 + DeepLevelsHeld <= Level) {
            CloseListing(*Held[level - 1]); // above the deepest slots: its identity is known
        }
    }
    return true;
}

// One level further down for its lifetime.
struct DepthStep {
    DepthStep() { DescendDir(); }
    ~DepthStep() { AscendDir(); }
    DepthStep(const DepthStep&) = delete;
    DepthStep& operator=(const DepthStep&) = delete;
};

// A failed return to Parent reported from a destructor, which nothing may leave.
void ShowPathErrorQuietly(const std::string& Parent, const std::string& Reason) {
    try {
        ShowPathError(ErrorCode::ReturnDir, GetMsg(Msg::ReturnDirError), Parent, Reason);
    } catch (...) { // the walk ends all the same
    }
}

const DirListing& CurrentListing() {
    return HeldCount == 0 ? EmptyListing : Held[HeldCount - 1]->Listing;
}

// Makes the first listing held ahead at the spare slot's level current when it is that of
// path; one that could not be opened ahead only gives its place up.
bool EnterListedAhead(const std::string& path) {
    if (Ahead.size() <= HeldCount || Ahead[HeldCount].empty() ||
        Ahead[HeldCount].front()->Path != path) {
        return false;
    }
    std::unique_ptr<HeldListing> first = std::move(Ahead[HeldCount].front());
    Ahead[HeldCount].pop_front();
    if (first->Fd < 0) {
        return false;
    }
    EnsureSpareSlot();
    Held[HeldCount] = std::move(first);
    ++HeldCount;
    LetGoAboveDeepLevels();
    return true;
}

using NameOrder = std::vector<std::string>::const_reverse_iterator;

// Lists ahead the sub-directories First to Last of the directory held at Level - 1 that are not
// yet, the first of them to be entered first. Listings held ahead for other names are let go.
void ListAhead(std::size_t Level, NameOrder First, NameOrder Last) {
    if (Level > DeepestLevelListedAhead) {
        return;
    }
    if (Ahead.size() <= Level) {
        Ahead.resize(Level + 1);
    }
    std::deque<std::unique_ptr<HeldListing>>& listings = Ahead[Level];
    const bool heldInOrder =
        static_cast<std::ptrdiff_t>(listings.size()) <= Last - First &&
        std::equal(listings.begin(), listings.end(), First,
                   [](const std::unique_ptr<HeldListing>& listing, const std::string& name) {
                       return LastPathPart(listing->Path) == name;
                   });
    if (!heldInOrder) {
        ForgetListedAhead(listings);
    }
    const HeldListing& parent = *Held[Level - 1];
    for (auto name = First + static_cast<std::ptrdiff_t>(listings.size()); name != Last; ++name) {
        auto listing = std::make_unique<HeldListing>();
        const std::string path = JoinPath(parent.Path, *name);
        if (!ReadListing(*listing, path, parent.Fd, Held[0]->Path)) {
            listing->Listing = {}; // entering it reports why
        }
        listing->Path = path;
        listings.push_back(std::move(listing));
    }
}

} // namespace

const std::string& CurrentDir() {
    return CurrentDirPath;
}

bool SearchActive() {
    return Active;
}

void StopSearch() {
    Active = false;
}

void ActivateSearch() {
    Active = true;
}

int DirDepth() {
    return Depth;
}

void DescendDir() {
    ++Depth;
}

void AscendDir() {
    --Depth;
}

int FoundCount() {
    return Found;
}

void CountFoundPage() {
    ++Found;
}

void ResetFoundCount() {
    Found = 0;
}

const std::string& FileMask() {
    return PageMask;
}

void SetFileMask(const std::string& NewMask) {
    PageMask = NewMask;
}

void ResetWalkCursor() {
    Active = false;
    Depth = 0;
    Found = 0;
    ReleaseHeldFrom(0);
}

bool EnterDir(const std::string& Path) {
    if (Path.empty()) {
        return false;
    }
    const std::string full = FullPathOf(Path);
    for (std::size_t level = HeldCount; level > 0; --level) {
        if (Held[level - 1]->Path == full) {
            if (Held[level - 1]->Fd < 0 && !ReopenLetGo(level - 1)) {
                return false;
            }
            ReleaseHeldFrom(level);
            CurrentDirPath = full;
            return true;
        }
    }
    const bool belowCurrent = HeldCount > 0 && ParentPath(full) == Held[HeldCount - 1]->Path;
    if (belowCurrent && EnterListedAhead(full)) {
        CurrentDirPath = full;
        return true;
    }
    const std::string walkRoot = belowCurrent ? Held[0]->Path : full;
    EnsureSpareSlot();
    if (!ReadListing(*Held[HeldCount], full, belowCurrent ? Held[HeldCount - 1]->Fd : AT_FDCWD,
                     walkRoot)) {
        return false;
    }
    if (belowCurrent) {
        ++HeldCount;
        LetGoAboveDeepLevels();
    } else {
        const std::size_t spare = HeldCount;
        ReleaseHeldFrom(0);
        std::swap(Held[0], Held[spare]);
        HeldCount = 1;
    }
    CurrentDirPath = full;
    return true;
}

ParentReturn::ParentReturn(std::string Parent, bool& Failed)
    : parent_(std::move(Parent)), failed_(Failed) {}

ParentReturn::~ParentReturn() {
    if (parent_.empty()) {
        return;
    }
    bool back = false;
    try {
        back = EnterDir(parent_);
    } catch (const std::exception& failure) {
        // Nothing may leave a destructor; the walk ends as after a return that failed.
        ShowPathErrorQuietly(parent_, failure.what());
    }
    if (!back) {
        StopSearch();
        failed_ = true;
    }
}

void ForgetListings() {
    ReleaseHeldFrom(0);
}

int CurrentDirFd() {
    return HeldCount == 0 ? -1 : Held[HeldCount - 1]->Fd;
}

bool CurrentDirHeldWhileBelow() {
    return HeldCount > 0 && HeldCount <= TopLevelsHeld;
}

bool ForEachSubDirectory(const std::string& Dir,
                         const std::function<bool(const std::string&)>& Visit,
                         const std::function<void(const std::string&, int)>& Skipped) {
    const std::vector<std::string>& subDirs = ListSubDirs();
    const std::size_t level = HeldCount; // that of the sub-directories
    for (auto entry = subDirs.rbegin(); entry != subDirs.rend() && SearchActive(); ++entry) {
        const DepthStep below; // up again however the visit ends
        const bool entered = EnterDir(*entry);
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

void ForEachSiblingAhead(
    const std::function<void(const std::string&, int, const std::vector<std::string>&)>& Visit) {
    if (HeldCount == 0 || Ahead.size() < HeldCount) {
        return;
    }
    for (const std::unique_ptr<HeldListing>& sibling : Ahead[HeldCount - 1]) {
        if (sibling->Fd >= 0) {
            Visit(sibling->Path, sibling->Fd, sibling->Listing.Files);
        }
    }
}

std::string ExpectedListingDir() {
    for (std::size_t level = HeldCount; level-- > 1;) {
        const HeldListing& above = *Held[level - 1];
        const auto ordinaryPage = [](const std::string& name) { return name != IndexFileName; };
        if (level == 1 ||
            std::any_of(above.Listing.Files.begin(), above.Listing.Files.end(), ordinaryPage)) {
            return above.Path;
        }
    }
    return {};
}

const std::vector<std::string>& ListSubDirs() {
    return CurrentListing().SubDirs;
}

const std::vector<std::string>& ListPageFiles() {
    return CurrentListing().Files;
}
