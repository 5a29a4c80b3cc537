// What a tree's top tells of the run that last wrote it, read where the run's options leave a
// choice to the tree: the style and link form of its index page, its search page, and whether
// that searches the pages' text.
#pragma once

#include "base/RunConfig.h"

#include <string>

namespace sarnaby::scan {

// The choices of the tree whose top is Top that Options leave to it; none read where they
// leave nothing.
base::TreeChoices ChoicesOfTree(const std::string& Top, const base::RunOptions& Options);

} // namespace sarnaby::scan
