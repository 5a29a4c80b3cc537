// Bytes as base64 text, for the places that carry bytes inside text: the pictures embedded in
// index pages, the exact paths of a listing.
#pragma once

#include <string>
#include <string_view>

namespace sarnaby::base {

// The standard alphabet of RFC 4648 with '=' padding, on one line.
std::string Base64(std::string_view Bytes);

} // namespace sarnaby::base
