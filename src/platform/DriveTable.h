// Drive letters over the Linux mount table: C is "/", every other mounted disk or network
// file system gets the next free letter from D in mount-point order. SARNABY_DRIVES
// (for example "C=/;D=/mnt/data") replaces the table.
#pragma once

#include <string>
#include <vector>

enum class DriveType { None, Fixed, Remote, Removable, CdRom, RamDisk };

struct Drive {
    char Letter;      // 'A' to 'Z'
    std::string Root; // root directory, no trailing '/' except "/"
    DriveType Type;
};

// The table, read once on first use; ReloadDriveTable reads it again (tests change the
// environment first).
const std::vector<Drive>& DriveTable();
void ReloadDriveTable();

DriveType GetDriveType(char Letter);
// The root directory of a letter; for a letter without a drive, a text that names no
// directory (the empty text).
std::string DriveRoot(char Letter);
// The letter of the drive whose root is the longest prefix of Path ('C' for most paths).
char DriveOfPath(const std::string& Path);
// True when Path is the root of a drive of the table other than the one being walked, or the
// mount point of a virtual file system (proc, sysfs, ...): the walks never enter either.
bool IsForeignMountPoint(const std::string& Path, const std::string& WalkRoot);
