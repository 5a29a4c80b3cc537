/*
 * Holds back a page's first bytes until a mode can be chosen, then hands its text to the sink
 * unchanged, decoded, or as one U+FFFD. Take settles the mode through Choose, directly or by way
 * of PassHead when bytes were gathered in head_, and sends what follows through Pass. enough_
 * records that the sink wants no more, and from then on nothing reaches it. Finish has to come
 * last, as it chooses for a page still held and flushes the converter.
 */
#include "page/PageDecoder.h"

#include "page/LineRules.h"
#include "page/PageCharset.h"
#include "page/Utf8Text.h"

#include <utility>

namespace sarnaby::page {

bool MustBeDecoded(std::optional<std::string_view> Charset) {
    // An empty Charset equals none of these names, so a page that declares nothing is not decoded.
    return Charset == EncodingName::Utf16Le || Charset == EncodingName::Utf16Be ||
           Charset == EncodingName::Iso2022Jp || Charset == EncodingName::Replacement;
}

PageDecoder::PageDecoder(TextSink Sink) : sink_(std::move(Sink)) {}

bool PageDecoder::Take(std::string_view Bytes, bool AtEnd) {
    if (enough_) {
        return false;
    }
    if (mode_ == Mode::Choosing) {
        if (head_.empty() && (Bytes.size() >= CharsetDeclarationReach || AtEnd)) {
            // The common case: the first read holds enough, and is passed on as it is.
            Bytes.remove_prefix(Choose(Bytes));
        } else {
            // Only the missing bytes are held: with 1000 in head_ and a read of 4096, 24 complete
            // the head and the other 4072 go to Pass after it.
            const std::string_view taken = Bytes.substr(0, CharsetDeclarationReach - head_.size());
            head_ += taken;
            Bytes.remove_prefix(taken.size());
            if (head_.size() < CharsetDeclarationReach && !AtEnd) {
                return true;
            }
            if (!PassHead()) {
                return false;
            }
        }
    }
    return Pass(Bytes);
}

void PageDecoder::Finish() {
    if (mode_ == Mode::Choosing) {
        PassHead();
    }
    if (mode_ == Mode::Decoded && !enough_) {
        converter_->Finish(text_);
        if (!text_.empty()) {
            enough_ = !sink_(text_);
        }
        text_.clear();
    }
}

bool PageDecoder::PassHead() {
    const std::string head = std::move(head_);
    head_.clear();
    return Pass(std::string_view(head).substr(Choose(head)));
}

std::size_t PageDecoder::Choose(std::string_view Head) {
    // Nothing after a Ctrl-Z belongs to the page, a charset declared there neither.
    const std::optional<std::string_view> charset =
        DetectPageCharset(Head.substr(0, Head.find(EndOfFile)));
    const bool utf16 = charset == EncodingName::Utf16Le || charset == EncodingName::Utf16Be;
    if (MustBeDecoded(charset) && charset != EncodingName::Replacement) {
        mode_ = Mode::Decoded;
        converter_ = std::make_unique<Utf8StreamConverter>(EncodingOfLabel(*charset)->IconvName,
                                                           utf16 ? 2 : 1);
        // The sink receives UTF-8 from here on, so a title must not be decoded from the page's own
        // charset again.
        titleCharset_ = EncodingName::Utf8;
        // The byte-order mark is no part of the text.
        return utf16 ? 2 : 0;
    }
    if (charset == EncodingName::Replacement) {
        mode_ = Mode::Replaced;
        titleCharset_ = EncodingName::Utf8;
    } else {
        mode_ = Mode::AsIs;
        titleCharset_ = charset;
    }
    return 0;
}

bool PageDecoder::Pass(std::string_view Bytes) {
    if (Bytes.empty() || enough_) {
        return !enough_;
    }
    switch (mode_) {
    case Mode::Decoded:
        converter_->Convert(Bytes, text_);
        // A piece may decode to nothing, as when it ends inside a character; the sink is then not
        // called.
        enough_ = !text_.empty() && !sink_(text_);
        text_.clear();
        break;
    case Mode::Replaced:
        // The whole page is one U+FFFD: nothing further can change it.
        sink_(ReplacementCharacter);
        enough_ = true;
        break;
    default:
        enough_ = !sink_(Bytes);
    }
    return !enough_;
}

} // namespace sarnaby::page
