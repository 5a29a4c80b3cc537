// Opening the index page at the top of the checked scope in the user's browser.
#pragma once

#include "scan/Batch.h"

#include <string>

namespace sarnaby::desktop {

// The index page that a search of the scope writes at its top; the empty text when the scope
// names no directory (no drive selected, a letter without a drive).
std::string ScopeIndexPath(const scan::ScopeChoice& Choice);

// Hands Target (a path or a file:// address) to the shell; a failure is reported with the
// browser start's messages.
void OpenInBrowser(const std::string& Target);

} // namespace sarnaby::desktop
