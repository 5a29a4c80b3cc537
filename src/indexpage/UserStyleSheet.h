// The user's own style sheet for modern index pages, read once for a search or a batch.
#pragma once

#include "indexpage/IndexPageTexts.h"

// Reads the file that the StyleSheet setting of Texts names into Texts (nothing when it names
// none). False when it cannot be read, reported with code "67" and the file's name: the search then
// writes nothing.
bool ReadUserStyleSheet(IndexPageTexts& Texts);
