// Watches and refuses the opens of the replaceable POSIX layer (Fs()), which works as root too.
#pragma once

#include <functional>
#include <string>
#include <vector>

// From now on every Fs().Open, and every Fs().OpenAt for reading (a directory or a page opened
// by name in its directory), is recorded by its full path, and refused with EACCES when Refuse
// (if given) says so for that path. RestoreFileSystemCalls() ends it.
void WatchOpens(std::function<bool(const std::string& path)> Refuse = {});

// The full paths of the opens watched since WatchOpens, in order.
const std::vector<std::string>& OpenedPaths();
