// Golden pages: the built program indexes the sample site and trees of hard cases, and every
// file it writes (index pages of both styles, search pages and their data) must equal, byte for
// byte, the file kept under tests/golden/<case>/ at the same relative path (bytes other than
// letters, digits and "._-/" written as %XX there); so must its standard output (stdout.txt)
// and its standard error (stderr.txt, none when empty). Before the comparison the temporary
// directory becomes @TREE@, the program's directory @PROGRAM@, and what tells of the moment of
// the run, or of the index pages it wrote, @DATE@ and @SIZE@: the date line and the date cells
// of a classic page, the size cells of its sub-directory rows, and the size and date cells of a
// modern page's sub-directory rows and the time its directory changed. The pages' own times are
// fixed, so the search data (named by its content) comes out the same on every run and machine.
// SARNABY_UPDATE_GOLDEN=1 writes this run's files there instead of comparing.
#include "support/ChildProgram.h"
#include "support/SettingsFile.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <span>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <vector>

using sarnaby::test::ChildProgram, sarnaby::test::TempTree, sarnaby::test::WriteSettingsFile;

namespace fs = std::filesystem;

namespace {

const fs::path GoldenRoot = SARNABY_SOURCE_DIR "/tests/golden";

struct GoldenCase {
    const char* Name; // the folder of its golden files
    // The directory parameters of the console, below @TREE@: "site" is a copy of the sample
    // site, "hard" the tree of hard cases.
    std::vector<std::string> Tops;
    int Sort;           // the "Sort" setting: 1 title, 2 file name, 3 size, 4 date
    const char* Fields; // the "Fields" setting: file name, size and date column, '1' shown
    int Searches;       // console runs in a row over the same tree
    std::vector<std::string> Options = {}; // of the console, before the directories
};

void PrintTo(const GoldenCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

const GoldenCase Cases[] = {
    {"site", {"site"}, 1, "111", 1},
    // The second run lists its own index pages of the first one and passes over them.
    {"site_twice", {"site"}, 1, "111", 2},
    {"sort_title", {"hard"}, 1, "111", 1},
    // The other orders only change the rows of these two.
    {"sort_name", {"hard/kinds", "hard/names"}, 2, "111", 1},
    {"sort_size", {"hard/kinds", "hard/names"}, 3, "111", 1},
    {"sort_date", {"hard/kinds", "hard/names"}, 4, "111", 1},
    {"no_columns", {"hard"}, 1, "000", 1},
    {"size_column", {"hard"}, 2, "010", 1},
    {"name_date_columns", {"hard"}, 4, "101", 1},
    // "more" is the tree of the cases that only the modern pages and the search page show.
    {"modern_search",
     {"site", "hard/names", "more"},
     1,
     "111",
     1,
     {"--style=modern", "--search-page"}},
};

// The folders below @TREE@ that the runs index.
const char* const TreeFolders[] = {"site", "hard", "more"};

// ---- The tree of hard cases ----

struct PageFile {
    std::string Path; // below the tree's top
    std::string Head; // what stands between <HEAD> and </HEAD>
    std::string Body;
    int SizeRank;                // a larger rank gives a larger file
    int DayRank;                 // a larger rank gives a later modification time
    const char* Html = "<HTML>"; // the page's first line
};

// In "kinds" each order of the rows differs from every other:
// title  b f d g c e a (d and g tie), name a b c d e f g, size d a f b e c g,
// date   f c a e d b g.
const PageFile HardPages[] = {
    {"kinds/a-form.htm", "<TITLE>Zebra form</TITLE>",
     "<FORM ACTION=\"send\"><INPUT NAME=\"q\"></FORM>", 2, 3},
    {"kinds/b-jpeg.htm", "<title>apple pictures</title>", "<img src=\"apple.jpg\">", 4, 6},
    {"kinds/c-gif.htm", "<TITLE>Mango &amp; \"GIF\" > all</TITLE>", "<IMG SRC=\"mango.gif\">", 6,
     2},
    {"kinds/d-other.htm", "<TITLE>Kiwi</TITLE>", "<IMG SRC=\"kiwi.png\">", 1, 5},
    {"kinds/e-notitle.htm", "", "Only text", 5, 4},
    {"kinds/f-twolines.htm", "<TITLE>\r\n  Banana\r\n  split </TITLE>", "Plain text", 3, 1},
    {"kinds/g-tie.htm", "<TITLE>KIWI</TITLE>", "Same title in capitals", 7, 7},
    {"names/a&b.htm", "<TITLE>Fish &amp; chips</TITLE>", "Ampersand", 1, 1},
    {"names/less<than.htm", "<TITLE>1 > 0</TITLE>", "Less than", 2, 2},
    {"names/quote\"d.htm", "<TITLE>\"Quoted\"</TITLE>", "Quote", 3, 3},
    {"names/100%.htm", "<TITLE>100%</TITLE>", "Per cent", 4, 4},
    {"names/hash#tag.htm", "<TITLE>#tag</TITLE>", "Hash", 5, 5},
    {"names/with space.htm", "<TITLE>With space</TITLE>", "Space", 6, 6},
    {"names/caf\xe9.htm", "<TITLE>Caf\xe9 in Latin-1</TITLE>", "Not UTF-8", 7, 7},
    {"names/line\nfeed.htm", "<TITLE>Line feed</TITLE>", "Line feed", 8, 8},
    {"names/UPPER.HTM", "<TITLE>Upper-case extension</TITLE>", "Upper", 9, 9},
    {"names/long.html", "<TITLE>Four-letter extension</TITLE>", "Long", 10, 10},
    {"names/.hidden.htm", "<TITLE>Hidden</TITLE>", "Never listed", 11, 11},
    {"names/odd &<\"%#\xe9\n>/page.htm", "<TITLE>Inside the odd directory</TITLE>", "Odd", 1, 1},
    {"bare/inner/page.htm", "<TITLE>Below a directory without pages</TITLE>", "Inner", 1, 1},
    {"Nest/page.htm", "<TITLE>Nest</TITLE>", "Level 1", 1, 1},
    {"Nest/a/page.htm", "<TITLE>Nest a</TITLE>", "Level 2", 2, 2},
    {"Nest/a/b/page.htm", "<TITLE>Nest a b</TITLE>", "Level 3", 3, 3},
    {".hidden/page.htm", "<TITLE>In a hidden directory</TITLE>", "Never walked", 1, 1},
};

const PageFile MorePages[] = {
    {"moved.htm",
     "<META HTTP-EQUIV=\"refresh\" CONTENT=\"0; URL=de/seite.htm\"><TITLE>Moved</TITLE>",
     "Gone to the German page", 1, 1},
    {"de/seite.htm", "<TITLE>Eine Seite</TITLE>", "Deutsch", 2, 2, "<HTML LANG=\"de\">"},
    {"de/andere.htm", "<TITLE>Andere Seite</TITLE>", "Deutsch", 3, 3, "<html lang=de-AT>"},
    {"de/page.htm", "<TITLE>English among German</TITLE>", "English", 4, 4, "<html lang=\"en\">"},
    {"script `$ {x}.htm", "<TITLE>Back`tick ${dollar} back\\slash</TITLE>", "Template text", 5, 5},
    {"line\xe2\x80\xa8separator.htm", "<TITLE>Line\xe2\x80\xa8separator</TITLE>", "U+2028", 6, 6},
    {"own/mine.htm", "<TITLE>Beside a user's own index page</TITLE>", "Mine", 7, 7},
};

// Sets both times of Path, to DayRank days (and a few odd seconds) after a fixed moment.
void SetPageTime(const std::string& Path, int DayRank) {
    constexpr time_t FirstDay = 1'600'000'000;
    const time_t at = FirstDay + DayRank * 86'400 + DayRank * 61;
    const struct timespec times[2] = {{at, 0}, {at, 0}};
    if (::utimensat(AT_FDCWD, Path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
        throw std::runtime_error("cannot set the time of " + Path);
    }
}

void WritePages(const TempTree& Work, const std::string& Folder, std::span<const PageFile> Pages) {
    for (const PageFile& page : Pages) {
        const std::string padding(static_cast<std::size_t>(page.SizeRank) * 100, '.');
        const std::string path = Work.WriteFile(
            Folder + "/" + page.Path, std::string(page.Html) + "\r\n<HEAD>" + page.Head +
                                          "</HEAD>\r\n<BODY>\r\n" + page.Body + "\r\n<P>" +
                                          padding + "</P>\r\n</BODY>\r\n</HTML>\r\n");
        SetPageTime(path, page.DayRank);
    }
}

void BuildHardTree(const TempTree& Work) {
    WritePages(Work, "hard", HardPages);
    Work.WriteFile("hard/names/notes.txt", "Not a page");
    Work.WriteFile("hard/bare/notes.txt", "Not a page");
    Work.MakeDir("hard/empty");
    fs::create_directory_symlink("kinds", Work.Path("hard/link"));
}

// A user's own _dir.htm, which the program keeps (and says so), and an empty directory.
void BuildMoreTree(const TempTree& Work) {
    WritePages(Work, "more", MorePages);
    SetPageTime(Work.WriteFile("more/own/_dir.htm",
                               "<HTML><HEAD><TITLE>My own index</TITLE></HEAD></HTML>\n"),
                8);
    Work.MakeDir("more/empty");
}

// The sample site, its files' times fixed as those of the other trees, in the order of their
// paths (not of a listing, which differs from one file system to another).
void CopySite(const TempTree& Work) {
    fs::copy(SARNABY_SOURCE_DIR "/examples/site", Work.Path("site"), fs::copy_options::recursive);
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Work.Path("site"))) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    for (std::size_t rank = 0; rank < files.size(); ++rank) {
        SetPageTime(files[rank], static_cast<int>(rank) + 1);
    }
}

void BuildTrees(const TempTree& Work) {
    CopySite(Work);
    BuildHardTree(Work);
    BuildMoreTree(Work);
}

// ---- Masking ----

void ReplaceAll(std::string& Text, std::string_view From, std::string_view To) {
    for (std::size_t at = Text.find(From); at != std::string::npos;
         at = Text.find(From, at + To.size())) {
        Text.replace(at, From.size(), To);
    }
}

// The date between "<! Date: " and the marker of a generated page.
std::string MaskDateLine(const std::string& Line) {
    const std::string_view start = "<! Date: ";
    const std::size_t marker = Line.find("Created by Sarnaby");
    if (!Line.starts_with(start) || marker == std::string::npos) {
        return Line;
    }
    return std::string(start) + "@DATE@" + Line.substr(marker);
}

// The date cell of page and sub-directory rows, and the size cell of sub-directory rows: it
// is the size of an index page, which holds paths. Up rows hold no values. Fields says which
// of the cells file name, size and date follow the title cell.
std::string MaskRowCells(const std::string& Row, std::string_view Fields) {
    constexpr std::string_view TitleEnd = "</A></TD>";
    constexpr std::string_view CellStart = "<TD>";
    constexpr std::string_view CellEnd = "</TD>";
    std::size_t at = Row.find(TitleEnd);
    if (!Row.starts_with("<TR><TD>") || Row.find(" alt=\"Up\"") != std::string::npos ||
        at == std::string::npos) {
        return Row;
    }
    at += TitleEnd.size();
    const bool subDirectoryRow = Row.find(" alt=\"Dir\"") != std::string::npos;
    const std::string_view masks[] = {"", subDirectoryRow ? "@SIZE@" : "", "@DATE@"};
    std::string masked = Row.substr(0, at);
    for (std::size_t column = 0; column < Fields.size(); ++column) {
        if (Fields[column] != '1') {
            continue;
        }
        const std::size_t end = Row.find(CellEnd, at);
        if (Row.compare(at, CellStart.size(), CellStart) != 0 || end == std::string::npos) {
            return Row;
        }
        if (masks[column].empty()) {
            masked.append(Row, at, end - at);
        } else {
            masked.append(CellStart).append(masks[column]);
        }
        masked.append(CellEnd);
        at = end + CellEnd.size();
    }
    return masked + Row.substr(at);
}

const std::regex ModernSizeCell(R"(data-sort="\d+">[^<]*</td>)");
const std::regex ModernDateCell(R"(<time datetime="[^"]*">[^<]*</time>)");

const std::regex ModernDirChanged(R"(data-changed="\d+")");

// The size and date cells of a modern page's sub-directory row, and the time its directory
// changed, which the page keeps in its html element.
std::string MaskModernRow(const std::string& Row) {
    if (Row.starts_with("<html ")) {
        return std::regex_replace(Row, ModernDirChanged, R"(data-changed="@DATE@")");
    }
    if (!Row.starts_with("<tr><td class=\"k d\">")) {
        return Row;
    }
    return std::regex_replace(
        std::regex_replace(Row, ModernSizeCell, R"(data-sort="@SIZE@">@SIZE@</td>)"),
        ModernDateCell, R"(<time datetime="@DATE@">@DATE@</time>)");
}

struct Placeholders {
    std::string TreeRoot;
    std::string ProgramDir;
    std::string Fields;

    std::string Paths(std::string Text) const {
        // The longer first, in case one of them holds the other.
        const bool treeFirst = TreeRoot.size() > ProgramDir.size();
        ReplaceAll(Text, treeFirst ? TreeRoot : ProgramDir, treeFirst ? "@TREE@" : "@PROGRAM@");
        ReplaceAll(Text, treeFirst ? ProgramDir : TreeRoot, treeFirst ? "@PROGRAM@" : "@TREE@");
        return Text;
    }

    // An index page of either style, line by line.
    std::string Page(const std::string& Text) const {
        const bool classic = Text.starts_with("<HTML>");
        std::string masked;
        std::size_t start = 0;
        while (start < Text.size()) {
            const std::size_t end = std::min(Text.find('\n', start), Text.size() - 1) + 1;
            const std::string line = Text.substr(start, end - start);
            masked += classic ? MaskRowCells(MaskDateLine(line), Fields) : MaskModernRow(line);
            start = end;
        }
        return Paths(masked);
    }

    // A file that a run wrote: an index page, or another (a search page, its data), whose
    // paths alone differ from run to run.
    std::string File(const fs::path& Path, const std::string& Text) const {
        return Path.filename() == "_dir.htm" ? Page(Text) : Paths(Text);
    }
};

bool IsPlainByte(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string_view("/._-").find(c) != std::string_view::npos;
}

// Paths of these bytes alone look the same in the pages' addresses and text.
bool IsPlainPath(std::string_view Path) {
    return std::all_of(Path.begin(), Path.end(), IsPlainByte);
}

// ---- Golden files ----

std::string ReadWhole(const fs::path& Path) {
    std::ifstream in(Path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// A relative path that any checkout can hold: bytes outside letters, digits and "._-/" as %XX.
std::string GoldenName(std::string_view Relative) {
    std::string name;
    for (const char c : Relative) {
        if (IsPlainByte(c)) {
            name += c;
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            name += hex;
        }
    }
    return name;
}

using Outputs = std::map<std::string, std::string>; // golden name -> masked content

// The content of every file of the trees that the runs index, by path relative to Root.
std::map<std::string, std::string> TreeFiles(const std::string& Root) {
    std::map<std::string, std::string> files;
    for (const char* folder : TreeFolders) {
        for (const fs::directory_entry& entry :
             fs::recursive_directory_iterator(Root + "/" + folder)) {
            if (entry.is_regular_file()) {
                files[entry.path().string().substr(Root.size() + 1)] = ReadWhole(entry.path());
            }
        }
    }
    return files;
}

// The files below Root that are not as Before holds them, by golden name relative to it.
void AddWrittenFiles(const std::string& Root, const std::map<std::string, std::string>& Before,
                     const Placeholders& Masks, Outputs& Found) {
    for (const auto& [relative, content] : TreeFiles(Root)) {
        const auto before = Before.find(relative);
        if (before == Before.end() || before->second != content) {
            Found[GoldenName(relative)] = Masks.File(relative, content);
        }
    }
}

Outputs ReadGolden(const fs::path& Dir) {
    Outputs golden;
    if (!fs::exists(Dir)) {
        return golden;
    }
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Dir)) {
        if (entry.is_regular_file()) {
            golden[fs::relative(entry.path(), Dir).string()] = ReadWhole(entry.path());
        }
    }
    return golden;
}

void WriteGolden(const fs::path& Dir, const Outputs& Actual) {
    fs::remove_all(Dir);
    for (const auto& [name, content] : Actual) {
        fs::create_directories((Dir / name).parent_path());
        std::ofstream(Dir / name, std::ios::binary) << content;
    }
}

// A line as C would write it, so that line ends and other bytes show.
std::string Visible(std::string_view Line) {
    std::string shown;
    for (const char c : Line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\r') {
            shown += "\\r";
        } else if (byte == '\n') {
            shown += "\\n";
        } else if (byte < 32 || byte >= 127 || byte == '\\') {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            shown += hex;
        } else {
            shown += c;
        }
    }
    return shown;
}

std::vector<std::string> Lines(const std::string& Text) {
    std::vector<std::string> lines;
    std::istringstream in(Text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string FirstDifference(const fs::path& File, const std::string& Expected,
                            const std::string& Actual) {
    const std::vector<std::string> expected = Lines(Expected);
    const std::vector<std::string> actual = Lines(Actual);
    std::size_t line = 0;
    while (line < expected.size() && line < actual.size() && expected[line] == actual[line]) {
        ++line;
    }
    const auto lineOf = [line](const std::vector<std::string>& lines) {
        return line < lines.size() ? Visible(lines[line]) : std::string("(end of file)");
    };
    return File.string() + ":" + std::to_string(line + 1) +
           ": first difference\n  expected: " + lineOf(expected) +
           "\n  actual:   " + lineOf(actual);
}

void CompareWithGolden(const fs::path& Dir, const Outputs& Actual) {
    const Outputs golden = ReadGolden(Dir);
    for (const auto& [name, content] : Actual) {
        const auto expected = golden.find(name);
        if (expected == golden.end()) {
            ADD_FAILURE() << (Dir / name).string() << ": written, but there is no golden file";
        } else if (expected->second != content) {
            ADD_FAILURE() << FirstDifference(Dir / name, expected->second, content)
                          << "\n  (when the change is meant: SARNABY_UPDATE_GOLDEN=1 rewrites the "
                             "golden files)";
        }
    }
    for (const auto& [name, content] : golden) {
        if (!Actual.contains(name)) {
            ADD_FAILURE() << (Dir / name).string() << ": golden file, but nothing was written";
        }
    }
}

bool UpdatingGolden() {
    const char* update = std::getenv("SARNABY_UPDATE_GOLDEN");
    return update != nullptr && std::string_view(update) == "1";
}

// ---- The runs ----

class GoldenIndexTest : public ::testing::TestWithParam<GoldenCase> {
  protected:
    void WriteSettings(int Sort, const std::string& Fields) const {
        WriteSettingsFile(work, "registry",
                          "\"Sort\"=dword:0000000" + std::to_string(Sort) + "\r\n\"Fields\"=\"" +
                              Fields + "\"\r\n");
    }

    // One console run over the directories Tops of the tree with Options: its standard output,
    // and its standard error added to Errors.
    std::string Search(const GoldenCase& Case, std::string& Errors) const {
        std::vector<std::string> args = {SARNABY_EXE, "--console"};
        args.insert(args.end(), Case.Options.begin(), Case.Options.end());
        for (const std::string& top : Case.Tops) {
            args.push_back(work.Path(top));
        }
        const ChildProgram program(
            args,
            {"LC_ALL=C", "TZ=UTC", "SARNABY_REGISTRY_DIR=" + work.Path("registry"),
             "SARNABY_CACHE_DIR=" + work.Path(".cache"), "SARNABY_DRIVES=C=/"},
            work.Path("out"), work.Path("err"));
        EXPECT_EQ(program.Wait(), 0);
        Errors += work.ReadFile("err");
        return work.ReadFile("out");
    }

    TempTree work; // the indexed tree, the registry store and the output files
};

TEST_P(GoldenIndexTest, IndexPagesAndResultsEqualTheGoldenOnes) {
    const GoldenCase& c = GetParam();
    const Placeholders masks = {work.Root(), fs::canonical(SARNABY_EXE).parent_path().string(),
                                c.Fields};
    if (!IsPlainPath(masks.TreeRoot) || !IsPlainPath(masks.ProgramDir)) {
        GTEST_SKIP() << "The placeholders replace plain paths only (letters, digits and "
                        "\"/._-\"): "
                     << masks.TreeRoot << " " << masks.ProgramDir;
    }
    WriteSettings(c.Sort, c.Fields);
    BuildTrees(work);
    const std::map<std::string, std::string> before = TreeFiles(work.Root());
    std::string results;
    std::string errors;
    for (int run = 0; run < c.Searches; ++run) {
        results += Search(c, errors);
    }
    Outputs actual = {{"stdout.txt", masks.Paths(results)}};
    if (!errors.empty()) {
        actual["stderr.txt"] = masks.Paths(errors);
    }
    AddWrittenFiles(work.Root(), before, masks, actual);
    const fs::path golden = GoldenRoot / c.Name;
    if (UpdatingGolden()) {
        WriteGolden(golden, actual);
        GTEST_SKIP() << "Golden files written to " << golden.string();
    }
    CompareWithGolden(golden, actual);
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenIndexTest, ::testing::ValuesIn(Cases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
