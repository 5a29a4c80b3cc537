/*
 * Gives mounted file systems drive letters and answers questions about drives and paths from one
 * cached table. BuildState reads the mount table and takes the drives from SARNABY_DRIVES or, when
 * that is unset or empty, from the mounts. The result is a TableState that is not changed once
 * published: the first query builds it, and ReloadDriveTable puts a new one in its place. Each
 * query looks at the state current when it starts, so two calls in a row may see different tables.
 * IsMountPointAt asks the system instead of the table.
 */
#include "platform/DriveTable.h"

#include "base/Mutex.h"
#include "base/Paths.h"
#include "base/Text.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace sarnaby::platform {

using base::IsInsideDirectory, base::Mutex, base::MutexLock, base::UpperAZ,
    base::WithoutTrailingSlash;

namespace {

// Compared by whole name. A mount of one of these types gets no letter of its own, and
// IsForeignMountPoint reports its mount point whatever the walk's root.
constexpr std::string_view VirtualTypes[] = {
    "proc",      "sysfs",    "devtmpfs",   "devpts", "cgroup",     "cgroup2",
    "debugfs",   "tracefs",  "securityfs", "pstore", "bpf",        "mqueue",
    "hugetlbfs", "configfs", "fusectl",    "autofs", "binfmt_misc"};

struct NamedType {
    std::string_view Name;
    DriveType Type;
};

// Read-only images (squashfs, erofs: snaps and the like on loop devices) count as CD-ROMs:
// nothing can be written there, so they are no drives for the all-drives scope.
constexpr NamedType FileSystemTypes[] = {
    {"nfs", DriveType::Remote},    {"nfs4", DriveType::Remote},   {"cifs", DriveType::Remote},
    {"smb3", DriveType::Remote},   {"sshfs", DriveType::Remote},  {"fuse.sshfs", DriveType::Remote},
    {"iso9660", DriveType::CdRom}, {"udf", DriveType::CdRom},     {"squashfs", DriveType::CdRom},
    {"erofs", DriveType::CdRom},   {"tmpfs", DriveType::RamDisk}, {"ramfs", DriveType::RamDisk}};

// The words allowed after the colon in SARNABY_DRIVES, in lower case only: the comparison is
// exact.
constexpr NamedType SettingTypes[] = {{"fixed", DriveType::Fixed},
                                      {"remote", DriveType::Remote},
                                      {"removable", DriveType::Removable},
                                      {"cdrom", DriveType::CdRom},
                                      {"ramdisk", DriveType::RamDisk}};

// C is kept for the root, which leaves the 23 letters D to Z for other mounts.
constexpr char FirstMountLetter = 'D';

// None also means that no row matched, so a table must not hold a row of type None.
template <std::size_t N> DriveType TypeNamed(const NamedType (&types)[N], std::string_view name) {
    for (const NamedType& type : types) {
        if (type.Name == name) {
            return type.Type;
        }
    }
    return DriveType::None;
}

bool IsOctalDigit(char c) {
    return c >= '0' && c <= '7';
}

// The kernel writes blanks, tabs, new lines and backslashes in names as \ooo.
std::string DecodeOctalEscapes(std::string_view field) {
    std::string decoded;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // An escape needs all three digits; a backslash without them is kept as it stands.
        if (field[i] == '\\' && i + 3 < field.size() && IsOctalDigit(field[i + 1]) &&
            IsOctalDigit(field[i + 2]) && IsOctalDigit(field[i + 3])) {
            // Each digit gives three bits: \040 is 0, 4 << 3 and 0, which is 32, a blank. The skip
            // of 3 and the loop's own step pass all four characters.
            decoded += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) |
                                         (field[i + 3] - '0'));
            i += 3;
        } else {
            decoded += field[i];
        }
    }
    return decoded;
}

// A run of blanks and tabs separates once, so no field is empty. The fields are views into line
// and live no longer than its text. After the last field end is npos: substr stops at the line's
// end, and the next search finds nothing.
std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = line.find_first_not_of(" \t");
    while (start != std::string_view::npos) {
        const std::size_t end = line.find_first_of(" \t", start);
        fields.push_back(line.substr(start, end - start));
        start = line.find_first_not_of(" \t", end);
    }
    return fields;
}

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Only the first character is compared, since the file's text may end in a new line.
bool FlagFileSaysOne(const std::string& path) {
    std::string text;
    return ReadWholeFile(path, text) && !text.empty() && text[0] == '1';
}

// A partition has no flag of its own; its parent disk's directory lies one level up.
bool IsRemovableDevice(const std::string& source, const std::string& sysClassBlock) {
    // The source may be a link, such as a name under /dev/mapper, while sysfs lists devices by the
    // kernel's own names. A source that cannot be resolved is looked up by its last part as
    // written.
    std::string device = CanonicalPath(source);
    if (device.empty()) {
        device = source;
    }
    const std::string deviceDir = sysClassBlock + "/" + device.substr(device.rfind('/') + 1);
    struct stat info {};
    const std::string ownFlag = deviceDir + "/removable";
    // The entries of /sys/class/block are links into the device tree, and the system resolves ..
    // from the link's target: for sdb1 that is the directory of sdb. Shortening this path as text
    // would lose the disk. When neither flag can be read, the device counts as not removable.
    return FlagFileSaysOne(::stat(ownFlag.c_str(), &info) == 0 ? ownFlag
                                                               : deviceDir + "/../removable");
}

// DriveType::None for what is no drive: virtual file systems, overlays, bind mounts of
// other sources.
DriveType ClassifyMount(const MountEntry& mount, const std::string& sysClassBlock) {
    if (IsVirtualFileSystem(mount.FsType)) {
        return DriveType::None;
    }
    // The file system's type goes before the device: an iso9660 disc on /dev/sr0 is a CdRom, and
    // its removable flag is not asked for.
    const DriveType byFileSystem = TypeNamed(FileSystemTypes, mount.FsType);
    if (byFileSystem != DriveType::None) {
        return byFileSystem;
    }
    if (mount.Source.rfind("/dev/", 0) == 0) {
        return IsRemovableDevice(mount.Source, sysClassBlock) ? DriveType::Removable
                                                              : DriveType::Fixed;
    }
    return DriveType::None;
}

// The mounts below proc, sysfs and the like are no disks. An autofs point only stands in for
// the disk or share mounted on or below it when it is used, so its mounts count.
bool HidesMountsBelow(const std::string& fsType) {
    return IsVirtualFileSystem(fsType) && fsType != "autofs";
}

bool IsBelowAny(const std::string& path, const std::vector<std::string>& dirs) {
    return std::any_of(dirs.begin(), dirs.end(), [&](const std::string& dir) {
        // A directory is not below itself, so a disk mounted over a hiding point is still judged
        // by its own type.
        return path != dir && IsInsideDirectory(path, dir);
    });
}

// One "D=/mnt/data[:type]" part; false when it names no drive.
bool ParseDrivePart(std::string_view part, Drive& drive) {
    // The shortest part that can name a drive is like D=/, three characters.
    if (part.size() < 3 || part[1] != '=') {
        return false;
    }
    drive.Letter = UpperAZ(part[0]);
    std::string_view root = part.substr(2);
    drive.Type = DriveType::Fixed;
    // Only a known type word after the last colon is cut off. E=/mnt/a:cdrom gives the root
    // /mnt/a, while E=/mnt/a:b keeps /mnt/a:b whole and stays Fixed.
    if (const std::size_t colon = root.rfind(':'); colon != std::string_view::npos) {
        const DriveType named = TypeNamed(SettingTypes, root.substr(colon + 1));
        if (named != DriveType::None) {
            drive.Type = named;
            root = root.substr(0, colon);
        }
    }
    drive.Root = WithoutTrailingSlash(std::string(root));
    if (drive.Letter < 'A' || drive.Letter > 'Z' || drive.Root.empty() ||
        drive.Root.front() != '/') {
        return false;
    }
    // The walks meet the root by its canonical path, as the system reports it.
    if (std::string canonical = CanonicalPath(drive.Root); !canonical.empty()) {
        drive.Root = std::move(canonical);
    }
    return true;
}

// The table and the two sets the walks look up for every directory they meet, and the mount
// table they come from.
struct TableState {
    std::vector<Drive> Drives;
    std::unordered_map<std::string, char> LetterOfRoot;
    std::unordered_set<std::string> VirtualMountPoints;
    std::vector<MountEntry> Mounts;
};

std::shared_ptr<const TableState> BuildState() {
    std::string mountText;
    ReadWholeFile("/proc/self/mounts", mountText);
    auto state = std::make_shared<TableState>();
    state->Mounts = ParseMountTable(mountText);
    const char* setting = std::getenv("SARNABY_DRIVES");
    // A non-empty setting replaces the mounts altogether: when none of its parts names a drive,
    // the table is empty and has no C either.
    state->Drives = (setting != nullptr && *setting != '\0') ? ParseDriveSetting(setting)
                                                             : DrivesFromMounts(state->Mounts);
    for (const Drive& drive : state->Drives) {
        // emplace keeps the first entry, so of two letters set for the same root the lower one
        // counts; LongestRootHolding settles such a tie the same way.
        state->LetterOfRoot.emplace(drive.Root, drive.Letter);
    }
    // The mount points come from the system even when the drives come from the setting, so walks
    // still stop at proc and the like.
    for (const MountEntry& mount : state->Mounts) {
        if (IsVirtualFileSystem(mount.FsType)) {
            state->VirtualMountPoints.insert(mount.MountPoint);
        }
    }
    return state;
}

// The table as last read. A reader holds its own reference to the state it looks at, so a table
// read again meanwhile (the watch does when mounts change) never changes it under the reader.
class SharedTable {
  public:
    std::shared_ptr<const TableState> Current() {
        MutexLock lock(mutex_);
        // Built under the lock, so that threads asking at the same time for the first table wait
        // for one build.
        if (!state_) {
            state_ = BuildState();
        }
        return state_;
    }
    void Reload() {
        // Built before the lock is taken, so that readers go on with the old table while the
        // mounts are examined.
        std::shared_ptr<const TableState> fresh = BuildState();
        MutexLock lock(mutex_);
        state_ = std::move(fresh);
    }

  private:
    // Guards the pointer alone; the state behind it is const and is read without the lock.
    Mutex mutex_;
    std::shared_ptr<const TableState> state_ GUARDED_BY(mutex_);
};

SharedTable& Table() {
    // Made at first use, which the language keeps to one thread, so it does not depend on the
    // order in which other static objects are set up.
    static SharedTable table;
    return table;
}

// Gives a copy, because the state may be freed by a reload once this function lets go of it.
std::optional<Drive> FindDrive(char Letter) {
    const char letter = UpperAZ(Letter);
    const std::shared_ptr<const TableState> state = Table().Current();
    for (const Drive& drive : state->Drives) {
        if (drive.Letter == letter) {
            return drive;
        }
    }
    return std::nullopt;
}

} // namespace

std::vector<MountEntry> ParseMountTable(const std::string& Text) {
    std::vector<MountEntry> mounts;
    std::string_view text = Text;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::vector<std::string_view> fields = SplitFields(text.substr(0, end));
        // The source, the mount point and the type are needed; later fields are ignored, and a
        // shorter line is skipped.
        if (fields.size() >= 3) {
            // Decoded only after the split: /mnt/my\040disk is one field, but its decoded blank
            // would have made it two.
            mounts.push_back({DecodeOctalEscapes(fields[0]), DecodeOctalEscapes(fields[1]),
                              DecodeOctalEscapes(fields[2])});
        }
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return mounts;
}

bool IsVirtualFileSystem(const std::string& FsType) {
    return std::find(std::begin(VirtualTypes), std::end(VirtualTypes), FsType) !=
           std::end(VirtualTypes);
}

// Letters follow the byte order of the mount points, not the order of mounting, so they can shift:
// with /media/a as D and /mnt/b as E, a new disk on /media/b takes E and /mnt/b becomes F.
std::vector<Drive> DrivesFromMounts(const std::vector<MountEntry>& Mounts,
                                    const std::string& SysClassBlock) {
    // A later mount on the same point hides the earlier one; the map sorts by mount point.
    std::map<std::string, MountEntry> visible;
    std::vector<std::string> hidingPoints;
    for (const MountEntry& mount : Mounts) {
        visible[mount.MountPoint] = mount;
        if (HidesMountsBelow(mount.FsType)) {
            hidingPoints.push_back(mount.MountPoint);
        }
    }
    const auto root = visible.find("/");
    const DriveType rootType =
        root == visible.end() ? DriveType::None : ClassifyMount(root->second, SysClassBlock);
    // C is there whatever the root is: an overlay root, as in a container, classifies as None and
    // is entered as Fixed.
    std::vector<Drive> drives{
        {'C', "/", rootType == DriveType::None ? DriveType::Fixed : rootType}};
    char next = FirstMountLetter;
    for (const auto& [point, mount] : visible) {
        // Once Z is given out next lies past it, and the remaining mounts get no letter.
        if (next > 'Z') {
            break;
        }
        if (point == "/" || IsBelowAny(point, hidingPoints)) {
            continue;
        }
        const DriveType type = ClassifyMount(mount, SysClassBlock);
        // A device can also be mounted on a single file, which is no drive. The test comes last so
        // that only mounts of a drive's type cost a stat.
        if (type != DriveType::None && IsDirectory(point)) {
            drives.push_back({next++, point, type});
        }
    }
    return drives;
}

std::vector<Drive> ParseDriveSetting(const std::string& Setting) {
    std::vector<Drive> drives;
    std::string_view rest = Setting;
    while (!rest.empty()) {
        const std::size_t end = rest.find(';');
        Drive drive{};
        const bool named = ParseDrivePart(rest.substr(0, end), drive);
        // The first part for a letter wins: D=/a;d=/b keeps /a. Parts that name no drive, such as
        // the empty one in ;;, are passed over.
        if (named && std::none_of(drives.begin(), drives.end(),
                                  [&](const Drive& d) { return d.Letter == drive.Letter; })) {
            drives.push_back(drive);
        }
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    std::sort(drives.begin(), drives.end(),
              [](const Drive& a, const Drive& b) { return a.Letter < b.Letter; });
    return drives;
}

// Returns a copy, which a later reload leaves as it is.
std::vector<Drive> DriveTable() {
    return Table().Current()->Drives;
}

std::vector<MountEntry> MountTable() {
    return Table().Current()->Mounts;
}

std::vector<std::string> ChangedMountPoints(const std::vector<MountEntry>& Before,
                                            const std::vector<MountEntry>& After) {
    using Mount = std::tuple<std::string, std::string, std::string>;
    const auto sorted = [](const std::vector<MountEntry>& Mounts) {
        std::vector<Mount> keys;
        for (const MountEntry& mount : Mounts) {
            // The mount point comes first in the key, so that after sorting the changes of one
            // point stand side by side, which the search for repeats below relies on.
            keys.emplace_back(mount.MountPoint, mount.Source, mount.FsType);
        }
        std::sort(keys.begin(), keys.end());
        return keys;
    };
    const std::vector<Mount> before = sorted(Before);
    const std::vector<Mount> after = sorted(After);
    std::vector<Mount> changed;
    // Both lists must be sorted the same way. A changed order of mounts alone gives nothing, but a
    // mount stacked twice before and once after does count as a change.
    std::set_symmetric_difference(before.begin(), before.end(), after.begin(), after.end(),
                                  std::back_inserter(changed));
    std::vector<std::string> points;
    for (const Mount& mount : changed) {
        // A disk swapped on /mnt differs twice, once with the old source and once with the new,
        // but /mnt is reported once.
        if (points.empty() || points.back() != std::get<0>(mount)) {
            points.push_back(std::get<0>(mount));
        }
    }
    return points;
}

void ReloadDriveTable() {
    Table().Reload();
}

DriveType GetDriveType(char Letter) {
    const std::optional<Drive> drive = FindDrive(Letter);
    return drive ? drive->Type : DriveType::None;
}

std::string DriveRoot(char Letter) {
    const std::optional<Drive> drive = FindDrive(Letter);
    return drive ? drive->Root : std::string();
}

namespace {

// Drives nest: /mnt/data/x lies in both / and /mnt/data, and the longer root, 9 characters against
// 1, wins. The pointer leads into State, so the caller must hold the state while using it.
const Drive* LongestRootHolding(const TableState& State, const std::string& Path) {
    const Drive* best = nullptr;
    for (const Drive& drive : State.Drives) {
        if (IsInsideDirectory(Path, drive.Root) &&
            (best == nullptr || drive.Root.size() > best->Root.size())) {
            best = &drive;
        }
    }
    return best;
}

} // namespace

char DriveOfPath(const std::string& Path) {
    const std::shared_ptr<const TableState> state = Table().Current();
    const Drive* best = LongestRootHolding(*state, Path);
    return best == nullptr ? '\0' : best->Letter;
}

bool IsMountPointAt(int DirFd, const std::string& Name) {
    struct statx entry {};
    // A link to a mount point is not one itself, and the question must not set off an automount.
    constexpr int Flags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT;
    if (Fs().Statx(DirFd, Name.c_str(), Flags, 0, &entry) != 0) {
        return false;
    }
    // The mask tells whether the system reports this attribute at all; without it a clear bit
    // would prove nothing.
    if ((entry.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0) {
        return (entry.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    }
    // Otherwise the entry's device is compared with that of DirFd itself, which the empty name
    // stands for. A bind mount from the same file system has the same device and goes unnoticed
    // here.
    struct statx parent {};
    return Fs().Statx(DirFd, "", Flags | AT_EMPTY_PATH, 0, &parent) == 0 &&
           (entry.stx_dev_major != parent.stx_dev_major ||
            entry.stx_dev_minor != parent.stx_dev_minor);
}

// Path is matched as text, so it must be spelled as in the table, without links.
bool IsForeignMountPoint(const std::string& Path, const std::string& WalkRoot) {
    const std::shared_ptr<const TableState> state = Table().Current();
    if (state->VirtualMountPoints.count(Path) != 0) {
        return true;
    }
    const auto root = state->LetterOfRoot.find(Path);
    if (root == state->LetterOfRoot.end()) {
        return false;
    }
    const Drive* walked = LongestRootHolding(*state, WalkRoot);
    // In a walk from / (C), the root of D at /mnt/data is foreign; in a walk that starts at or
    // below /mnt/data it is not. When no drive holds WalkRoot, the zero character equals no
    // letter, and each drive's root is foreign.
    return root->second != (walked == nullptr ? '\0' : walked->Letter);
}

} // namespace sarnaby::platform
