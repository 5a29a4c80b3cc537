#include "base/Messages.h"
#include "indexpage/ChildIndexUpdate.h"
#include "indexpage/HtmlText.h"
#include "page/PageReader.h"
#include "platform/FileSystem.h"
#include "platform/ProgramDir.h"
#include "settings/Settings.h"
#include "support/RecordingFrontEnd.h"
#include "support/TempTree.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <new>
#include <sys/stat.h>
#include <vector>

namespace {

std::vector<std::string> LoadedLines() {
    std::vector<std::string> lines;
    for (int line = 1; line <= PageLineCount; ++line) {
        lines.emplace_back(PageLines[static_cast<std::size_t>(line)]);
    }
    return lines;
}

int RefusedOpen(const char*, int, mode_t) {
    errno = EACCES;
    return -1;
}

// What the reading loop meets when a page is too large to hold in memory.
ssize_t ExhaustedMemoryRead(int, void*, size_t) {
    throw std::bad_alloc();
}

int ClosedDescriptors = 0;
int CountingClose(int fd) {
    ++ClosedDescriptors;
    return ::close(fd);
}

int FailingRename(const char*, const char*) {
    errno = EIO;
    return -1;
}

// Lines joined with CR LF after each, as the index pages are written.
std::string CrLfLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

class PageReaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        InitMessages();
        SetIndexOptions(CurrentSettings().SortOrder, 1, 1, 1);
    }
    void TearDown() override { RestoreFileSystemCalls(); }

    int Load(const std::string& content) { return LoadPage(tree.WriteFile("p.htm", content)); }
    std::string TitleOf(const std::string& content) {
        EXPECT_EQ(Load(content), 0);
        std::string title = "stale";
        GetPageTitle(title);
        return title;
    }
    char TypeOf(const std::string& content) {
        EXPECT_EQ(Load(content), 0);
        return GetPageType();
    }

    RecordingFrontEnd frontEnd;
    TempTree tree;
};

} // namespace

TEST_F(PageReaderTest, LoadPageCutsLinesByTheTextFileRules) {
    const struct {
        const char* name;
        std::string content;
        std::vector<std::string> lines;
    } cases[] = {
        {"empty file", "", {""}},
        {"CR LF line ends", "a\r\nb\r\n", {"a", "b"}},
        {"CR only", "a\rb\rc", {"a", "b", "c"}},
        {"LF only stays in the line", "a\nb\nc\n", {"a\nb\nc\n"}},
        {"empty last line", "a\r\n\r\n", {"a", ""}},
        {"CR then CR LF", "a\r\r\nb", {"a", "", "b"}},
        {"Ctrl-Z ends the file", "a\r\nb\x1a\r\nc\r\n", {"a", "b"}},
        {"Ctrl-Z first",
         "\x1a"
         "a\r\n",
         {""}},
        {"bytes kept", std::string("\xe4\0\t x", 5), {std::string("\xe4\0\t x", 5)}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Load(c.content), 0) << c.name;
        EXPECT_EQ(LoadedLines(), c.lines) << c.name;
    }
    EXPECT_TRUE(frontEnd.Errors.empty());
}

TEST_F(PageReaderTest, LoadPageRecognisesTheMarkerOnLineTwoOnly) {
    const struct {
        const char* content;
        int result;
    } cases[] = {
        {"<HTML>\r\n<! Date: 01/01/00Created by Sarnaby>\r\n<HEAD>\r\n", 1},
        {"<HTML>\rxx Created by Sarnaby", 1},
        {"Created by Sarnaby\r\nline two\r\n", 0},
        {"one\r\ntwo\r\nCreated by Sarnaby\r\n", 0},
        {"one\r\ncreated by sarnaby\r\n", 0},
        {"one\nCreated by Sarnaby\n", 0}, // LF only: a single line
        {"Created by Sarnaby", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Load(c.content), c.result) << c.content;
    }
}

TEST_F(PageReaderTest, LoadPageReadsAtMost8000Lines) {
    std::string content;
    const std::string padding(30, 'x'); // long enough to spread over several reads
    for (int line = 1; line <= 8001; ++line) {
        content += "line " + std::to_string(line) + padding + "\r\n";
    }
    ASSERT_EQ(Load(content), 0);
    ASSERT_EQ(PageLineCount, 8000);
    for (int line : {1, 2, 2000, 4321, 8000}) {
        EXPECT_EQ(PageLines[static_cast<std::size_t>(line)],
                  "line " + std::to_string(line) + padding);
    }

    // The buffer is reused: a shorter page afterwards has exactly its own lines.
    ASSERT_EQ(Load("short\r\npage"), 0);
    EXPECT_EQ(LoadedLines(), (std::vector<std::string>{"short", "page"}));
}

TEST_F(PageReaderTest, UnreadablePagesAreReportedLoadFailures) {
    const std::string fifo = tree.Path("x.htm");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string paths[] = {fifo, tree.MakeDir("d.htm"), tree.Path("missing.htm")};
    for (const std::string& path : paths) {
        EXPECT_EQ(LoadPage(path), -1) << path; // the FIFO must not be waited on
    }
    const std::string page = tree.WriteFile("refused.htm", "<title>x</title>");
    Fs().Open = RefusedOpen;
    EXPECT_EQ(LoadPage(page), -1);

    ASSERT_EQ(frontEnd.Errors.size(), 4u);
    EXPECT_EQ(frontEnd.Errors[0].Caption, "Error 1");
    EXPECT_EQ(frontEnd.Errors[0].Body, "Error: Load " + fifo);
    EXPECT_EQ(frontEnd.Errors[3].Body, "Error: Load " + page);
}

TEST_F(PageReaderTest, APageTooLargeToHoldIsAReportedLoadFailureAndItsFileIsClosed) {
    const std::string page = tree.WriteFile("huge.htm", "<title>x</title>");
    Fs().Read = ExhaustedMemoryRead;
    Fs().Close = CountingClose;
    ClosedDescriptors = 0;
    EXPECT_EQ(LoadPage(page), -1);
    EXPECT_EQ(ClosedDescriptors, 1);
    ASSERT_EQ(frontEnd.Errors.size(), 1u);
    EXPECT_EQ(frontEnd.Errors[0].Caption, "Error 1");
    EXPECT_EQ(frontEnd.Errors[0].Body, "Error: Load " + page);
}

TEST_F(PageReaderTest, GetPageTitleCases) {
    const struct {
        const char* content;
        const char* title;
    } cases[] = {
        {"<html><title>Hello</title>", "Hello"},
        {"<TiTlE>Letter Case Kept</tItLe>", "Letter Case Kept"},
        {"<title> \t spaced out \x01</title>", "spaced out"},
        {"<title>    </title>", "No title"},
        {"<title></title>", "No title"},
        {"<p>no title tag</p>", "No title"},
        {"<title lang=en>x</title>", "No title"},
        {"<TITLE >x</TITLE>", "No title"},
        {"<title>Split\r\nTitle</title>", "SplitTitle"},
        {"<title>Last char\r\n</title>", "Last char"},
        {"<title>Bold <b>part</b></title>", "Bold"},
        {"<title>never closed\r\nrest of\r\npage", "never closedrest ofpage"},
        {"<title>First</title><title>Second</title>", "First"},
        {"line 1\r\n<title>A</title>\r\n<title>B</title>", "A"},
        {"<title>\nLF\nonly\n</title>", "LFonly"},
        {"<title>Tom &amp; \"Jerry\" > \xc4rger</title>", "Tom &amp; \"Jerry\" > \xc4rger"},
        {"<title></title>\r\n<title>Later</title>", "No title"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TitleOf(c.content), c.title) << c.content;
    }
    EXPECT_TRUE(frontEnd.Errors.empty());
}

TEST_F(PageReaderTest, GetPageTypeCases) {
    const struct {
        const char* content;
        char kind;
    } cases[] = {
        {"<p>just text</p>", 'T'},
        {"<img src=a.jpg><FORM action=x>", 'F'},
        {"<formula>", 'F'},
        {"<img src=a.jpg>", 'J'},
        {"<Img Src=A.Gif>", 'G'},
        {"<img src=a.gif> <a href=b.jpg>b</a>", 'J'},
        {"<img src=a.png>", 'I'},
        {"<img src=a.jpeg>", 'I'},
        {"<img\r\nsrc=a.jpg>", 'I'},
        {"<img src=a.png>\r\n<p>\r\n<form>", 'F'},
        {"<img src=a.gif>\r\n<form>", 'G'},
        {"a\r\nb\r\n<img src=c.jpg>\r\n4\r\n5\r\n6\r\n7\r\n8\r\n<form>", 'J'},
        {"<form\nx>\n<img src=a.gif>", 'F'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TypeOf(c.content), c.kind) << c.content;
    }
}

TEST_F(PageReaderTest, IsGeneratedIndexPageReadsLineTwo) {
    const std::string fifo = tree.Path("fifo.htm");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_TRUE(IsGeneratedIndexPage(tree.WriteFile("a.htm", "<HTML>\r\n<! Created by Sarnaby>")));
    EXPECT_FALSE(IsGeneratedIndexPage(tree.WriteFile("b.htm", "Created by Sarnaby\r\n2\r\n")));
    EXPECT_FALSE(IsGeneratedIndexPage(tree.WriteFile("c.htm", "1\nCreated by Sarnaby\n")));
    EXPECT_FALSE(IsGeneratedIndexPage(tree.WriteFile("d.htm", "")));
    EXPECT_FALSE(IsGeneratedIndexPage(tree.Path("missing.htm")));
    EXPECT_FALSE(IsGeneratedIndexPage(fifo));
    EXPECT_TRUE(frontEnd.Errors.empty());
}

TEST_F(PageReaderTest, IsGeneratedIndexPageLeavesTheLoadedPageAlone) {
    ASSERT_EQ(Load("<title>Kept</title>\r\nline 2"), 0);
    IsGeneratedIndexPage(tree.WriteFile("other.htm", "x\r\nCreated by Sarnaby\r\n"));
    EXPECT_EQ(LoadedLines(), (std::vector<std::string>{"<title>Kept</title>", "line 2"}));
}

class UpdateChildIndexTest : public PageReaderTest {
  protected:
    std::string UpRow(const std::string& cells) const {
        return "<TR><TD> <IMG SRC=\"FILE:///" + EncodeUrlPath(ProgramDirectory()) +
               "/up.gif\" alt=\"Up\"><TD><A HREF=\"FILE:////web/_dir.htm\">Sarnaby: web</A></TD>" +
               cells + "</TR>";
    }
    const std::string nbspCells = "<TD> &nbsp </TD><TD> &nbsp </TD><TD> &nbsp </TD>";
};

TEST_F(UpdateChildIndexTest, EveryHeadingRowGetsAnUpRowAfterIt) {
    const std::string child = tree.WriteFile(
        "sub/_dir.htm", "<HTML>\r\n<TR><TH>Type</TH></TR>\r\nrow\r\n<TR><TH>again\r\n<tr><th>\r\n");
    ASSERT_TRUE(UpdateChildIndex(child, "/web/_dir.htm", "Sarnaby: web"));
    EXPECT_EQ(tree.ReadFile("sub/_dir.htm"),
              CrLfLines({"<HTML>", "<TR><TH>Type</TH></TR>", UpRow(nbspCells), "row",
                         "<TR><TH>again", UpRow(nbspCells), "<tr><th>"}));
    EXPECT_TRUE(frontEnd.Errors.empty());
}

TEST_F(UpdateChildIndexTest, HiddenColumnsGetNoCellsAndTheTitleIsEscaped) {
    SetIndexOptions(CurrentSettings().SortOrder, 0, 0, CurrentSettings().FieldDate);
    const std::string child = tree.WriteFile("_dir.htm", "<TR><TH>x");
    ASSERT_TRUE(UpdateChildIndex(child, "/we b/_dir.htm", "Sarnaby: <A&B>"));
    EXPECT_EQ(
        tree.ReadFile("_dir.htm"),
        CrLfLines({"<TR><TH>x", "<TR><TD> <IMG SRC=\"FILE:///" + EncodeUrlPath(ProgramDirectory()) +
                                    "/up.gif\" alt=\"Up\"><TD><A "
                                    "HREF=\"FILE:////we%20b/_dir.htm\">Sarnaby: "
                                    "&lt;A&amp;B&gt;</A></TD><TD> &nbsp </TD></TR>"}));
}

TEST_F(UpdateChildIndexTest, PagesWithoutHeadingRowKeepTheirLines) {
    const std::string child = tree.WriteFile("_dir.htm", "a\rb\r\n");
    ASSERT_TRUE(UpdateChildIndex(child, "/web/_dir.htm", "Sarnaby: web"));
    EXPECT_EQ(tree.ReadFile("_dir.htm"), "a\r\nb\r\n");

    const std::string empty = tree.WriteFile("empty/_dir.htm", "");
    ASSERT_TRUE(UpdateChildIndex(empty, "/web/_dir.htm", "Sarnaby: web"));
    EXPECT_EQ(tree.ReadFile("empty/_dir.htm"), "\r\n");
}

TEST_F(UpdateChildIndexTest, AtMost8000LinesWithTheUpRows) {
    std::vector<std::string> lines(7998, "row");
    lines.insert(lines.begin(), "<TR><TH>");
    const std::string fits = tree.WriteFile("fits/_dir.htm", CrLfLines(lines));
    EXPECT_TRUE(UpdateChildIndex(fits, "/web/_dir.htm", "Sarnaby: web"));

    lines.push_back("row"); // 8000 lines, 8001 with the up row
    const std::string original = CrLfLines(lines);
    const std::string tooLong = tree.WriteFile("long/_dir.htm", original);
    EXPECT_FALSE(UpdateChildIndex(tooLong, "/web/_dir.htm", "Sarnaby: web"));
    EXPECT_EQ(tree.ReadFile("long/_dir.htm"), original);
    ASSERT_EQ(frontEnd.Errors.size(), 1u);
    EXPECT_EQ(frontEnd.Errors[0].Caption, "Error 4");
    EXPECT_EQ(frontEnd.Errors[0].Body, "Error: Update directory " + tooLong + ": File too large");
}

TEST_F(UpdateChildIndexTest, FailuresAreReportedAndKeepThePage) {
    EXPECT_FALSE(UpdateChildIndex(tree.Path("missing/_dir.htm"), "/web/_dir.htm", "t"));
    EXPECT_FALSE(tree.Exists("missing/_dir.htm"));

    const std::string original = "<HTML>\r\n<TR><TH>x\r\n";
    const std::string child = tree.WriteFile("_dir.htm", original);
    Fs().Rename = FailingRename;
    EXPECT_FALSE(UpdateChildIndex(child, "/web/_dir.htm", "t"));
    RestoreFileSystemCalls();
    EXPECT_EQ(tree.ReadFile("_dir.htm"), original);

    ASSERT_EQ(frontEnd.Errors.size(), 2u);
    for (const ErrorReport& report : frontEnd.Errors) {
        EXPECT_EQ(report.Caption, "Error 4");
    }
    EXPECT_EQ(frontEnd.Errors[0].Body, "Error: Update directory " + tree.Path("missing/_dir.htm") +
                                           ": No such file or directory");
    EXPECT_EQ(frontEnd.Errors[1].Body,
              "Error: Update directory " + child + ": Input/output error");
}
