// Faults and fakes in the replaceable POSIX layer (Fs()): opens watched and refused (which works
// as root too), a file system type pretended.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sarnaby::test {

// From now on every Fs().Open, and every Fs().OpenAt for reading (a directory or a page opened
// by name in its directory), is recorded by its full path, and refused with EACCES when Refuse
// (if given) says so for that path. RestoreFileSystemCalls(), or the end of the test, ends it.
void WatchOpens(std::function<bool(const std::string& path)> Refuse = {});

// The full paths of the opens watched since WatchOpens, in order: a copy, as workers may still
// add to them.
std::vector<std::string> OpenedPaths();

// From now on every file system reports itself as of Type (a statfs f_type, such as
// NFS_SUPER_MAGIC). RestoreFileSystemCalls(), or the end of the test, ends it.
void PretendFileSystemType(long Type);

} // namespace sarnaby::test
