// Text as JSON strings, for the lines of a listing that scripts read.
#pragma once

#include <string>
#include <string_view>

namespace sarnaby::console {

// Appends Text as a JSON string in quotes: '"' and '\' escaped, every control character
// (U+0000 to U+001F) and U+2028 and U+2029, which JavaScript reads as line ends, written as
// \uXXXX, and each byte that is not part of a well-formed UTF-8 character written as one
// U+FFFD, so that the line is valid UTF-8 whatever the bytes.
void AppendJsonString(std::string& Out, std::string_view Text);

// The same for text that may be missing: null when it is empty.
void AppendJsonStringOrNull(std::string& Out, std::string_view Text);

} // namespace sarnaby::console
