// The user's own style sheet for modern index pages, read once for a search or a batch.
#pragma once

#include "base/Failure.h"
#include "indexpage/IndexPageTexts.h"

namespace sarnaby::index {

// Reads the file that the StyleSheet setting of Texts names into Texts (nothing when it names
// none). Fails with code "67" and the file's name when it cannot be read: the search then writes
// nothing.
base::Expected<> ReadUserStyleSheet(indexpage::IndexPageTexts& Texts);

} // namespace sarnaby::index
