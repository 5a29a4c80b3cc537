// The search data of a tree: every page under its top, with title, path, kind, size and date,
// written as the walk goes into data files beside the search page, so that a run holds no more
// of it than one file's worth per shard. Each file is named by its content
// (page/OwnFileNames.h): a new set never writes over a file of the set in place, which stays
// whole until the search page is switched to the new one, and a file that comes out as it was
// is not written again.
//
// The pages are parted into shards, so that the page answers a query from the few files that
// can hold its best results before the rest is in (SearchShardOf): a shard per first letter or
// digit of the title's leading name, one for every other first character, and one for the
// redirect pages, which rank below every other page whatever their title. A page whose leading
// name is the whole query therefore lies in the shard of the query's first character, or in
// the one of other characters. Each shard has files of its own, so that a change of the pages
// of one shard leaves the files of the others as they were. The search page names the files in
// data-files and gives the shard of each in data-shards, one letter per file.
//
// Each file is a script that hands one template text to sarnabySearchData(). The text holds one
// line per page, each after the line of its directory (which each file gives again), fields
// parted by tabs; the date and the redirect's start, left out as the line before's, are those
// of the line before in the same file:
//   /<directory>\t<title end>\t<name end>\t<language>
//       the directory's path below the top (encoded as in an address, with a closing '/'), the
//       end that most of its titles share, the end all its names share, and the language most
//       of its pages give
//   <name>\t<title>\t<size>\t<date>\t<kind>\t<language>\t<redirect>
//       the file name and title without those ends; a title without the directory's end is led
//       by \x03; the title (after it) \x01 when it is the name, \x02 when it is the name's part
//       after its last '.'; size in base 36; date in minutes of the day number in base 36, left
//       out when it is that of the line before; kind letter, left out for text; language, left
//       out when it is the directory's, \x04 when the page gives none; the target of a redirect
//       page, led by \x02 in place of the start it shares with the redirect line before and
//       ended by \x01 in place of the page's file name
// With the search over the pages' text, each page line ends with an eighth field, the page's
// number (from 0, in the order added, base 36), by which the text data (SearchTextData.h) names it.
// Fields left out at a line's end are empty. A title is HTML text as in an index page, and so
// are the language and the redirect target (escaped as HTML text); '\', '`' and '$' are escaped,
// U+2028 and U+2029 too, and no control character stands in a field.
#pragma once

#include "base/Failure.h"
#include "page/PageRecord.h"
#include "searchpage/SearchFiles.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sarnaby::searchpage {

// The shards' letters, in the order in which the page lists their files: other first
// characters, the digits, the letters, then the redirect pages.
inline constexpr char OtherShard = '*';
inline constexpr char RedirectShard = '~';

// The shard of a page whose title is, as the data gives it, TitleHtml: RedirectShard for a
// redirect page; else the title's first character past blanks and the separators _ - . : /,
// in lower case when it is an ASCII letter, kept when a digit, else OtherShard (a character
// that folds to a letter, an accent's or a reference's, stays there).
char SearchShardOf(const page::PageRecord& Page, std::string_view TitleHtml);

// Text inside a JavaScript template: '\', '`' and '$' (which could begin "${") escaped, and the
// line and paragraph separators as escapes, which no reader of the file can take for line ends.
std::string TemplateText(std::string_view Text);

class SearchDataWriter {
  public:
    // Writes the data of the tree TopDir into TopDir, open as TopFd, which stays the caller's. A
    // dry run writes nothing: it only names the files. NumberPages gives each page line its
    // number, for the search over the pages' text.
    SearchDataWriter(std::string TopDir, int TopFd, bool DryRun, bool NumberPages = false);

    // Adds the pages of the directory Dir, in or below the top. Fails (code "21") when a data file
    // cannot be written, and every later call fails with the same: the search page is not to be
    // written then.
    base::Expected<> Add(const std::string& Dir, std::span<const page::PageRecord> Pages);
    // Writes what is left.
    base::Expected<> Finish();

    // The data files, once Finish is done, in the order of their shards: what the search page
    // loads; and the shard of each, one letter per file.
    const std::vector<std::string>& FileNames() const { return fileNames_; }
    const std::string& FileShards() const { return fileShards_; }
    // Deletes the files written that were not there before, for a walk that ends without
    // switching its search page to them.
    void RemoveNewFiles();

  private:
    // The file of a shard being filled.
    struct Shard {
        std::string Text;    // without its head and end
        std::size_t Dir = 0; // the number of the directory whose line Text holds last, from 1
        std::optional<int64_t> LastMinutes;
        std::optional<std::string> LastTargetStart; // of the last redirect line of the file
        std::vector<std::string> FileNames;         // those written, in their order
    };
    base::Expected<> WriteFile(Shard& Into);
    std::string PageLine(Shard& Into, const page::PageRecord& Page, const std::string& Name,
                         const std::string& Title, bool HasEnd,
                         const std::string& DirLanguage) const;
    static std::string RedirectField(Shard& Into, const page::PageRecord& Page);

    std::string topDir_;
    DataFileSet files_;
    std::map<char, Shard> shards_; // in the order of their letters
    std::size_t dirs_ = 0;         // the directories added so far
    bool numberPages_;
    std::size_t pages_ = 0; // the pages added so far: the number of the next
    std::vector<std::string> fileNames_;
    std::string fileShards_;
    std::optional<base::Failure> failure_; // the first, which every later call returns
};

} // namespace sarnaby::searchpage
