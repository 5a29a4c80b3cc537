// The search page _search.htm of a tree: an HTML5 page, in its top directory, whose script
// searches the titles, names and paths of every page below, from the data files beside it.
#pragma once

#include "base/RunConfig.h"

#include <string>
#include <string_view>
#include <vector>

namespace sarnaby::searchpage {

// The page of the tree TopDir whose data lies in the files DataFiles beside it, which its body
// names in data-files, parted by blanks, in their order, and the shard of each in data-shards,
// one letter per file (DataShards, SearchData.h). Links says
// how results address their pages: "FILE:///" addresses, or addresses relative to the page, so
// that the page moves with the tree. Its texts are in the page language Language. Its first lines
// tell whether it searches the pages' text too (Text given), so that the next run keeps the choice.
// The page of a tree that searches the pages' text too gives the text data's files
// (SearchTextData.h) in data-words, data-word-starts (the first word of each word file after the
// first) and data-records, and the number of pages in data-pages.
// data-word-mean gives the mean length of the pages that the word files' weights were reckoned
// with (as a step of a quarter of a power of two) and data-words-delta, when there is one, the
// file of the words whose lines have changed since the word files were written.
struct SearchTextFiles {
    std::vector<std::string> Words;
    std::vector<std::string> WordStarts;
    std::vector<std::string> Records;
    std::size_t Pages = 0;
    int MeanStep = 0;
    std::string WordsDelta{};
};
std::string SearchPageText(const std::string& TopDir, const std::vector<std::string>& DataFiles,
                           std::string_view DataShards, base::PageLinks Links,
                           std::string_view Language, const SearchTextFiles* Text = nullptr,
                           const std::string& PageDir = {});

// What a search page over several trees loads of one tree's search page: its title data files,
// the shard of each, its text data's files (none when its page has titles alone), where they lie
// and the tree.
struct TreeSearchData {
    std::string Top;     // the tree's top, a full path
    std::string PageDir; // the directory of the tree's search page and its data
    std::vector<std::string> Files;
    std::string Shards; // one letter per file
    SearchTextFiles Text{};
};
// The title data of the search page of ours Page (Top and PageDir left empty).
TreeSearchData SearchPageTitleData(std::string_view Page);
// The search page in Dir over the titles of every tree of Trees, in their order, ranked as one
// tree's: its body names every data file (by its address from Dir) in data-files with its shard
// in data-shards, each tree's base address in data-bases and the number of the base of each
// file in data-file-bases, so that each tree's data, rewritten on its own, stays where it is.
// Where a tree's page searches the text too, so does this page: data-words, data-records and
// data-words-delta name the text data's files of every such tree, each list in the trees' order,
// with the number of each file's base in data-word-bases, data-record-bases and
// data-delta-bases; data-word-starts gives each tree's word starts, one tree after the other, and
// data-pages the number of pages of each base (0 for a tree of titles alone), since page numbers
// are those of each tree. Its texts are in Language.
std::string OutputSearchPageText(const std::string& Dir, const std::vector<TreeSearchData>& Trees,
                                 base::PageLinks Links, std::string_view Language);

// The data files that the search page Page loads, in their order: those its data-files names
// (then those of the text data),
// or for a page of an earlier version, which gave their number N, "_search1.js" to
// "_search<N>.js".
std::vector<std::string> SearchPageDataFiles(std::string_view Page);

// The text data's files that the search page Page names; none for a page of titles alone.
SearchTextFiles SearchPageTextFiles(std::string_view Page);

} // namespace sarnaby::searchpage
