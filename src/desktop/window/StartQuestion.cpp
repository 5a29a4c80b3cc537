/*
 * Turns a dry run into the figures and the text of the question asked before a real run. While a
 * DryRunCounter is installed, planned page changes reach it as they are reported: new and deleted
 * pages are tallied at once, changed looks are kept by directory. Figures then reduces those
 * directories to tree tops, so it is called after the walk. CountSearchPageChanges adds its count
 * to the same StartFigures, which WorthAsking judges and StartQuestionText words.
 */
#include "desktop/window/StartQuestion.h"

#include "base/Messages.h"
#include "base/Paths.h"
#include "base/Text.h"
#include "indexpage/IndexPage.h"
#include "platform/FileSystem.h"
#include "scan/IndexingRun.h"
#include "scan/TreeChoices.h"

#include <optional>
#include <utility>

namespace sarnaby::desktop {

namespace Msg = base::Msg;
using base::CurrentFrontEnd, base::GetCountMsg, base::GetMsg, base::InstallFrontEnd,
    base::PageStyle, base::PlannedChange, base::RunOptions, base::SearchPageChoice;

namespace {

// What the index page of ours in Dir shows: its style and links, none for no page of ours.
base::TreeChoices LookOf(const std::string& Dir) {
    // Only style and links are compared page by page; search pages are compared per top in
    // CountSearchPageChanges.
    return scan::ChoicesOfTree(Dir,
                               {.SearchPage = SearchPageChoice::Off, .TreesKeepTheirLook = true});
}

} // namespace

DryRunCounter::DryRunCounter(const scan::IndexingRun& Run)
    : run_(Run), previous_(CurrentFrontEnd()) {
    // previous_ was bound in the initializer list, before this call; afterwards CurrentFrontEnd
    // would give the counter itself and the forwarding calls would recurse.
    InstallFrontEnd(this);
}

DryRunCounter::~DryRunCounter() {
    InstallFrontEnd(&previous_);
}

// Only index pages count: a search page and the temporaries of a killed run are no directory's.
void DryRunCounter::ShowPlannedChange(PlannedChange change, const std::string& path) {
    const std::string dir = base::ParentPath(path);
    if (path != indexpage::IndexPathOf(dir)) {
        return;
    }
    if (change == PlannedChange::Write) {
        ++pages_.NewPages;
    } else if (change == PlannedChange::Delete) {
        ++pages_.DeletedPages;
    } else {
        NoteLookChange(dir);
    }
}

void DryRunCounter::NoteLookChange(const std::string& Dir) {
    const base::TreeChoices now = LookOf(Dir);
    const base::RunConfig& next = run_.Config();
    // A directory without a style or links of ours to compare with counts as unchanged.
    const bool otherStyle = now.Style && *now.Style != next.Style;
    const bool otherLinks = now.Links && *now.Links != next.Links;
    if (otherStyle || otherLinks) {
        // Keyed by directory, so a page reported twice is still one change.
        changes_[Dir] = {.Now = now,
                         .NextStyle = next.Style,
                         .OtherStyle = otherStyle,
                         .OtherLinks = otherLinks};
    }
}

// A tree is counted at its top: a changed page whose parent's page does not change the same way
// (it is kept, deleted, new or of another look).
StartFigures DryRunCounter::Figures() const {
    StartFigures figures = pages_;
    for (const auto& [dir, change] : changes_) {
        const auto above = changes_.find(base::ParentPath(dir));
        const bool sameAbove =
            above != changes_.end() && above->first != dir; // "/" is its own parent
        // With /a and /a/b both going from modern to classic, only /a counts; if /a keeps its
        // look, /a/b counts as a top. Style and links are judged apart, so one directory can add
        // to both figures.
        if (change.OtherStyle && !(sameAbove && above->second.OtherStyle &&
                                   above->second.Now.Style == change.Now.Style)) {
            ++(change.NextStyle == PageStyle::Classic ? figures.ModernToClassic
                                                      : figures.ClassicToModern);
        }
        if (change.OtherLinks && !(sameAbove && above->second.OtherLinks &&
                                   above->second.Now.Links == change.Now.Links)) {
            ++figures.OtherLinks;
        }
    }
    return figures;
}

void CountSearchPageChanges(const scan::IndexingRun& Run, const std::vector<std::string>& Tops,
                            StartFigures& Figures) {
    const RunOptions shown{.SearchPage = SearchPageChoice::FromTree};
    for (const std::string& dir : Tops) {
        const std::string top = platform::CanonicalPath(dir);
        const std::optional<bool> now = scan::ChoicesOfTree(top, shown).SearchPage;
        // ConfigOf is asked for each top, since the answer may differ from tree to tree; a top
        // with no known choice is skipped.
        if (now && *now != Run.ConfigOf(top).SearchPage) {
            ++Figures.OtherSearchPage;
        }
    }
}

bool WorthAsking(const StartFigures& Figures) {
    // One deletion or change is enough to ask, while new pages alone need 11: exactly 10 start
    // without a question.
    return Figures.DeletedPages > 0 || Figures.ModernToClassic > 0 || Figures.ClassicToModern > 0 ||
           Figures.OtherLinks > 0 || Figures.OtherSearchPage > 0 ||
           Figures.NewPages > NewPagesAskedAbout;
}

std::string StartQuestionText(const std::vector<std::string>& Tops, const StartFigures& Figures) {
    const std::pair<int, int> parts[] = {
        {Msg::NewPagesPlanned, Figures.NewPages},
        {Msg::DeletedPagesPlanned, Figures.DeletedPages},
        {Msg::ModernToClassic, Figures.ModernToClassic},
        {Msg::ClassicToModern, Figures.ClassicToModern},
        {Msg::LinksToChange, Figures.OtherLinks},
        {Msg::SearchPagesToChange, Figures.OtherSearchPage},
    };
    std::vector<std::string> changes;
    for (const auto& [message, count] : parts) {
        // Zero figures are left out, and the order of parts is the order in the sentence.
        if (count > 0) {
            changes.push_back(
                GetCountMsg(message, static_cast<unsigned long>(count), std::to_string(count)));
        }
    }
    return GetMsg(Msg::StartQuestion, base::JoinTexts(Tops, ", "), base::JoinTexts(changes, ", "));
}

} // namespace sarnaby::desktop
