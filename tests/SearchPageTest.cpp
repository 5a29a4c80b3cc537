// The search page's text: its title and addresses escaped, and the data files it names read
// back from it, from this version's pages and an earlier one's.
#include "searchpage/SearchPage.h"
#include "indexpage/ModernPageAssets.h"
#include "page/OwnFileNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace sarnaby::searchpage;
using sarnaby::base::PageLinks;
using sarnaby::page::NumberedSearchDataFileName, sarnaby::page::SearchDataFileName,
    sarnaby::page::SearchPageHead;

namespace {

using Names = std::vector<std::string>;

std::string PageLoading(const std::string& DataFiles) {
    return "<!DOCTYPE html>\r\n<body data-files=\"" + DataFiles + "\" data-shards=\"\">";
}

} // namespace

TEST(SearchPageTest, ThePageLoadsTheDataFilesItWasWrittenWith) {
    const Names data{SearchDataFileName("a"), SearchDataFileName("b"), SearchDataFileName("c")};
    for (const PageLinks links : {PageLinks::Absolute, PageLinks::Relative}) {
        const std::string page = SearchPageText("/web/site", data, "abc", links, "en");
        EXPECT_TRUE(page.starts_with(SearchPageHead));
        EXPECT_EQ(SearchPageDataFiles(page), data);
    }
    EXPECT_EQ(SearchPageDataFiles(SearchPageText("/web/site", {}, "", PageLinks::Absolute, "en")),
              Names{});
}

TEST(SearchPageTest, TheDataFilesOfAPageAreOnlyNamesOfOurs) {
    const std::string data = SearchDataFileName("a");
    const struct {
        const char* what;
        std::string page;
        Names loaded;
    } cases[] = {
        {"no list at all", "<!DOCTYPE html>\r\n<body>", {}},
        {"an empty list", PageLoading(""), {}},
        {"names of other files left out", PageLoading("../x.js " + data + " a.js"), {data}},
        {"an earlier version's count",
         PageLoading("3"),
         {NumberedSearchDataFileName(1), NumberedSearchDataFileName(2),
          NumberedSearchDataFileName(3)}},
        {"a count too large for a version of ours", PageLoading("1234567"), {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SearchPageDataFiles(c.page), c.loaded) << c.what;
    }
}

TEST(SearchPageTest, TheTreesNameAndAddressCannotBreakTheMarkup) {
    const std::string page = SearchPageText("/web/<b>\"&quot", {SearchDataFileName("a")}, "a",
                                            PageLinks::Absolute, "en");
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    EXPECT_NE(page.find("<title>Sarnaby search: &lt;b&gt;&quot;&amp;quot</title>"),
              std::string::npos);
    EXPECT_EQ(SearchPageDataFiles(page), Names{SearchDataFileName("a")});
}

// The search page wears the index pages' look and leads back to the tree's top index page.
TEST(SearchPageTest, ThePageSharesTheIndexPagesLookAndLeadsBackToTheTopIndexPage) {
    const struct {
        PageLinks links;
        std::string top;
    } cases[] = {
        {PageLinks::Relative, "<li><a href=\"_dir.htm\">web &amp; co</a></li>"},
        {PageLinks::Absolute, "<li><a href=\"FILE:////web/a%20b/web%20%26%20co/_dir.htm\">"
                              "web &amp; co</a></li>"},
    };
    for (const auto& c : cases) {
        const std::string page =
            SearchPageText("/web/a b/web & co", {SearchDataFileName("a")}, "a", c.links, "en");
        EXPECT_NE(page.find("<header>\r\n<nav aria-label=\"Breadcrumbs\"><ol>" + c.top +
                            "<li aria-current=\"page\"><h1>Search</h1></li></ol></nav>\r\n"
                            "<form id=\"search\" role=\"search\">"),
                  std::string::npos)
            << page;
        EXPECT_NE(page.find(sarnaby::indexpage::ModernPageCss), std::string::npos);
    }
}

// The page's texts, those its script shows among them, are in the tree's language; the
// script's are data of the count line, never script text.
TEST(SearchPageTest, ThePagesTextsAreInItsLanguageAndTheScriptsAreData) {
    const std::string german =
        SearchPageText("/web/site", {SearchDataFileName("a")}, "a", PageLinks::Relative, "de");
    for (const std::string text :
         {"<html lang=\"de\">", "<title>Sarnaby-Suche: site</title>", "<h1>Suche</h1>",
          "<label for=\"q\">Seiten finden</label>", "<option value=\"I\">Bild</option>",
          "aria-label=\"Ergebnisse\"", " hidden>mehr</button>", "data-loading=\"Wird geladen\"",
          "data-found-one=\"%1 Seite gefunden\"",
          "data-so-far-many=\"%1 Seiten bisher gefunden (wird noch geladen)\""}) {
        EXPECT_NE(german.find(text), std::string::npos) << text;
    }
    const std::string english =
        SearchPageText("/web/site", {SearchDataFileName("a")}, "a", PageLinks::Relative, "en");
    const std::string script = english.substr(english.find("<script>"));
    EXPECT_EQ(german.substr(german.find("<script>")), script);
    EXPECT_EQ(script.find("No page found"), std::string::npos);
    EXPECT_NE(english.find("data-none=\"No page found\""), std::string::npos);
}

// A page over several trees takes each tree's title data from its page, text data left out,
// with a shard for every file whatever the page gave.
TEST(SearchPageTest, ATreesTitleDataIsReadFromItsPage) {
    const Names titles{SearchDataFileName("a"), SearchDataFileName("b")};
    const SearchTextFiles text{.Words = {SearchDataFileName("w")},
                               .WordStarts = {},
                               .Records = {SearchDataFileName("r")},
                               .Pages = 2};
    const TreeSearchData read = SearchPageTitleData(
        SearchPageText("/media/dvd", titles, "b*", PageLinks::Absolute, "en", &text, "/out/dvd"));
    EXPECT_EQ(read.Files, titles);
    EXPECT_EQ(read.Shards, "b*");
    const struct {
        const char* what;
        std::string shards;
        std::string read;
    } cases[] = {
        {"too few", "a", "a*"},
        {"too many", "abc", "ab"},
        {"not a shard of ours", "\"<", "**"},
    };
    for (const auto& c : cases) {
        const std::string page = PageLoading(titles[0] + " " + titles[1]);
        const std::string withShards =
            page.substr(0, page.size() - 2) + c.shards.substr(0, c.shards.find('"')) + "\">";
        EXPECT_EQ(SearchPageTitleData(withShards).Shards, c.read) << c.what;
    }
}

// Over trees of which some search the text, the output folder's page searches it too: each text
// data file named with its tree's base, the word starts one tree after the other, and the pages of
// each base, so that page numbers stay each tree's own; a tree of titles alone gives 0 pages.
// Over titles alone it stays a page of titles.
TEST(SearchPageTest, ThePageOverSeveralTreesLoadsTheTextDataOfEachTreeThatHasIt) {
    const std::string w1 = SearchDataFileName("w1"), w2 = SearchDataFileName("w2"),
                      w3 = SearchDataFileName("w3"), r1 = SearchDataFileName("r1"),
                      r3 = SearchDataFileName("r3"), d3 = SearchDataFileName("d3");
    const std::vector<TreeSearchData> trees{
        {.Top = "/a",
         .PageDir = "/out/a",
         .Files = {SearchDataFileName("a")},
         .Shards = "a",
         .Text = {.Words = {w1, w2}, .WordStarts = {"m"}, .Records = {r1}, .Pages = 70}},
        {.Top = "/b", .PageDir = "/out/b", .Files = {SearchDataFileName("b")}, .Shards = "b"},
        {.Top = "/c",
         .PageDir = "/out/c",
         .Files = {SearchDataFileName("c")},
         .Shards = "c",
         .Text = {.Words = {w3}, .WordStarts = {}, .Records = {r3}, .Pages = 3, .WordsDelta = d3}},
    };
    const std::string page = OutputSearchPageText("/out", trees, PageLinks::Relative, "en");
    EXPECT_TRUE(page.starts_with(sarnaby::page::SearchTextPageHead));
    EXPECT_NE(page.find(" data-words=\"a/" + w1 + " a/" + w2 + " c/" + w3 +
                        "\" data-word-bases=\"0 0 2\" data-word-starts=\"m\" data-records=\"a/" +
                        r1 + " c/" + r3 + "\" data-record-bases=\"0 2\" data-words-delta=\"c/" +
                        d3 + "\" data-delta-bases=\"2\" data-pages=\"70 0 3\">"),
              std::string::npos)
        << page.substr(page.find("<body"), 600);
    EXPECT_EQ(SearchPageDataFiles(page), Names{});

    const std::vector<TreeSearchData> titlesAlone{trees[1]};
    const std::string titlesPage =
        OutputSearchPageText("/out", titlesAlone, PageLinks::Relative, "en");
    EXPECT_TRUE(titlesPage.starts_with(sarnaby::page::SearchPageHead));
    EXPECT_EQ(titlesPage.find("data-words"), std::string::npos);
}

// The output folder's page loads every tree's data from where it lies, each file with its tree's
// base address, whatever the names hold; none of it is a data file of its own to delete.
TEST(SearchPageTest, ThePageOverSeveralTreesLoadsEachTreesDataWithItsBase) {
    const std::string a = SearchDataFileName("a"), b = SearchDataFileName("b"),
                      c = SearchDataFileName("c");
    const std::vector<TreeSearchData> trees{
        {.Top = "/media/dvd", .PageDir = "/out/dvd", .Files = {a, b}, .Shards = "a*"},
        {.Top = "/media/my dvd", .PageDir = "/out/my dvd", .Files = {c}, .Shards = "c"},
    };
    const struct {
        PageLinks links;
        std::string bases;
    } cases[] = {
        {PageLinks::Absolute, "FILE:////media/dvd/ FILE:////media/my%20dvd/"},
        {PageLinks::Relative, "../media/dvd/ ../media/my%20dvd/"},
    };
    for (const auto& one : cases) {
        const std::string page = OutputSearchPageText("/out", trees, one.links, "en");
        EXPECT_NE(page.find("<body data-files=\"dvd/" + a + " dvd/" + b + " my%20dvd/" + c +
                            "\" data-shards=\"a*c\" data-bases=\"" + one.bases +
                            "\" data-file-bases=\"0 0 1\">"),
                  std::string::npos)
            << page.substr(page.find("<body"), 300);
        EXPECT_EQ(SearchPageDataFiles(page), Names{});
        EXPECT_NE(page.find("<title>Sarnaby search: out</title>"), std::string::npos);
    }
}
