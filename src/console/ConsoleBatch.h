// The console's batch: one run over the directory parameters that indexes, removes the index
// pages or lists the pages, then watches when asked to.
#pragma once

#include "console/ConsoleArgs.h"
#include "console/ConsoleOutput.h"

namespace sarnaby::console {

// Runs the batch that Args ask for; returns the exit status.
int RunBatchOnConsole(const ConsoleArgs& Args, OutputCheck& Output);

// Deletes the page cache's database. False, with a message, when it could not be.
bool ClearPageCache();

} // namespace sarnaby::console
