// The up row that a sub-directory's index page receives once its parent's page is written.
#pragma once

#include "base/Failure.h"
#include "indexpage/IndexPageTexts.h"

#include <functional>
#include <string>
#include <string_view>

// Page with UpRow (without line end) after each line that begins with "<TR><TH>", in place of
// an up row that the program wrote there, every line ending in CR LF.
std::string WithUpRows(const std::string& Page, const std::string& UpRow);

// Page with Line (without line end) after each line that IsAnchor accepts, in place of a line
// right there that IsOld accepts, every line ending in CR LF.
using LineTest = bool (*)(std::string_view Line);
std::string WithLineAfter(const std::string& Page, const std::string& Line, LineTest IsAnchor,
                          LineTest IsOld);

// Inserts the up row that links to the index page ParentIndex, with link text ParentTitle, after
// every line of the index page ChildPath that begins with "<TR><TH>", replacing the file atomically
// unless it holds that row already. The whole page is read, whatever its number of lines. An up row
// that the program wrote right after such a line is replaced, so a page never gets a second one.
// ChildPath lies below the directory Dir, open as DirFd: the page is reached from there one name
// at a time, never through a link, so a directory swapped for a link while the walk ran leads
// nowhere outside the tree; and only an index page that the program wrote is rewritten. Fails
// with code "4" and the child's path; the child page then keeps its previous contents.
// The row takes its picture and addresses through Texts.
Expected<> UpdateChildIndex(IndexPageTexts& Texts, int DirFd, const std::string& Dir,
                            const std::string& ChildPath, const std::string& ParentIndex,
                            const std::string& ParentTitle);

// What a child page's text becomes once it gets its up row; the text is one of the program's
// index pages.
using UpRowRewrite = std::function<std::string(const std::string& Page)>;

// UpdateChildIndex with the rewrite of the page given: the same reach, checks and report.
Expected<> UpdateChildIndexBy(const UpRowRewrite& Rewrite, int DirFd, const std::string& Dir,
                              const std::string& ChildPath);
