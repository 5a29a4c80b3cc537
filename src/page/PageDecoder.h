// A page's bytes as the text in which its tags are looked for. Most pages are in an encoding
// that keeps ASCII as it is: their bytes pass on unchanged, and only the title is decoded, once
// found. A page whose tags are not ASCII bytes, UTF-16 (told by its byte-order mark) or
// ISO-2022-JP (declared), is decoded to UTF-8 as it is read; one declared in an encoding of the
// "replacement" kind reads as one U+FFFD. The choice waits for the first CharsetDeclarationReach
// bytes, or the end of a shorter page.
#pragma once

#include "page/CharsetConverter.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace sarnaby::page {

// True for the encodings whose pages are decoded before tags are looked for: those whose tags
// are not ASCII bytes, and the replacement kind. Charset as DetectPageCharset gives it.
bool MustBeDecoded(std::optional<std::string_view> Charset);

class PageDecoder {
  public:
    // Takes the page's text piece by piece; returns false once it needs no more.
    using TextSink = std::function<bool(std::string_view Text)>;

    explicit PageDecoder(TextSink Sink);

    // The next bytes of the page; AtEnd when no more follow. False once the sink needs no more.
    bool Take(std::string_view Bytes, bool AtEnd);
    // The end of the page: what is still held goes to the sink.
    void Finish();
    // The charset in which the sink's title bytes are to be decoded, for DecodeTitle: the
    // page's own, "UTF-8" for a decoded page, or std::nullopt when the page declares none.
    std::optional<std::string_view> TitleCharset() const { return titleCharset_; }
    // True when the sink gets the page's bytes as they are (its encoding keeps ASCII as it is).
    bool PassesBytesAsTheyAre() const { return mode_ == Mode::AsIs; }

  private:
    enum class Mode { Choosing, AsIs, Decoded, Replaced };

    // Chooses how to pass the page on by its first bytes, Head; the number of them that are
    // no part of its text (a UTF-16 byte-order mark).
    std::size_t Choose(std::string_view Head);
    // Chooses by the bytes held, and passes them on.
    bool PassHead();
    bool Pass(std::string_view Bytes);

    TextSink sink_;
    Mode mode_ = Mode::Choosing;
    bool enough_ = false;
    std::string head_; // the first bytes while they are too few to choose
    std::optional<std::string_view> titleCharset_;
    std::unique_ptr<Utf8StreamConverter> converter_;
    std::string text_; // the decoded text of one piece
};

} // namespace sarnaby::page
