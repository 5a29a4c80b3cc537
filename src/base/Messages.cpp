/*
 * Gives the program's texts by number, in English or in another language. The list of numbers and
 * English texts is turned, while compiling, into a table indexed by number, and that step rejects
 * clashing numbers and gaps in the placeholders. At run time the getters fetch an entry through
 * TableEntry, choose a singular or plural form where the text counts, and go to gettext or to
 * TextInLanguage for the translation. The result still holds its placeholders; FormatMsg puts
 * values in their place as a separate last step, so a translation is free in its word order.
 */
#include "base/Messages.h"

#include "base/PageCatalogue.h"

#include <libintl.h>

#include <array>
#include <stdexcept>

namespace sarnaby::base {

namespace {

// A text of the table. Tr() marks the texts shown in the user's language: xgettext collects
// them into po/sarnaby.pot by that name, and GetMsg looks them up in the catalogue. A plain
// text stays English under every locale: what the console writes on standard output for
// scripts, the error reports, and the words of the classic index page. Plural() gives the
// singular and plural of a text that counts, for ngettext; EnglishPlural() the same for a
// text that stays English.
struct TableText {
    // The English text, which is also the key that gettext looks a translation up by. Rewording it
    // in the table therefore drops its translation until the catalogue carries the new wording;
    // until then gettext hands the English back. In the finished table an empty Text marks a slot
    // that has no message.
    std::string_view Text;
    // Empty for a text that does not count. The getters test exactly this to tell the two kinds
    // apart, so a counting text needs a plural even where English has one form for both, as "%1
    // deleted" does.
    std::string_view PluralText;
    // False as the default matters for a slot that no message fills: it takes GetMsg's plain path
    // and gives an empty string. Asking gettext for the empty key would instead return the
    // catalogue's header.
    bool Translated = false;

    constexpr TableText() = default;
    // NOLINTNEXTLINE(google-explicit-constructor): a plain literal is an English-only text.
    consteval TableText(const char* English) : Text(English) {}
    // Being consteval, it accepts constants alone, so the views refer to text that lasts as long
    // as the program and not to a temporary string.
    consteval TableText(std::string_view Singular, std::string_view Plural, bool InUsersLanguage)
        : Text(Singular), PluralText(Plural), Translated(InUsersLanguage) {}
};

// The argument is written as a literal inside the call because xgettext reads the source and not
// the value. Two entries with the same literal share one translation: SortTitle and
// PageTitleColumn both say Tr("Title"), while the plain "Title" of TitleColumn stays English.
consteval TableText Tr(const char* Text) {
    return {Text, {}, true};
}

// The two English forms both go to ngettext: the first is the key, and the pair serves as the
// fallback where no catalogue is found. A language with three or more forms gets them from its
// catalogue, so nothing here limits it to two.
consteval TableText Plural(const char* Singular, const char* PluralText) {
    return {Singular, PluralText, true};
}

// Through GetCountMsgText such a text counts by the English rule whatever the locale, which suits
// lines that scripts read: "watching: 1 directory", "watching: 3 directories", with the number put
// in afterwards.
consteval TableText EnglishPlural(const char* Singular, const char* PluralText) {
    return {Singular, PluralText, false};
}

struct MessageText {
    int Number;
    TableText Text;
};

// The order of the rows has no effect on a lookup, since FilledTable files them by number. A new
// row needs a number from 1 to MsgTableSize that no other row has, a text that is not empty, and
// placeholders that start at %1 without a gap. Callers supply the values by position, so changing
// what %1 or %2 stands for in a text means changing its callers too.
constexpr MessageText MessageTexts[] = {
    {Msg::CacheNotFound, Tr("Cache not found")},
    {Msg::EndButton, Tr("&End")},
    {Msg::StopButton, Tr("St&op")},
    {Msg::InvalidDirectory, "Invalid Directory"},
    {Msg::Error, "Error "},
    {Msg::SearchCacheManual, Tr("Search Cache manual")},
    {Msg::ProgramName, "Sarnaby"},
    {Msg::StartButton, Tr("&Start")},
    {Msg::NewCount, Tr("new: ")},
    {Msg::ChangedCount, Tr("changed: ")},
    {Msg::DeletedCount, Tr("deleted: ")},
    {Msg::Status, Tr("Status ")},
    {Msg::ResultHeading, "Sarnaby "},
    {Msg::NoIndexFile, Tr("File \"_dir.htm\" does not exist ")},
    {Msg::NetscapeBrowser, "Netscape Navigator 3"},
    {Msg::IEBrowser, "Microsoft Internet Explorer"},
    {Msg::DirectoryMissing, "Directory does not exist"},
    {Msg::BrowserStartFailed, "Error starting Browser "},
    {Msg::SettingsMenu, Tr("Se&ttings")},
    {Msg::OptionsMenu, Tr("&Options...")},
    {Msg::HelpMenu, Tr("&Help")},
    {Msg::ContentsMenu, Tr("&Content")},
    {Msg::InfoMenu, Tr("Sarnaby Info")},
    {Msg::SearchCriteria, Tr("Search:")},
    {Msg::FoundFiles, Tr("Found files")},
    {Msg::DirectoryLabel, Tr("Directory")},
    {Msg::DrivesScope, Tr("Drives")},
    {Msg::DriveScope, Tr("Actual drive")},
    {Msg::DirectoryScope, Tr("Actual directory")},
    {Msg::CacheScope, Tr("Cache")},
    {Msg::SearchHeading, Tr("Search:")},
    {Msg::BatchHeading, Tr("Search Batch:")},
    {Msg::DrivesMenu, Tr("Drives...")},
    {Msg::EndMenu, Tr("End")},
    {Msg::CacheFolderButton, Tr("C&ache...")},
    {Msg::StartBrowserButton, Tr("Start &Browser")},
    {Msg::AboutCaption, Tr("Sarnaby Info")},
    {Msg::Version, Tr("Version ")},
    {Msg::OptionsCaption, Tr("Options")},
    {Msg::SortFor, Tr("Sort for")},
    {Msg::SortTitle, Tr("Title")},
    {Msg::SortFileName, Tr("Filename")},
    {Msg::SortSize, Tr("Size")},
    {Msg::SortDate, Tr("Date")},
    {Msg::Fields, Tr("Fields")},
    {Msg::OptionsOk, Tr("&OK")},
    {Msg::OptionsCancel, Tr("&Cancel")},
    {Msg::RelativeLinks, Tr("&Relative links")},
    {Msg::SearchPageOption, Tr("&Search page over all titles")},
    {Msg::ResultOk, Tr("&OK")},
    {Msg::ResultCancel, Tr("&Cancel")},
    {Msg::ResultClose, Tr("&Close")},
    {Msg::CacheFolderCaption, Tr("Search Cache")},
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
     Tr("%1 was not written by Sarnaby and is kept; its directory is not indexed")},
    {Msg::StyleSheetError, "Error: Read style sheet "},
    {Msg::RemoveIndexMenu, Tr("&Remove index pages\u2026")},
    {Msg::RemoveIndexQuestion, Tr("Remove the index pages that Sarnaby wrote in %1?\n\n"
                                  "Index pages to delete: %2. Your own _dir.htm files stay.")},
    {Msg::PageCacheOption, Tr("Read only pages that &changed (page cache)")},
    {Msg::ModernStyleOption, Tr("&Modern index pages")},
    {Msg::RelativeLinksTip,
     Tr("Links relative to each index page, with the pictures inside the page:\n"
        "the indexed tree can be moved, zipped or served by a web server.")},
    {Msg::SearchPageTip,
     Tr("A page _search.htm at the top of each tree that finds any of its pages\n"
        "by title, file name or path, from the disk or a web server.")},
    {Msg::ModernStyleTip,
     Tr("Index pages for today's browsers: breadcrumbs, dark mode, sorting by\n"
        "any column and a filter box; otherwise the classic page.")},
    {Msg::Copyright, Tr("Copyright \u00A9 Brisquel Software")},
    {Msg::OpenerFailed, Tr("Error %1")},
    {Msg::OpenerFailedWith, Tr("Error %1: %2")},
    {Msg::SearchTextOption, Tr("Search the pages' text too")},
    {Msg::SearchTextTip,
     Tr("The search page finds pages by the words of their headings and text\n"
        "too, not only by title, file name or path; it needs the search page.")},
    {Msg::UsageSynopsis,
     Tr("Usage: sarnaby --console [OPTION]... [DIRECTORY | ALL | /S]...\n"
        "       sarnaby --console --remove [OPTION]... [DIRECTORY | ALL]...\n"
        "       sarnaby --console --remove --output=DIR [OPTION]... [DIRECTORY]...\n"
        "       sarnaby --console --watch [OPTION]... DIRECTORY...\n"
        "       sarnaby --console --list [OPTION]... [DIRECTORY | ALL]...\n"
        "       sarnaby --console --clear-page-cache [OPTION]... [DIRECTORY | ALL]...\n"
        "   or: sarnaby [DIRECTORY | ALL | /S]...   (with the window)\n")},
    {Msg::UsageDescription,
     Tr("Writes the index page _dir.htm into every directory of each DIRECTORY (ALL: of every\n"
        "selected drive), without windows. /S is accepted and ignored. The settings are read and\n"
        "never written; the options below choose for this run only. A DIRECTORY that begins with\n"
        "'-' is given as ./-name, or after --. Without --style, and without --relative or\n"
        "--absolute, a tree keeps the style and the link form of its top index page; the settings\n"
        "apply to a tree that has none.\n")},
    {Msg::UsageOptions,
     Tr("      --console           run the batch without windows\n"
        "      --sort=ORDER        sort the pages by title, name, size or date, or none\n"
        "      --columns=LIST      the columns shown beside type and title: name,size,date in any\n"
        "                          choice, or none\n"
        "  -P, --mask=PATTERN      page files match PATTERN ('*' and '?', letter case ignored);\n"
        "                          may be repeated (default: *.HTM, which takes .html too)\n"
        "  -I, --exclude=GLOB      leave out the directories and pages whose name matches GLOB\n"
        "                          (letter case counts); may be repeated\n"
        "  -o, --output=DIR        write the index pages and search pages into DIR, a folder of\n"
        "                          Sarnaby's own, each DIRECTORY in a sub-folder, and nothing "
        "into\n"
        "                          the trees; DIR/_dir.htm lists them; with --remove, DIR alone\n"
        "                          removes the whole output\n"
        "  -n, --dry-run           write nothing; print each index page as 'would write',\n"
        "                          'would rewrite' or 'would delete' PATH\n"
        "      --relative          links relative to each index page, pictures embedded\n"
        "      --absolute          FILE:/// links to the files and pictures\n"
        "      --style=STYLE       the look of the index pages: classic or modern\n"
        "      --stylesheet=FILE   CSS that follows the built-in CSS of modern pages\n"
        "      --page-language=LL  the language of the modern pages and the search page: de or\n"
        "                          en (without it: as the tree's pages are, else LC_MESSAGES)\n"
        "  -j, --jobs=N            read N pages at once (default: SARNABY_JOBS, else one per CPU,\n"
        "                          at most 4)\n"
        "      --no-cache          read every page, without the page cache\n"
        "      --clear-page-cache  delete the page cache first; no DIRECTORY is needed then\n"
        "      --search-page       write _search.htm, a search over all pages, into each "
        "DIRECTORY;\n"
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
        "      --version           show the version and end\n")},
    {Msg::UsageExitStatus,
     Tr("Exit status: 0 all done; 1 an error report was shown, a directory does not exist or\n"
        "cannot be entered, a sub-directory cannot be opened, the page cache cannot be cleared,\n"
        "or standard output cannot be written; 2 usage error, or an output folder refused (not\n"
        "empty and not Sarnaby's, or a DIRECTORY inside it); 128 + the signal when stopped by\n"
        "Ctrl-C (130), SIGTERM (143) or SIGHUP (129); once --watch is watching, these signals\n"
        "end it with 0, and 1 means no DIRECTORY is left to watch (gone, moved, or its first run\n"
        "failed) or standard output cannot be written.\n")},
    {Msg::CannotWriteOutput, Tr("cannot write to standard output: %1")},
    {Msg::ConsoleResult, "Sarnaby %1"},
    {Msg::IndexCounts, "new: %1 changed: %2 deleted: %3"},
    {Msg::RemovedCount, "deleted: %1"},
    {Msg::ReportLine, "%1: %2"},
    {Msg::CannotOpenDirectory, Tr("cannot open %1: %2")},
    {Msg::OtherFileSystem, Tr("%1: another file system, not indexed")},
    {Msg::TooDeep, Tr("%1: deeper than %2 levels, not indexed")},
    {Msg::WouldWrite, "would write %1"},
    {Msg::WouldRewrite, "would rewrite %1"},
    {Msg::WouldDelete, "would delete %1"},
    {Msg::PageUpdated, "updated: %1"},
    {Msg::MorePagesUpdated, "updated: %1 more"},
    {Msg::NoPageUpdated, "updated: none"},
    {Msg::WalkStatus, Tr("Found files: %1  Search: %2")},
    {Msg::Watching, EnglishPlural("watching: %1 directory", "watching: %1 directories")},
    {Msg::SearchPageWritten, "search page: %1"},
    {Msg::PageCacheNotUsed, Tr("page cache not used: %1")},
    {Msg::CannotClearPageCache, Tr("cannot clear the page cache: %1")},
    {Msg::NoHomeForPageCache, Tr("no home directory for it")},
    {Msg::VersionLine, "Sarnaby %1"},
    {Msg::NoDisplay,
     Tr("no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).")},
    {Msg::ConsoleAdvice, Tr("To index without a window, run: sarnaby --console DIRECTORY...")},
    {Msg::CannotStartWindow, Tr("cannot start the window program %1: %2")},
    {Msg::OptionsForConsole, Tr("options are for sarnaby; run: sarnaby OPTION...")},
    {Msg::IntervalValue, Tr("--interval needs a number of seconds from 1 to 86400")},
    {Msg::StyleSheetValue, Tr("--stylesheet needs a file")},
    {Msg::MaskValue, Tr("--mask needs a pattern")},
    {Msg::ExcludeValue, Tr("--exclude needs a pattern")},
    {Msg::JobsValue, Tr("--jobs needs a number from 1 to 256")},
    {Msg::OptionTakesNoValue, Tr("option '--%1' doesn't allow an argument")},
    {Msg::UnknownOption, Tr("unrecognized option '%1'")},
    {Msg::IntervalWithoutWatch, Tr("--interval goes with --watch")},
    {Msg::WatchConflict, Tr("--watch cannot be used with --dry-run or --remove")},
    {Msg::WatchNotAll, Tr("--watch takes directories, not ALL")},
    {Msg::ListConflict, Tr("--list cannot be used with %1")},
    {Msg::NoDirectoryToRemove, Tr("no directory to remove index pages from")},
    {Msg::NoDirectoryToList, Tr("no directory to list")},
    {Msg::NoDirectoryToIndex, Tr("no directory to index")},
    {Msg::NoWindowsHere, Tr("this program has no windows here: use --console")},
    {Msg::AmbiguousOption, Tr("option '%1' is ambiguous; possibilities: %2")},
    {Msg::SearchTextWithoutPage, Tr("--search-text cannot be used with --no-search-page")},
    {Msg::InvalidArgument, Tr("invalid argument '%1' for '--%2'")},
    {Msg::InvalidShortOption, Tr("invalid option -- '%1'")},
    {Msg::OptionNeedsArgument, Tr("option '--%1' requires an argument")},
    {Msg::TryHelp, Tr("Try '%1 --help' for more information.")},
    {Msg::PageLanguageValue, Tr("--page-language needs one of %1")},
    {Msg::CannotWatchChanges, Tr("cannot watch for changes: %1")},
    {Msg::CannotWatchMounts, Tr("cannot watch for mounts: %1")},
    {Msg::NoWatchesLeft,
     Plural("no inotify watches left for %1 directory; rescanning every %2s instead. To raise "
            "the limit: sysctl fs.inotify.max_user_watches=%3",
            "no inotify watches left for %1 directories; rescanning every %2s instead. To raise "
            "the limit: sysctl fs.inotify.max_user_watches=%3")},
    {Msg::NoSuchWatchedDirectory, Tr("not watched, no such directory: %1")},
    {Msg::FirstRunFailed, Tr("%1: not watched, its first run failed")},
    {Msg::CannotHoldOpen, Tr("%1: not watched, cannot hold it open: %2")},
    {Msg::NoWatchedLeft, Tr("no watched directory is left")},
    {Msg::CannotReadChanges, Tr("cannot read the changes: %1; rescanning every %2s")},
    {Msg::WatchedGone, Tr("watched directory gone: %1")},
    {Msg::WatchedMoved, Tr("%1: watched directory moved; no longer watched")},
    {Msg::StyleSheetUnreadable, Tr("the style sheet cannot be read")},
    {Msg::CannotEnter, Tr("cannot enter %1: %2")},
    {Msg::IndexingFailed,
     Tr("%1: indexing failed; retrying in %2s, then less often, until it works")},
    {Msg::IndexingFailedBecause,
     Tr("%1: indexing failed: %2; retrying in %3s, then less often, until it works")},
    {Msg::IndexedAgain, Tr("%1: indexed again")},
    {Msg::StartQuestion, Tr("Index %1: %2.")},
    {Msg::NewPagesPlanned, Plural("%1 new index page", "%1 new index pages")},
    {Msg::DeletedPagesPlanned, Plural("%1 deleted", "%1 deleted")},
    {Msg::ModernToClassic,
     Plural("%1 tree from modern to classic", "%1 trees from modern to classic")},
    {Msg::ClassicToModern,
     Plural("%1 tree from classic to modern", "%1 trees from classic to modern")},
    {Msg::LinksToChange, Plural("%1 tree with other links", "%1 trees with other links")},
    {Msg::SearchPagesToChange, Plural("%1 tree with a search page added or removed",
                                      "%1 trees with a search page added or removed")},
    {Msg::NoAskAgain, Tr("Do not ask again for this folder")},
    {Msg::ApplyToIndexedTrees, Tr("Apply these options to trees indexed before")},
    {Msg::KeepCurrentOption, Tr("&Keep index pages current")},
    {Msg::WatchingStatus, Plural("Watching %1 directory", "Watching %1 directories")},
    {Msg::WatchingUpdatedStatus, Plural("Watching %1 directory \u00B7 updated %2 %3",
                                        "Watching %1 directories \u00B7 updated %2 %3")},
    {Msg::WatchingNoteStatus,
     Plural("Watching %1 directory \u00B7 %2", "Watching %1 directories \u00B7 %2")},
    {Msg::KeepWatchingInTray,
     Tr("Sarnaby is keeping the index pages current. Keep watching in the system tray?")},
    {Msg::TrayWatching,
     Plural("Sarnaby: watching %1 directory", "Sarnaby: watching %1 directories")},
    {Msg::ShowWindowMenu, Tr("&Show Sarnaby")},
    {Msg::TreeChoicesGroup, Tr("Trees and style sheet")},
    {Msg::StyleSheetOption, Tr("St&yle sheet for modern pages:")},
    {Msg::StyleSheetButton, Tr("C&hoose\u2026")},
    {Msg::ExcludeOption, Tr("&Leave out:")},
    {Msg::ExcludeTip, Tr("Names of directories and pages to leave out, separated by blanks;\n"
                         "* and ? match any text and any one character, as in --exclude.")},
    {Msg::SortNone, Tr("&None")},
    {Msg::ApplyToIndexedTip,
     Tr("Each tree indexed before keeps its own style, links and search page. Checked, the next\n"
        "Start gives them these options instead; it is unchecked again after that run.")},
    {Msg::WatchStopped, Tr("Watch stopped")},
    {Msg::NoHomeForCache, "no cache directory: no home directory is known"},
    {Msg::CannotEnterDirectory, "cannot enter the directory %1"},
    {Msg::ExitStatus, Tr("exit status %1")},
    {Msg::EndedBySignal, Tr("ended by signal %1")},
    {Msg::WalOnNetwork, "%1: cannot leave WAL mode on a network file system"},
    {Msg::OutputValue, Tr("--output needs a folder")},
    {Msg::OutputFolderError, "Error: Output folder "},
    {Msg::OutputFolderNotOurs,
     "Error: Not empty, and not an output folder of ours (it has no .sarnaby-output): "},
    {Msg::TreeInsideOutput, "Error: A tree inside the output folder is not indexed: "},
    {Msg::NotInOutputFolder, Tr("Not a tree of the output folder")},
    {Msg::OutputDirOption, Tr("Write index pages to:")},
    {Msg::OutputDirTip,
     Tr("A folder of Sarnaby's own that takes every index page, each tree in a sub-folder,\n"
        "and nothing is written into the trees. Empty: into the trees themselves.")},
    {Msg::ChooseOutputDir, Tr("Choos&e\u2026")},
    // TRANSLATORS: the texts of the index pages and the search page, read in a browser.
    {Msg::BreadcrumbsLabel, Tr("Breadcrumbs")},
    {Msg::FilterLabel, Tr("Filter")},
    {Msg::SearchAllPages, Tr("Search all pages for %1")},
    {Msg::TableCaption, Tr("Pages and folders of %1")},
    {Msg::PageTypeColumn, Tr("Type")},
    {Msg::PageTitleColumn, Tr("Title")},
    {Msg::PageFileNameColumn, Tr("File name")},
    {Msg::PageSizeColumn, Tr("Size")},
    {Msg::PageDateColumn, Tr("Date")},
    {Msg::FolderCount, Plural("%1 folder", "%1 folders")},
    {Msg::PageCount, Plural("%1 page", "%1 pages")},
    {Msg::UpLink, Tr("Up: %1")},
    {Msg::SearchPageTitle, Tr("Sarnaby search: %1")},
    {Msg::SearchPageHeading, Tr("Search")},
    {Msg::FindPagesLabel, Tr("Find pages")},
    {Msg::KindLabel, Tr("Kind")},
    {Msg::AllKinds, Tr("all")},
    {Msg::TextKind, Tr("text")},
    {Msg::FormKind, Tr("form")},
    {Msg::PictureKind, Tr("picture")},
    {Msg::ResultsLabel, Tr("Results")},
    {Msg::MoreResults, Tr("more")},
    {Msg::ResultsLoading, Tr("Loading")},
    {Msg::NoPageFound, Tr("No page found")},
    {Msg::PagesFound, Plural("%1 page found", "%1 pages found")},
    {Msg::PagesFoundSoFar,
     Plural("%1 page found so far (still loading)", "%1 pages found so far (still loading)")},
    // TRANSLATORS: what is typed into the box, quoted as the language quotes.
    {Msg::QuotedTyped, Tr("“%1”")},
    // The misspelling is the message users have always seen and searched for; it stays.
    {Msg::BrowserNoAssociation, "Error starting Browser \r\nNo assoziation to HTM file"},
};

// At must lie inside Text. A '%' at the very end is an ordinary character, and the length test
// stands before Text[At + 1] so that this case reads nothing past the end. One digit counts: "%12"
// is %1 followed by a plain 2, and "%2s" is %2 followed by an s. "%0" and "%%" have no special
// meaning.
constexpr bool IsPlaceholderAt(std::string_view Text, std::size_t At) {
    return Text[At] == '%' && At + 1 < Text.size() && Text[At + 1] >= '1' && Text[At + 1] <= '9';
}

// True when the placeholders of Text are %1 up to some %N with none left out, so that each
// value given has its place, in the English text as in a translation made from it.
constexpr bool PlaceholdersAreNumberedFromOne(std::string_view Text) {
    // used[0] stands for %1 and used[8] for %9. The digits that IsPlaceholderAt accepts fit this
    // range exactly.
    std::array<bool, 9> used{};
    for (std::size_t i = 0; i < Text.size(); ++i) {
        // A placeholder met twice sets the same flag again, and the order in the text does not
        // matter: "%2 of %1" passes as "%1 of %2" does.
        if (IsPlaceholderAt(Text, i)) {
            used.at(static_cast<std::size_t>(Text[i + 1] - '1')) = true;
        }
    }
    // A gap shows as a used number whose predecessor is unused. "%1 and %3" sets used[0] and
    // used[2], and at n = 2 the test finds used[1] false. A lone "%2" fails at n = 1. Starting at
    // 1 leaves out %1, which has no predecessor.
    for (std::size_t n = 1; n < used.size(); ++n) {
        if (used.at(n) && !used.at(n - 1)) {
            return false;
        }
    }
    return true;
}

// Each text in its numbered slot. A number outside the table or given twice, or a text whose
// placeholders skip a number, does not compile.
consteval std::array<TableText, MsgTableSize> FilledTable() {
    std::array<TableText, MsgTableSize> table{};
    for (const MessageText& message : MessageTexts) {
        // Number 1 goes to slot 0. A number of 0 becomes -1, which as an unsigned index is huge,
        // so at() throws for it as it does for a number above MsgTableSize. A Text that is not
        // empty tells that an earlier row has taken the slot.
        if (!table.at(message.Number - 1).Text.empty()) {
            // A throw that is reached while compiling is not a constant expression, so it stops
            // the build here; the program itself can meet no such exception at run time.
            throw std::logic_error("message number given twice");
        }
        if (!PlaceholdersAreNumberedFromOne(message.Text.Text) ||
            !PlaceholdersAreNumberedFromOne(message.Text.PluralText)) {
            throw std::logic_error("a placeholder number left out");
        }
        table.at(message.Number - 1) = message.Text;
    }
    return table;
}

// Built before the program starts, so a text can be asked for even while the static objects of
// other files are being set up.
constexpr std::array<TableText, MsgTableSize> MsgTable = FilledTable();

// The way from a run-time number to its entry. The getters call it first, so a bad number ends in
// out_of_range before a text is touched. The reference stays valid for the whole run, because the
// table is a constant.
const TableText& TableEntry(int Number) {
    if (Number < 1 || Number > MsgTableSize) {
        throw std::out_of_range("message number " + std::to_string(Number) + " outside 1 to 500");
    }
    return MsgTable.at(static_cast<std::size_t>(Number - 1));
}

// Message 22 is message 21 with a second line.
constexpr std::string_view StartFailed = MsgTable[Msg::BrowserStartFailed - 1].Text;
constexpr std::string_view NoAssociation = MsgTable[Msg::BrowserNoAssociation - 1].Text;
// The common start is 23 characters long, so substr(23) has to begin with the line break. The
// first test guards the second: once NoAssociation is known to begin with StartFailed, the offset
// cannot lie past its end. Rewording the shared start in one message and not in the other stops
// the build.
static_assert(NoAssociation.starts_with(StartFailed) &&
              NoAssociation.substr(StartFailed.size()).starts_with(CRLF));

// Entry must have a plural. Count picks the form and is not written into it, so "%1 pages" comes
// back with its %1 for the caller to fill.
std::string CountedText(const TableText& Entry, unsigned long Count) {
    if (!Entry.Translated) {
        // Exactly 1 takes the singular, and 0 takes the plural, as in "watching: 0 directories".
        return std::string(Count == 1 ? Entry.Text : Entry.PluralText);
    }
    // The catalogue's own plural rule maps Count to a form. With no catalogue the call falls back
    // on the English rule above. It takes C strings, and both views come from literals, so the
    // data ends in a NUL.
    return ::dngettext(TextDomain, Entry.Text.data(), Entry.PluralText.data(), Count);
}

} // namespace

// Gives the text with its placeholders still in it, copied into a string so that the caller holds
// no pointer into the catalogue.
std::string GetMsg(int Number) {
    const TableText& entry = TableEntry(Number);
    // A counting text asked for without a count answers in its form for 1: Msg::PageCount gives
    // "%1 page" in English. It has to leave here, since the lookup below hands gettext no plural.
    if (!entry.PluralText.empty()) {
        return CountedText(entry, 1);
    }
    // English-only texts skip the catalogue. Without this test a plain "Title" would be translated
    // after all, because Tr("Title") puts the same key into it.
    if (!entry.Translated) {
        return std::string(entry.Text);
    }
    // The table's literals end in a NUL, so their data is a C string.
    return ::dgettext(TextDomain, entry.Text.data());
}

// Picks the form for Count without putting the number in: Msg::FolderCount with 3 gives "%1
// folders" in English, and the 3 still has to be filled in.
std::string GetCountMsgText(int Number, unsigned long Count) {
    const TableText& entry = TableEntry(Number);
    // For a text that does not count, CountedText would give an empty string where a plain text
    // meets a count other than 1, and would pass gettext a null plural for a translated one. Such
    // a call is therefore refused as an error of the caller.
    if (entry.PluralText.empty()) {
        throw std::logic_error("message " + std::to_string(Number) + " does not count");
    }
    return CountedText(entry, Count);
}

// Takes the language from the caller and not from the locale, as the language of a page can differ
// from the user's. The entry's Translated flag is not consulted, so what an English-only text
// becomes is up to TextInLanguage.
std::string GetMsgIn(std::string_view Language, int Number) {
    const TableText& entry = TableEntry(Number);
    return TextInLanguage(Language, entry.Text, entry.PluralText);
}

// The counterpart of GetCountMsgText for a named language, with the same refusal of a text that
// has no plural.
std::string GetCountMsgTextIn(std::string_view Language, int Number, unsigned long Count) {
    const TableText& entry = TableEntry(Number);
    if (entry.PluralText.empty()) {
        throw std::logic_error("message " + std::to_string(Number) + " does not count");
    }
    return TextInLanguage(Language, entry.Text, entry.PluralText, Count);
}

// Fills the placeholders in one pass: %1 takes Values[0], %2 takes Values[1]. "cannot open %1: %2"
// with "/a" and "No such file" gives "cannot open /a: No such file". A translation may move or
// repeat a placeholder. Values beyond the numbers used are ignored, and a placeholder that has no
// value stays in the text as it is.
std::string FormatMsg(std::string_view Text, std::span<const std::string_view> Values) {
    std::string text;
    text.reserve(Text.size());
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const bool placeholder = IsPlaceholderAt(Text, i);
        // The digit is read only after the placeholder test, since at the last character i + 1
        // would lie past the end. The 0 given for other characters does not serve as an index: the
        // next test looks at placeholder first.
        const std::size_t index = placeholder ? static_cast<std::size_t>(Text[i + 1] - '1') : 0;
        if (placeholder && index < Values.size()) {
            // The value is appended and not scanned again, so a path such as "/a/%2" given for %1
            // comes out as written.
            text += Values[index];
            // Moves on to the digit, which the loop's own step then passes; without it "%1" would
            // leave a stray 1 behind its value.
            ++i;
        } else {
            // Copying byte by byte keeps UTF-8 characters whole, because the bytes of '%' and the
            // digits do not occur inside them. For "%3" with two values this branch runs twice,
            // for the '%' and then for the 3.
            text += Text[i];
        }
    }
    return text;
}

} // namespace sarnaby::base
