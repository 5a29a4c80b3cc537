// What a thread that reads pages keeps from page to page, so that a page allocates no read
// buffer and opens no converter that the thread opened before. One per thread: neither the
// buffer nor the converters may be used by two threads at once.
#pragma once

#include "page/CharsetConverter.h"
#include "platform/ReadBuffer.h"

namespace sarnaby::page {

struct PageReaderScratch {
    platform::ReadBuffer Buffer;
    ConverterCache Converters;
};

} // namespace sarnaby::page
