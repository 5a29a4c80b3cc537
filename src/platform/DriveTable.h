// Drive letters over the Linux mount table: C is "/", every other mounted disk or network
// file system gets the next free letter from D in mount-point order. SARNABY_DRIVES
// (for example "C=/;D=/mnt/data") replaces the table.
#pragma once

#include <string>
#include <vector>

namespace sarnaby::platform {

enum class DriveType { None, Fixed, Remote, Removable, CdRom, RamDisk };

struct Drive {
    char Letter;      // 'A' to 'Z'
    std::string Root; // root directory, no trailing '/' except "/"
    DriveType Type;
};

// The table, read on first use; ReloadDriveTable reads it again (the watch does when mounts come
// or go, tests after changing the environment). Any thread may look it up or read it again.
std::vector<Drive> DriveTable();
void ReloadDriveTable();

DriveType GetDriveType(char Letter);
// The root directory of a letter; for a letter without a drive, a text that names no
// directory (the empty text).
std::string DriveRoot(char Letter);
// The letter of the drive whose root is the longest prefix of Path ('C' for most paths);
// '\0' when no drive of the table holds Path.
char DriveOfPath(const std::string& Path);
// True when Path is the root of a drive of the table other than the one being walked, or the
// mount point of a virtual file system (proc, sysfs, ...): the walks never enter either.
bool IsForeignMountPoint(const std::string& Path, const std::string& WalkRoot);

// True when the sub-directory Name of the directory open as DirFd is a mount point: the root of
// another file system or of a bind mount, whenever it was mounted and whether or not the table
// knows it. The kernel tells it (STATX_ATTR_MOUNT_ROOT); one too old for that is asked for the
// device instead, which takes a btrfs subvolume for a mount as well. Looked up through Fs(), not
// through a link, mounting nothing on the way (an automount point stays as it is). False when it
// cannot be looked up: entering it reports why.
bool IsMountPointAt(int DirFd, const std::string& Name);

// The parts the table is built from, open to tests.

// One line of a mount table (the format of /proc/self/mounts), octal escapes such as \040
// decoded.
struct MountEntry {
    std::string Source;
    std::string MountPoint;
    std::string FsType;
};
std::vector<MountEntry> ParseMountTable(const std::string& Text);
// The mount table the drive table was last read from.
std::vector<MountEntry> MountTable();
// The mount points of the mounts that are in one table and not in the other (a mount that
// came, went, or was replaced on its point), each once, in order.
std::vector<std::string> ChangedMountPoints(const std::vector<MountEntry>& Before,
                                            const std::vector<MountEntry>& After);

// Proc, sysfs and the like: their mount points are system directories, never drives.
bool IsVirtualFileSystem(const std::string& FsType);

// The drives of a mount table: C is "/"; every other disk (a block device under /dev/),
// network, CD-ROM or RAM file system mounted on a directory, and not below a virtual file
// system other than autofs, gets the next free letter from D in mount-point order, up to Z.
// SysClassBlock is where a block device's "removable" flag is read.
std::vector<Drive> DrivesFromMounts(const std::vector<MountEntry>& Mounts,
                                    const std::string& SysClassBlock = "/sys/class/block");

// The drives of a SARNABY_DRIVES text such as "C=/;D=/mnt/data;E=/media/cd:cdrom": a root
// may end in ":fixed" (the default), ":remote", ":removable", ":cdrom" or ":ramdisk".
// Parts that name no letter A to Z or no absolute root are left out. A root that exists is
// taken as the system reports it (links, "." and ".." resolved).
std::vector<Drive> ParseDriveSetting(const std::string& Setting);

} // namespace sarnaby::platform
