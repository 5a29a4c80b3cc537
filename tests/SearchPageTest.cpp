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
