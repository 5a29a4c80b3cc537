/*
 * Pins down, byte for byte, the helpers that turn names, titles, paths and pictures into pieces of
 * an index page. Text goes through one of two escapers, depending on whether it is plain or
 * already HTML; paths are percent-encoded and then made into file or relative addresses. The row
 * writer comes last and puts finished pieces into the markup as they are.
 */
#include "indexpage/HtmlText.h"

#include <gtest/gtest.h>

using namespace sarnaby::indexpage;

// The input is plain text, so an ampersand is escaped even where it seems to start an entity:
// "&amp;" becomes "&amp;amp;". CR, LF and 0x1A survive as numeric references, while tab, escape,
// DEL and the two-byte C1 character C2 85 each become one blank. Other bytes above 0x7F pass
// unchanged, even a lone C2 that is no valid UTF-8.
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
        {"\xe4\xf6 #%?'", "\xe4\xf6 #%?'"},
        {"tab\tescape\x1b"
         "del\x7f"
         "c1\xc2\x85"
         "end",
         "tab escape del c1 end"},
        {"\xc2", "\xc2"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EscapeHtmlText(c.text), c.html) << c.text;
    }
}

// A title is already HTML, so its entities and quotes stay and only the angle brackets are
// escaped, which keeps markup in a title from taking effect. Each control character becomes one
// blank, so CR LF gives two. Unlike in EscapeHtmlText, a byte that is no valid UTF-8 is replaced
// by EF BF BD (U+FFFD), and reading resumes right after it: in FF C2 85 the C1 pair is still
// recognised.
TEST(PageTitleHtmlTest, Cases) {
    const struct {
        const char* what;
        std::string title;
        std::string html;
    } cases[] = {
        {"plain", "Plain title", "Plain title"},
        {"markup", "<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"attribute", "<img src=x onerror=alert(1)>", "&lt;img src=x onerror=alert(1)&gt;"},
        {"entities stay", "Tom &amp; Jerry &eacute;t&eacute; &#60; &",
         "Tom &amp; Jerry &eacute;t&eacute; &#60; &"},
        {"quotes stay", "\"quoted\" 'too'", "\"quoted\" 'too'"},
        {"line ends", "a\r\nb\rc\nd", "a  b c d"},
        {"NUL, tab, Ctrl-Z, escape",
         std::string("a\0b\tc\x1a"
                     "d\x1b"
                     "e\x01",
                     10),
         "a b c d e "},
        {"DEL",
         "a\x7f"
         "b",
         "a b"},
        {"C1",
         "a\xc2\x80"
         "b\xc2\x85"
         "c\xc2\x9f"
         "d",
         "a b c d"},
        {"next to C1", "\xc2\xa0\xc2\xbf\xc3\x80\xe2\x80\x85",
         "\xc2\xa0\xc2\xbf\xc3\x80\xe2\x80\x85"},
        {"bytes that are no UTF-8",
         "a\x85"
         "b\xc2",
         "a\xef\xbf\xbd"
         "b\xef\xbf\xbd"},
        {"C1 and markup after a bad byte", "\xff\xc2\x85<", "\xef\xbf\xbd &lt;"},
        {"non-ASCII", "Caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80",
         "Caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageTitleHtml(c.title), c.html) << c.what;
    }
}

// Encoding works on single bytes, with upper-case hex digits and no regard to UTF-8: E4 gives %E4.
// The percent sign is encoded too, so a name holding "%d" becomes "%25d" and decodes to itself.
// Slashes stay, as they separate the directories.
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

TEST(FileAddressTest, PutsTheSchemeBeforeTheEncodedPath) {
    // In this order, rows of one directory after the other, and back: with the directory part
    // kept from the row before, each address must still stand on its own.
    const struct {
        const char* path;
        const char* address;
    } cases[] = {
        {"/home/a.htm", "FILE:////home/a.htm"},
        {"/w/\"x\" y.htm", "FILE:////w/%22x%22%20y.htm"},
        {"/w/b.htm", "FILE:////w/b.htm"},
        {"/w x/b.htm", "FILE:////w%20x/b.htm"},
        {"/w/x/b.htm", "FILE:////w/x/b.htm"},
        {"/w/c d.htm", "FILE:////w/c%20d.htm"},
        {"e.htm", "FILE:///e.htm"},
        {"/w/c d.htm", "FILE:////w/c%20d.htm"},
    };
    // One object serves all rows, so what it keeps comes from the row before, while FileAddress
    // starts afresh each time. Both must agree, also for "/w x" after "/w", for "/w/x" below "/w",
    // and for "e.htm", which has no directory part.
    FileAddresses kept;
    for (const auto& c : cases) {
        EXPECT_EQ(FileAddress(c.path), c.address) << c.path;
        EXPECT_EQ(kept.Address(c.path), c.address) << c.path;
    }
}

// The first path is a directory, the second a file. They are compared by whole names, not by
// characters: "/web/ab" and "/web/a" share only "/web", hence "../a/_dir.htm". Each directory left
// over in the first path costs one "../", so "/web/a/b/c" needs three to reach "/web".
TEST(RelativePathTest, Cases) {
    const struct {
        const char* from;
        const char* to;
        const char* path;
    } cases[] = {
        {"/web", "/web/a.htm", "a.htm"},
        {"/web", "/web/sub/deep/_dir.htm", "sub/deep/_dir.htm"},
        {"/web/sub", "/web/_dir.htm", "../_dir.htm"},
        {"/web/a/b/c", "/web/_dir.htm", "../../../_dir.htm"},
        {"/web/ab", "/web/a/_dir.htm", "../a/_dir.htm"},
        {"/web/a", "/web/ab/_dir.htm", "../ab/_dir.htm"},
        {"/", "/a.htm", "a.htm"},
        {"/a", "/_dir.htm", "../_dir.htm"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RelativePath(c.from, c.to), c.path) << c.from << " to " << c.to;
    }
}

// A colon in the first name would make a browser take what precedes it for a scheme, so such an
// address gets "./" in front. After "../" or "sub/" a slash already comes before the colon, and no
// prefix is needed.
TEST(RelativeAddressTest, EncodedAndNeverReadAsAScheme) {
    EXPECT_EQ(RelativeAddress("/web", "/web/a b#1.htm"), "a%20b%231.htm");
    EXPECT_EQ(RelativeAddress("/web", "/web/javascript:alert(1).htm"), "./javascript:alert(1).htm");
    EXPECT_EQ(RelativeAddress("/web", "/web/c:/x.htm"), "./c:/x.htm");
    EXPECT_EQ(RelativeAddress("/web/sub", "/web/a:b/_dir.htm"), "../a:b/_dir.htm");
    EXPECT_EQ(RelativeAddress("/web", "/web/sub/a:b.htm"), "sub/a:b.htm");
}

// The lengths 0, 1, 2 and 4 cover no data, both kinds of padding and a full group followed by a
// rest. The explicit length 4 keeps the closing NUL byte, which gives "AA==".
TEST(DataAddressTest, Base64OfEveryLengthRemainder) {
    EXPECT_EQ(DataAddress("image/gif", ""), "data:image/gif;base64,");
    EXPECT_EQ(DataAddress("image/gif", "M"), "data:image/gif;base64,TQ==");
    EXPECT_EQ(DataAddress("image/gif", "Ma"), "data:image/gif;base64,TWE=");
    EXPECT_EQ(DataAddress("image/gif", std::string("Ma\xff\0", 4)),
              "data:image/gif;base64,TWH/AA==");
}

// The row is appended to what the string already holds and is left without its </TR>, so that more
// cells can follow. Address and title are written unchanged: the caller must have encoded and
// escaped them.
TEST(AppendRowStartTest, PictureCellAndLinkCell) {
    std::string row = "before";
    AppendRowStart(row, {"FILE:////opt/sarnaby/Text.GIF", "Text", true, "a%20b.htm", "A &amp; B"});
    EXPECT_EQ(row, "before<TR><TD> <IMG SRC=\"FILE:////opt/sarnaby/Text.GIF\" alt=\"Text\">"
                   "</TD> <TD><A HREF=\"a%20b.htm\">A &amp; B</A></TD>");
}

TEST(AppendRowStartTest, TheUpRowLeavesItsPictureCellOpen) {
    std::string row;
    AppendRowStart(row, {"up.gif", "Up", false, "../_dir.htm", "Sarnaby: web"});
    EXPECT_EQ(row, "<TR><TD> <IMG SRC=\"up.gif\" alt=\"Up\">"
                   "<TD><A HREF=\"../_dir.htm\">Sarnaby: web</A></TD>");
}
