#include "page/PageDecoder.h"

#include "page/PageCharset.h"
#include "page/Utf8Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

using namespace sarnaby::page;

namespace {

struct Decoded {
    std::string Text;
    std::optional<std::string> TitleCharset;
    bool AsIs = false;
    int SinkCalls = 0;
};

// Feeds Page to a decoder in pieces of PieceSize bytes, the last one marked as the end, as the
// page reader does, and gathers what the sink receives.
Decoded Decode(std::string_view Page, std::size_t PieceSize) {
    Decoded decoded;
    PageDecoder decoder([&decoded](std::string_view Text) {
        decoded.Text += Text;
        ++decoded.SinkCalls;
        return true;
    });
    for (std::size_t at = 0; at < Page.size(); at += PieceSize) {
        const std::string_view piece = Page.substr(at, PieceSize);
        if (!decoder.Take(piece, at + piece.size() >= Page.size())) {
            break;
        }
    }
    decoder.Finish();
    if (decoder.TitleCharset()) {
        decoded.TitleCharset = std::string(*decoder.TitleCharset());
    }
    decoded.AsIs = decoder.PassesBytesAsTheyAre();
    return decoded;
}

// "<TITLE>Café</TITLE>" in UTF-16, with the byte-order mark first.
std::string Utf16Page(bool LittleEndian) {
    const std::u16string text = u"<TITLE>Caf\u00e9</TITLE>\r\n";
    std::string bytes = LittleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        bytes += LittleEndian ? low : high;
        bytes += LittleEndian ? high : low;
    }
    return bytes;
}

const std::string Utf8Title = "<TITLE>Caf\xC3\xA9</TITLE>\r\n";

// A declaration that lies past the first reach of the page, which the choice never sees.
std::string DeclaredPastTheReach(std::string_view Charset) {
    return "<HTML>" + std::string(CharsetDeclarationReach, ' ') + "<meta charset=\"" +
           std::string(Charset) + "\"><TITLE>x</TITLE>";
}

} // namespace

// Whatever the size of the reads, from one byte to the whole page, the sink gets the same text:
// the choice waits for its reach, and a character cut between two reads is decoded whole.
TEST(PageDecoderTest, TheTextDoesNotDependOnTheSizeOfTheReads) {
    const std::string iso2022jp = "<meta charset=\"iso-2022-jp\"><TITLE>\x1B$B$\"\x1B(B</TITLE>";
    const struct {
        const char* name;
        std::string page;
        std::string text;
        std::optional<std::string> titleCharset;
        bool asIs;
    } cases[] = {
        {"no charset", "<HTML><TITLE>Caf\xE9</TITLE>", "<HTML><TITLE>Caf\xE9</TITLE>", std::nullopt,
         true},
        {"latin-1 declared", "<meta charset=latin1><TITLE>Caf\xE9</TITLE>",
         "<meta charset=latin1><TITLE>Caf\xE9</TITLE>", "windows-1252", true},
        {"UTF-16LE", Utf16Page(true), Utf8Title, "UTF-8", false},
        {"UTF-16BE", Utf16Page(false), Utf8Title, "UTF-8", false},
        {"ISO-2022-JP declared", iso2022jp,
         "<meta charset=\"iso-2022-jp\"><TITLE>\xE3\x81\x82</TITLE>", "UTF-8", false},
        {"declared past the reach", DeclaredPastTheReach("iso-2022-jp"),
         DeclaredPastTheReach("iso-2022-jp"), std::nullopt, true},
    };
    for (const auto& c : cases) {
        for (const std::size_t pieceSize : {std::size_t{1}, std::size_t{3}, std::size_t{1000},
                                            std::size_t{1025}, c.page.size()}) {
            const Decoded decoded = Decode(c.page, pieceSize);
            EXPECT_EQ(decoded.Text, c.text) << c.name << ", reads of " << pieceSize;
            EXPECT_EQ(decoded.TitleCharset, c.titleCharset) << c.name << ", reads of " << pieceSize;
            EXPECT_EQ(decoded.AsIs, c.asIs) << c.name << ", reads of " << pieceSize;
        }
    }
}

// Nothing after a Ctrl-Z belongs to the page, a declaration there neither.
TEST(PageDecoderTest, ACharsetDeclaredAfterCtrlZIsNotThePages) {
    const std::string page = "<TITLE>x</TITLE>\x1A<meta charset=\"iso-2022-jp\">";
    const Decoded decoded = Decode(page, page.size());
    EXPECT_TRUE(decoded.AsIs);
    EXPECT_EQ(decoded.TitleCharset, std::nullopt);
    EXPECT_EQ(decoded.Text, page) << "the line rules cut at the Ctrl-Z, not the decoder";
}

// A charset of the replacement kind: the whole page is one U+FFFD, given once, and the decoder
// asks for nothing more.
TEST(PageDecoderTest, AReplacementCharsetGivesOneReplacementCharacterAndNoMore) {
    std::string page = "<meta charset=\"iso-2022-kr\"><TITLE>x</TITLE>";
    page += std::string(3000, 'x');
    for (const std::size_t pieceSize : {std::size_t{7}, page.size()}) {
        const Decoded decoded = Decode(page, pieceSize);
        EXPECT_EQ(decoded.Text, ReplacementCharacter) << pieceSize;
        EXPECT_EQ(decoded.SinkCalls, 1) << pieceSize;
        EXPECT_EQ(decoded.TitleCharset, "UTF-8") << pieceSize;
    }
}

// A sink that has what it needs ends the page: no further bytes reach it, Finish included.
TEST(PageDecoderTest, ASinkThatNeedsNoMoreGetsNothingMore) {
    std::string longUtf16 = Utf16Page(true);
    while (longUtf16.size() < 3000) {
        longUtf16 += std::string_view("a\0", 2);
    }
    for (const std::string& page : {std::string(3000, 'a'), longUtf16}) {
        int calls = 0;
        PageDecoder decoder([&calls](std::string_view) { return ++calls < 1; });
        const std::size_t half = page.size() / 2;
        EXPECT_TRUE(decoder.Take(std::string_view(page).substr(0, 1), false));
        EXPECT_FALSE(decoder.Take(std::string_view(page).substr(1, half), false));
        EXPECT_FALSE(decoder.Take(std::string_view(page).substr(half + 1), true));
        decoder.Finish();
        EXPECT_EQ(calls, 1);
    }
}

// A page shorter than the reach whose last read is not marked as its end is chosen and passed
// on by Finish.
TEST(PageDecoderTest, FinishPassesOnAShortPageStillHeld) {
    std::string text;
    PageDecoder decoder([&text](std::string_view Piece) {
        text += Piece;
        return true;
    });
    EXPECT_TRUE(decoder.Take(std::string_view("\xFF\xFE<\0T\0", 6), false));
    EXPECT_EQ(text, "") << "too few bytes to choose";
    EXPECT_TRUE(decoder.Take(std::string_view("I\0", 2), false));
    decoder.Finish();
    EXPECT_EQ(text, "<TI");
    EXPECT_EQ(decoder.TitleCharset(), "UTF-8");
}

TEST(MustBeDecodedTest, OnlyEncodingsWhoseTagsAreNotAsciiBytes) {
    for (const std::string_view charset : {EncodingName::Utf16Le, EncodingName::Utf16Be,
                                           EncodingName::Iso2022Jp, EncodingName::Replacement}) {
        EXPECT_TRUE(MustBeDecoded(charset)) << charset;
    }
    for (const std::optional<std::string_view> charset :
         {std::optional<std::string_view>{}, std::optional<std::string_view>{"UTF-8"},
          std::optional<std::string_view>{"windows-1252"},
          std::optional<std::string_view>{"Shift_JIS"}}) {
        EXPECT_FALSE(MustBeDecoded(charset)) << charset.value_or("none");
    }
}
