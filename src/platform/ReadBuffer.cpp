/*
 * Allocates on the first call; later calls return the same bytes, old contents included.
 */
#include "platform/ReadBuffer.h"

namespace sarnaby::platform {

std::span<char> ReadBuffer::Bytes() {
    if (!bytes_) {
        bytes_ = std::make_unique_for_overwrite<char[]>(Size);
    }
    return {bytes_.get(), Size};
}

} // namespace sarnaby::platform
