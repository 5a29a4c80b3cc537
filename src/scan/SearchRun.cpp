#include "scan/SearchRun.h"

#include "base/FrontEnd.h"
#include "platform/ProgramDir.h"
#include "scan/ReadJobs.h"

#include <utility>

namespace {

// Empty tables whose pages follow PageSettings, or the stored settings when there are none.
IndexRun FreshIndexTables(const std::optional<IndexSettings>& PageSettings, bool DryRun) {
    IndexRun tables;
    tables.Texts = IndexPageTexts(ProgramDirectory(), PageSettings);
    tables.DryRun = DryRun;
    return tables;
}

// Beside the walk and the page reads, a run holds a few descriptors at once: the page cache's
// database with its journal, the temporary file of a write, the watch's.
constexpr int DescriptorsBesideReads = 12;

} // namespace

SearchRun::SearchRun(const RunOptions& Options)
    : Index(FreshIndexTables(std::nullopt, false)),
      Reading(ReadJobs(Options.Jobs), Options.UseCache), SearchPage(reports_, Options.SearchPage) {
    Cursor.LeaveDescriptorsFor(Reading.Jobs + DescriptorsBesideReads);
}

SearchRun::~SearchRun() = default;

void SearchRun::CancelBatch() {
    StopSearch();
    cancelled_ = true;
}

void SearchRun::SetParams(const std::vector<std::string>& Params) {
    params_ = Params;
}

void SearchRun::SetPageSettings(const IndexSettings& Settings) {
    pageSettings_ = Settings;
    Index.Texts.SetSettings(Settings);
}

void SearchRun::SetDryRun(bool DryRun) {
    Index.DryRun = DryRun;
    SearchPage.SetDryRun(DryRun);
    Cursor.SetDryRun(DryRun || listing_ != nullptr);
}

void SearchRun::SetListing(PageListSink* Sink) {
    listing_ = Sink;
    Cursor.SetDryRun(Index.DryRun || listing_ != nullptr);
}

void SearchRun::SetResult(const std::string& Directory, const std::string& Message) {
    resultDirectory_ = Directory;
    resultMessage_ = Message;
}

void SearchRun::ShowResult() const {
    CurrentFrontEnd().ShowResult(resultDirectory_, resultMessage_, Index.Counts);
}

void SearchRun::ResetIndexTables() {
    std::string styleSheet = Index.Texts.StyleSheet();
    Index = FreshIndexTables(pageSettings_, Index.DryRun);
    Index.Texts.SetStyleSheet(std::move(styleSheet));
}
