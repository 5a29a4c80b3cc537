// What the search page of a tree gives the search over the pages' text: its words.
#pragma once

#include "support/TempTree.h"

#include <map>
#include <string>

namespace sarnaby::test {

// Each word of the word files that the tree's search page names, with its pages as they write
// them, the delta's lines taken in place of theirs (a word the delta gives no pages is gone);
// none for a page of titles alone.
std::map<std::string, std::string> SearchTextWords(const TempTree& Tree);

} // namespace sarnaby::test
