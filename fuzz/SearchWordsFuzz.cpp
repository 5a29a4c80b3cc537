// The words of any text, plain and with compounds: each is well-formed UTF-8 and not empty, and
// the compounds only add to the plain words, which they keep in their order.
#include "page/Utf8Text.h"
#include "searchpage/SearchWords.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace sarnaby::searchpage;
using sarnaby::page::IsValidUtf8;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> plain = SearchWords(text, WordForm::Plain);
    const std::vector<std::string> compounds = SearchWords(text, WordForm::WithCompounds);
    std::size_t next = 0;
    for (const std::string& word : compounds) {
        if (word.empty() || !IsValidUtf8(word)) {
            __builtin_trap();
        }
        if (next < plain.size() && plain[next] == word) {
            ++next;
        }
    }
    if (next != plain.size()) {
        __builtin_trap();
    }
    return 0;
}
