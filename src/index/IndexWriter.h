// The writer of a directory's index page _dir.htm, and the deletion of a stale one.
#pragma once

#include "base/Failure.h"

#include <span>
#include <string>

namespace sarnaby::base {
class Reporter;
} // namespace sarnaby::base

namespace sarnaby::index {

struct IndexRun;

// What a file of the user's own under the index page's name means. Where the user asked for an
// index page (the top of a walk, a browser cache's one page) it is a failure. Below the top it is
// kept (the front end is told): the directory gets no index page, the parent's lists the user's
// page in its place, and the index pages below go up to the nearest directory above.
enum class UsersIndexPage { Fails, IsKept };

// What a directory below the top without pages gets: no index page (the pages below it go up to
// the nearest directory above), or one as the top gets, for a directory given as a top itself.
enum class EmptyIndexPage { Deleted, Written };

// Writes (or, below the top with no pages, deletes unless OnEmpty says otherwise) the index page of
// Dir from Run's entry table and the pending index pages of Dir's sub-tree, then empties the entry
// table; a write or deletion is counted in Run, and told to Reports with the user's pages kept,
// the child pages updated (or not: a failure Reports is told, after which the page goes on) and,
// in a dry run, each change planned. Fails with code "21"; the walk then ends, as it always has,
// so that no parent page links a child page that was not written. DirFd is Dir open: the page is
// looked up, written and deleted by name in it; Dir gives the texts of the page and reports. Depth
// is Dir's depth below the top of its tree, which the page shows as its top (of a walk's top inside
// an outer one, the outer top). UpRowDir, unless empty, is the directory whose index page is
// expected to list this one: the page is written with the up row to it at once, so it is written
// once, not twice; a page that holds exactly what would be written is left as it is. ListingDirs
// are the directories above Dir, from its top down, whose pages the walk expects to write, which
// the page's path links. The rows take their pictures, addresses and dates through Run's page
// texts.
base::Expected<> WriteDirIndex(IndexRun& Run, base::Reporter& Reports, const std::string& Dir,
                               int DirFd, int Depth, UsersIndexPage OnUsersPage,
                               const std::string& UpRowDir = {},
                               EmptyIndexPage OnEmpty = EmptyIndexPage::Deleted,
                               std::span<const std::string> ListingDirs = {});

} // namespace sarnaby::index
