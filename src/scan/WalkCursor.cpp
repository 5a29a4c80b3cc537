#include "scan/WalkCursor.h"

#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "base/Paths.h"
#include "base/Text.h"
#include "indexpage/IndexPage.h"
#include "page/GeneratedPage.h"
#include "page/OwnFileNames.h"
#include "platform/DirListing.h"
#include "platform/DriveTable.h"
#include "platform/FileSystem.h"
#include "platform/OpenFileLimit.h"
#include "scan/FileMask.h"
#include "scan/FrontEndReporter.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace sarnaby::scan {

namespace ErrorCode = base::ErrorCode;
namespace Msg = base::Msg;
using base::CompareUpperAZ, base::CurrentFrontEnd, base::Expected, base::Fail, base::Failure,
    base::GetMsg, base::IsInsideDirectory, base::JoinPath, base::LastPathPart, base::ParentPath,
    base::PassedOver, base::PathFailure, base::PathInside, base::ShowFailure, base::ShowPathError,
    base::WithoutTrailingSlash;
using page::IndexFileName;
using platform::DirListing, platform::Fs, platform::OpenSubDirectory;

namespace {

constexpr const char* DefaultFileMask = "*.HTM";

// So that depth costs no descriptors beyond a bound, only the top slots and the deepest ones
// (the current directory and those right above it) hold their directories open; those between
// are let go while the walk is below them, and opened again, one component at a time from the
// nearest one held and checked to be the very directory let go, when it goes back up to them.
// These are the most held; a low limit of open files makes them fewer.
constexpr std::size_t TopLevelsHeld = 64;
constexpr std::size_t DeepLevelsHeld = 64;

// The number of next sub-directories listed ahead of the walk at each level.
constexpr std::size_t SiblingsListedAhead = 2;
// Each listing held ahead keeps its directory open, and the pages made ahead from it a copy of
// that descriptor: below this level nothing is listed ahead, so that a very deep tree does not
// run out of descriptors.
constexpr std::size_t DeepestLevelListedAhead = 32;
constexpr std::size_t DescriptorsPerSiblingAhead = 2;
constexpr std::size_t MostDescriptorsHeld =
    TopLevelsHeld + DeepLevelsHeld +
    DeepestLevelListedAhead * SiblingsListedAhead * DescriptorsPerSiblingAhead;
// However low the limit, the walk holds its top, the current directory and its parent, and
// opens one more at a time.
constexpr std::size_t FewestDeepLevelsHeld = 2;

} // namespace

struct HeldListing {
    std::string Name;         // its last path part; the top's whole path
    std::size_t PathSize = 0; // the length of its full path
    int Fd = -1;              // the directory, open while it is held
    DirListing Listing;
    // Its index page's name holds a page of the user's own, which is kept in place of the
    // program's: the directory lists no index page below it.
    bool UsersIndexPage = false;
    // It lists a page file that its index page lists: one other than an index page, or with an
    // output folder, the user's own under that name.
    bool ListsPage = false;
    // The directory's identity, taken when its descriptor is let go (LetGoDescriptor).
    dev_t Device = 0;
    ino_t Inode = 0;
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
    return parentFd == AT_FDCWD
               ? platform::OpenIn(AT_FDCWD, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC)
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

// Slot's directory at Path, whose descriptor was let go, opened again by name from ParentFd.
// Fails (code "59") when it cannot be, or is no longer the directory let go: the name was
// removed, or replaced by a link (which is never followed), a file or another directory.
Expected<int> OpenAgain(const HeldListing& Slot, int ParentFd, const std::string& Path) {
    const int fd = OpenSubDirectory(ParentFd, Slot.Name);
    struct stat info {};
    if (fd >= 0 && ::fstat(fd, &info) == 0 && info.st_dev == Slot.Device &&
        info.st_ino == Slot.Inode) {
        return fd;
    }
    const int error = errno;
    const bool replaced = fd >= 0 || error == ENOTDIR || error == ELOOP;
    Failure failed = PathFailure(ErrorCode::ReturnDir, GetMsg(Msg::ReturnDirError), Path, error);
    if (replaced) {
        failed.Reason = GetMsg(Msg::DirectoryReplaced);
    }
    if (fd >= 0) {
        Fs().Close(fd);
    }
    return Fail(std::move(failed));
}

// A page file other than an index page: a directory that lists one gets an index page.
bool ListsOrdinaryPage(const DirListing& Listing) {
    return std::any_of(Listing.Files.begin(), Listing.Files.end(),
                       [](const std::string& name) { return name != IndexFileName; });
}

// Its index page's name holds a page of the user's own, which is kept in place of the program's.
bool HoldsUsersIndexPage(int Fd, const DirListing& Listing) {
    const std::vector<std::string>& files = Listing.Files;
    return std::find(files.begin(), files.end(), IndexFileName) != files.end() &&
           !page::IsGeneratedIndexPageAt(Fd, IndexFileName);
}

// Whether the walk enters a sub-directory of a directory that it lists, and why not when it
// passes it over with a warning.
struct SubDirEntry {
    bool Entered = true;
    std::optional<PassedOver> Warning;
};

// The walk's rule for the sub-directory Name of SubDir's parent, open as ParentFd and
// ParentDepth levels below WalkRoot: excluded names, roots of the other drives and virtual file
// systems are left out; one too deep or another mount point is passed over with a warning. A
// mount point is asked for at each look, so that one mounted after the walk began (during a
// watch) is never entered either.
SubDirEntry EntryOf(const std::vector<std::string>& Excluded, int ParentFd, const std::string& Name,
                    const std::string& SubDir, const std::string& WalkRoot,
                    std::size_t ParentDepth) {
    if (MatchesAnyGlob(Name, Excluded) || platform::IsForeignMountPoint(SubDir, WalkRoot)) {
        return {.Entered = false, .Warning = std::nullopt};
    }
    if (ParentDepth >= static_cast<std::size_t>(MaxWalkDepth)) {
        return {.Entered = false, .Warning = PassedOver::TooDeep};
    }
    if (platform::IsMountPointAt(ParentFd, Name)) {
        return {.Entered = false, .Warning = PassedOver::OtherFileSystem};
    }
    return {};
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

std::string_view WalkCursor::HeldPath(std::size_t Level) const {
    return std::string_view(currentDir_).substr(0, held_[Level]->PathSize);
}

// Opens and reads Path, Depth levels below the walk's top WalkRoot, into Slot, which holds
// nothing open. ParentFd is the held parent's descriptor, or AT_FDCWD for a directory named by
// path.
bool WalkCursor::ReadListing(HeldListing& Slot, const std::string& Path, int ParentFd,
                             const std::string& WalkRoot, std::size_t Depth) {
    if (beforeListing_) {
        beforeListing_(Path);
    }
    const int fd = OpenDirectory(Path, ParentFd);
    if (fd < 0) {
        return false;
    }
    if (!platform::ReadDirListing(fd, WantsFile(), Slot.Listing)) {
        const int error = errno;
        Fs().Close(fd);
        errno = error;
        return false;
    }
    Slot.Name = ParentFd == AT_FDCWD ? Path : LastPathPart(Path);
    Slot.PathSize = Path.size();
    Slot.Fd = fd;
    // Left by a killed run; a dry run tells of them. With an output folder, nothing of the tree
    // is ours to delete.
    if (outputDir_.empty()) {
        FrontEndReporter reports;
        reports.ReportFailures(page::RemoveOwnFilesAt(
            reports, fd, Path, page::StaleOwnTemporariesAt(fd, Slot.Listing.Temporaries), dryRun_));
    }
    PassOverSubDirs(Slot, Path, fd, WalkRoot, Depth);
    platform::SortSubDirNames(Slot.Listing.SubDirs);
    SortPageFiles(Slot.Listing.Files);
    const bool usersPage = HoldsUsersIndexPage(fd, Slot.Listing);
    // With an output folder, a page of the user's under the index page's name is a page like any
    // other: nothing of ours goes in its place.
    Slot.UsersIndexPage = usersPage && outputDir_.empty();
    Slot.ListsPage = ListsOrdinaryPage(Slot.Listing) || (usersPage && !outputDir_.empty());
    return true;
}

std::function<bool(std::string_view)> WalkCursor::WantsFile() const {
    return [this](std::string_view name) {
        return MatchesFileMask(name, fileMask_) && !MatchesAnyGlob(name, excludedNames_);
    };
}

// Leaves out of Slot's sub-directories those that the walk does not enter (see EntryOf).
void WalkCursor::PassOverSubDirs(HeldListing& Slot, const std::string& Path, int Fd,
                                 const std::string& WalkRoot, std::size_t Depth) {
    std::erase_if(Slot.Listing.SubDirs, [&](const std::string& name) {
        const std::string subDir = JoinPath(Path, name);
        if (subDir == outputDir_) {
            return true; // the run's own output is never indexed
        }
        const SubDirEntry entry = EntryOf(excludedNames_, Fd, name, subDir, WalkRoot, Depth);
        if (entry.Warning) {
            WarnOnce(subDir, *entry.Warning);
        }
        return !entry.Entered;
    });
}

void WalkCursor::WarnOnce(const std::string& Path, PassedOver Why) {
    if (warned_.insert(Path).second) {
        CurrentFrontEnd().ShowPassedOverDirectory(Path, Why);
    }
}

// The directories held open, fitted to the descriptors free now beside those the rest of the run
// holds: the top and deepest levels share them, and what is left lists siblings ahead.
void WalkCursor::FitToOpenFileLimit() {
    const long free = platform::FreeDescriptors() - descriptorsForOthers_;
    const std::size_t budget = free > 0 ? static_cast<std::size_t>(free) : 0;
    if (budget >= MostDescriptorsHeld) {
        topLevelsHeld_ = TopLevelsHeld;
        deepLevelsHeld_ = DeepLevelsHeld;
        deepestLevelListedAhead_ = DeepestLevelListedAhead;
        return;
    }
    topLevelsHeld_ = std::max<std::size_t>(1, budget / 4);
    deepLevelsHeld_ = std::max(FewestDeepLevelsHeld, budget / 4);
    const std::size_t left = budget - std::min(budget, topLevelsHeld_ + deepLevelsHeld_);
    // Siblings are listed ahead only from a parent that stays held.
    deepestLevelListedAhead_ =
        std::min(left / (SiblingsListedAhead * DescriptorsPerSiblingAhead), topLevelsHeld_ - 1);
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
    if (heldCount_ > topLevelsHeld_ + deepLevelsHeld_) {
        LetGoDescriptor(*held_[heldCount_ - deepLevelsHeld_ - 1]);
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
        const Expected<int> reopened =
            OpenAgain(slot, held_[level - 1]->Fd, std::string(HeldPath(level)));
        if (!reopened) {
            for (std::size_t opened = nearest + 1; opened < level; ++opened) {
                CloseListing(*held_[opened]);
            }
            ShowFailure(reopened.error());
            return false;
        }
        slot.Fd = *reopened;
        if (level > nearest + 1 && level - 1 + deepLevelsHeld_ <= Level) {
            CloseListing(*held_[level - 1]); // above the deepest slots: its identity is known
        }
    }
    return true;
}

const DirListing& WalkCursor::CurrentListing() const {
    return heldCount_ == 0 ? emptyListing_ : held_[heldCount_ - 1]->Listing;
}

// Makes the first listing held ahead at the spare slot's level current when it is that of the
// sub-directory Name; one that could not be opened ahead only gives its place up.
bool WalkCursor::EnterListedAhead(const std::string& Name) {
    if (ahead_.size() <= heldCount_ || ahead_[heldCount_].empty() ||
        ahead_[heldCount_].front()->Name != Name) {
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
    if (Level > deepestLevelListedAhead_) {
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
                       return listing->Name == name;
                   });
    if (!heldInOrder) {
        ForgetListedAhead(listings);
    }
    const std::string parentPath(HeldPath(Level - 1));
    const std::string top(HeldPath(0));
    for (auto name = First + static_cast<std::ptrdiff_t>(listings.size()); name != Last; ++name) {
        auto listing = std::make_unique<HeldListing>();
        const std::string path = JoinPath(parentPath, *name);
        if (!ReadListing(*listing, path, held_[Level - 1]->Fd, top, Level)) {
            listing->Listing = {}; // entering it reports why
        }
        listing->Name = *name;
        listings.push_back(std::move(listing));
    }
}

void WalkCursor::Reset() {
    active_ = false;
    stopHeld_ = false;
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
    if (!ReadListing(*held_[heldCount_], full, AT_FDCWD, full, 0)) {
        return false;
    }
    const std::size_t spare = heldCount_;
    ReleaseHeldFrom(0);
    std::swap(held_[0], held_[spare]);
    heldCount_ = 1;
    currentDir_ = full;
    FitToOpenFileLimit();
    PlaceTopInBatch(full);
    return true;
}

bool WalkCursor::EnterChild(const std::string& Name) {
    if (heldCount_ == 0 || !IsPlainName(Name)) {
        return false;
    }
    const std::string full = JoinPath(currentDir_, Name);
    if (!EnterListedAhead(Name)) {
        EnsureSpareSlot();
        if (!ReadListing(*held_[heldCount_], full, held_[heldCount_ - 1]->Fd,
                         std::string(HeldPath(0)), heldCount_)) {
            return false;
        }
        ++heldCount_;
        LetGoAboveDeepLevels();
    }
    currentDir_ = full;
    return true;
}

bool WalkCursor::ReturnToDepth(int Depth) {
    if (Depth < 0 || static_cast<std::size_t>(Depth) >= heldCount_) {
        return false;
    }
    const auto level = static_cast<std::size_t>(Depth);
    if (held_[level]->Fd < 0 && !ReopenLetGo(level)) {
        return false;
    }
    currentDir_.resize(held_[level]->PathSize);
    ReleaseHeldFrom(level + 1);
    return true;
}

ParentReturn::ParentReturn(WalkCursor& Cursor, bool& Failed)
    : cursor_(Cursor), parentDepth_(Cursor.DirDepth() - 1), failed_(Failed) {}

ParentReturn::~ParentReturn() {
    if (stays_) {
        return;
    }
    bool back = false;
    try {
        back = cursor_.ReturnToDepth(parentDepth_);
    } catch (const std::exception& failure) {
        // Nothing may leave a destructor; the walk ends as after a return that failed.
        ShowPathErrorQuietly(ParentPath(cursor_.CurrentDir()), failure.what());
    }
    if (!back) {
        cursor_.StopRun();
        failed_ = true;
    }
}

int WalkCursor::CurrentDirFd() const {
    return heldCount_ == 0 ? -1 : held_[heldCount_ - 1]->Fd;
}

bool WalkCursor::CurrentDirHeldWhileBelow() const {
    return heldCount_ > 0 && heldCount_ <= topLevelsHeld_;
}

bool WalkCursor::EnterSubDirectory(std::size_t Index) {
    const std::vector<std::string>& subDirs = ListSubDirs(); // stays while the parent is held
    const std::size_t level = heldCount_;                    // that of the sub-directories
    const bool entered = Index < subDirs.size() && EnterChild(subDirs[Index]);
    const int error = errno;
    const auto next = subDirs.rbegin() + static_cast<std::ptrdiff_t>(subDirs.size() - Index);
    if (Index < subDirs.size()) {
        ListAhead(level, next,
                  next + std::min<std::ptrdiff_t>(SiblingsListedAhead, subDirs.rend() - next));
    }
    errno = error;
    return entered;
}

void WalkCursor::ForEachSiblingAhead(
    const std::function<void(const std::string&, int, const std::vector<std::string>&)>& Visit)
    const {
    if (heldCount_ < 2 || ahead_.size() < heldCount_) {
        return; // the top has no siblings
    }
    const std::string_view parent = HeldPath(heldCount_ - 2);
    for (const std::unique_ptr<HeldListing>& sibling : ahead_[heldCount_ - 1]) {
        if (sibling->Fd >= 0) {
            Visit(JoinPath(std::string(parent), sibling->Name), sibling->Fd,
                  sibling->Listing.Files);
        }
    }
}

bool WalkCursor::GetsIndexPage(int Fd, const std::string& Dir, const DirListing& Listing) const {
    const bool usersPage = HoldsUsersIndexPage(Fd, Listing);
    if (!outputDir_.empty()) {
        return IsBatchTop(Dir) || ListsOrdinaryPage(Listing) || usersPage;
    }
    return (IsBatchTop(Dir) || ListsOrdinaryPage(Listing)) && !usersPage;
}

std::string WalkCursor::ExpectedListingDir() const {
    if (heldCount_ == 1) {
        return listingDirAboveTop_;
    }
    return ExpectedListingDirs().back();
}

std::vector<std::string> WalkCursor::ExpectedListingDirs() const {
    std::vector<std::string> dirs;
    if (heldCount_ == 1 && !listingDirAboveTop_.empty()) {
        dirs.push_back(listingDirAboveTop_);
    }
    for (std::size_t level = 1; level < heldCount_; ++level) {
        const HeldListing& above = *held_[level - 1];
        const std::string_view path = HeldPath(level - 1);
        if (level == 1 || (!above.UsersIndexPage && (IsBatchTop(path) || above.ListsPage))) {
            dirs.emplace_back(path);
        }
    }
    return dirs;
}

bool WalkCursor::CurrentDirIsBatchTop() const {
    return IsBatchTop(currentDir_);
}

bool WalkCursor::IsBatchTop(std::string_view Dir) const {
    return std::find(batchTops_.begin(), batchTops_.end(), Dir) != batchTops_.end();
}

// For a top that lies inside other tops of the batch: the outermost of them whose walk reaches it
// is its tree's top, and its walk writes its pages as that walk does.
void WalkCursor::PlaceTopInBatch(const std::string& Top) {
    treeTop_ = Top;
    topDepthInTree_ = 0;
    listingDirAboveTop_.clear();
    std::vector<const std::string*> outers;
    for (const std::string& top : batchTops_) {
        if (top != Top && IsInsideDirectory(Top, top)) {
            outers.push_back(&top);
        }
    }
    std::sort(outers.begin(), outers.end(),
              [](const std::string* a, const std::string* b) { return a->size() < b->size(); });
    for (const std::string* outer : outers) {
        if (std::string listingDir; OuterWalkReaches(*outer, Top, listingDir)) {
            treeTop_ = *outer;
            const std::string_view inside = PathInside(Top, *outer);
            topDepthInTree_ = static_cast<int>(std::count(inside.begin(), inside.end(), '/')) + 1;
            listingDirAboveTop_ = std::move(listingDir);
            return;
        }
    }
}

// Whether the walk of Outer, a top of the batch, reaches Top inside it. ListingDir receives the
// directory whose index page that walk expects to list Top's, as for any sub-directory.
bool WalkCursor::OuterWalkReaches(const std::string& Outer, const std::string& Top,
                                  std::string& ListingDir) const {
    std::string dir = Outer;
    ListingDir = Outer;
    int fd = platform::OpenIn(AT_FDCWD, dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const std::string_view inside = PathInside(Top, Outer);
    for (std::size_t from = 0, depth = 1; fd >= 0 && from <= inside.size(); ++depth) {
        const std::size_t slash = std::min(inside.find('/', from), inside.size());
        const std::string name(inside.substr(from, slash - from));
        from = slash + 1;
        const std::string subDir = JoinPath(dir, name);
        const bool entered = !platform::IsHiddenName(name) &&
                             EntryOf(excludedNames_, fd, name, subDir, Outer, depth - 1).Entered;
        const int subFd = entered ? OpenSubDirectory(fd, name) : -1;
        Fs().Close(fd);
        fd = subFd;
        dir = subDir;
        DirListing listing;
        if (fd >= 0 && from <= inside.size() &&
            platform::ReadDirListing(fd, WantsFile(), listing) && GetsIndexPage(fd, dir, listing)) {
            ListingDir = dir;
        }
    }
    if (fd < 0) {
        return false;
    }
    Fs().Close(fd);
    return true;
}

const std::vector<std::string>& WalkCursor::ListSubDirs() const {
    return CurrentListing().SubDirs;
}

const std::vector<std::string>& WalkCursor::ListPageFiles() const {
    return CurrentListing().Files;
}

} // namespace sarnaby::scan
