#include "page/CharsetConverter.h"

#include "page/Utf8Text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <iconv.h>
#include <utility>
#include <vector>

namespace {

const iconv_t NoConverter = reinterpret_cast<iconv_t>(-1);

// Opening a converter reads glibc's module list, which costs far more than converting a
// title, so each thread keeps the ones it used last, failures included. Per thread, because
// a converter holds state and must not be shared.
class ConverterCache {
  public:
    ConverterCache() = default;
    ConverterCache(const ConverterCache&) = delete;
    ConverterCache& operator=(const ConverterCache&) = delete;
    ~ConverterCache() {
        for (const Entry& entry : Entries) {
            Close(entry.Converter);
        }
    }

    // The converter from Label to UTF-8, or NoConverter when iconv does not know Label.
    iconv_t ConverterFor(std::string_view Label) {
        const auto hit = std::find_if(Entries.begin(), Entries.end(),
                                      [&](const Entry& entry) { return entry.Label == Label; });
        if (hit != Entries.end()) {
            std::rotate(Entries.begin(), hit, hit + 1);
        } else {
            if (Entries.size() == MaxEntries) {
                Close(Entries.back().Converter);
                Entries.pop_back();
            }
            std::string label(Label);
            const iconv_t converter = iconv_open("UTF-8", label.c_str());
            Entries.insert(Entries.begin(), {std::move(label), converter});
        }
        return Entries.front().Converter;
    }

  private:
    static constexpr std::size_t MaxEntries = 8;

    struct Entry {
        std::string Label;
        iconv_t Converter;
    };

    static void Close(iconv_t Converter) {
        if (Converter != NoConverter) {
            iconv_close(Converter);
        }
    }

    std::vector<Entry> Entries; // the one used last first
};

thread_local ConverterCache Converters;

std::string Convert(iconv_t Converter, std::string_view Bytes) {
    // No shift state may carry over from the text converted before.
    iconv(Converter, nullptr, nullptr, nullptr, nullptr);
    std::string utf8;
    // iconv takes a non-const input pointer but never writes through it.
    char* in = const_cast<char*>(Bytes.data());
    std::size_t inLeft = Bytes.size();
    std::array<char, 256> chunk;
    while (inLeft > 0) {
        char* out = chunk.data();
        std::size_t outLeft = chunk.size();
        const std::size_t result = iconv(Converter, &in, &inLeft, &out, &outLeft);
        const int error = errno;
        utf8.append(chunk.data(), out);
        if (result == static_cast<std::size_t>(-1) && error != E2BIG) {
            utf8 += ReplacementCharacter;
            ++in;
            --inLeft;
        }
    }
    // Some of glibc's decoders, UCS-4 and UTF-8 itself among them, pass on code points above
    // U+10FFFF, which are not UTF-8.
    if (!IsValidUtf8(utf8)) {
        return ReplaceInvalidUtf8(utf8);
    }
    return utf8;
}

} // namespace

std::optional<std::string> ConvertToUtf8(std::string_view Bytes, std::string_view Label) {
    // A NUL would end the name iconv sees early.
    if (Label.empty() ||
        Label.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
        return std::nullopt;
    }
    const iconv_t converter = Converters.ConverterFor(Label);
    if (converter == NoConverter) {
        return std::nullopt;
    }
    return Convert(converter, Bytes);
}
