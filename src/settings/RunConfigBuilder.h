// The one place where the stored settings, the tree's own choices and the run's options meet:
// the configuration of a run's walk of one top directory.
#pragma once

#include "base/RunConfig.h"
#include "settings/Settings.h"

namespace sarnaby::settings {

// Each option given wins; then, where the run lets trees keep their look, what the tree's top
// tells; then the stored value, read as the settings file numbers it. The pages' language,
// which has no stored value, is the run's (LC_MESSAGES) last.
base::RunConfig BuildRunConfig(const IndexSettings& Stored, const base::TreeChoices& Tree,
                               const base::RunOptions& Options);
// The same over the stored settings as they are now.
base::RunConfig CurrentRunConfig(const base::TreeChoices& Tree, const base::RunOptions& Options);

} // namespace sarnaby::settings
