/*
 * Feeds HTML pages to PageTextReader and compares what it keeps with expected results. A page goes
 * in by Take, piece by piece; then Finish gives its headings, body and description, or Kind gives
 * its kind when the reader was made for that alone. Both decode through a ConverterCache that the
 * caller supplies and may share among readers. The first tests pin the text, its decoding and its
 * limits. The last two run a reader that holds text back beside one that parses at once, and
 * expect the same kind unless the first asks for a second read.
 */
#include "page/PageTextReader.h"

#include "page/CharsetConverter.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <random>
#include <string>
#include <string_view>

using namespace sarnaby::page;

namespace {

// What the reader makes of Page given whole, and given in pieces of Piece bytes.
PageText TextOf(std::string_view Page, std::optional<std::string_view> Charset = "UTF-8",
                std::size_t Piece = std::string_view::npos) {
    PageTextReader reader;
    // With Piece left at npos, substr takes the whole page and the addition brings the position to
    // npos, past the size of the page, so the loop runs once. An empty page skips the loop, and
    // Finish is called on a reader that was given nothing.
    for (std::size_t at = 0; at < Page.size(); at += Piece) {
        if (!reader.Take(Page.substr(at, Piece))) {
            break;
        }
    }
    ConverterCache converters;
    return reader.Finish(Charset, converters);
}

// The navigation and header of a documentation page built by Sphinx, as it writes them.
const std::string SphinxPage = R"(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8" /><title>json &#8212; JSON encoder</title>
<script>var DOCUMENTATION_OPTIONS = {"<h1>": 1};</script><style>h1 { color: red }</style></head>
<body>
  <div class="related" role="navigation" aria-label="Related">
    <h3>Navigation</h3><ul><li><a href="genindex.html">index</a></li></ul>
  </div>
  <div class="document"><div class="documentwrapper"><div class="bodywrapper">
    <div class="body" role="main">
  <section id="module-json">
<h1><code class="xref">json</code> &#8212; JSON encoder and decoder<a class="headerlink" href="#module-json">¶</a></h1>
<p>Use <a href="#json.dumps"><code>dumps()</code></a> to
   serialize   an object.</p><!-- <p>hidden</p> -->
<dl><dt id="json.dumps">json.dumps(<em>obj</em>)</dt><dd><p>Serialize <em>obj</em>.</p></dd></dl>
  </section>
    </div></div></div>
      <div class="sphinxsidebar" role="navigation" aria-label="Main">
        <div class="sphinxsidebarwrapper"><h3>Table of Contents</h3>
          <div><ul><li><a href="#">Previous topic</a></li></ul></div>
          <div id="searchbox" role="search"><form><input type="text" name="q" /></form></div>
        </div>
      </div>
  </div>
  <div class="footer">&copy; Copyright 2001.</div>
</body></html>
)";

// A page built by rustdoc, its sidebar and search in <nav> and <rustdoc-search>.
const std::string RustdocPage = R"(<!DOCTYPE html><html lang="en"><head>
<meta charset="utf-8"><meta name="description" content="Reads the entire   contents
of a file into a string."><title>read_to_string in std::fs - Rust</title></head>
<body class="rustdoc fn"><nav class="mobile-topbar"><h2><a href="../../std/index.html">std</a></h2></nav>
<nav class="sidebar"><div class="sidebar-crate"><h2><a href="../../std/index.html">std</a></h2></div>
<div class="sidebar-elems"><h2><a href="index.html">In std::fs</a></h2></div></nav>
<div class="sidebar-resizer"></div><main><div class="width-limiter"><rustdoc-search></rustdoc-search>
<section id="main-content" class="content"><div class="main-heading">
<h1>Function <span class="fn">read_<wbr>to_<wbr>string</span></h1></div>
<pre class="rust item-decl"><code>pub fn read_to_string&lt;P: AsRef&lt;Path&gt;&gt;(path: P)</code></pre>
<details class="toggle top-doc" open><summary class="hideme"><span>Expand description</span></summary>
<div class="docblock"><p>Reads the entire contents of a file into a string.</p>
<h2 id="errors"><a class="doc-anchor" href="#errors">§</a>Errors</h2><p>This function will return an error.</p></div></details>
</section></div></main></body></html>
)";

TEST(PageTextReaderTest, WhatAPageSays) {
    // The expected string with the section sign is split before Errors because a hex escape takes
    // in every hex digit after it: joined, the E would count as part of the escape.
    const struct {
        const char* name;
        std::string page;
        // One line for each heading, ended by a line feed. Text that lands here is not repeated in
        // the body.
        std::string headings;
        // One line for each block, ended by a line feed, with runs of blanks folded to one. An h4
        // counts as body: its Low stands between a and b in the second case.
        std::string body;
        // The meta description if the page has one, else the body after the first heading, its
        // lines joined by single blanks. So Before, a heading and After it give After it alone,
        // while a page without headings gives its whole body.
        std::string description;
    } cases[] = {
        {"blocks a line each, inline markup joins", "<p>One <b>tw</b>o</p><div>three<br>four</div>",
         "", "One two\nthree\nfour\n", "One two three four"},
        {"headings apart, h4 in the body",
         "<h1>Top</h1><p>a</p><h2>Sub <i>it</i></h2><h4>Low</h4>b", "Top\nSub it\n", "a\nLow\nb\n",
         "a Low b"},
        {"description after the first heading", "<p>Before</p><h1>T</h1>After it", "T\n",
         "Before\nAfter it\n", "After it"},
        {"meta description wins, blanks folded",
         "<meta name=Description content=\" Short\n  one \"><h1>T</h1>Body", "T\n", "Body\n",
         "Short one"},
        {"script, style, template, comments and the title give nothing",
         "<title>Title</title><script>if (a<b) x='</p>';</script><style>p{}</style>"
         "<template><p>tpl</p></template><!-- note <p>c</p> -->visible<textarea>typed &amp; "
         "<b>kept</b></textarea>",
         "", "visible\ntyped & <b>kept</b>\n", "visible typed & <b>kept</b>"},
        {"navigation is left out, by element and by role",
         "<header>Site</header><nav><p>Menu</p><nav>Inner</nav>still nav</nav>"
         "<aside>Aside</aside><div role=\"complementary\"><div>in</div>out</div>"
         "<div role='search banner'>s</div><p role=contentinfo>c</p><footer>f</footer>Main",
         "", "Main\n", "Main"},
        {"role main is never left out, nor an article's header",
         "<aside role=main>Kept</aside><article><header><h1>Title</h1></header>"
         "<footer>By me</footer></article><header>Banner</header>",
         "Title\n", "Kept\nBy me\n", "By me"},
        {"a heading in navigation is none", "<nav><h1>Menu</h1></nav><h2>Real</h2>x", "Real\n",
         "x\n", "x"},
        {"unclosed and misnested", "<h1>One<h2>Two</h3>after<nav>menu</div>", "One\nTwo\n",
         "after\n", "after"},
        {"references decoded", "<p>caf&eacute; &lt;b&gt; &#x41;&#66 &amp;amp; &bogus;</p>", "",
         "caf\xc3\xa9 <b> AB &amp; &bogus;\n", "caf\xc3\xa9 <b> AB &amp; &bogus;"},
        {"stray < and broken markup", "a < b <3 <!doctype x><?pi?></ >c", "", "a < b <3 c\n",
         "a < b <3 c"},
        {"byte-order mark", "\xEF\xBB\xBFword", "", "word\n", "word"},
        {"empty", "", "", "", ""},
        {"sphinx", SphinxPage, "json \xe2\x80\x94 JSON encoder and decoder\xc2\xb6\n",
         "Use dumps() to serialize an object.\njson.dumps(obj)\nSerialize obj.\n\xc2\xa9 "
         "Copyright 2001.\n",
         "Use dumps() to serialize an object. json.dumps(obj) Serialize obj. \xc2\xa9 Copyright "
         "2001."},
        {"rustdoc", RustdocPage,
         "Function read_to_string\n\xc2\xa7"
         "Errors\n",
         "pub fn read_to_string<P: AsRef<Path>>(path: P)\nExpand description\nReads the entire "
         "contents of a file into a string.\nThis function will return an error.\n",
         "Reads the entire contents of a file into a string."},
    };
    for (const auto& c : cases) {
        // Cut anywhere, the page gives the same.
        for (const std::size_t piece : {std::string_view::npos, std::size_t{1}, std::size_t{7}}) {
            // Pieces of one byte split every tag, reference and multi-byte character, so the
            // reader must carry its state from one Take to the next. The charset is named, so that
            // these cases do not depend on how a page without one is decoded.
            const PageText text = TextOf(c.page, "UTF-8", piece);
            EXPECT_EQ(text.Headings, c.headings) << c.name << ", pieces of " << piece;
            EXPECT_EQ(text.Body, c.body) << c.name << ", pieces of " << piece;
            EXPECT_EQ(text.Description, c.description) << c.name << ", pieces of " << piece;
        }
    }
}

TEST(PageTextReaderTest, TheTextIsDecodedByThePagesCharset) {
    EXPECT_EQ(TextOf("<p>caf\xe9</p>", "windows-1252").Body, "caf\xc3\xa9\n");
    // Byte A4 is the euro sign in ISO-8859-15 but the general currency sign in Windows-1252, so
    // this fails if the charset given is passed over for the usual fallback.
    EXPECT_EQ(TextOf("<p>\xa4</p>", "ISO-8859-15").Body, "\xe2\x82\xac\n");
    // 日本 in Shift_JIS.
    EXPECT_EQ(TextOf("<h1>\x93\xfa\x96\x7b</h1>", "Shift_JIS").Headings,
              "\xe6\x97\xa5\xe6\x9c\xac\n");
    // Without a charset: UTF-8 when all of it is, else Windows-1252, as for a title.
    EXPECT_EQ(TextOf("<h1>caf\xc3\xa9</h1>x", std::nullopt).Headings, "caf\xc3\xa9\n");
    // The charset is settled for the page as a whole. The heading alone is valid UTF-8, but the
    // lone E9 in the body is not, so the heading's bytes C3 and A9 are each read as a Windows-1252
    // character and come out as two bytes apiece.
    EXPECT_EQ(TextOf("<h1>caf\xc3\xa9</h1>\xe9", std::nullopt).Headings, "caf\xc3\x83\xc2\xa9\n");
}

TEST(PageTextReaderTest, TheTextKeptIsBounded) {
    const std::string word = "word ";
    std::string page = "<h1>Head</h1><p>";
    // The page must be well over twice the limit: a reader that never stopped would then take it
    // all and break the bound on taken below.
    while (page.size() < 3 * MaxPageTextBytes) {
        page += word;
    }
    PageTextReader reader;
    bool wantsMore = true;
    std::size_t taken = 0;
    // The step is added after the Take that returns false too, so taken counts that last piece as
    // well as those before it.
    for (; taken < page.size() && wantsMore; taken += 4096) {
        wantsMore = reader.Take(std::string_view(page).substr(taken, 4096));
    }
    EXPECT_LT(taken, 2 * MaxPageTextBytes) << "reading stops once the text is full";
    ConverterCache converters;
    const PageText text = reader.Finish("UTF-8", converters);
    EXPECT_EQ(text.Headings, "Head\n");
    // Headings and body share one limit; neither has its own.
    EXPECT_LE(text.Headings.size() + text.Body.size(), MaxPageTextBytes);
    // The limit must also be nearly used up. The heading takes 5 of the 16 bytes allowed for,
    // which leaves a few for a word cut short and the closing line feed.
    EXPECT_GT(text.Body.size(), MaxPageTextBytes - 16);
    EXPECT_EQ(text.Body.back(), '\n');
    // Cut to its length, and trimmed.
    std::string description;
    while (description.size() < MaxDescriptionLength) {
        description += word;
    }
    // The one character less is the blank trimmed from the end. The word and its blank are 5 long,
    // so a cut at the limit falls right after a blank only while MaxDescriptionLength is a
    // multiple of 5; another limit needs another expectation here.
    EXPECT_EQ(text.Description, description.substr(0, MaxDescriptionLength - 1));
    // Decoded into more bytes than it was written in, it is cut between characters.
    const PageText wide = TextOf("<p>" + std::string(MaxPageTextBytes, '\xe9'), "windows-1252");
    EXPECT_LE(wide.Body.size(), MaxPageTextBytes);
    // Each E9 becomes the two bytes C3 A9. A cut between them would leave a lone C3 before the
    // line feed, so the last three bytes show that the final character is whole.
    EXPECT_EQ(wide.Body.substr(wide.Body.size() - 3), "\xc3\xa9\n");
    // A tag too long to read is passed over, and the text after it kept.
    EXPECT_EQ(TextOf("a<p title=\"" + std::string(2 * MaxTextTagLength, 'x') + "\">b").Body,
              "a\nb\n");
}

// Text that waits unparsed for the kind is let go past a block, or once the page's length is
// taken, but not while a picture's page may need it; the reader asks for a second read only
// where a kind's tag follows what it let go.
TEST(PageTextReaderTest, TextLetGoIsAskedForAgainOnlyWhereTheKindNeedsIt) {
    // One byte over the limit inside the element, so that this style alone is more than the reader
    // may hold back.
    const std::string style = "<style>" + std::string(MaxHeldBackBytes + 1, 's') + "</style>";
    const std::string text = "<p>" + std::string(4 * MaxPictureTextLength, 'w');
    const struct {
        const char* name;
        std::string first, then; // the page in two pieces
        // May be less than the two pieces hold: 11 is just the size of the nav element and its end
        // tag, so the form that follows lies wholly past it, and 7 ends in the middle of the
        // form's tag.
        std::size_t length;      // as the reader is told it, 0 for none
        // Whether the holding reader must ask for the page a second time.
        bool again;
        PageKind kind; // read again, parsed as it comes
    } cases[] = {
        {"a form past the page's length", "<nav></nav>", "<form></form>", 11, true, PageKind::Form},
        {"text past the page's length", "<nav></nav>", "<p>more", 11, false, PageKind::Text},
        {"a form's tag cut at the page's length", "<p>a<fo", "rm>", 7, true, PageKind::Form},
        {"a form after a long style", style, "<form>", 0, true, PageKind::Form},
        {"a picture and a long style", "<img src=a.gif>", style, 0, false, PageKind::Gif},
        {"a picture, its text and a long style", "<img src=a.gif>" + text + style, "", 0, false,
         PageKind::Text},
    };
    ConverterCache converters;
    for (const auto& c : cases) {
        PageTextReader holding(TextKept::ForKind);
        // The reference: it parses text as it arrives, lets nothing go unread, and so must know
        // the kind after one pass in each case.
        PageTextReader parsing(TextKept::ForKind, KindReading::Parsing);
        if (c.length > 0) {
            holding.ExpectLength(c.length);
        }
        // What Take returns is ignored here, so the second piece is handed over even when the
        // first was enough. In the last case that piece is empty, which must change nothing.
        for (const std::string& piece : {c.first, c.then}) {
            holding.Take(piece);
            parsing.Take(piece);
        }
        const PageKind held = holding.Kind("UTF-8", converters);
        EXPECT_EQ(holding.MustReadAgain(), c.again) << c.name;
        // A reader that asks for a second read has not seen enough to tell the kind, so its answer
        // counts only when it does not ask.
        if (!c.again) {
            EXPECT_EQ(held, c.kind) << c.name;
        }
        EXPECT_EQ(parsing.Kind("UTF-8", converters), c.kind) << c.name;
        EXPECT_FALSE(parsing.MustReadAgain()) << c.name;
    }
}

// Whatever a page holds and however it is cut, holding back gives the kind of parsing it all as
// it comes, or asks to read it again.
TEST(PageTextReaderTest, HoldingBackGivesTheKindOfParsingAll) {
    // A third of the limit: one long part can still be held back, while four together go over it,
    // so the pages drawn can fall on either side.
    const std::string longText(MaxHeldBackBytes / 3, 'w');
    const std::string longStyle = "<style>" + longText + "</style>";
    // Parts are drawn without regard to pairs, so end tags come without their start, and a script
    // or comment left open swallows the parts after it.
    const std::array<std::string, 16> parts = {"<nav>",
                                               "</nav>",
                                               "<form>",
                                               "</form>",
                                               "<input type=search>",
                                               "<img src=a.gif>",
                                               "<img src=b.jpg>",
                                               "<script>",
                                               "</script>",
                                               "<!--",
                                               "-->",
                                               "<p>some words ",
                                               "<div role=navigation>",
                                               "</div>",
                                               longText,
                                               longStyle};
    // The fixed seed makes a failing round come again on the next run. A draw added or removed
    // changes the rounds after it.
    std::mt19937 random(7);
    ConverterCache converters;
    for (int round = 0; round < 1000; ++round) {
        std::string page;
        const std::size_t partCount = 1 + random() % 12;
        for (std::size_t n = 0; n < partCount; ++n) {
            page += parts[random() % parts.size()];
        }
        const std::array<std::size_t, 3> pieceSizes = {8, 4096, 2 * MaxHeldBackBytes};
        // The upper bound is drawn first and the size within it second. About a third of the
        // rounds thus get pieces of 1 to 8 bytes, which cut through tags; a single draw up to the
        // largest bound would hardly ever give them.
        const std::size_t piece = 1 + random() % pieceSizes[random() % pieceSizes.size()];
        PageTextReader holding(TextKept::ForKind);
        PageTextReader parsing(TextKept::ForKind, KindReading::Parsing);
        if (random() % 2 == 0) {
            // Half the rounds tell the reader the true length, the others leave it to find the end
            // by itself.
            holding.ExpectLength(page.size());
        }
        bool holdingOpen = true;
        bool parsingOpen = true;
        for (std::size_t at = 0; at < page.size(); at += piece) {
            const std::string_view text = std::string_view(page).substr(at, piece);
            // Each reader stops by its own answer, since one may have enough before the other. The
            // flag stands first so that Take is not called again once it returned false.
            holdingOpen = holdingOpen && holding.Take(text);
            parsingOpen = parsingOpen && parsing.Take(text);
        }
        const PageKind held = holding.Kind("UTF-8", converters);
        const PageKind parsed = parsing.Kind("UTF-8", converters);
        // Rounds that ask for a second read compare nothing; the table in the test above is what
        // pins when the reader must not ask.
        if (!holding.MustReadAgain()) {
            EXPECT_EQ(held, parsed) << page.substr(0, 200) << " in pieces of " << piece;
        }
    }
}

} // namespace
