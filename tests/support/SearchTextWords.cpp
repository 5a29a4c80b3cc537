/*
 * Rebuilds the word list that a search over the pages' text would see. The search page names the
 * word files; their lines go into one map, and the delta's lines are applied last, so that they
 * win.
 */
#include "support/SearchTextWords.h"

#include "searchpage/SearchPage.h"

#include <sstream>
#include <vector>

namespace sarnaby::test {

using searchpage::SearchPageTextFiles, searchpage::SearchTextFiles;

namespace {

// Takes the lines "<word>\t<pages>" of the data file Text in place of those of Words.
void TakeWordLines(const std::string& Text, std::map<std::string, std::string>& Words) {
    // The data lies between the first "(`" and the last "`)"; a text without both changes nothing.
    const std::size_t start = Text.find("(`");
    const std::size_t end = Text.rfind("`)");
    if (start == std::string::npos || end == std::string::npos || end < start) {
        return;
    }
    std::istringstream lines(Text.substr(start + 2, end - start - 2));
    for (std::string line; std::getline(lines, line);) {
        const std::size_t tab = line.find('\t');
        // "cat\t3 5" sets "cat" to "3 5". "cat\t" and a plain "cat" both give no pages and so
        // remove the word: without a tab, substr up to npos takes the whole line.
        const std::string word = line.substr(0, tab);
        const std::string pages = tab == std::string::npos ? "" : line.substr(tab + 1);
        if (pages.empty()) {
            Words.erase(word);
        } else {
            Words[word] = pages;
        }
    }
}

} // namespace

std::map<std::string, std::string> SearchTextWords(const TempTree& Tree) {
    std::map<std::string, std::string> words;
    if (!Tree.Exists("_search.htm")) {
        return words;
    }
    const SearchTextFiles files = SearchPageTextFiles(Tree.ReadFile("_search.htm"));
    for (const std::string& name : files.Words) {
        TakeWordLines(Tree.ReadFile(name), words);
    }
    // Must follow the loop above: a removal works only on words already in the map.
    if (!files.WordsDelta.empty()) {
        TakeWordLines(Tree.ReadFile(files.WordsDelta), words);
    }
    return words;
}

} // namespace sarnaby::test
