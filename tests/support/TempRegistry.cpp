#include "support/TempRegistry.h"

#include "platform/FileSystem.h"

#include <cstdlib>

namespace {

constexpr const char* RegistryDirVariable = "SARNABY_REGISTRY_DIR";

std::string FileName(RegRoot Root) {
    return "registry/" + RegistryRootName(Root) + ".reg";
}

} // namespace

TempRegistry::TempRegistry() : dir_(tree_.Path("registry")) {
    if (const char* previous = std::getenv(RegistryDirVariable)) {
        previous_ = previous;
    }
    ::setenv(RegistryDirVariable, dir_.c_str(), 1);
}

TempRegistry::~TempRegistry() {
    RestoreFileSystemCalls();
    if (previous_) {
        ::setenv(RegistryDirVariable, previous_->c_str(), 1);
    } else {
        ::unsetenv(RegistryDirVariable);
    }
}

std::string TempRegistry::FilePath(RegRoot Root) const {
    return tree_.Path(FileName(Root));
}

void TempRegistry::WriteFile(RegRoot Root, std::string_view content) const {
    tree_.WriteFile(FileName(Root), content);
}

std::string TempRegistry::ReadFile(RegRoot Root) const {
    return tree_.ReadFile(FileName(Root));
}

bool TempRegistry::FileExists(RegRoot Root) const {
    return tree_.Exists(FileName(Root));
}
