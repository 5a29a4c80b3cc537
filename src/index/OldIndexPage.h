// The index page that a directory holds before a run writes its own: whose it is, whether it
// holds what the run would write, and the look that a later run can keep.
#pragma once

#include "indexpage/IndexPageLook.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace sarnaby::index {

// Nothing under the index page's name, an index page the program wrote, or something of the
// user's.
enum class OldIndexPage { None, Ours, Users };

// What the directory open as DirFd holds under the index page's name, opened once. Info
// receives the status of the name (not following a link), Start the file's first read (at most
// platform::FirstReadSize bytes: all of most index pages).
OldIndexPage LookAtOldIndexPage(int DirFd, struct stat& Info, std::string& Start);

// Whether the program's old index page in DirFd, of status Info and first read Start, holds
// Page but perhaps for the day in its marker line. It is read again only when its size is near
// enough to Page's for that and Start does not hold it whole.
bool HoldsPageButForDate(int DirFd, std::string_view Page, const struct stat& Info,
                         std::string_view Start);

// Whether the file Name in the directory open as DirFd, an index page the program wrote, holds
// what Page holds but for the date of its marker line (line 2), the day it was written. It is
// read once, compared chunk by chunk and never held whole beside the page; a link is never
// followed.
bool FileHoldsPageButForDateAt(int DirFd, const std::string& Name, std::string_view Page);

// When the directory open as DirFd last changed (seconds since the epoch), not counting the
// program's last write of its index page (Old, of status Info and first read Start), which
// renamed the new page into it: a directory that has not changed since a moment after that
// write takes the time that the page keeps, so that rewriting a page never changes its
// directory's row in the page above.
std::int64_t DirChangedTime(int DirFd, OldIndexPage Old, const struct stat& Info,
                            std::string_view Start);

// The look of the index page of Dir; all none when Dir has no index page of ours.
indexpage::IndexPageLook LookOfIndexPage(const std::string& Dir);

} // namespace sarnaby::index
