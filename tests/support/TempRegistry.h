// Points the registry store at a fresh temporary directory for the lifetime of the object,
// and gives the test the store files to write and read by hand.
#pragma once

#include "settings/RegistryStore.h"
#include "support/ScopedEnv.h"
#include "support/TempTree.h"

#include <string>
#include <string_view>

namespace sarnaby::test {

class TempRegistry {
  public:
    // SARNABY_REGISTRY_DIR names a directory that does not exist yet.
    TempRegistry();
    TempRegistry(const TempRegistry&) = delete;
    TempRegistry& operator=(const TempRegistry&) = delete;

    const std::string& Dir() const { return dir_; }
    void WriteFile(settings::RegRoot Root, std::string_view content) const;
    // The file's bytes, or the empty text when it does not exist.
    std::string ReadFile(settings::RegRoot Root) const;
    bool FileExists(settings::RegRoot Root) const;
    const TempTree& Tree() const { return tree_; }

  private:
    TempTree tree_;
    std::string dir_;
    ScopedEnv registryDir_;
};

} // namespace sarnaby::test
