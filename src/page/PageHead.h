// A page's head, read as browsers read it for two facts: the language of its <html> tag and
// the target of a refresh that sends the reader on (<meta http-equiv="refresh"
// content="0; url=...">). The head ends where a browser ends it: at </head>, at <body> or any
// other tag that only a body holds, or at text that is not blank. Its text may come in pieces
// cut anywhere; what is read does not depend on where, and the memory held stays bounded.
#pragma once

#include "page/CharsetConverter.h"
#include "page/PageRecord.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sarnaby::page {

// Of a longer head only these first bytes count, and a tag is given up when it runs longer.
inline constexpr std::size_t HeadReach = 64 * 1024;
inline constexpr std::size_t MaxHeadTagLength = 16 * 1024;

class PageHead {
  public:
    // The next text of the page, the bytes as the page's tags are looked for in. False once the
    // head has ended: nothing that follows can change what it gives.
    bool Take(std::string_view Text);
    bool Ended() const { return ended_; }

    // The language and the redirect target into Record, once the page has ended or Take said
    // enough. Charset: that of the text taken, as DecodeTitle takes it.
    void Finish(PageRecord& Record, std::optional<std::string_view> Charset,
                ConverterCache& Converters) const;

  private:
    // The attributes of a tag that tell something: each as written, when the tag has it.
    struct TagFacts {
        std::optional<std::string_view> Lang;
        std::optional<std::string_view> HttpEquiv;
        std::optional<std::string_view> Content;
    };

    // Parses the tokens that text_ holds whole; the position after the last one.
    std::size_t ParseTokens();
    // The token at At, a '<': the position after it, or npos while it goes on past text_.
    std::size_t ParseMarkup(std::size_t At);
    std::size_t ParseTag(std::size_t At, bool EndTag);
    void TakeStartTag(const std::string& Name, const TagFacts& Facts);

    std::string pending_;      // the text not parsed yet: a token cut off, or a raw text's end
    std::string_view text_;    // while Take parses: the text, pending_ and what it was given
    std::size_t taken_ = 0;    // the bytes taken, at most HeadReach
    std::string rawTextEnd_;   // inside a comment, script, style or title: what ends it
    bool startLooked_ = false; // whether a byte-order mark at the start was looked for
    bool htmlTagSeen_ = false;
    bool ended_ = false;
    std::optional<std::string> language_;       // the lang attribute's bytes as written
    std::optional<std::string> refreshContent_; // the content of the first refresh
};

// The named character references that DecodeCharacterReferences decodes.
enum class NamedReferences {
    Basic, // &amp; &lt; &gt; &quot; &apos; &nbsp;
    Html4, // those and every other one of HTML 4 (&eacute;, &mdash;), with its ';'
};

// Character references in Text (UTF-8) decoded: numeric ones, with or without their ';', and
// the named ones that Names chooses. Any other stays as written; a number that names no
// character (NUL, a surrogate, past U+10FFFF) gives U+FFFD.
std::string DecodeCharacterReferences(std::string_view Text,
                                      NamedReferences Names = NamedReferences::Basic);

// The address of a refresh whose content attribute is Content (references decoded), read as
// browsers read it ("5", "0; url=a.htm", "0;URL='a.htm'", "1, b.htm"); nothing when Content is
// no refresh or names no address (a refresh of the page itself).
std::optional<std::string> RefreshTarget(std::string_view Content);

} // namespace sarnaby::page
