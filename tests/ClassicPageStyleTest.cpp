#include "indexpage/ClassicPageStyle.h"

#include "indexpage/IndexPageTexts.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>

#include <string>

// A column shows exactly when its flag is 1, in the fixed order file name, size, date.
TEST(ClassicPageStyleTest, ColumnsShowOnlyForTheFlagOneInTheirFixedOrder) {
    const struct {
        int32_t fileName;
        int32_t size;
        int32_t date;
        const char* cells;
    } cases[] = {
        {1, 1, 1, "<TD>n</TD><TD>s</TD><TD>d</TD>"},
        {0, 1, 1, "<TD>s</TD><TD>d</TD>"},
        {1, 0, 1, "<TD>n</TD><TD>d</TD>"},
        {2, 1, -1, "<TD>s</TD>"},
        {0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        IndexSettings settings;
        settings.FieldFileName = c.fileName;
        settings.FieldSize = c.size;
        settings.FieldDate = c.date;
        std::string row;
        AppendIndexRow(settings, row,
                       {.PictureAddress = "p", .AltText = "a", .LinkAddress = "l", .LinkHtml = "t"},
                       "n", "s", "d");
        const std::string start = row.substr(0, row.rfind("</A></TD>") + 9);
        EXPECT_EQ(row, start + c.cells + "</TR>") << c.fileName << ' ' << c.size << ' ' << c.date;
    }
}

// The up row links to an ancestor several levels up, relatively from the child's directory
// when the settings ask for relative links.
TEST(ClassicPageStyleTest, TheUpRowLinksToTheAncestorFromTheChildsDirectory) {
    IndexSettings settings;
    settings.Links = RelativeLinks;
    IndexPageTexts texts("/no/pictures", settings);
    const std::string row =
        ClassicPageStyle().UpRow(texts, "/t/a/b/_dir.htm", "/t/_dir.htm", "Sarnaby: t");
    EXPECT_NE(row.find("HREF=\"../../_dir.htm\">Sarnaby: t</A>"), std::string::npos) << row;
}
