#include "scan/IndexingRun.h"

#include "base/FrontEnd.h"
#include "index/RowPictureFiles.h"
#include "scan/ReadJobs.h"
#include "scan/TreeChoices.h"
#include "settings/RunConfigBuilder.h"

#include <utility>

namespace sarnaby::scan {

using base::CurrentFrontEnd, base::RunConfig, base::RunOptions;

namespace {

// Empty tables whose pages follow the run's configuration, of no tree yet, with the program's
// pictures as they are now.
index::IndexRun FreshIndexTables(const RunOptions& Options, bool DryRun) {
    index::IndexRun tables(indexpage::IndexPageTexts(index::ProgramRowPictures(),
                                                     settings::CurrentRunConfig({}, Options)));
    tables.DryRun = DryRun;
    return tables;
}

// Beside the walk and the page reads, a run holds a few descriptors at once: the page cache's
// database with its journal, the temporary file of a write, the watch's.
constexpr int DescriptorsBesideReads = 12;

} // namespace

IndexingRun::IndexingRun(const RunOptions& Options)
    : Index(FreshIndexTables(Options, false)), Reading(ReadJobs(Options.Jobs)),
      SearchPage(reports_), options_(Options) {
    Cursor.LeaveDescriptorsFor(Reading.Jobs + DescriptorsBesideReads);
}

IndexingRun::~IndexingRun() = default;

void IndexingRun::CancelBatch() {
    StopRun();
    cancelled_ = true;
}

void IndexingRun::SetParams(const std::vector<std::string>& Params) {
    params_ = Params;
}

RunConfig IndexingRun::ConfigOf(const std::string& Top) const {
    // A mirrored tree's choices are those its pages in the output folder show.
    return settings::CurrentRunConfig(ChoicesOfTree(Index.Output.PageDirOf(Top), options_),
                                      options_);
}

void IndexingRun::SetOutputFolder(OutputFolder Folder) {
    Cursor.SetOutputDir(Folder.Dir());
    output_.emplace(std::move(Folder));
}

void IndexingRun::ConfigureFor(const std::string& Top) {
    Index.Texts.SetConfig(ConfigOf(Top));
}

void IndexingRun::SetDryRun(bool DryRun) {
    Index.DryRun = DryRun;
    SearchPage.SetDryRun(DryRun);
    Cursor.SetDryRun(DryRun || listing_ != nullptr);
}

void IndexingRun::SetListing(PageListSink* Sink) {
    listing_ = Sink;
    Cursor.SetDryRun(Index.DryRun || listing_ != nullptr);
}

void IndexingRun::SetResult(const std::string& Directory, const std::string& Message) {
    resultDirectory_ = Directory;
    resultMessage_ = Message;
}

void IndexingRun::ShowResult() const {
    CurrentFrontEnd().ShowResult(resultDirectory_, resultMessage_, Index.Counts);
}

void IndexingRun::ResetIndexTables() {
    std::string styleSheet = Index.Texts.StyleSheet();
    Index = FreshIndexTables(options_, Index.DryRun);
    Index.Texts.SetStyleSheet(std::move(styleSheet));
}

} // namespace sarnaby::scan
