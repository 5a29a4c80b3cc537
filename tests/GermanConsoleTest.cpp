// The console under a German locale: the help, the warnings and the usage errors in German,
// and every line that scripts read, with the classic index page, as under the C locale.
#include "support/ChildProgram.h"
#include "support/GermanLocale.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <clocale>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using sarnaby::test::Finished, sarnaby::test::GermanLocale, sarnaby::test::GermanLocaleGenerated,
    sarnaby::test::NoGermanLocale, sarnaby::test::RunToEnd, sarnaby::test::TempTree;

namespace {

using Names = std::vector<std::string>;

// A classic page with its dates, which follow LC_TIME, written as DATE, and the sizes of the
// sub-directories' pages, which hold dates, as SIZE.
std::string WithoutDates(const std::string& Page) {
    // Both separators are accepted, so "Date: 01/01/26Created" and "Date: 01.01.26Created" end up
    // alike.
    std::string marked =
        std::regex_replace(Page, std::regex("Date: [0-9./]+Created"), "Date: DATECreated");
    // The file name before the cell limits this to index pages; the sizes of other pages stay in
    // the text and are compared.
    marked = std::regex_replace(marked, std::regex("_dir.htm</TD><TD>[0-9]+</TD>"),
                                "_dir.htm</TD><TD>SIZE</TD>");
    // A dot or slash must follow the first digits, so a size cell such as <TD>1234</TD> is left
    // alone while one with 01.02.26 is masked.
    return std::regex_replace(marked, std::regex("<TD>[0-9]+[./][0-9./: ]+</TD>"), "<TD>DATE</TD>");
}

// The lines of standard error that are error reports.
std::string ReportLines(const std::string& Err) {
    // Other lines of standard error, such as the warning about a kept index page, are translated
    // and would differ between the locales, so they are dropped here.
    std::istringstream lines(Err);
    std::string reports;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("Error ")) {
            reports += line + "\n";
        }
    }
    return reports;
}

// The runs within one test share the settings and cache directories, so a run may find what an
// earlier one left there. Each test gets a fixture, and so a tree, of its own.
class GermanConsoleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so a machine without the German locale
        // reports skipped tests, not failed ones.
        if (!GermanLocaleGenerated()) {
            GTEST_SKIP() << NoGermanLocale;
        }
        io_.MakeDir("registry");
    }

    // The program with Args under the locale Locale, with settings, drives and page cache of
    // the test's own.
    Finished Run(const std::string& Locale, Names Args) const {
        // Args is a copy, so the program's path can go in front of it. LANGUAGE is set beside
        // LC_ALL because GNU gettext prefers it, and a value from the tester's environment could
        // otherwise choose the language.
        Args.insert(Args.begin(), SARNABY_EXE);
        return RunToEnd(
            Args,
            {"LC_ALL=" + Locale, "LANGUAGE=", "SARNABY_REGISTRY_DIR=" + io_.Path("registry"),
             "SARNABY_CACHE_DIR=" + io_.Path("cache"), "SARNABY_DRIVES=C=" + io_.Root()},
            io_.Path("out"), io_.Path("err"));
    }

    TempTree io_;
};

TEST_F(GermanConsoleTest, TheHelpIsGerman) {
    const Finished help = Run(GermanLocale, {"--help"});
    EXPECT_EQ(help.Status, 0);
    EXPECT_TRUE(help.Out.starts_with("Aufruf: sarnaby --console [OPTION]... [VERZEICHNIS | ALL"))
        << help.Out;
    EXPECT_NE(help.Out.find("      --remove            die Indexseiten löschen"),
              std::string::npos);
    EXPECT_NE(help.Out.find("\nRückgabewert: 0 alles erledigt;"), std::string::npos);
    // The version text is the same under both locales, unlike the help.
    EXPECT_EQ(Run(GermanLocale, {"--version"}).Out, Run("C", {"--version"}).Out);
}

TEST_F(GermanConsoleTest, UsageErrorsAreGerman) {
    // The cases cover a bad value, an unknown option, an option without the one it belongs to, a
    // value where none is allowed, a missing directory and an unsupported language.
    const struct {
        Names Args;
        std::string FirstLine;
    } cases[] = {
        {{"--console", "--sort=bad", "."}, "sarnaby: ungültiges Argument 'bad' für '--sort'"},
        {{"--console", "--bogus", "."}, "sarnaby: unbekannte Option '--bogus'"},
        {{"--console", "--interval=5", "."}, "sarnaby: --interval gehört zu --watch"},
        {{"--console", "--help=x"}, "sarnaby: Option '--help' erlaubt kein Argument"},
        {{"--console"}, "sarnaby: kein Verzeichnis zum Indizieren"},
        {{"--console", "--page-language=fr", "."},
         "sarnaby: --page-language braucht eine dieser Sprachen: de, en"},
    };
    for (const auto& c : cases) {
        const Finished failed = Run(GermanLocale, c.Args);
        EXPECT_EQ(failed.Status, 2) << c.FirstLine;
        EXPECT_EQ(failed.Err.substr(0, failed.Err.find('\n')), c.FirstLine);
        // Comparing the whole remainder, not searching it, also shows that nothing else was
        // written to standard error.
        EXPECT_EQ(failed.Err.substr(failed.Err.find('\n')),
                  "\nWeitere Informationen mit 'sarnaby --help'.\n");
    }
}

TEST_F(GermanConsoleTest, WarningsAreGermanAndTheLinesForScriptsAndTheClassicPageAreNot) {
    // The same tree twice, under paths of one length, so that the pages' sizes agree.
    for (const char* top : {"tree-c", "tree-d"}) {
        // The three folders give an ordinary page at the top, one in a sub-directory, and an
        // _dir.htm without the program's marker, which must be kept with a warning.
        io_.WriteFile(std::string(top) + "/a.htm", "<HTML><TITLE>A page</TITLE></HTML>");
        io_.WriteFile(std::string(top) + "/sub/b.htm", "<HTML><TITLE>B</TITLE></HTML>");
        io_.WriteFile(std::string(top) + "/own/_dir.htm", "<HTML>the user's own</HTML>");
    }
    // Two console runs joined into one result: the first indexes the tree and a directory that
    // does not exist, the second asks for a stylesheet that does not exist. Status stays that of
    // the first run; the second adds its output and errors.
    const auto run = [&](const std::string& Locale, const std::string& Top) {
        const TempTree& io = io_;
        Finished indexed = Run(Locale, {"--console", "--no-cache", io.Path(Top), io.Path("gone")});
        const Finished failed = Run(Locale, {"--console", "--style=modern",
                                             "--stylesheet=" + io.Path("gone.css"), io.Path(Top)});
        indexed.Err += failed.Err;
        // The tree's name becomes TOP in standard output here. Standard error keeps the real name,
        // so the comparison of the report lines below replaces it there.
        indexed.Out = std::regex_replace(indexed.Out + failed.Out, std::regex(Top), "TOP");
        return indexed;
    };
    const Finished english = run("C", "tree-c");
    const Finished german = run(GermanLocale, "tree-d");

    EXPECT_EQ(german.Status, 1);
    EXPECT_EQ(german.Out, english.Out);
    // The missing directory still gets its English message and a line of zero counts.
    EXPECT_NE(german.Out.find("\nDirectory does not exist\nnew: 0 changed: 0 deleted: 0\n"),
              std::string::npos)
        << german.Out;
    // Just the lines starting with "Error " are compared, since scripts read those and the rest is
    // translated.
    EXPECT_EQ(std::regex_replace(ReportLines(german.Err), std::regex("tree-d"), "TOP"),
              std::regex_replace(ReportLines(english.Err), std::regex("tree-c"), "TOP"));
    // The system's reason too, in English.
    EXPECT_NE(german.Err.find("gone.css: No such file or directory\n"), std::string::npos)
        << german.Err;
    // The counterpart of the English checks: the same standard error holds a warning in German.
    EXPECT_NE(german.Err.find("/own/_dir.htm stammt nicht von Sarnaby und bleibt erhalten"),
              std::string::npos)
        << german.Err;
    // Paths in the pages of tree-c are rewritten to tree-d before comparing. Both names have six
    // letters, so page sizes need no such care. The page in "own" is left out, being the user's.
    for (const char* page : {"/_dir.htm", "/sub/_dir.htm"}) {
        EXPECT_EQ(WithoutDates(io_.ReadFile(std::string("tree-d") + page)),
                  std::regex_replace(WithoutDates(io_.ReadFile(std::string("tree-c") + page)),
                                     std::regex("tree-c"), "tree-d"))
            << page;
    }
}

// A tree written under German keeps its German pages when cron runs under C, until a run
// chooses another language.
TEST_F(GermanConsoleTest, ATreeWrittenUnderGermanIsNotChangedByARunUnderC) {
    io_.WriteFile("tree/a.htm", "<HTML><TITLE>A page</TITLE></HTML>");
    io_.WriteFile("tree/sub/b.htm", "<HTML><TITLE>B</TITLE></HTML>");
    const std::string tree = io_.Path("tree");
    // Style, search page and language are settled in this run; the run under C below names none of
    // them and must still arrive at the same pages.
    ASSERT_EQ(Run(GermanLocale, {"--console", "--style=modern", "--search-page", tree}).Status, 0);
    const std::string top = io_.ReadFile("tree/_dir.htm");
    const std::string sub = io_.ReadFile("tree/sub/_dir.htm");
    const std::string search = io_.ReadFile("tree/_search.htm");
    // The index page's html element has further attributes after lang, hence the blank; in the
    // search page the tag closes right after it.
    EXPECT_NE(top.find("<html lang=\"de\" "), std::string::npos);
    // The top holds the folder "sub" and the page a.htm, so both counts are 1 and both words
    // singular.
    EXPECT_NE(top.find("<p class=\"count\">1 Ordner \u00b7 1 Seite</p>"), std::string::npos);
    EXPECT_NE(search.find("<html lang=\"de\">"), std::string::npos);

    const Finished again = Run("C", {"--console", tree});
    EXPECT_EQ(again.Status, 0);
    // The counts alone would not show a page rewritten in English, so the three files are also
    // compared byte for byte with the copies read before.
    EXPECT_NE(again.Out.find("new: 0 changed: 0 deleted: 0"), std::string::npos) << again.Out;
    EXPECT_EQ(io_.ReadFile("tree/_dir.htm"), top);
    EXPECT_EQ(io_.ReadFile("tree/sub/_dir.htm"), sub);
    EXPECT_EQ(io_.ReadFile("tree/_search.htm"), search);

    // The locale is German again, so English pages can come from the option alone. The checks look
    // at the sub-directory and the search page, to show that the change goes beyond the top index
    // page.
    ASSERT_EQ(Run(GermanLocale, {"--console", "--page-language=en", tree}).Status, 0);
    EXPECT_NE(io_.ReadFile("tree/sub/_dir.htm").find("<p class=\"count\">1 page</p>"),
              std::string::npos);
    EXPECT_NE(io_.ReadFile("tree/_search.htm").find("<html lang=\"en\">"), std::string::npos);
}

} // namespace
