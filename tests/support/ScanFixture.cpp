/*
 * Sets up what a walk needs in a test (drives, settings, index options and a run) and offers
 * shortcuts to write pages and walk a tree. The settings are put in place before the run is
 * created, and the run is let go only after the real file system calls are back.
 */
#include "support/ScanFixture.h"

#include "base/Messages.h"
#include "indexpage/IndexPage.h"
#include "platform/FileSystem.h"
#include "scan/Scopes.h"
#include "scan/Walk.h"
#include "settings/Settings.h"
#include "support/SettingsFile.h"

ScanFixture::ScanFixture() {
    UseDrives("C=/");
    ResetSettings();
    SetIndexOptions(1, 1, 1, 1);
    NewRun(); // reads in listing order, on the walk's thread
    // Drops what was recorded during the setup, so a test finds only its own modes and paths.
    frontEnd.Modes.clear();
    frontEnd.Paths.clear();
}

ScanFixture::~ScanFixture() {
    // Before the end of the test puts them back: the listings are let go through the real calls.
    RestoreFileSystemCalls();
    run.reset();
}

void ScanFixture::NewRun(const RunOptions& Options) {
    // The old run ends before the next one is built, so the two never overlap.
    run.reset();
    run.emplace(Options);
}

void ScanFixture::UseDrives(const std::string& Table) {
    drives.reset();
    drives.emplace(Table.c_str());
}

void ScanFixture::WriteMachineStore(const std::string& Sections) {
    registry.WriteFile(RegRoot::LocalMachine, StoreFileText(Sections));
}

std::string ScanFixture::WritePage(const std::string& Relative, const std::string& Title) {
    return tree.WriteFile(Relative, "<HTML>\r\n<HEAD><TITLE>" + Title +
                                        "</TITLE></HEAD>\r\n<BODY>text</BODY>\r\n</HTML>\r\n");
}

bool ScanFixture::WalkTree(const std::string& Top) {
    // A failed EXPECT_TRUE does not stop the test: the walk still starts, and the result is that
    // of the walk alone.
    EXPECT_TRUE(EnterTopDir(Run(), Top)) << Top;
    return WalkCurrentTree(Run());
}

std::string ScanFixture::IndexOf(const std::string& Relative) const {
    // Path("") would end in '/', so the root itself is passed for an empty Relative.
    return IndexPathOf(Relative.empty() ? tree.Root() : tree.Path(Relative));
}
