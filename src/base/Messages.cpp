#include "base/Messages.h"

#include <array>
#include <stdexcept>

namespace sarnaby::base {

namespace {

struct MessageText {
    int Number;
    std::string_view Text;
};

constexpr MessageText MessageTexts[] = {
    {Msg::CacheNotFound, "Cache not found"},
    {Msg::EndButton, "&End"},
    {Msg::StopButton, "St&op"},
    {Msg::InvalidDirectory, "Invalid Directory"},
    {Msg::Error, "Error "},
    {Msg::SearchCacheManual, "Search Cache manual"},
    {Msg::ProgramName, "Sarnaby"},
    {Msg::StartButton, "&Start"},
    {Msg::NewCount, "new: "},
    {Msg::ChangedCount, "changed: "},
    {Msg::DeletedCount, "deleted: "},
    {Msg::Status, "Status "},
    {Msg::ResultHeading, "Sarnaby "},
    {Msg::NoIndexFile, "File \"_dir.htm\" does not exist "},
    {Msg::NetscapeBrowser, "Netscape Navigator 3"},
    {Msg::IEBrowser, "Microsoft Internet Explorer"},
    {Msg::DirectoryMissing, "Directory does not exist"},
    {Msg::BrowserStartFailed, "Error starting Browser "},
    {Msg::SettingsMenu, "Se&ttings"},
    {Msg::OptionsMenu, "&Options..."},
    {Msg::HelpMenu, "&Help"},
    {Msg::ContentsMenu, "&Content"},
    {Msg::InfoMenu, "Sarnaby Info"},
    {Msg::SearchCriteria, "Search:"},
    {Msg::FoundFiles, "Found files"},
    {Msg::DirectoryLabel, "Directory"},
    {Msg::DrivesScope, "Drives"},
    {Msg::DriveScope, "Actual drive"},
    {Msg::DirectoryScope, "Actual directory"},
    {Msg::CacheScope, "Cache"},
    {Msg::SearchHeading, "Search:"},
    {Msg::BatchHeading, "Search Batch:"},
    {Msg::DrivesMenu, "Drives..."},
    {Msg::EndMenu, "End"},
    {Msg::CacheFolderButton, "C&ache..."},
    {Msg::StartBrowserButton, "Start &Browser"},
    {Msg::AboutCaption, "Sarnaby Info"},
    {Msg::Version, "Version "},
    {Msg::OptionsCaption, "Options"},
    {Msg::SortFor, "Sort for"},
    {Msg::SortTitle, "Title"},
    {Msg::SortFileName, "Filename"},
    {Msg::SortSize, "Size"},
    {Msg::SortDate, "Date"},
    {Msg::Fields, "Fields"},
    {Msg::OptionsOk, "&OK"},
    {Msg::OptionsCancel, "&Cancel"},
    {Msg::RelativeLinks, "&Relative links"},
    {Msg::SearchPageOption, "&Search page over all titles"},
    {Msg::ResultOk, "&OK"},
    {Msg::ResultCancel, "&Cancel"},
    {Msg::ResultClose, "&Close"},
    {Msg::CacheFolderCaption, "Search Cache"},
    {Msg::RegistryWriteError, "Write error registry"},
    {Msg::IndexAddError, "Error: Index Add "},
    {Msg::DirectoryHeading, "Directory: "},
    {Msg::FileNameColumn, "File name"},
    {Msg::SizeColumn, "Size"},
    {Msg::DateColumn, "Date"},
    {Msg::CreateIndexError, "Error: Create index "},
    {Msg::OneFile, " File "},
    {Msg::ManyFiles, " Files "},
    {Msg::TypeColumn, "Type"},
    {Msg::TitleColumn, "Title"},
    {Msg::LoadError, "Error: Load "},
    {Msg::NoTitle, "No title"},
    {Msg::UpdateDirectoryError, "Error: Update directory "},
    {Msg::RemoveIndexError, "Error: Remove index "},
    {Msg::ReturnDirError, "Error: Return to "},
    {Msg::DirectoryReplaced, "replaced while the walk was below it"},
    {Msg::WalkError, "Error: Walk "},
    {Msg::UsersIndexKept,
     "%1 was not written by Sarnaby and is kept; its directory is not indexed"},
    {Msg::StyleSheetError, "Error: Read style sheet "},
    {Msg::RemoveIndexMenu, "&Remove index pages\u2026"},
    {Msg::RemoveIndexQuestion, "Remove the index pages that Sarnaby wrote in %1?\n\n"
                               "Index pages to delete: %2. Your own _dir.htm files stay."},
    {Msg::PageCacheOption, "Read only pages that &changed (page cache)"},
    {Msg::ModernStyleOption, "&Modern index pages"},
    {Msg::RelativeLinksTip,
     "Links relative to each index page, with the pictures inside the page:\n"
     "the indexed tree can be moved, zipped or served by a web server."},
    {Msg::SearchPageTip, "A page _search.htm at the top of each tree that finds any of its pages\n"
                         "by title, file name or path, from the disk or a web server."},
    {Msg::ModernStyleTip, "Index pages for today's browsers: breadcrumbs, dark mode, sorting by\n"
                          "any column and a filter box; otherwise the classic page."},
    {Msg::Copyright, "Copyright \u00A9 Brisquel Software"},
    {Msg::OpenerFailed, "Error %1"},
    {Msg::OpenerFailedWith, "Error %1: %2"},
    {Msg::SearchTextOption, "Search the pages' text too"},
    {Msg::SearchTextTip, "The search page finds pages by the words of their headings and text\n"
                         "too, not only by title, file name or path; it needs the search page."},
    {Msg::UsageSynopsis,
     "Usage: sarnaby --console [OPTION]... [DIRECTORY | ALL | /S]...\n"
     "       sarnaby --console --remove [OPTION]... [DIRECTORY | ALL]...\n"
     "       sarnaby --console --watch [OPTION]... DIRECTORY...\n"
     "       sarnaby --console --list [OPTION]... [DIRECTORY | ALL]...\n"
     "       sarnaby --console --clear-page-cache [OPTION]... [DIRECTORY | ALL]...\n"
     "   or: sarnaby [DIRECTORY | ALL | /S]...   (with the window)\n"},
    {Msg::UsageDescription,
     "Writes the index page _dir.htm into every directory of each DIRECTORY (ALL: of every\n"
     "selected drive), without windows. /S is accepted and ignored. The settings are read and\n"
     "never written; the options below choose for this run only. A DIRECTORY that begins with\n"
     "'-' is given as ./-name, or after --. Without --style, and without --relative or\n"
     "--absolute, a tree keeps the style and the link form of its top index page; the settings\n"
     "apply to a tree that has none.\n"},
    {Msg::UsageOptions,
     "      --console           run the batch without windows\n"
     "      --sort=ORDER        sort the pages by title, name, size or date, or none\n"
     "      --columns=LIST      the columns shown beside type and title: name,size,date in any\n"
     "                          choice, or none\n"
     "  -P, --mask=PATTERN      page files match PATTERN ('*' and '?', letter case ignored);\n"
     "                          may be repeated (default: *.HTM, which takes .html too)\n"
     "  -I, --exclude=GLOB      leave out the directories and pages whose name matches GLOB\n"
     "                          (letter case counts); may be repeated\n"
     "  -n, --dry-run           write nothing; print each index page as 'would write',\n"
     "                          'would rewrite' or 'would delete' PATH\n"
     "      --relative          links relative to each index page, pictures embedded\n"
     "      --absolute          FILE:/// links to the files and pictures\n"
     "      --style=STYLE       the look of the index pages: classic or modern\n"
     "      --stylesheet=FILE   CSS that follows the built-in CSS of modern pages\n"
     "  -j, --jobs=N            read N pages at once (default: SARNABY_JOBS, else one per CPU,\n"
     "                          at most 4)\n"
     "      --no-cache          read every page, without the page cache\n"
     "      --clear-page-cache  delete the page cache first; no DIRECTORY is needed then\n"
     "      --search-page       write _search.htm, a search over all pages, into each DIRECTORY;\n"
     "                          modern index pages get a search box that opens it\n"
     "      --no-search-page    write none, and delete the one of an earlier run (without\n"
     "                          either: as the tree's earlier run did)\n"
     "      --search-text       the search page searches the pages' text too, not only their\n"
     "                          titles, names and paths; turns --search-page on\n"
     "      --no-search-text    the search page searches titles, names and paths only\n"
     "                          (without either: as the tree's search page did)\n"
     "      --remove            delete the index pages that Sarnaby wrote, and no other file\n"
     "      --list              write nothing; print each page as one line of JSON (path,\n"
     "                          title, kind, size, mtime, lang, redirect) on standard output\n"
     "      --watch             after the run, keep the index pages of each DIRECTORY current\n"
     "                          until stopped; print 'updated:' PATH for each page changed\n"
     "      --interval=SECONDS  with --watch, rescan this often where changes cannot be seen\n"
     "                          (no watches left, network file systems; default 60)\n"
     "      --help              show this help and end\n"
     "      --version           show the version and end\n"},
    {Msg::UsageExitStatus,
     "Exit status: 0 all done; 1 an error report was shown, a directory does not exist or\n"
     "cannot be entered, a sub-directory cannot be opened, the page cache cannot be cleared,\n"
     "or standard output cannot be written; 2 usage error; 128 + the signal when stopped by\n"
     "Ctrl-C (130), SIGTERM (143) or SIGHUP (129); once --watch is watching, these signals\n"
     "end it with 0, and 1 means no DIRECTORY is left to watch (gone, moved, or its first run\n"
     "failed) or standard output cannot be written.\n"},
    {Msg::CannotWriteOutput, "cannot write to standard output: %1"},
    {Msg::ConsoleResult, "Sarnaby %1"},
    {Msg::IndexCounts, "new: %1 changed: %2 deleted: %3"},
    {Msg::RemovedCount, "deleted: %1"},
    {Msg::ReportLine, "%1: %2"},
    {Msg::CannotOpenDirectory, "cannot open %1: %2"},
    {Msg::OtherFileSystem, "%1: another file system, not indexed"},
    {Msg::TooDeep, "%1: deeper than %2 levels, not indexed"},
    {Msg::WouldWrite, "would write %1"},
    {Msg::WouldRewrite, "would rewrite %1"},
    {Msg::WouldDelete, "would delete %1"},
    {Msg::PageUpdated, "updated: %1"},
    {Msg::MorePagesUpdated, "updated: %1 more"},
    {Msg::NoPageUpdated, "updated: none"},
    {Msg::WalkStatus, "Found files: %1  Search: %2"},
    {Msg::WatchingOne, "watching: %1 directory"},
    {Msg::WatchingMany, "watching: %1 directories"},
    {Msg::SearchPageWritten, "search page: %1"},
    {Msg::PageCacheNotUsed, "page cache not used: %1"},
    {Msg::CannotClearPageCache, "cannot clear the page cache: %1"},
    {Msg::NoHomeForPageCache, "no home directory for it"},
    {Msg::VersionLine, "Sarnaby %1"},
    {Msg::NoDisplay,
     "no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)."},
    {Msg::ConsoleAdvice, "To index without a window, run: sarnaby --console DIRECTORY..."},
    {Msg::CannotStartWindow, "cannot start the window program %1: %2"},
    {Msg::OptionsForConsole, "options are for sarnaby; run: sarnaby OPTION..."},
    {Msg::SortValues, "--sort takes title, name, size, date or none"},
    {Msg::ColumnsValues, "--columns takes name, size and date joined by commas, or none"},
    {Msg::IntervalValue, "--interval needs a number of seconds from 1 to 86400"},
    {Msg::StyleValue, "--style needs classic or modern"},
    {Msg::StyleSheetValue, "--stylesheet needs a file"},
    {Msg::MaskValue, "--mask needs a pattern"},
    {Msg::ExcludeValue, "--exclude needs a pattern"},
    {Msg::JobsValue, "--jobs needs a number from 1 to 256"},
    {Msg::OptionTakesNoValue, "--%1 takes no value"},
    {Msg::UnknownOption, "unknown option %1"},
    {Msg::IntervalWithoutWatch, "--interval goes with --watch"},
    {Msg::WatchConflict, "--watch cannot be used with --dry-run or --remove"},
    {Msg::WatchNotAll, "--watch takes directories, not ALL"},
    {Msg::ListConflict, "--list cannot be used with %1"},
    {Msg::NoDirectoryToRemove, "no directory to remove index pages from"},
    {Msg::NoDirectoryToList, "no directory to list"},
    {Msg::NoDirectoryToIndex, "no directory to index"},
    {Msg::NoWindowsHere, "this program has no windows here: use --console"},
    {Msg::AmbiguousOption, "%1 is ambiguous: %2"},
    {Msg::SearchTextWithoutPage, "--search-text cannot be used with --no-search-page"},
    {Msg::CannotWatchChanges, "cannot watch for changes: %1"},
    {Msg::CannotWatchMounts, "cannot watch for mounts: %1"},
    {Msg::NoWatchesLeft, "no inotify watches left for %1 directories; rescanning every %2s "
                         "instead. To raise the limit: sysctl fs.inotify.max_user_watches=%3"},
    {Msg::NoSuchWatchedDirectory, "not watched, no such directory: %1"},
    {Msg::FirstRunFailed, "%1: not watched, its first run failed"},
    {Msg::CannotHoldOpen, "%1: not watched, cannot hold it open: %2"},
    {Msg::NoWatchedLeft, "no watched directory is left"},
    {Msg::CannotReadChanges, "cannot read the changes: %1; rescanning every %2s"},
    {Msg::WatchedGone, "watched directory gone: %1"},
    {Msg::WatchedMoved, "%1: watched directory moved; no longer watched"},
    {Msg::StyleSheetUnreadable, "the style sheet cannot be read"},
    {Msg::CannotEnter, "cannot enter %1: %2"},
    {Msg::IndexingFailed, "%1: indexing failed; retrying in %2s, then less often, until it works"},
    {Msg::IndexingFailedBecause,
     "%1: indexing failed: %2; retrying in %3s, then less often, until it works"},
    {Msg::IndexedAgain, "%1: indexed again"},
    {Msg::NoHomeForCache, "no cache directory: no home directory is known"},
    {Msg::CannotEnterDirectory, "cannot enter the directory %1"},
    {Msg::ExitStatus, "exit status %1"},
    {Msg::EndedBySignal, "ended by signal %1"},
    {Msg::WalOnNetwork, "%1: cannot leave WAL mode on a network file system"},
    // The misspelling is the message users have always seen and searched for; it stays.
    {Msg::BrowserNoAssociation, "Error starting Browser \r\nNo assoziation to HTM file"},
};

constexpr bool IsPlaceholderAt(std::string_view Text, std::size_t At) {
    return Text[At] == '%' && At + 1 < Text.size() && Text[At + 1] >= '1' && Text[At + 1] <= '9';
}

// True when the placeholders of Text are %1 up to some %N with none left out, so that each
// value given has its place, in the English text as in a translation made from it.
constexpr bool PlaceholdersAreNumberedFromOne(std::string_view Text) {
    std::array<bool, 9> used{};
    for (std::size_t i = 0; i < Text.size(); ++i) {
        if (IsPlaceholderAt(Text, i)) {
            used.at(static_cast<std::size_t>(Text[i + 1] - '1')) = true;
        }
    }
    for (std::size_t n = 1; n < used.size(); ++n) {
        if (used.at(n) && !used.at(n - 1)) {
            return false;
        }
    }
    return true;
}

// Each text in its numbered slot. A number outside the table or given twice, or a text whose
// placeholders skip a number, does not compile.
consteval std::array<std::string_view, MsgTableSize> FilledTable() {
    std::array<std::string_view, MsgTableSize> table{};
    for (const MessageText& message : MessageTexts) {
        if (!table.at(message.Number - 1).empty()) {
            throw std::logic_error("message number given twice");
        }
        if (!PlaceholdersAreNumberedFromOne(message.Text)) {
            throw std::logic_error("a placeholder number left out");
        }
        table.at(message.Number - 1) = message.Text;
    }
    return table;
}

constexpr std::array<std::string_view, MsgTableSize> MsgTable = FilledTable();

// Message 22 is message 21 with a second line.
constexpr std::string_view StartFailed = MsgTable[Msg::BrowserStartFailed - 1];
constexpr std::string_view NoAssociation = MsgTable[Msg::BrowserNoAssociation - 1];
static_assert(NoAssociation.starts_with(StartFailed) &&
              NoAssociation.substr(StartFailed.size()).starts_with(CRLF));

} // namespace

std::string GetMsg(int Number) {
    if (Number < 1 || Number > MsgTableSize) {
        throw std::out_of_range("message number " + std::to_string(Number) + " outside 1 to 500");
    }
    return std::string(MsgTable[Number - 1]);
}

std::string FormatMsg(std::string_view Text, std::span<const std::string_view> Values) {
    std::string text;
    text.reserve(Text.size());
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const bool placeholder = IsPlaceholderAt(Text, i);
        const std::size_t index = placeholder ? static_cast<std::size_t>(Text[i + 1] - '1') : 0;
        if (placeholder && index < Values.size()) {
            text += Values[index];
            ++i;
        } else {
            text += Text[i];
        }
    }
    return text;
}

} // namespace sarnaby::base
