/*
 * Sets up the state that walk tests share and swaps parts of it during a test. The constructor
 * puts drives and settings in place before it makes the run, and WalkTree then works on whichever
 * run is current.
 */
#include "support/WalkFixture.h"

#include "base/Messages.h"
#include "indexpage/IndexPage.h"
#include "platform/FileSystem.h"
#include "scan/Scopes.h"
#include "scan/Walk.h"
#include "settings/Settings.h"
#include "support/SettingsFile.h"

namespace sarnaby::test {

using base::RunOptions;

WalkFixture::WalkFixture() {
    UseDrives("C=/");
    settings::ResetSettings();
    settings::SetIndexOptions(1, 1, 1, 1);
    NewRun(); // reads in listing order, on the walk's thread
    // Anything recorded during set-up is dropped, so a test starts with empty lists.
    frontEnd.Modes.clear();
    frontEnd.Paths.clear();
}

WalkFixture::~WalkFixture() {
    // Before the end of the test puts them back: the listings are let go through the real calls.
    platform::RestoreFileSystemCalls();
    run.reset();
}

// The old run is destroyed before the new one is built, so references taken from Run() earlier no
// longer hold.
void WalkFixture::NewRun(const RunOptions& Options) {
    run.reset();
    run.emplace(Options);
}

void WalkFixture::UseDrives(const std::string& Table) {
    drives.reset();
    drives.emplace(Table.c_str());
}

void WalkFixture::WriteMachineStore(const std::string& Sections) {
    registry.WriteFile(settings::RegRoot::LocalMachine, StoreFileText(Sections));
}

std::string WalkFixture::WritePage(const std::string& Relative, const std::string& Title) {
    return tree.WriteFile(Relative, "<HTML>\r\n<HEAD><TITLE>" + Title +
                                        "</TITLE></HEAD>\r\n<BODY>text</BODY>\r\n</HTML>\r\n");
}

bool WalkFixture::WalkTree(const std::string& Top) {
    // A failed entry marks the test as failed, but the walk still goes on.
    EXPECT_TRUE(scan::EnterTopDir(Run(), Top)) << Top;
    return scan::WalkCurrentTree(Run());
}

std::string WalkFixture::IndexOf(const std::string& Relative) const {
    return indexpage::IndexPathOf(Relative.empty() ? tree.Root() : tree.Path(Relative));
}

} // namespace sarnaby::test
