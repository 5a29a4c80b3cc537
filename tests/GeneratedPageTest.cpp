/*
 * Tests how an index page made by the program is told by its first two lines, at three levels:
 * pieces of lines fed to GeneratedPageLines, a whole text, and a file given by its path. Where a
 * line is cut must not matter, and text and file must agree for the same bytes. The file reader is
 * also run with a read call that yields single bytes; that call sits in the shared table behind
 * Fs(), so it is put back before the next case.
 */
#include "page/GeneratedPage.h"

#include "platform/FileSystem.h"
#include "support/RecordingFrontEnd.h"
#include "support/TempTree.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace sarnaby::page;
using sarnaby::platform::Fs, sarnaby::platform::RestoreFileSystemCalls;
using sarnaby::test::RecordingFrontEnd, sarnaby::test::TempTree;

namespace {

using Answer = GeneratedPageLines::Answer;

const std::string ClassicHead = "<HTML>\r\n<! Date: 01/01/26Created by Sarnaby>\r\n";
const std::string ModernHead = "<!DOCTYPE html>\r\n<!-- Created by Sarnaby -->\r\n";

// The count asked for is ignored, while 0 at the end of the file and -1 on failure pass through
// from ::read. A reader that took a short read for the end of the file would see just "<".
ssize_t OneByteRead(int fd, void* buffer, size_t) {
    return ::read(fd, buffer, 1);
}

// The answer for the lines given whole, each with its end.
Answer AnswerFor(std::string_view LineOne, std::string_view LineTwo) {
    GeneratedPageLines lines;
    lines.TakeLinePiece(LineOne);
    lines.EndLine();
    lines.TakeLinePiece(LineTwo);
    lines.EndLine();
    return lines.Result();
}

} // namespace

// The answer comes at the first byte that no first line of ours has there, else only at the end
// of line 2; nothing after changes it.
TEST(GeneratedPageTest, TheAnswerComesAsSoonAsTheFirstLinesTellIt) {
    // "<HT" still begins "<HTML>"; with "MX" added the text is "<HTMX", which differs at the fifth
    // byte.
    GeneratedPageLines early;
    early.TakeLinePiece("<HT");
    EXPECT_EQ(early.Result(), Answer::Unknown);
    early.TakeLinePiece("MX");
    EXPECT_EQ(early.Result(), Answer::No) << "before the line ends";

    GeneratedPageLines ours;
    ours.TakeLinePiece("<!DOC");
    ours.TakeLinePiece("TYPE html>");
    ours.EndLine();
    ours.TakeLinePiece("<!-- Created by Sarnaby -->");
    EXPECT_EQ(ours.Result(), Answer::Unknown) << "line 2 may go on";
    ours.EndLine();
    EXPECT_EQ(ours.Result(), Answer::Yes);
    // Neither a third line nor RuleOut may turn a Yes that was already given.
    ours.TakeLinePiece("anything");
    ours.EndLine();
    ours.RuleOut();
    EXPECT_EQ(ours.Result(), Answer::Yes) << "told already";

    GeneratedPageLines decoded;
    decoded.TakeLinePiece("<HTML>");
    decoded.RuleOut();
    EXPECT_EQ(decoded.Result(), Answer::No);
}

// However a reader cuts the first two lines into pieces, the answer is that of the lines whole.
TEST(GeneratedPageTest, PiecesGiveTheAnswerOfTheWholeLines) {
    const struct {
        std::string lineOne;
        std::string lineTwo;
        Answer answer;
    } cases[] = {
        {"<HTML>", "<! Date: 01/01/26Created by Sarnaby>", Answer::Yes},
        {"<!DOCTYPE html>", "<!-- Created by Sarnaby -->", Answer::Yes},
        {"<HTML>", "<! Date: 01/01/26Created by Sarnaby>x", Answer::No},
        {"<HTML>", "<! Date: " + std::string(300, '1') + "Created by Sarnaby>", Answer::No},
        {"<!DOCTYPE html>", "<! Date: 01/01/26Created by Sarnaby>", Answer::No},
        {"<HTML> ", "<! Date: 01/01/26Created by Sarnaby>", Answer::No},
        {"<!DOCTYPE htm", "<!-- Created by Sarnaby -->", Answer::No},
    };
    for (const auto& c : cases) {
        // The whole lines come first and stop the test on failure, so a wrong expectation is not
        // reported again for each cut.
        ASSERT_EQ(AnswerFor(c.lineOne, c.lineTwo), c.answer) << c.lineOne << c.lineTwo;
        for (std::size_t cut = 0; cut <= c.lineTwo.size(); ++cut) {
            GeneratedPageLines lines;
            lines.TakeLinePiece(c.lineOne.substr(0, cut));
            // With "<HTML>" and a cut of 10, the first piece is the whole line and min(10, 6)
            // makes this one empty; substr(10) on 6 bytes would throw.
            lines.TakeLinePiece(c.lineOne.substr(std::min(cut, c.lineOne.size())));
            lines.EndLine();
            lines.TakeLinePiece(c.lineTwo.substr(0, cut));
            lines.TakeLinePiece(c.lineTwo.substr(cut));
            lines.EndLine();
            EXPECT_EQ(lines.Result(), c.answer) << c.lineOne << c.lineTwo << " cut at " << cut;
        }
    }
}

// A file is told by its first bytes as its text is, however it is read; a charset that would
// have it decoded counts only where a page may declare one.
TEST(GeneratedPageTest, AFileIsToldByItsFirstBytesAsItsTextIs) {
    const TempTree tree;
    // ClassicHead is 46 bytes long, so the early declaration starts after 946 bytes and the late
    // one after 1146; the limit must lie between them.
    const std::string declared = "<META charset=iso-2022-jp>";
    const struct {
        const char* name;
        std::string text;
        bool ours;
    } cases[] = {
        {"classic", ClassicHead + "<HEAD>\r\n", true},
        {"modern", ModernHead + "<html lang=\"en\">\r\n", true},
        {"no line end after the marker", "<HTML>\r<! Date: 01/01/26Created by Sarnaby>", true},
        {"one line", "<HTML>\r\n", false},
        {"Ctrl-Z in line 2",
         "<HTML>\r\n<! Date: 01/01/26\x1a"
         "Created by Sarnaby>",
         false},
        {"a decoded charset early", ClassicHead + std::string(900, ' ') + declared, false},
        {"a decoded charset too late to count", ClassicHead + std::string(1100, ' ') + declared,
         true},
        {"the charset after a Ctrl-Z", ModernHead + "\x1a" + declared, true},
    };
    for (const auto& c : cases) {
        const std::string path = tree.WriteFile("_dir.htm", c.text);
        EXPECT_EQ(IsGeneratedIndexText(c.text), c.ours) << c.name;
        EXPECT_EQ(IsGeneratedIndexPage(path), c.ours) << c.name;
        // The checks are EXPECT, not ASSERT, so a failure still reaches the restoring call and
        // later tests read normally.
        Fs().Read = OneByteRead;
        EXPECT_EQ(IsGeneratedIndexPage(path), c.ours) << c.name << ", read byte by byte";
        RestoreFileSystemCalls();
    }
}

TEST(GeneratedPageTest, FilesThatAreNoPagesAreNeverOurs) {
    const RecordingFrontEnd frontEnd;
    const TempTree tree;
    // Opening a FIFO for reading normally waits for a writer, and none comes here, so a plain
    // blocking open would hang the test.
    const std::string fifo = tree.Path("fifo.htm");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string page = tree.WriteFile("page.htm", ClassicHead);
    // The target is itself accepted below, so the link can be refused just for being a link.
    std::filesystem::create_symlink(page, tree.Path("link.htm"));
    EXPECT_TRUE(IsGeneratedIndexPage(page));
    EXPECT_FALSE(IsGeneratedIndexPage(tree.Path("missing.htm")));
    EXPECT_FALSE(IsGeneratedIndexPage(fifo));
    EXPECT_FALSE(IsGeneratedIndexPage(tree.Path("link.htm"))) << "a link is never ours";
    EXPECT_FALSE(IsGeneratedIndexPage(tree.MakeDir("dir.htm")));
    // Being no page is an answer, not a failure to report.
    EXPECT_TRUE(frontEnd.Errors.empty());
}
