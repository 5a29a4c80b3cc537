// The up row that a sub-directory's index page receives once its parent's page is written.
#pragma once

#include "base/Failure.h"
#include "indexpage/IndexPageStyle.h"

#include <string>

namespace sarnaby::index {

// Puts UpRow, made by Style, in its place in the index page ChildPath as Style's WithUpRow
// does, replacing the file atomically unless it holds that row already. The whole page is
// read, whatever its number of lines. ChildPath lies below the directory Dir, open as DirFd:
// the page is reached from there one name at a time, never through a link, so a directory
// swapped for a link while the walk ran leads nowhere outside the tree; and only an index page
// that the program wrote is rewritten. Fails with code "4" and the child's path; the child page
// then keeps its previous contents.
base::Expected<> UpdateChildIndex(const indexpage::IndexPageStyle& Style, int DirFd,
                                  const std::string& Dir, const std::string& ChildPath,
                                  const std::string& UpRow);

} // namespace sarnaby::index
