#include "desktop/window/StartQuestion.h"

#include "base/Messages.h"
#include "base/Paths.h"
#include "base/Text.h"
#include "indexpage/IndexPage.h"
#include "platform/FileSystem.h"
#include "scan/IndexingRun.h"
#include "scan/TreeChoices.h"

#include <utility>

namespace sarnaby::desktop {

namespace Msg = base::Msg;
using base::CurrentFrontEnd, base::GetMsg, base::InstallFrontEnd, base::PageStyle,
    base::PlannedChange, base::RunOptions, base::SearchPageChoice;

DryRunCounter::DryRunCounter() : previous_(CurrentFrontEnd()) {
    InstallFrontEnd(this);
}

DryRunCounter::~DryRunCounter() {
    InstallFrontEnd(&previous_);
}

// Only index pages count: a search page and the temporaries of a killed run are no directory's.
void DryRunCounter::ShowPlannedChange(PlannedChange change, const std::string& path) {
    if (path != indexpage::IndexPathOf(base::ParentPath(path))) {
        return;
    }
    if (change == PlannedChange::Write) {
        ++figures_.NewPages;
    } else if (change == PlannedChange::Delete) {
        ++figures_.DeletedPages;
    }
}

void CountTreeChanges(const scan::IndexingRun& Run, const std::vector<std::string>& Tops,
                      StartFigures& Figures) {
    // What each top shows now, whatever the run gives it.
    const RunOptions shown{.SearchPage = SearchPageChoice::FromTree, .TreesKeepTheirLook = true};
    for (const std::string& dir : Tops) {
        const std::string top = platform::CanonicalPath(dir);
        const base::TreeChoices now = scan::ChoicesOfTree(top, shown);
        if (!now.Style) {
            continue; // no index page of ours yet: nothing of it changes
        }
        const base::RunConfig next = Run.ConfigOf(top);
        if (*now.Style != next.Style) {
            ++(next.Style == PageStyle::Classic ? Figures.ModernToClassic
                                                : Figures.ClassicToModern);
        }
        if (now.Links && *now.Links != next.Links) {
            ++Figures.OtherLinks;
        }
        if (now.SearchPage && *now.SearchPage != next.SearchPage) {
            ++Figures.OtherSearchPage;
        }
    }
}

bool WorthAsking(const StartFigures& Figures) {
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
        if (count > 0) {
            changes.push_back(GetMsg(message, std::to_string(count)));
        }
    }
    return GetMsg(Msg::StartQuestion, base::JoinTexts(Tops, ", "), base::JoinTexts(changes, ", "));
}

} // namespace sarnaby::desktop
