#include "indexpage/ClassicPageStyle.h"

#include "indexpage/IndexPageTexts.h"

#include <gtest/gtest.h>

#include <string>

using namespace sarnaby::indexpage;
using sarnaby::base::PageLinks, sarnaby::base::RunConfig;

// A column shows exactly when the configuration shows it, in the fixed order file name, size,
// date.
TEST(ClassicPageStyleTest, ColumnsShowInTheirFixedOrder) {
    const struct {
        bool fileName;
        bool size;
        bool date;
        const char* cells;
    } cases[] = {
        {1, 1, 1, "<TD>n</TD><TD>s</TD><TD>d</TD>"},
        {0, 1, 1, "<TD>s</TD><TD>d</TD>"},
        {1, 0, 1, "<TD>n</TD><TD>d</TD>"},
        {false, true, false, "<TD>s</TD>"},
        {0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        RunConfig settings;
        settings.Columns = {.FileName = c.fileName, .Size = c.size, .Date = c.date};
        std::string row;
        AppendIndexRow(settings, row,
                       {.PictureAddress = "p", .AltText = "a", .LinkAddress = "l", .LinkHtml = "t"},
                       "n", "s", "d");
        const std::string start = row.substr(0, row.rfind("</A></TD>") + 9);
        EXPECT_EQ(row, start + c.cells + "</TR>") << c.fileName << ' ' << c.size << ' ' << c.date;
    }
}

// The up row links to an ancestor several levels up, relatively from the child's directory
// when the configuration asks for relative links.
TEST(ClassicPageStyleTest, TheUpRowLinksToTheAncestorFromTheChildsDirectory) {
    IndexPageTexts texts({.Dir = "/no/pictures", .Bytes = {}}, {.Links = PageLinks::Relative});
    const std::string row =
        ClassicPageStyle().UpRow(texts, "/t/a/b/_dir.htm", "/t/_dir.htm", "Sarnaby: t");
    EXPECT_NE(row.find("HREF=\"../../_dir.htm\">Sarnaby: t</A>"), std::string::npos) << row;
}
