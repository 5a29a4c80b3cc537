#include "base/Base64.h"

#include <netinet/in.h>
#include <resolv.h>

namespace sarnaby::base {

std::string Base64(std::string_view Bytes) {
    // Four characters for every three bytes begun, and the end mark.
    std::string text(((Bytes.size() + 2) / 3) * 4 + 1, '\0');
    const int length = b64_ntop(reinterpret_cast<const unsigned char*>(Bytes.data()), Bytes.size(),
                                text.data(), text.size());
    text.resize(length < 0 ? 0 : static_cast<std::size_t>(length));
    return text;
}

} // namespace sarnaby::base
