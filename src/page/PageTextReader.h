// What a page says, read from its whole text as a reader sees it: what is visible and not part
// of the site's navigation, its headings apart, and a description for its search result. The
// text may come in pieces cut anywhere: what is read does not depend on where, and what is kept
// stays bounded however long the page.
#pragma once

#include "page/CharsetConverter.h"
#include "page/PageKind.h"
#include "page/PageText.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sarnaby::page {

// Of a page's text, its headings and body together, the first this many bytes are kept, as
// written and as decoded: a longer page is found by what they hold.
inline constexpr std::size_t MaxPageTextBytes = 1024 * 1024;
// A description is kept to this many characters (code points).
inline constexpr std::size_t MaxDescriptionLength = 200;
// A tag is given up when it runs longer than this; the text goes on after its '>'.
inline constexpr std::size_t MaxTextTagLength = 16 * 1024;
// A page with a picture and less visible text than this many characters is a picture.
inline constexpr std::size_t MaxPictureTextLength = 200;

// Whether the reader keeps what the page says, or only what its kind needs.
enum class TextKept { All, ForKind };

// How the kind alone is read. Most of a page holds no tag that decides a kind, and is parsed
// only if one follows: HoldingBack keeps up to MaxHeldBackBytes of such text unparsed, and lets
// longer text go, so that the page must be read again (MustReadAgain) should the kind need it
// after all; Parsing parses all as it comes.
enum class KindReading { HoldingBack, Parsing };
inline constexpr std::size_t MaxHeldBackBytes = 128 * 1024;

class PageTextReader {
  public:
    explicit PageTextReader(TextKept Kept = TextKept::All,
                            KindReading Reading = KindReading::HoldingBack)
        : kept_(Kept), reading_(Reading) {}

    // The next text of the page, the bytes as the page's tags are looked for in (see
    // PageDecoder). False once as much text as is kept has been taken, or, when only the kind
    // is read, once its kind is known, the page must be read again, or the first
    // MaxPageTextBytes of the page were taken.
    bool Take(std::string_view Text);

    // The length of the whole page, when its text is its bytes as they are: what is held back
    // once it is all taken need not be, unless the kind still needs it.
    void ExpectLength(std::size_t Bytes) { expectedLength_ = Bytes; }

    // Whether the kind needs text that was let go: the kind given is then no answer, and the
    // page is to be read again by a reader that parses as it reads.
    bool MustReadAgain() const { return mustReadAgain_; }

    // What the page is, by what a reader sees in what was taken, its navigation left out as its
    // text is: a form when it holds a form that is no search form (no role "search", no search
    // field), else a picture when it holds an <img> and under MaxPictureTextLength characters
    // of text (a JPEG or a GIF by the address of its first picture), else text. Charset: as
    // Finish takes it.
    PageKind Kind(std::optional<std::string_view> Charset, ConverterCache& Converters);

    // What the page says, once it has ended or Take said enough. Charset: that of the text
    // taken, as DecodeTitle takes it; a page that names none is read as UTF-8 when all its
    // text is, else as Windows-1252.
    PageText Finish(std::optional<std::string_view> Charset, ConverterCache& Converters) const;

  private:
    // The attributes of a tag that tell something: each as written, when the tag has it.
    struct TagFacts {
        std::optional<std::string_view> Role;
        std::optional<std::string_view> Name;
        std::optional<std::string_view> Content;
        std::optional<std::string_view> Src;
        std::optional<std::string_view> Type;
    };
    // Of the form open, what it is so far.
    enum class OpenForm { None, Plain, Search };
    enum class Part {
        LeftOut, // navigation, a banner, a template: its text gives nothing
        Heading, // <h1> to <h3>
        Content, // <main>, [role=main], <article>, <section>: its header and footer count
    };
    // An element open whose part matters, and how many elements of the same name opened inside
    // it are still open.
    struct Frame {
        std::string Name;
        Part Kind = Part::Content;
        int SameNameInside = 0;
    };

    // How far a parse goes: to the end of the text, past its last tag that decides a kind, or
    // until the kind has text enough.
    enum class ParseReach { All, KindTags, TextEnough };
    void Parse(std::string_view Text, ParseReach Reach);
    void TakeForKind(std::string_view Text);
    // Whether the text held back, HeldBack bytes, may be let go.
    bool MayLetGo(std::size_t HeldBack) const;
    // Whether Text, after the text held back, holds the start of a tag that decides a kind.
    bool ContinuesWithKindTag(std::string_view Text) const;
    // Lets go of the text held back; End is its end.
    void LetGo(std::string_view End);
    // Parses the tokens that begin before Reach (and, UntilTextEnough, while the kind needs
    // more text); the length parsed.
    std::size_t ParseTokens(std::string_view Text, std::size_t Reach, bool UntilTextEnough);
    void TakeKindTag(const std::string& Name, const TagFacts& Facts, std::optional<Part> Kind);
    std::string_view CharsetOf(std::optional<std::string_view> Charset) const;
    std::size_t ParseTag(std::string_view Text, std::size_t At, bool EndTag);
    void StartTag(const std::string& Name, const TagFacts& Facts);
    void EndTag(const std::string& Name);
    std::optional<Part> PartOf(const std::string& Name, const TagFacts& Facts) const;
    void Open(const std::string& Name, Part Kind);
    // Closes frame Index and every frame opened after it.
    void CloseFrom(std::size_t Index);
    // The innermost frame of Name: its index, or frames_.size() when none is open.
    std::size_t Innermost(std::string_view Name) const;
    // The same for the innermost heading.
    std::size_t InnermostHeading() const;
    void AddText(std::string_view Bytes);
    bool HoldsTextEnoughForKind() const;
    // A picture was seen, and not text enough to make the page text.
    bool TextNeededForKind() const;
    // Ends the line of the current block.
    void EndBlock();
    // Where text goes now: null while it is left out.
    std::string* Target();

    std::string pending_;       // the text not parsed yet: a token cut off, a raw text's end
    std::string rawTextEnd_;    // inside a comment, script, style and the like: what ends it
    bool rawTextShown_ = false; // that raw text is visible (a <textarea>)
    bool skippingTag_ = false;  // inside a tag too long to read, up to its '>'
    bool startLooked_ = false;  // whether a byte-order mark at the start was looked for
    std::vector<Frame> frames_; // the elements open whose part matters, outermost first
    int leftOut_ = 0;           // of them, those whose text gives nothing
    int headings_ = 0;          // and the headings
    int contents_ = 0;          // and the content parts
    std::string headingText_;   // as written: blanks folded, a '\n' after each heading
    std::string body_;          // the same for the other text, a '\n' after each block
    std::optional<std::size_t> mainTextFrom_; // where the body's text after the first heading
                                              // begins
    std::optional<std::string> description_;  // its <meta name="description">, as written
    bool full_ = false;

    TextKept kept_;
    KindReading reading_;
    bool kindTagHeld_ = false;   // the text held back holds a kind's tag still to parse
    bool heldBackLetGo_ = false; // text held back was let go: only kind tags are looked for
    bool mustReadAgain_ = false; // and the kind needs what was let go
    std::size_t taken_ = 0;      // bytes taken, when only the kind is read
    std::optional<std::size_t> expectedLength_; // and all there are to take
    std::size_t unparsedLookedThrough_ = 0;     // of pending_, the bytes known to hold no tag that
                                                // decides a kind
    std::size_t wordBytes_ = 0;                 // of the text kept, the bytes of its words
    bool referenceKept_ = false; // and whether they hold a '&', which may begin a reference
    // What the kind needs, the navigation left out: the address of the first picture, the form
    // open, and whether a form that counts has ended.
    std::optional<std::string> pictureAddress_;
    OpenForm openForm_ = OpenForm::None;
    bool form_ = false;
};

} // namespace sarnaby::page
