// The up row that a sub-directory's index page receives once its parent's page is written.
#pragma once

#include <string>

// Inserts the up row that links to ParentPath, with link text ParentTitle, after every line
// of ChildPath that begins with "<TR><TH>", replacing the file atomically. The whole page is
// read, whatever its number of lines. An up row that the program wrote right after such a line
// is replaced, so a page never gets a second one. False after a failure (reported with code
// "4"); the child page then keeps its previous contents.
bool UpdateChildIndex(const std::string& ChildPath, const std::string& ParentPath,
                      const std::string& ParentTitle);
