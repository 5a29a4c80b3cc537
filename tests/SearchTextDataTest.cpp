// The text data: the word files read back as the page reads them, the same whether the words
// were held in memory or merged from many runs on disk, and the record files.
#include "searchpage/SearchTextData.h"

#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <map>
#include <unistd.h>

using namespace sarnaby::searchpage;
using sarnaby::page::PageRecord, sarnaby::page::PageWordCounts;
using sarnaby::test::TempTree;

namespace {

using WordPages = std::map<std::string, std::vector<std::pair<uint32_t, uint32_t>>>;

// The file path is made from the title, so pages of one test need titles of their own to have
// paths of their own.
PageRecord Page(const std::string& Title, const std::string& Body,
                const std::string& Description = "", const std::string& Headings = "") {
    return {.Title = Title,
            .FilePath = "/t/" + Title + ".htm",
            .Text = {.Headings = Headings, .Body = Body, .Description = Description}};
}

// The text of a data file between its template's quotes.
std::string TemplateOf(const std::string& File) {
    // The last backtick ends the text, so escaped ones inside it stay, backslashes included. The
    // search for the first and the last makes it indifferent to what call stands around the
    // template.
    const std::size_t start = File.find('`') + 1;
    return File.substr(start, File.rfind('`') - start);
}

// Each word of a word file's text with its pages, [number, weight] each, as the page decodes
// them.
void ReadWords(const std::string& Text, WordPages& Out) {
    // Numbers are in base 32, highest digit first: a character of More is a digit with others to
    // follow, one of Last ends the number. The low three bits are the weight, the rest is the
    // count of pages skipped since the one before. As a word's first number, "LX1" is (11 * 32 +
    // 23) * 32 + 1 = 12001, which is page 1500 with weight 1; an "h" (17) after page 0 is page 3
    // with weight 1.
    constexpr std::string_view More = "ABCDEFGHIJKLMNOPQRSTUVWXYZwxyz#%";
    constexpr std::string_view Last = "0123456789abcdefghijklmnopqrstuv";
    std::size_t from = 0;
    for (std::size_t end = Text.find('\n'); end != std::string::npos;
         from = end + 1, end = Text.find('\n', from)) {
        const std::string line = Text.substr(from, end - from);
        const std::size_t tab = line.find('\t');
        // The entry is made even when nothing follows the tab, so a delta's line for a word that
        // is gone gives an empty list. A word met again has its pages appended, so one written to
        // two files would show as a difference.
        auto& pages = Out[line.substr(0, tab)];
        // Starting before page 0 lets a first number with no pages skipped land on page 0.
        int64_t page = -1;
        uint64_t value = 0;
        for (const char c : line.substr(tab + 1)) {
            if (More.find(c) != std::string_view::npos) {
                value = value * 32 + More.find(c);
                continue;
            }
            value = value * 32 + Last.find(c);
            page += static_cast<int64_t>(value / 8) + 1;
            pages.emplace_back(static_cast<uint32_t>(page), static_cast<uint32_t>(value % 8));
            value = 0;
        }
    }
}

// Gives each test a folder of its own, writes page sets into it and reads the word files back.
// Several writes in one test share the folder, so a later one works beside the files of those
// before it.
class SearchTextDataTest : public testing::Test {
  protected:
    SearchTextDataTest() : topFd_(::open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY)) {}
    ~SearchTextDataTest() override { ::close(topFd_); }

    SearchTextFiles Write(const std::vector<PageRecord>& Pages, std::size_t RunBytes) {
        // RunBytes sets how much is held before a run goes to disk: the default or, to force
        // merging, a small value. The checks are EXPECT because an ASSERT cannot stand in a
        // function that returns a value.
        SearchTextWriter writer(tree.Root(), topFd_, false, RunBytes);
        EXPECT_TRUE(writer.Add(Pages));
        EXPECT_TRUE(writer.Finish());
        return writer.Files();
    }
    WordPages Words(const SearchTextFiles& Files) const {
        WordPages words;
        // Reads the word files alone; a delta is left for the test to lay over them.
        for (const std::string& name : Files.Words) {
            ReadWords(TemplateOf(tree.ReadFile(name)), words);
        }
        return words;
    }

    // Must stay declared before topFd_: members are set up in this order, and the descriptor is
    // opened on the tree's root.
    TempTree tree;
    int topFd_;
};

TEST_F(SearchTextDataTest, AWordGivesThePagesThatHoldItWithTheirWeights) {
    const SearchTextFiles files =
        Write({Page("Alpha", "one two two two"),
               Page("Beta", "two three", "", "one\n"),
               {.Title = "Gone", .FilePath = "/t/gone.htm", .RedirectTarget = "alpha.htm"},
               Page("Gamma", "one")},
              SearchTextWriter::DefaultRunBytes);
    const WordPages words = Words(files);
    // The redirect counts as a page though it gives no words, which is why Gamma is number 3 below
    // and not 2.
    EXPECT_EQ(files.Pages, 4U);
    ASSERT_EQ(words.count("one"), 1U);
    const auto& one = words.at("one");
    ASSERT_EQ(one.size(), 3U); // not the redirect's page 2, whose title says nothing of it
    EXPECT_EQ(one[0].first, 0U);
    EXPECT_EQ(one[1].first, 1U);
    EXPECT_EQ(one[2].first, 3U);
    EXPECT_GT(one[1].second, one[0].second);                           // a heading counts twice
    EXPECT_GT(words.at("two")[0].second, words.at("two")[1].second);   // three times against once
    EXPECT_GT(words.at("alpha")[0].second, words.at("two")[1].second); // a title five times
    EXPECT_EQ(words.count("gone"), 0U);
}

// Words longer than a short string are counted whole as often as they stand, and a word past
// the longest that the word files take still counts in the page's length.
TEST_F(SearchTextDataTest, ACountedPageGivesEachWordOnceWithItsWeight) {
    const std::string longWord(40, 'l');
    const std::string tooLong(65, 't');
    const PageWordCounts counted = CountPageWords(
        Page("Title", longWord + " short " + longWord + "\n" + tooLong + " " + longWord + "\n"));
    // The long word stands twice on the first line and once on the second; the title's word counts
    // five times. The words come sorted, and the one of 65 letters is not among them.
    EXPECT_EQ(counted.Weights, (std::vector<std::pair<std::string, uint32_t>>{
                                   {longWord, 3}, {"short", 1}, {"title", 5}}));
    // Five words in the body, the one too long included, and one in the title: the title's
    // fivefold weight does not enter the length.
    EXPECT_EQ(counted.Length, 6U);
}

TEST_F(SearchTextDataTest, WordsCountedWhereAPageWasReadGiveTheSameFiles) {
    std::vector<PageRecord> pages = {
        Page("Alpha", "one two two"),
        Page("read_to_string", "two\n", "", "Heading one\n"),
        {.Title = "Gone", .FilePath = "/t/gone.htm", .RedirectTarget = "alpha.htm"}};
    // Takes the files' whole text as strings at once, so that the comparison still holds after a
    // later write to the same folder.
    const auto contents = [&](const SearchTextFiles& Files) {
        std::vector<std::string> texts;
        for (const auto* names : {&Files.Words, &Files.Records}) {
            for (const std::string& name : *names) {
                texts.push_back(tree.ReadFile(name));
            }
        }
        return texts;
    };
    const std::vector<std::string> counted =
        contents(Write(pages, SearchTextWriter::DefaultRunBytes));
    for (PageRecord& page : pages) {
        page.Text.Counted = CountPageWords(page);
    }
    EXPECT_EQ(contents(Write(pages, SearchTextWriter::DefaultRunBytes)), counted);
    // The counts are what the writer takes, not the text again.
    pages[0].Text.Counted = PageWordCounts{.Weights = {{"elsewhere", 1}}, .Length = 1};
    // The title and body of the first page still say Alpha, so finding only "elsewhere" shows that
    // given counts replace the text.
    const WordPages words = Words(Write(pages, SearchTextWriter::DefaultRunBytes));
    EXPECT_EQ(words.count("elsewhere"), 1U);
    EXPECT_EQ(words.count("alpha"), 0U);
}

TEST_F(SearchTextDataTest, ALongLineGivesEveryWordOfIt) {
    std::string line;
    for (int n = 0; n < 5000; ++n) {
        // The accent takes two bytes in UTF-8 and is expected back as a plain e. The line comes to
        // 38890 bytes; a cut inside a word or between those two bytes would leave some "we" word
        // missing below.
        line += "w\u00E9" + std::to_string(n) + " "; // an accent where a piece may end
    }
    const WordPages words = Words(
        Write({Page("Long", line + "\n"), Page("Other", "x")}, SearchTextWriter::DefaultRunBytes));
    for (int n = 0; n < 5000; ++n) {
        EXPECT_EQ(words.count("we" + std::to_string(n)), 1U) << n;
    }
}

TEST_F(SearchTextDataTest, RunsMergedFromTheDiskGiveTheWordsHeldInMemory) {
    std::vector<PageRecord> pages;
    for (int n = 0; n < 3000; ++n) {
        pages.push_back(Page("Page " + std::to_string(n),
                             "common word" + std::to_string(n % 97) + " w" + std::to_string(n)));
    }
    const SearchTextFiles inMemory = Write(pages, SearchTextWriter::DefaultRunBytes);
    const WordPages whole = Words(inMemory);
    const SearchTextFiles merged = Write(pages, 4096); // a run every few pages
    // The names must agree as well as the words, so the size of the runs may leave no trace in the
    // result.
    EXPECT_EQ(merged.Words, inMemory.Words);
    EXPECT_EQ(Words(merged), whole);
    EXPECT_EQ(whole.at("common").size(), 3000U);
    // 3000 is 30 * 97 + 90, so the remainders 0 to 89 come 31 times and the others 30 times.
    EXPECT_EQ(whole.at("word5").size(), 31U);
    // Parted by ranges, each file beginning with the word that the page gives for it.
    ASSERT_GT(inMemory.Words.size(), 1U);
    // The first file needs no start, as it takes whatever sorts before the second one's.
    ASSERT_EQ(inMemory.WordStarts.size(), inMemory.Words.size() - 1);
    for (std::size_t n = 1; n < inMemory.Words.size(); ++n) {
        // The tab makes the whole word match: without it a start of "w1" would also accept a file
        // beginning with "w10".
        EXPECT_TRUE(TemplateOf(tree.ReadFile(inMemory.Words[n]))
                        .starts_with(inMemory.WordStarts[n - 1] + "\t"));
    }
    EXPECT_TRUE(std::ranges::is_sorted(inMemory.WordStarts));
}

// Only page 1500 takes the given word. Two calls with one word each therefore differ in that word
// alone, the page's length and its other words' weights staying as they were.
std::vector<PageRecord> ManyPages(const std::string& Changed) {
    std::vector<PageRecord> pages;
    for (int n = 0; n < 3000; ++n) {
        pages.push_back(Page("Page " + std::to_string(n), "word" + std::to_string(n % 97) + " w" +
                                                              std::to_string(n) + " " +
                                                              (n == 1500 ? Changed : "")));
    }
    return pages;
}

TEST_F(SearchTextDataTest, AChangeToOnePageKeepsTheWordFilesAndWritesWhatChangedApart) {
    const SearchTextFiles before =
        Write(ManyPages("lighthouse"), SearchTextWriter::DefaultRunBytes);
    ASSERT_GT(before.Words.size(), 1U);
    SearchTextWriter writer(tree.Root(), topFd_, false);
    // The earlier set is named before any page is added, and the writer then decides in Finish
    // whether its word files can stay.
    writer.KeepWordFilesOf(before);
    ASSERT_TRUE(writer.Add(ManyPages("harbour")));
    ASSERT_TRUE(writer.Finish());
    const SearchTextFiles after = writer.Files();
    EXPECT_EQ(after.Words, before.Words);
    EXPECT_EQ(after.WordStarts, before.WordStarts);
    ASSERT_FALSE(after.WordsDelta.empty());
    const std::string delta = TemplateOf(tree.ReadFile(after.WordsDelta));
    // The new word sorts before the one gone, so its line comes first.
    EXPECT_TRUE(delta.starts_with("harbour\t")) << delta;
    EXPECT_NE(delta.find("\nlighthouse\t\n"), std::string::npos) << "a word gone";
    // Two short lines fit easily; lines for words that did not change would soon pass this.
    EXPECT_LT(delta.size(), 100U);

    // The word files with the delta's lines in place of theirs are the words of a new set.
    WordPages overlaid = Words(before);
    WordPages changed;
    ReadWords(delta, changed);
    for (const auto& [word, pages] : changed) {
        // The delta's line replaces the word's whole list of pages and is not added to it.
        overlaid[word] = pages;
    }
    // A new set has no line at all for a word without pages, so the emptied ones must go before
    // comparing.
    std::erase_if(overlaid, [](const auto& Word) { return Word.second.empty(); });
    EXPECT_EQ(overlaid, Words(Write(ManyPages("harbour"), SearchTextWriter::DefaultRunBytes)));
}

TEST_F(SearchTextDataTest, NewWordFilesKeepTheWordsOfThePagesLeftAsTheyWere) {
    // Words of their own on each page, so that changing most of them is too much for a delta.
    const auto pagesOf = [](const std::string& Changed) {
        std::vector<PageRecord> pages;
        for (int n = 0; n < 3000; ++n) {
            std::string body = "kept";
            for (const char* start : {"a", "b", "c", "d", "e", "f"}) {
                // Pages 0 to 2499 get the prefix on all six words, so going from x to y removes
                // 15000 words and brings 15000 others, while the last 500 pages stay the same.
                body += " " + (n < 2500 ? Changed : std::string()) + start + std::to_string(n);
            }
            pages.push_back(Page("Page " + std::to_string(n), body));
        }
        return pages;
    };
    const SearchTextFiles before = Write(pagesOf("x"), SearchTextWriter::DefaultRunBytes);
    SearchTextWriter writer(tree.Root(), topFd_, false);
    writer.KeepWordFilesOf(before);
    ASSERT_TRUE(writer.Add(pagesOf("y"))); // of the same length, so of the same weights
    ASSERT_TRUE(writer.Finish());
    EXPECT_TRUE(writer.Files().WordsDelta.empty());
    EXPECT_NE(writer.Files().Words, before.Words);
    const WordPages words = Words(writer.Files());
    EXPECT_EQ(words.count("xa1"), 0U);
    EXPECT_EQ(words.count("ya1"), 1U);
    EXPECT_EQ(words.at("a2999").size(), 1U) << "a page left as it was keeps its words";
    // Keeping words from the earlier files must give just what a writer without them gives.
    EXPECT_EQ(words, Words(Write(pagesOf("y"), SearchTextWriter::DefaultRunBytes)));
}

TEST_F(SearchTextDataTest, AChangeTooLargeForADeltaWritesNewWordFiles) {
    const SearchTextFiles before = Write(ManyPages(""), SearchTextWriter::DefaultRunBytes);
    std::vector<PageRecord> changed = ManyPages("");
    for (PageRecord& page : changed) {
        // "Page 5" gets "changedPage 5" at its end, so all 3000 pages differ from the earlier set.
        page.Text.Body += " changed" + page.Title;
    }
    SearchTextWriter writer(tree.Root(), topFd_, false);
    writer.KeepWordFilesOf(before);
    ASSERT_TRUE(writer.Add(changed));
    ASSERT_TRUE(writer.Finish());
    EXPECT_TRUE(writer.Files().WordsDelta.empty());
    EXPECT_NE(writer.Files().Words, before.Words);
    EXPECT_EQ(Words(writer.Files()), Words(Write(changed, SearchTextWriter::DefaultRunBytes)));
}

TEST_F(SearchTextDataTest, RecordFilesHoldEachDescriptionOnceFor64Pages) {
    std::vector<PageRecord> pages;
    for (int n = 0; n < 70; ++n) {
        // A bare backtick would end the script's template and "${" would begin a substitution, so
        // this description tests the escaping too.
        pages.push_back(Page("P" + std::to_string(n), "x", n % 2 == 0 ? "Even `${pages}`" : "Odd"));
    }
    const SearchTextFiles files = Write(pages, SearchTextWriter::DefaultRunBytes);
    // 70 pages fill one file of 64 and leave 6 for the second.
    ASSERT_EQ(files.Records.size(), 2U);
    const std::string first = TemplateOf(tree.ReadFile(files.Records[0]));
    std::vector<std::string> descriptions;
    std::vector<std::string> hashes;
    for (std::size_t at = 0; at < first.size();) {
        const std::size_t end = first.find('\n', at);
        const std::string line = first.substr(at, end - at);
        // A record is the page's hash, a tab and its description.
        hashes.push_back(line.substr(0, line.find('\t')));
        descriptions.push_back(line.substr(line.find('\t') + 1));
        at = end + 1;
    }
    ASSERT_EQ(descriptions.size(), PagesPerRecordFile);
    EXPECT_EQ(descriptions[0], "Even \\`\\${pages}\\`");
    EXPECT_EQ(descriptions[1], "Odd");
    // A repeated description is given as the byte 1 and the number of the record that first held
    // it: page 2 points to 0, page 3 to 1. The literal is in two parts because "\x010" would be
    // read as one character.
    EXPECT_EQ(descriptions[2], "\x01"
                               "0");
    EXPECT_EQ(descriptions[3], "\x01"
                               "1");
    EXPECT_NE(hashes[0], hashes[1]) << "each page's own";
    EXPECT_FALSE(hashes[0].empty());
    // The second file names the number of its first page, 64, going on from the 0 to 63 of the
    // first.
    EXPECT_NE(tree.ReadFile(files.Records[1]).find("sarnabySearchRecords(64, `"),
              std::string::npos);
}

} // namespace
