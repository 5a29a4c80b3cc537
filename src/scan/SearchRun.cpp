#include "scan/SearchRun.h"

#include "base/FrontEnd.h"
#include "scan/Batch.h"
#include "scan/ReadJobs.h"

#include <utility>

SearchRun::SearchRun(const RunOptions& Options)
    : Reading(ReadJobs(Options.Jobs), Options.UseCache) {}

void SearchRun::CancelBatch() {
    StopSearch();
    cancelled_ = true;
}

void SearchRun::SetParams(const std::vector<std::string>& Params) {
    IsBatchCommandLine(Params);
    params_ = Params;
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
    Index = {};
    Index.Texts.SetStyleSheet(std::move(styleSheet));
}
