// A clean stage for in-process tests of the walks, the scopes and the batch run: a temporary
// tree, a recording front end, a new search run that reads pages on the walk's thread, default
// settings, the drive table "C=/", an empty registry store and a page cache of its own.
#pragma once

#include "scan/IndexingRun.h"
#include "support/RecordingFrontEnd.h"
#include "support/ScopedEnv.h"
#include "support/TempRegistry.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace sarnaby::test {

class WalkFixture : public ::testing::Test {
  protected:
    WalkFixture();
    ~WalkFixture() override;

    // Replaces the drive table, as SARNABY_DRIVES does ("C=/;D=/mnt/data").
    void UseDrives(const std::string& Table);
    // Writes the store file of HKEY_LOCAL_MACHINE holding Sections (see StoreSection).
    void WriteMachineStore(const std::string& Sections);
    // A page with the given title at the relative path.
    std::string WritePage(const std::string& Relative, const std::string& Title = "A page");
    // The run of the test's walks, searches and batches.
    scan::IndexingRun& Run() { return *run; }
    // Replaces it with a new run: a second search, or one with other options.
    void NewRun(const base::RunOptions& Options = {.Jobs = 1});
    // Enters Top as a new walk's top directory and walks it; the walk's result.
    bool WalkTree(const std::string& Top);
    // The index page path of a directory of the tree ("" for the top).
    std::string IndexOf(const std::string& Relative) const;

    TempTree tree;
    TempRegistry registry;
    ScopedEnv cacheDir{"SARNABY_CACHE_DIR", tree.Path(".page-cache").c_str()};
    std::optional<ScopedDriveSetting> drives;
    RecordingFrontEnd frontEnd;
    std::optional<scan::IndexingRun> run;
};

} // namespace sarnaby::test
