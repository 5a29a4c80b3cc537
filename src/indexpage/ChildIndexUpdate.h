// The up row that a sub-directory's index page receives once its parent's page is written.
#pragma once

#include <string>

// Inserts the up row that links to ParentPath, with link text ParentTitle, after every line
// of ChildPath that begins with "<TR><TH>", replacing the file atomically unless it holds that
// row already. The whole page is
// read, whatever its number of lines. An up row that the program wrote right after such a line
// is replaced, so a page never gets a second one. False after a failure (reported with code
// "4"); the child page then keeps its previous contents.
// Page with UpRow (without line end) after each line that begins with "<TR><TH>", in place of
// an up row that the program wrote there, every line ending in CR LF.
std::string WithUpRows(const std::string& Page, const std::string& UpRow);

bool UpdateChildIndex(const std::string& ChildPath, const std::string& ParentPath,
                      const std::string& ParentTitle);
