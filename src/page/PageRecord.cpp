#include "page/PageRecord.h"

#include <string_view>

namespace sarnaby::page {

std::uint64_t WordsHashOf(const PageRecord& Page) {
    // FNV-1a, each field ended by a byte that UTF-8 never holds.
    std::uint64_t hash = 14695981039346656037ULL;
    const auto add = [&hash](std::string_view Text) {
        for (const char c : Text) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
        }
        hash = (hash ^ 0xFFU) * 1099511628211ULL;
    };
    const bool redirect = !Page.RedirectTarget.empty(); // a redirect says nothing of its own
    add(redirect ? std::string_view() : Page.Title);
    add(redirect ? std::string_view() : Page.Text.Headings);
    add(redirect ? std::string_view() : Page.Text.Body);
    return hash;
}

} // namespace sarnaby::page
