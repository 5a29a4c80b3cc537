#include "indexpage/HtmlText.h"

#include <gtest/gtest.h>

TEST(EscapeHtmlTextTest, Cases) {
    const struct {
        const char* text;
        const char* html;
    } cases[] = {
        {"plain-Name_1.htm/x", "plain-Name_1.htm/x"},
        {"Tom & \"Jerry\" <b>", "Tom &amp; &quot;Jerry&quot; &lt;b&gt;"},
        {"&amp;", "&amp;amp;"},
        {"a\rb\nc\x1a"
         "d",
         "a&#13;b&#10;c&#26;d"},
        {"\xe4\xf6 #%?'\t", "\xe4\xf6 #%?'\t"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EscapeHtmlText(c.text), c.html) << c.text;
    }
}

TEST(EncodeUrlPathTest, Cases) {
    const struct {
        const char* path;
        const char* address;
    } cases[] = {
        {"/home/web/a.htm", "/home/web/a.htm"},
        {"azAZ09/:._-~!$'()*+,;=@", "azAZ09/:._-~!$'()*+,;=@"},
        {"/web/a\\b.htm", "/web/a%5Cb.htm"},
        {"/a b#c%d?e", "/a%20b%23c%25d%3Fe"},
        {"\"<>&", "%22%3C%3E%26"},
        {"\xe4\xff\x7f\x01", "%E4%FF%7F%01"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeUrlPath(c.path), c.address) << c.path;
    }
}

TEST(QuotedFileAddressTest, PutsTheSchemeBeforeTheEncodedPath) {
    EXPECT_EQ(QuotedFileAddress("/home/a.htm"), "\"FILE:////home/a.htm\"");
    EXPECT_EQ(QuotedFileAddress("/w/\"x\" y.htm"), "\"FILE:////w/%22x%22%20y.htm\"");
}

TEST(AppendRowStartTest, PictureCellAndLinkCell) {
    std::string row = "before";
    AppendRowStart(row, {"/opt/sarnaby", "Text.GIF", "Text", true, "/web/a b.htm", "A &amp; B"});
    EXPECT_EQ(row, "before<TR><TD> <IMG SRC=\"FILE:////opt/sarnaby/Text.GIF\" alt=\"Text\">"
                   "</TD> <TD><A HREF=\"FILE:////web/a%20b.htm\">A &amp; B</A></TD>");
}

TEST(AppendRowStartTest, OpenPictureCellAndEncodedPictureDirectory) {
    std::string row;
    AppendRowStart(row, {"/opt/my tools", "up.gif", "Up", false, "/web/_dir.htm", "Sarnaby: web"});
    EXPECT_EQ(row, "<TR><TD> <IMG SRC=\"FILE:////opt/my%20tools/up.gif\" alt=\"Up\">"
                   "<TD><A HREF=\"FILE:////web/_dir.htm\">Sarnaby: web</A></TD>");
}
