// The program's own files in a tree, told by their names and their markers: the index page
// _dir.htm of each directory, the search page _search.htm at the top of a tree and its data
// files beside it, and the hidden temporaries of their atomic writes. A file is the program's
// only when it has one of these names and begins with the marker of its kind (a link never is):
// a file of the user's under one of the names is the user's, never written or deleted, and a
// page like any other. The program's own files are never pages, whatever the mask.
//
// A data file is named by its content: "_search-" + 6 lower-case hex digits + ".js", the digits
// from a 64-bit FNV-1a hash of the whole file, so that an unchanged file keeps its name and a
// new set of data never writes over a file the search page in place still loads. A name that
// is taken by other content (a clash, or a file of the user's) gives way to the hash salted
// with 1, 2 ... Earlier versions named the files "_search1.js", "_search2.js" ...: those names
// stay recognised, so that a run replaces them and a removal takes them.
#pragma once

#include "base/Failure.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sarnaby::base {
class Reporter;
} // namespace sarnaby::base

namespace sarnaby::page {

inline constexpr const char* IndexFileName = "_dir.htm";
inline constexpr std::string_view SearchPageFileName = "_search.htm";
// The first two lines of the search page, as those of the modern index pages; those of a page
// that searches the pages' text too say so, and tell the next run the tree's choice.
inline constexpr std::string_view SearchPageHead =
    "<!DOCTYPE html>\r\n<!-- Created by Sarnaby -->\r\n";
inline constexpr std::string_view SearchTextPageHead =
    "<!DOCTYPE html>\r\n<!-- Created by Sarnaby: searches the pages' text -->\r\n";
// The first line of every data file.
inline constexpr std::string_view SearchDataHead = "/* Created by Sarnaby: search data */\r\n";

enum class OwnFileKind { None, IndexPage, SearchPage, SearchData };

// What a file named Name is when it carries the marker of its kind; None for every other name.
// Hidden names (temporaries among them) are None: no walk lists them.
OwnFileKind OwnFileKindOfName(std::string_view Name);

// The name of the data file whose whole text is Content; Salt (from 1) gives the other names
// tried when that one is taken.
std::string SearchDataFileName(std::string_view Content, unsigned Salt = 0);

// The name an earlier version gave its data file Number (from 1): "_search<Number>.js".
std::string NumberedSearchDataFileName(int Number);

// True when Name in the directory open as DirFd is a file of the program's: one of its names,
// a regular file (not a link) and the marker of that name's kind. Nothing is reported.
bool IsOwnFileAt(int DirFd, const std::string& Name);

// What the search page in the directory open as DirFd tells by its first lines: whether it
// searches the pages' text too; none when it is no search page of ours. Nothing is reported.
std::optional<bool> SearchPageSearchesTextAt(int DirFd);

// Of the hidden files Names in the directory open as DirFd, the temporaries that killed runs of
// this host left while writing a file of one of our names (StaleTemporaryFilesAt).
std::vector<std::string> StaleOwnTemporariesAt(int DirFd, const std::vector<std::string>& Names);

// Deletes the files Names, ours, of the directory Dir, open as DirFd; a dry run deletes none and
// tells Reports each as a planned delete. A file that cannot be deleted does not keep the others
// from being deleted: the failures, one per file in the order of Names, for the caller to report.
std::vector<base::Failure> RemoveOwnFilesAt(base::Reporter& Reports, int DirFd,
                                            const std::string& Dir,
                                            const std::vector<std::string>& Names, bool DryRun);

} // namespace sarnaby::page
