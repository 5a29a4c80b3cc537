/*
 * Checks how a directory's index page is named and titled, and how the rows of a finished page are
 * read back. The reading has to cope with the markup of both styles.
 */
#include "indexpage/IndexPage.h"

#include <gtest/gtest.h>

using namespace sarnaby::indexpage;

// The root needs care twice: its path already ends in a slash, which must not be doubled, and it
// has no last name, so the title shows the slash itself.
TEST(IndexPageTest, PathsAndTitlesOfADirectory) {
    EXPECT_EQ(IndexPathOf("/home/web"), "/home/web/_dir.htm");
    EXPECT_EQ(IndexPathOf("/"), "/_dir.htm");
    EXPECT_EQ(IndexTitleOf("/home/web/Docs"), "Sarnaby: Docs");
    EXPECT_EQ(IndexTitleOf("/"), "Sarnaby: /");
}

TEST(IndexPageTest, TheRowsOfAPageOfEitherStyleAreCountedByKindAndItsStartPageFound) {
    const struct {
        const char* page;
        ListedRows rows;
    } cases[] = {
        {"<HTML>\r\n<TR><TH>Type</TH> <TH>Title</TH></TR>\r\n"
         "<TR><TD> <IMG SRC=\"up.gif\" alt=\"Up\"><TD><A HREF=\"../_dir.htm\">Up</A></TR>\r\n"
         "<TR><TD> <IMG SRC=\"dir.gif\" alt=\"Dir\"></TD> <TD><A HREF=\"a/_dir.htm\">a</A></TR>\r\n"
         "<TR><TD> <IMG SRC=\"p.gif\" alt=\"Page\"></TD> <TD><A HREF=\"x.htm\">X</A></TR>\r\n"
         "<TR><TD> <IMG SRC=\"f.gif\" alt=\"Form\"></TD> <TD><A HREF=\"f.htm\">F</A></TR>\r\n"
         "<TR><TD> <IMG SRC=\"p.gif\" alt=\"Page\"></TD> <TD><A "
         "HREF=\"file:///t/index.htm\">Old &amp; start</A></TR>\r\n",
         {.SubDirs = 1, .Pages = 3, .StartPageTitle = "Old &amp; start"}},
        {"<!DOCTYPE html>\r\n<p class=\"up\"><a href=\"../_dir.htm\">Up</a></p>\r\n"
         "<tr><td class=\"k d\"><span>Dir</span></td><td><a "
         "href=\"a/_dir.htm\">a/</a></td></tr>\r\n"
         "<tr><td class=\"k d\"><span>Dir</span></td><td><a "
         "href=\"b/_dir.htm\">b/</a></td></tr>\r\n"
         "<tr><td class=\"k t\"><span>Text</span></td><td><a href=\"x.txt\">X</a></td></tr>\r\n"
         "<tr><td class=\"k p\"><span>Page</span></td><td><a "
         "href=\"index.htm\">Old</a></td></tr>\r\n"
         "<tr><td class=\"k p\"><span>Page</span></td><td><a href=\"index.html\" "
         "title=\"Start &lt;b&gt; - Docs\">Start &lt;b&gt;</a></td></tr>\r\n"
         "<tr><td class=\"k p\"><span>Page</span></td><td><a "
         "href=\"myindex.html\">M</a></td></tr>\r\n",
         {.SubDirs = 2, .Pages = 4, .StartPageTitle = "Start &lt;b&gt; - Docs"}},
        {"<!DOCTYPE html>\r\n<p>No rows</p>\r\n", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ListedRowsOf(c.page), c.rows) << c.page;
    }
}
