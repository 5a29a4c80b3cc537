// The files of a search page: the page _search.htm in the top directory of a tree and its data
// files _search1.js, _search2.js ... beside it. Each is told to be the program's by its first
// lines, so that a file of the user's under one of these names is never written or deleted.
#pragma once

#include <string>
#include <string_view>

inline constexpr std::string_view SearchPageFileName = "_search.htm";
// The first two lines of the search page, as those of the modern index pages.
inline constexpr std::string_view SearchPageHead =
    "<!DOCTYPE html>\r\n<!-- Created by Sarnaby -->\r\n";
// The first line of every data file.
inline constexpr std::string_view SearchDataHead = "/* Created by Sarnaby: search data */\r\n";

// "_search<Number>.js", Number from 1.
std::string SearchDataFileName(int Number);

// True when Name in the directory open as DirFd is a regular file (not a link) that begins with
// Head. Nothing is reported.
bool IsOurFileAt(int DirFd, const std::string& Name, std::string_view Head);

// How writing a file of the search page went.
enum class FileWrite { Unchanged, Written, Refused, Failed };

// Writes Text as the file Name in the directory open as DirFd unless it holds Text already. A
// file of that name that does not begin with Head is the user's: Refused, nothing written.
// Failed: the write failed, errno says why.
FileWrite WriteOurFileAt(int DirFd, const std::string& Name, std::string_view Head,
                         std::string_view Text);

// Deletes the data files of the program from FirstNumber on in the directory open as DirFd, up
// to the first number that has no file. Returns the number deleted.
int RemoveSearchDataFrom(int DirFd, int FirstNumber);

// Deletes the search page and its data files in the directory open as DirFd, when the page is
// the program's. Returns 1 when the page was deleted, 0 when there is none of ours, -1 (errno
// set) when it could not be deleted.
int RemoveSearchPageAt(int DirFd);
