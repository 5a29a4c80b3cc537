/*
 * Maps each registry root to a file in a temporary tree and points SARNABY_REGISTRY_DIR at that
 * directory.
 */
#include "support/TempRegistry.h"

namespace sarnaby::test {

using settings::RegRoot;

namespace {

std::string FileName(RegRoot Root) {
    return "registry/" + settings::RegistryRootName(Root) + ".reg";
}

} // namespace

// Relies on the member order: dir_ needs tree_, and registryDir_ needs dir_. In reverse, the
// variable is restored before the tree is removed.
TempRegistry::TempRegistry()
    : dir_(tree_.Path("registry")), registryDir_("SARNABY_REGISTRY_DIR", dir_.c_str()) {}

void TempRegistry::WriteFile(RegRoot Root, std::string_view content) const {
    tree_.WriteFile(FileName(Root), content);
}

std::string TempRegistry::ReadFile(RegRoot Root) const {
    return tree_.ReadFile(FileName(Root));
}

bool TempRegistry::FileExists(RegRoot Root) const {
    return tree_.Exists(FileName(Root));
}

} // namespace sarnaby::test
