// The text data of a tree, for the search over the pages' text: beside the title data
// (SearchData.h), whose page lines give each page its number, three kinds of data file, each a
// script named by its content as the title data's files are.
//
// Word files hand one template text to sarnabySearchWords(): one line per word of the pages'
// titles, headings and bodies (searchpage/SearchWords.h), in the order of their UTF-8 bytes,
// parted among the files by ranges (the search page gives the first word of each file after
// the first in data-word-starts):
//   <word>\t<pages>
// the pages that hold the word, in the order of their numbers, each one number: its page number
// less that of the page before (less -1 for the first), times 8, plus its weight. A number is
// written in base 32, most significant digit first, each digit but the last from
// "ABCDEFGHIJKLMNOPQRSTUVWXYZwxyz#%" and the last from "0123456789abcdefghijklmnopqrstuv".
// The weight (0 to 7) is how much the word counts in the page, as BM25F counts it: how often it
// stands there, five times in the title and twice in a heading, over the page's number of words
// against the mean (1 - b + b x length / mean, b = 0.75; the mean as 2 to the power of a
// quarter of the step that data-word-mean gives), as round(log2(4 x that)).
//
// Record files, one for each 64 pages by their numbers, hand the number of their first page
// and one template text to sarnabySearchRecords(): one line per page from that one on, a short
// hash of what the page gives the words (its title, headings and body, in the digits of the word
// files), a tab, and its description as plain text, or \x01 and the line (from 0, in decimal) of
// the same file that holds it when an earlier one does. A run over a tree whose search page has
// text data reads again only the words of the pages whose hash is not the one in place: the
// others keep their pages in the word files in place (and their weights, reckoned with the mean
// length in place).
//
// A delta file hands one template text to sarnabySearchDelta(): the lines of the words whose
// lines differ from those of the word files it goes with, as a word file gives them, a word gone
// with no pages. A run over a tree whose search page has word files, with the same mean length
// step, keeps them and writes the delta against them while it stays under MaxDeltaText; past
// that, or when there is none, it writes new word files.
//
// The run holds at most RunBytes of words and pages at a time: past that they are sorted and
// written out as a run into a temporary file of its own ($TMPDIR, else /tmp; unnamed, so that
// nothing stays behind), and the runs are merged into the word files at the end.
#pragma once

#include "base/Failure.h"
#include "page/PageRecord.h"
#include "searchpage/SearchFiles.h"
#include "searchpage/SearchPage.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace sarnaby::searchpage {

inline constexpr std::size_t PagesPerRecordFile = 64;
inline constexpr std::size_t MaxDeltaText = 128 * 1024;

// A page of a word, as the word files give it: its number and the word's weight there.
struct SearchWordPage {
    uint32_t Page;
    uint32_t Weight;
};

// The words Record gives the word files, with their weights (five for each time in the title,
// two in a heading, one in the body), in the order of their bytes. Thread-safe: pages are
// counted on the thread that reads them.
page::PageWordCounts CountPageWords(const page::PageRecord& Record);

class SearchTextWriter {
  public:
    static constexpr std::size_t DefaultRunBytes = 8 * 1024 * 1024;

    // Writes into TopDir, open as TopFd, which stays the caller's; a dry run writes nothing.
    SearchTextWriter(std::string TopDir, int TopFd, bool DryRun,
                     std::size_t RunBytes = DefaultRunBytes);
    ~SearchTextWriter();
    SearchTextWriter(const SearchTextWriter&) = delete;
    SearchTextWriter& operator=(const SearchTextWriter&) = delete;

    // The text data of the search page in place: a page added whose words are as they were
    // there keeps its words from its word files, which are kept when what changed fits a delta.
    void KeepWordFilesOf(SearchTextFiles InPlace);
    // Adds Pages, numbered on from the pages added before. Fails (code "21") when a file cannot
    // be written (code "1" for a page whose words were left in the page cache and are not
    // those in place), and every later call fails with the same.
    base::Expected<> Add(std::span<const page::PageRecord> Pages);
    // Fills in the headings and body of a page whose record left them in the page cache, or
    // fails with the reason they could not be had.
    using WordsLoader = std::function<base::Expected<>(page::PageRecord& Page)>;
    // Adds Page, the next page, as Add does, its words first loaded by Load where its record
    // left them in the page cache and the words in place are not its own.
    base::Expected<> Take(page::PageRecord& Page, const WordsLoader& Load);
    // Writes what is left and merges the runs into the word files.
    base::Expected<> Finish();

    // The files, once Finish is done.
    const SearchTextFiles& Files() const { return done_; }
    // Deletes the files written that were not there before.
    void RemoveNewFiles() { files_.RemoveNewFiles(); }

  private:
    struct Posting {
        uint32_t Page;
        uint32_t Frequency; // five for each time in the title, two in a heading, one in the body
    };
    struct RunFile;
    class HashesInPlace;
    struct Records {
        std::string Text;
        std::unordered_map<std::string, std::size_t> Lines; // description -> its line
        std::size_t Count = 0;
    };

    // Whether every page added keeps its words in place, and no page in place is gone.
    bool KeepsAllInPlace() const;
    // Whether the words in place are those of the next page, whose hash is Hash.
    bool HoldsWordsInPlace(const std::string& Hash);
    void AddWords(uint32_t Page, const page::PageRecord& Record);
    void AddRecord(const page::PageRecord& Record, const std::string& Hash);
    base::Expected<> WriteRun();
    base::Expected<> WriteRecords();
    // Hands each word of the runs with its postings, in order, to Take, while Take gives true.
    using PostingsTake =
        std::function<base::Expected<bool>(const std::string& Word, const std::vector<Posting>&)>;
    base::Expected<> MergeRuns(const PostingsTake& Take);
    using WordLineSink = std::function<base::Expected<bool>(
        const std::string& Word, const std::string& FileLine, const std::string& Line)>;
    base::Expected<bool> EachWordLine(const WordLineSink& Take);
    std::vector<SearchWordPage> Weighted(const std::vector<Posting>& Postings) const;
    base::Expected<> WriteWordFiles();
    base::Expected<bool> WriteDelta();
    base::Expected<> WriteWordFile();
    base::Expected<std::string> WriteFile(const std::string& Script);

    DataFileSet files_;
    int topFd_;
    std::size_t runBytes_;
    SearchTextFiles inPlace_;
    std::unique_ptr<HashesInPlace> hashesInPlace_;
    std::vector<bool> changed_; // of each page added: whether its words are read anew
    double mean_ = 1;           // the mean length that the weights are reckoned with
    std::unordered_map<std::string, std::vector<Posting>> words_;
    std::size_t heldBytes_ = 0;
    std::vector<std::unique_ptr<RunFile>> runs_;
    std::vector<uint32_t> lengths_; // of each page, in words
    uint64_t totalLength_ = 0;
    Records records_;
    std::string wordText_; // of the word file being filled
    SearchTextFiles done_;
    std::optional<base::Failure> failure_;
};

} // namespace sarnaby::searchpage
