#include "page/CharsetConverter.h"

#include "page/Utf8Text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <iconv.h>
#include <utility>
#include <vector>

namespace sarnaby::page {

namespace {

const iconv_t NoConverter = reinterpret_cast<iconv_t>(-1);

void Close(iconv_t Converter) {
    if (Converter != NoConverter) {
        iconv_close(Converter);
    }
}

// Converts Bytes into Utf8 until they are used up; each sequence that iconv cannot convert is
// one U+FFFD, and SkipSize bytes from its start are passed over. With CutMayGoOn, a character
// cut short at the end is not converted: the number of its bytes is returned (else 0).
std::size_t ConvertInto(iconv_t Converter, std::string_view Bytes, std::string& Utf8,
                        std::size_t SkipSize, bool CutMayGoOn) {
    // iconv takes a non-const input pointer but never writes through it.
    char* in = const_cast<char*>(Bytes.data());
    std::size_t inLeft = Bytes.size();
    std::array<char, 1024> chunk;
    while (inLeft > 0) {
        char* out = chunk.data();
        std::size_t outLeft = chunk.size();
        const std::size_t result = iconv(Converter, &in, &inLeft, &out, &outLeft);
        const int error = errno;
        Utf8.append(chunk.data(), out);
        if (result != static_cast<std::size_t>(-1) || error == E2BIG) {
            continue;
        }
        if (error == EINVAL && CutMayGoOn) {
            return inLeft;
        }
        Utf8 += ReplacementCharacter;
        const std::size_t skipped = std::min(SkipSize, inLeft);
        in += skipped;
        inLeft -= skipped;
    }
    return 0;
}

// Some of glibc's decoders, UCS-4 and UTF-8 itself among them, pass on code points above
// U+10FFFF, which are not UTF-8: the text appended from From on is made valid.
void KeepValidUtf8(std::string& Utf8, std::size_t From) {
    const std::string_view added = std::string_view(Utf8).substr(From);
    if (!IsValidUtf8(added)) {
        Utf8.replace(From, std::string::npos, ReplaceInvalidUtf8(added));
    }
}

// Whether iconv may be asked for a converter by Label: a NUL would end the name iconv sees
// early, and iconv reads what follows a '/' as options.
bool IsPlainLabel(std::string_view Label) {
    return !Label.empty() &&
           Label.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

} // namespace

ConverterCache::~ConverterCache() {
    for (const Entry& entry : entries_) {
        Close(entry.Converter);
    }
}

iconv_t ConverterCache::ConverterFor(std::string_view Label) {
    const auto hit = std::find_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& entry) { return entry.Label == Label; });
    if (hit != entries_.end()) {
        std::rotate(entries_.begin(), hit, hit + 1);
    } else {
        if (entries_.size() == MaxEntries) {
            Close(entries_.back().Converter);
            entries_.pop_back();
        }
        std::string label(Label);
        const iconv_t converter = iconv_open("UTF-8", label.c_str());
        entries_.insert(entries_.begin(), {std::move(label), converter});
    }
    return entries_.front().Converter;
}

std::optional<std::string> ConvertToUtf8(std::string_view Bytes, std::string_view Label,
                                         ConverterCache& Converters) {
    if (!IsPlainLabel(Label)) {
        return std::nullopt;
    }
    const iconv_t converter = Converters.ConverterFor(Label);
    if (converter == NoConverter) {
        return std::nullopt;
    }
    // No shift state may carry over from the text converted before.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    std::string utf8;
    ConvertInto(converter, Bytes, utf8, 1, false);
    KeepValidUtf8(utf8, 0);
    return utf8;
}

Utf8StreamConverter::Utf8StreamConverter(std::string_view Label, std::size_t UnitSize)
    : converter_(IsPlainLabel(Label) ? iconv_open("UTF-8", std::string(Label).c_str())
                                     : NoConverter),
      unitSize_(std::max<std::size_t>(UnitSize, 1)) {}

Utf8StreamConverter::~Utf8StreamConverter() {
    Close(converter_);
}

bool Utf8StreamConverter::Usable() const {
    return converter_ != NoConverter;
}

void Utf8StreamConverter::Convert(std::string_view Piece, std::string& Utf8) {
    if (!Usable()) {
        return;
    }
    const std::size_t from = Utf8.size();
    if (!cut_.empty()) {
        // The cut character is completed by a few bytes of this piece; no character of the
        // charsets read here is longer than 8 bytes with the escape that may lead it.
        const std::size_t borrowed = std::min<std::size_t>(Piece.size(), 8);
        const std::string joined = cut_ + std::string(Piece.substr(0, borrowed));
        const std::size_t stillCut = ConvertInto(converter_, joined, Utf8, unitSize_, true);
        if (stillCut > borrowed) {
            cut_ = joined.substr(joined.size() - stillCut);
            KeepValidUtf8(Utf8, from);
            return;
        }
        cut_.clear();
        Piece.remove_prefix(borrowed - stillCut);
    }
    const std::size_t cutLength = ConvertInto(converter_, Piece, Utf8, unitSize_, true);
    cut_.assign(Piece.substr(Piece.size() - cutLength));
    KeepValidUtf8(Utf8, from);
}

void Utf8StreamConverter::Finish(std::string& Utf8) {
    if (!cut_.empty()) {
        Utf8 += ReplacementCharacter;
        cut_.clear();
    }
}

} // namespace sarnaby::page
