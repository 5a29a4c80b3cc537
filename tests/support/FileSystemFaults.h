// Watches and refuses the opens of the replaceable POSIX layer (Fs()), which works as root too.
#pragma once

#include <functional>
#include <string>
#include <vector>

// From now on every Fs().Open is recorded, and refused with EACCES when Refuse (if given)
// says so for its path. RestoreFileSystemCalls() ends it.
void WatchOpens(std::function<bool(const std::string& path)> Refuse = {});

// The paths passed to Fs().Open since WatchOpens, in order.
const std::vector<std::string>& OpenedPaths();
