// The search page of a tree as the walks write it: the page and its data files in the top, their
// recognition, removal and choice per run, and outside text that cannot escape the data.
#include "searchpage/SearchPageRun.h"
#include "scan/IndexRemoval.h"
#include "scan/Scopes.h"
#include "searchpage/SearchFiles.h"
#include "settings/Settings.h"
#include "support/ScanFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

namespace {

class SearchPageRunTest : public ScanFixture {
  protected:
    SearchPageRunTest() { NewRun(SearchPageChoice::On); }

    void NewRun(SearchPageChoice Choice) { ScanFixture::NewRun({.Jobs = 1, .SearchPage = Choice}); }
    void WalkWeb() { WalkTopDirectory(Run(), tree.Path("web")); }
    std::string Data(int Number) const {
        return tree.ReadFile("web/" + SearchDataFileName(Number));
    }
    // Inode and time of a file: a file written anew gets another inode.
    std::pair<ino_t, long> Stamp(const std::string& Relative) const {
        struct stat info {};
        EXPECT_EQ(::stat(tree.Path(Relative).c_str(), &info), 0) << Relative;
        return {info.st_ino, info.st_mtim.tv_nsec};
    }
    std::string Errors() const {
        std::string all;
        for (const ErrorReport& error : frontEnd.Errors) {
            all += error.Caption + ": " + error.Body + "\n";
        }
        return all;
    }
};

TEST_F(SearchPageRunTest, TheTopGetsThePageAndItsDataWithEveryPageBelow) {
    WritePage("web/a.htm", "Alpha");
    WritePage("web/sub/b.htm", "Beta");
    WritePage("web/sub/deep/c.htm", "Gamma");
    WalkWeb();
    EXPECT_EQ(Errors(), "");
    const std::string page = tree.ReadFile("web/_search.htm");
    EXPECT_TRUE(
        page.starts_with("<!DOCTYPE html>\r\n<!-- Created by Sarnaby -->\r\n<html lang=\"en\">"));
    EXPECT_TRUE(page.ends_with("</html>\r\n"));
    EXPECT_NE(page.find("data-files=\"1\""), std::string::npos);
    EXPECT_NE(page.find("data-base=\"FILE:///" + tree.Path("web") + "/\""), std::string::npos);
    const std::string data = Data(1);
    EXPECT_TRUE(data.starts_with("/* Created by Sarnaby: search data */\r\nsarnabySearchData(`"));
    EXPECT_TRUE(data.ends_with("`);\r\n"));
    for (const char* text : {"Alpha", "Beta", "Gamma", "\n/sub/\t", "`/sub/deep/\t", "a.htm"}) {
        EXPECT_NE(data.find(text), std::string::npos) << text;
    }
    EXPECT_FALSE(tree.Exists("web/" + SearchDataFileName(2)));
    EXPECT_FALSE(tree.Exists("web/sub/_search.htm"));
    EXPECT_EQ(Run().SearchPage.Pages(), std::vector<std::string>{tree.Path("web/_search.htm")});

    NewRun(SearchPageChoice::On);
    WalkWeb();
    EXPECT_EQ(tree.ReadFile("web/_dir.htm").find("_search"), std::string::npos)
        << "the search page is not a page of the tree";
    EXPECT_EQ(Data(1), data);
}

TEST_F(SearchPageRunTest, ASearchPageOfAnEarlierTopBelowIsNoPageOfTheTree) {
    WritePage("web/a.htm", "Alpha");
    WritePage("web/sub/b.htm", "Beta");
    WalkTopDirectory(Run(), tree.Path("web/sub"));
    ASSERT_TRUE(tree.Exists("web/sub/_search.htm"));
    NewRun(SearchPageChoice::On);
    WalkWeb();
    EXPECT_EQ(tree.ReadFile("web/sub/_dir.htm").find("_search"), std::string::npos);
    EXPECT_EQ(Data(1).find("_search"), std::string::npos);
}

TEST_F(SearchPageRunTest, AnUnchangedTreeRewritesNeitherThePageNorItsData) {
    WritePage("web/a.htm", "Alpha");
    WritePage("web/sub/b.htm", "Beta");
    WalkWeb();
    const auto page = Stamp("web/_search.htm");
    const auto data = Stamp("web/_search1.js");
    NewRun(SearchPageChoice::On);
    WalkWeb();
    EXPECT_EQ(Stamp("web/_search.htm"), page);
    EXPECT_EQ(Stamp("web/_search1.js"), data);

    WritePage("web/sub/b.htm", "Beta two");
    NewRun(SearchPageChoice::On);
    WalkWeb();
    EXPECT_NE(Stamp("web/_search1.js"), data);
    EXPECT_NE(Data(1).find("Beta two"), std::string::npos);
    EXPECT_EQ(Stamp("web/_search.htm"), page) << "the page itself holds no data";
}

TEST_F(SearchPageRunTest, ManyPagesFillSeveralFilesAndFewerPagesLeaveNoneOfOursBehind) {
    // Titles that share no end, so that each is given whole.
    for (int n = 0; n < 3000; ++n) {
        std::string padding;
        for (int i = 0; i < 20; ++i) {
            padding += std::to_string(n);
        }
        WritePage("web/d" + std::to_string(n % 7) + "/p" + std::to_string(n) + ".htm",
                  "Page " + std::to_string(n) + " " + padding);
    }
    WalkWeb();
    EXPECT_EQ(Errors(), "");
    std::string all;
    int files = 0;
    for (; tree.Exists("web/" + SearchDataFileName(files + 1)); ++files) {
        const std::string data = Data(files + 1);
        EXPECT_LE(data.size(), 130u * 1024) << files + 1;
        EXPECT_TRUE(data.starts_with(SearchDataHead));
        all += data;
    }
    EXPECT_GE(files, 3);
    EXPECT_NE(tree.ReadFile("web/_search.htm").find("data-files=\"" + std::to_string(files) + "\""),
              std::string::npos);
    for (int n = 0; n < 3000; n += 97) {
        const std::string title = "\tPage " + std::to_string(n) + " ";
        const std::size_t at = all.find(title);
        EXPECT_NE(at, std::string::npos) << n;
        EXPECT_EQ(all.find(title, at + 1), std::string::npos) << n << " is there once";
    }

    for (int n = 10; n < 3000; ++n) {
        ASSERT_EQ(
            ::unlink(tree.Path("web/d" + std::to_string(n % 7) + "/p" + std::to_string(n) + ".htm")
                         .c_str()),
            0);
    }
    NewRun(SearchPageChoice::On);
    WalkWeb();
    EXPECT_TRUE(tree.Exists("web/" + SearchDataFileName(1)));
    EXPECT_FALSE(tree.Exists("web/" + SearchDataFileName(2)));
    EXPECT_FALSE(tree.Exists("web/" + SearchDataFileName(files)));
}

TEST_F(SearchPageRunTest, AFileOfTheUsersUnderASearchNameIsNeitherWrittenNorDeleted) {
    for (const std::string name : {"_search.htm", "_search1.js"}) {
        SCOPED_TRACE(name);
        WritePage("web/a.htm", "Alpha");
        const std::string own = "<!DOCTYPE html>\r\n<p>my own " + name + "\r\n";
        tree.WriteFile("web/" + name, own);
        frontEnd.Errors.clear();
        NewRun(SearchPageChoice::On);
        WalkWeb();
        EXPECT_EQ(tree.ReadFile("web/" + name), own);
        EXPECT_NE(Errors().find(tree.Path("web/" + name) + ": File exists"), std::string::npos)
            << Errors();
        EXPECT_TRUE(Run().SearchPage.Pages().empty());
        EXPECT_EQ(name == "_search1.js", !tree.Exists("web/_search.htm"))
            << "no page over data that could not be written";

        NewRun(SearchPageChoice::Off);
        WalkWeb();
        EXPECT_EQ(tree.ReadFile("web/" + name), own);
        ASSERT_EQ(::unlink(tree.Path("web/" + name).c_str()), 0);
    }
}

TEST_F(SearchPageRunTest, OffRemovesTheTopsSearchFilesAndRemovalTakesThemToo) {
    WritePage("web/a.htm", "Alpha");
    WalkWeb();
    ASSERT_TRUE(tree.Exists("web/_search.htm"));
    NewRun(SearchPageChoice::Off);
    WalkWeb();
    EXPECT_FALSE(tree.Exists("web/_search.htm"));
    EXPECT_FALSE(tree.Exists("web/_search1.js"));
    EXPECT_TRUE(Run().SearchPage.Pages().empty());

    NewRun(SearchPageChoice::On);
    WalkWeb();
    EXPECT_EQ(CountIndexPages(Run(), {tree.Path("web")}), 2)
        << "the index page and the search page";
    EXPECT_TRUE(RemoveIndexPages(Run(), {tree.Path("web")}));
    EXPECT_FALSE(tree.Exists("web/_search.htm"));
    EXPECT_FALSE(tree.Exists("web/_search1.js"));
    EXPECT_FALSE(tree.Exists("web/_dir.htm"));
}

TEST_F(SearchPageRunTest, ATreeKeepsItsChoiceAndTheSettingServesTreesWithoutOne) {
    struct Case {
        const char* Name;
        std::optional<SearchPageChoice> Earlier; // the run before, if any
        int32_t Setting;
        bool Written;
    };
    const Case cases[] = {
        {"new tree, setting off", std::nullopt, 0, false},
        {"new tree, setting on", std::nullopt, 1, true},
        {"page on before", SearchPageChoice::On, 0, true},
        {"page off before", SearchPageChoice::Off, 1, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        const std::string top = tree.Path(test.Name);
        WritePage(std::string(test.Name) + "/a.htm", "Alpha");
        if (test.Earlier) {
            NewRun(*test.Earlier);
            WalkTopDirectory(Run(), top);
        }
        SetSearchPage(test.Setting);
        NewRun(SearchPageChoice::FromTree);
        WalkTopDirectory(Run(), top);
        EXPECT_EQ(tree.Exists(std::string(test.Name) + "/_search.htm"), test.Written);
        SetSearchPage(0);
    }
}

TEST_F(SearchPageRunTest, AStoppedWalkLeavesThePageAsItWas) {
    WritePage("web/a.htm", "Alpha");
    WritePage("web/sub/b.htm", "Beta");
    frontEnd.OnPendingMessages = [this](int call) {
        if (call == 2) {
            Run().StopSearch();
        }
    };
    WalkWeb();
    EXPECT_FALSE(tree.Exists("web/_search.htm"));
    EXPECT_TRUE(Run().SearchPage.Pages().empty());
}

// A dry run writes and deletes none of the search files; it tells what it would write or delete.
TEST_F(SearchPageRunTest, ADryRunLeavesTheSearchFilesAsTheyAre) {
    WritePage("web/a.htm", "Alpha");
    Run().SetDryRun(true);
    WalkWeb();
    EXPECT_FALSE(tree.Exists("web/_search.htm"));
    EXPECT_FALSE(tree.Exists("web/" + SearchDataFileName(1)));
    const std::pair planned{PlannedChange::Write, tree.Path("web/_search.htm")};
    EXPECT_EQ(std::ranges::count(frontEnd.Planned, planned), 1);
    EXPECT_TRUE(Run().SearchPage.Pages().empty());

    NewRun(SearchPageChoice::On);
    WalkWeb();
    const std::string page = tree.ReadFile("web/_search.htm");
    NewRun(SearchPageChoice::Off);
    Run().SetDryRun(true);
    frontEnd.Planned.clear();
    WalkWeb();
    EXPECT_EQ(tree.ReadFile("web/_search.htm"), page);
    EXPECT_TRUE(tree.Exists("web/" + SearchDataFileName(1)));
    EXPECT_EQ(std::ranges::count(frontEnd.Planned,
                                 std::pair{PlannedChange::Delete, tree.Path("web/_search.htm")}),
              1);
    EXPECT_EQ(Errors(), "");
}

// The modern pages written before the stop carry the search box: a stopped walk of a tree without
// a search page gives it one of the pages read so far, so that no box leads nowhere.
TEST_F(SearchPageRunTest, AStoppedWalkLeavesNoSearchBoxWithoutItsPage) {
    SetStyle(ModernStyle);
    WritePage("web/a.htm", "Alpha");
    const std::vector<std::string> subs = {"web/one", "web/two", "web/three"};
    for (const std::string& sub : subs) {
        WritePage(sub + "/b.htm", "Beta");
    }
    // Stopped as the walk enters the directory after the first that got its page.
    const auto written = [this, &subs] {
        return std::ranges::find_if(
            subs, [this](const std::string& Sub) { return tree.Exists(Sub + "/_dir.htm"); });
    };
    frontEnd.OnPendingMessages = [&](int) {
        if (written() != subs.end()) {
            Run().StopSearch();
        }
    };
    WalkWeb();
    ASSERT_FALSE(tree.Exists("web/_dir.htm")) << "the walk stopped before its end";
    ASSERT_NE(written(), subs.end());
    ASSERT_NE(tree.ReadFile(*written() + "/_dir.htm").find("<form class=\"search\""),
              std::string::npos);
    EXPECT_TRUE(tree.Exists("web/_search.htm"));
    EXPECT_NE(Data(1).find("Beta"), std::string::npos);
    EXPECT_EQ(Errors(), "");
    SetStyle(ClassicStyle);
}

// Outside of the template's two quotes, a '`' or "${" would end it or run code.
// The language most pages of a directory give stands once in its line, the others' in theirs;
// a redirect page's line ends with its target, the page's name and the start the redirect line
// before gave left out.
TEST_F(SearchPageRunTest, TheLanguageAndTheRedirectTargetOfEachPageAreInTheData) {
    tree.WriteFile("web/a.htm", "<html lang=\"es\"><title>Uno</title>");
    tree.WriteFile("web/b.htm", "<html lang=\"es\"><title>Dos</title>");
    tree.WriteFile("web/c.htm", "<html lang=\"zh\"><title>San</title>");
    tree.WriteFile("web/d.htm", "<title>Si</title>");
    tree.WriteFile("web/e.htm",
                   "<html lang=\"es\"><meta http-equiv=\"refresh\" "
                   "content=\"0;url=../x/a.htm?p=1&amp;q=2\"><title>Redirection</title>");
    for (const char* name : {"f", "g"}) {
        tree.WriteFile("web/" + std::string(name) + ".htm",
                       "<html lang=es><meta http-equiv=refresh content=\"0;url=../y/" +
                           std::string(name) + ".htm\"><title>Redirection</title>");
    }
    WalkWeb();
    const std::string data = Data(1);
    for (const char* line : {"`/\t\t.htm\tes\n", "\na\tUno\t", "\nc\tSan\t", "\t\tzh\n",
                             "\t\t\x04\n", "\tRedirection\t", "\t\t\t../x/a.htm?p=1&amp;q=2\n",
                             "\t\t\t\t../y/\x01\n", "\t\t\t\t\x02\x01\n"}) {
        EXPECT_NE(data.find(line), std::string::npos) << testing::PrintToString(line) << data;
    }
    EXPECT_EQ(data.find("\tes\t"), std::string::npos) << "the directory's language is not repeated";
}

TEST_F(SearchPageRunTest, TitlesAndNamesCannotEndTheDataTemplate) {
    WritePage("web/a`b${x}\\.htm", "T`i${alert(1)}\\`</script>");
    WritePage("web/second.htm", "Second `$");
    tree.WriteFile(
        "web/third.htm",
        "<html lang=\"`${x}</script>&#9;\"><meta http-equiv=\"refresh\" content=\"0;"
        "url=`${alert(1)}\\`</script>&#10;\xE2\x80\xA8\xE2\x80\xA9\"><title>Third</title>");
    WalkWeb();
    const std::string data = Data(1);
    EXPECT_EQ(data.find('<'), std::string::npos) << "no text can end a script";
    EXPECT_EQ(data.find("\xE2\x80\xA8"), std::string::npos);
    EXPECT_EQ(data.find("\xE2\x80\xA9"), std::string::npos);
    EXPECT_NE(data.find("\\u2028\\u2029"), std::string::npos);
    EXPECT_EQ(std::count(data.begin(), data.end(), '\n'), 6)
        << "two lines of pages a row: " << data;
    int quotes = 0;
    for (std::size_t i = 0; i < data.size(); ++i) {
        std::size_t backslashes = 0;
        while (backslashes < i && data[i - 1 - backslashes] == '\\') {
            ++backslashes;
        }
        const bool escaped = backslashes % 2 == 1;
        quotes += data[i] == '`' && !escaped;
        EXPECT_FALSE(data[i] == '$' && !escaped) << "at " << i;
    }
    EXPECT_EQ(quotes, 2);
    EXPECT_NE(data.find("\t\\`\\${x}&lt;/script&gt;\t"), std::string::npos) << data;
    EXPECT_NE(data.find("T\\`i\\${alert(1)}\\\\\\`"), std::string::npos) << data;
}

} // namespace
