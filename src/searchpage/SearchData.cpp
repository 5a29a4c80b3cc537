#include "searchpage/SearchData.h"

#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "base/Paths.h"
#include "indexpage/HtmlText.h"
#include "page/OwnFileNames.h"
#include "page/Utf8Text.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unordered_map>
#include <vector>

namespace sarnaby::searchpage {

using base::Expected, base::Fail, base::LastPathPart;
using page::PageRecord;

namespace {

// Small enough that the files a query needs first are soon read and that the run's memory, a
// file being filled for each of some forty shards, stays small.
constexpr std::size_t MaxFileText = 64 * 1024;
constexpr std::string_view FileStart = "sarnabySearchData(`";
constexpr std::string_view FileEnd = "`);\r\n";
constexpr char TitleIsName = '\x01';
constexpr char TitleIsNameEnd = '\x02';
constexpr char TitleWithoutEnd = '\x03';
constexpr char NoLanguage = '\x04';
constexpr char TargetEndsWithName = '\x01';
constexpr char TargetStartsAsBefore = '\x02';

std::string Base36(int64_t Value) {
    // The magnitude unsigned, so that the least value has one too.
    uint64_t magnitude =
        Value < 0 ? 0 - static_cast<uint64_t>(Value) : static_cast<uint64_t>(Value);
    std::string digits;
    do {
        digits.push_back("0123456789abcdefghijklmnopqrstuvwxyz"[magnitude % 36]);
        magnitude /= 36;
    } while (magnitude > 0);
    if (Value < 0) {
        digits.push_back('-');
    }
    std::reverse(digits.begin(), digits.end());
    return digits;
}

// A plain text of a page (its language, its redirect target) as a field: HTML text, so that no
// control character parts the fields, in a template.
std::string PlainTextField(std::string_view Text) {
    return TemplateText(indexpage::EscapeHtmlText(Text));
}

// The language most of Pages give (of a tie, the least); the pages' lines give theirs only
// where it is another.
std::string MostCommonLanguage(std::span<const PageRecord> Pages) {
    std::map<std::string_view, std::size_t> counts;
    for (const PageRecord& page : Pages) {
        ++counts[page.Language];
    }
    std::string_view best;
    std::size_t bestCount = 0;
    for (const auto& [language, count] : counts) {
        if (count > bestCount) {
            best = language;
            bestCount = count;
        }
    }
    return std::string(best);
}

// The longest end that all Texts share, cut to begin at a '.'; empty for fewer than two texts,
// where nothing is saved.
std::string SharedEnd(const std::vector<std::string>& Texts) {
    if (Texts.size() < 2) {
        return {};
    }
    std::string_view end = Texts.front();
    for (const std::string& text : Texts) {
        std::size_t same = 0;
        while (same < end.size() && same < text.size() &&
               end[end.size() - 1 - same] == text[text.size() - 1 - same]) {
            ++same;
        }
        end = end.substr(end.size() - same);
    }
    const std::size_t start = end.find('.');
    return start == std::string_view::npos ? std::string() : std::string(end.substr(start));
}

// Of the ends of Titles that begin at a blank, the one that saves most when it is given once
// for the directory ("... in std::vec - Rust"); empty when none is shared by two titles.
std::string MostSharedEnd(const std::vector<std::string>& Titles) {
    std::unordered_map<std::string_view, std::size_t> counts;
    for (const std::string& title : Titles) {
        for (std::size_t blank = title.find(' '); blank != std::string::npos;
             blank = title.find(' ', blank + 1)) {
            ++counts[std::string_view(title).substr(blank)];
        }
    }
    std::string_view best;
    std::size_t bestSaving = 0;
    for (const auto& [end, count] : counts) {
        const std::size_t saving = (count - 1) * end.size();
        if (count >= 2 && (saving > bestSaving || (saving == bestSaving && end < best))) {
            best = end;
            bestSaving = saving;
        }
    }
    return std::string(best);
}

std::string WithoutEnd(const std::string& Text, const std::string& End) {
    return Text.ends_with(End) ? Text.substr(0, Text.size() - End.size()) : Text;
}

// Dir's path below TopDir as the data gives it: encoded, with a closing '/', empty for the top.
std::string PathBelowTop(const std::string& TopDir, const std::string& Dir) {
    if (Dir.size() <= TopDir.size()) {
        return {};
    }
    const std::size_t start = TopDir.ends_with('/') ? TopDir.size() : TopDir.size() + 1;
    return indexpage::EncodeUrlPath(Dir.substr(start)) + "/";
}

// The title without the directory's end, Title; one that does not have it is led by
// TitleWithoutEnd.
std::string TitleField(const std::string& Title, bool HasEnd, const std::string& Name) {
    if (!HasEnd) {
        return TitleWithoutEnd + TitleField(Title, true, Name);
    }
    if (Title == Name) {
        return std::string(1, TitleIsName);
    }
    const std::size_t dot = Name.rfind('.');
    if (dot != std::string::npos && Title == std::string_view(Name).substr(dot + 1)) {
        return std::string(1, TitleIsNameEnd);
    }
    return TemplateText(Title);
}

bool IsShardSkipped(char C) {
    return std::string_view(" \t\n\v\f\r_-.:/").find(C) != std::string_view::npos;
}

} // namespace

std::string TemplateText(std::string_view Text) {
    constexpr std::string_view LineSeparator = "\xE2\x80\xA8";
    constexpr std::string_view ParagraphSeparator = "\xE2\x80\xA9";
    std::string out;
    out.reserve(Text.size());
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const std::string_view rest = Text.substr(i);
        if (rest.starts_with(LineSeparator) || rest.starts_with(ParagraphSeparator)) {
            out += rest.starts_with(LineSeparator) ? "\\u2028" : "\\u2029";
            i += LineSeparator.size() - 1;
            continue;
        }
        const char c = Text[i];
        if (c == '\\' || c == '`' || c == '$') {
            out += '\\';
        }
        out += c;
    }
    return out;
}

char SearchShardOf(const PageRecord& Page, std::string_view TitleHtml) {
    if (!Page.RedirectTarget.empty()) {
        return RedirectShard;
    }
    const auto first = std::ranges::find_if_not(TitleHtml, IsShardSkipped);
    if (first == TitleHtml.end()) {
        return OtherShard;
    }
    const char c = *first;
    if (c >= 'A' && c <= 'Z') {
        return static_cast<char>(c - 'A' + 'a');
    }
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ? c : OtherShard;
}

SearchDataWriter::SearchDataWriter(std::string TopDir, int TopFd, bool DryRun, bool NumberPages)
    : topDir_(TopDir), files_(std::move(TopDir), TopFd, DryRun), numberPages_(NumberPages) {}

std::string SearchDataWriter::PageLine(Shard& Into, const PageRecord& Page, const std::string& Name,
                                       const std::string& Title, bool HasEnd,
                                       const std::string& DirLanguage) const {
    const int64_t minutes = std::llround(Page.Date * 24 * 60);
    const std::string language = Page.Language == DirLanguage ? std::string()
                                 : Page.Language.empty()      ? std::string(1, NoLanguage)
                                                              : PlainTextField(Page.Language);
    std::string line =
        TemplateText(Name) + '\t' + TitleField(Title, HasEnd, Name) + '\t' + Base36(Page.Size) +
        '\t' + (minutes == Into.LastMinutes ? std::string() : Base36(minutes)) + '\t' +
        (Page.Kind == page::PageKind::Text ? std::string()
                                           : std::string(1, page::KindLetter(Page.Kind))) +
        '\t' + language + '\t' + RedirectField(Into, Page) +
        (numberPages_ ? '\t' + Base36(static_cast<int64_t>(pages_)) : std::string());
    Into.LastMinutes = minutes;
    while (line.ends_with('\t')) {
        line.pop_back();
    }
    return line;
}

// Most redirect pages lead to a page of their own name elsewhere, and those of a directory to
// the same place: a target that ends with the page's name ends with TargetEndsWithName in its
// stead, and the rest, when it is that of the redirect line before, is TargetStartsAsBefore.
std::string SearchDataWriter::RedirectField(Shard& Into, const PageRecord& Page) {
    const std::string_view target = Page.RedirectTarget;
    if (target.empty()) {
        return {};
    }
    const std::string name = LastPathPart(Page.FilePath);
    const bool endsWithName = !name.empty() && target.ends_with(name) && page::IsValidUtf8(name);
    const std::string_view start =
        target.substr(0, target.size() - (endsWithName ? name.size() : 0));
    std::string field = !start.empty() && Into.LastTargetStart == start
                            ? std::string(1, TargetStartsAsBefore)
                            : PlainTextField(start);
    Into.LastTargetStart = std::string(start);
    if (endsWithName) {
        field += TargetEndsWithName;
    }
    return field;
}

Expected<> SearchDataWriter::Add(const std::string& Dir, std::span<const PageRecord> Pages) {
    if (failure_) {
        return Fail(*failure_);
    }
    if (Pages.empty()) {
        return {};
    }
    std::vector<std::string> titles;
    std::vector<std::string> names;
    for (const PageRecord& page : Pages) {
        titles.push_back(indexpage::PageTitleHtml(page.Title));
        names.push_back(indexpage::EncodeUrlPath(LastPathPart(page.FilePath)));
    }
    const std::string titleEnd = MostSharedEnd(titles);
    const std::string nameEnd = SharedEnd(names);
    const std::string language = MostCommonLanguage(Pages);
    std::string head(1, '/');
    head.append(TemplateText(PathBelowTop(topDir_, Dir))).append(1, '\t');
    head.append(TemplateText(titleEnd)).append(1, '\t').append(TemplateText(nameEnd));
    if (!language.empty()) {
        head.append(1, '\t').append(PlainTextField(language));
    }
    head.append(1, '\n');
    ++dirs_;
    for (std::size_t i = 0; i < Pages.size(); ++i) {
        Shard& shard = shards_[SearchShardOf(Pages[i], titles[i])];
        const std::string name = WithoutEnd(names[i], nameEnd);
        const std::string title = WithoutEnd(titles[i], titleEnd);
        const bool hasEnd = title.size() != titles[i].size() || titleEnd.empty();
        std::string line = PageLine(shard, Pages[i], name, title, hasEnd, language);
        if (!shard.Text.empty() && shard.Text.size() + head.size() + line.size() >= MaxFileText) {
            if (Expected<> written = WriteFile(shard); !written) {
                return written;
            }
            // Its date and target are no longer the line before's.
            line = PageLine(shard, Pages[i], name, title, hasEnd, language);
        }
        if (shard.Dir != dirs_) {
            shard.Text += head;
            shard.Dir = dirs_;
        }
        shard.Text.append(line).append(1, '\n');
        ++pages_;
    }
    return {};
}

Expected<> SearchDataWriter::WriteFile(Shard& Into) {
    std::string file;
    file.reserve(page::SearchDataHead.size() + FileStart.size() + Into.Text.size() +
                 FileEnd.size());
    file.append(page::SearchDataHead).append(FileStart).append(Into.Text).append(FileEnd);
    Expected<std::string> name = files_.Write(file);
    if (!name) {
        failure_ = name.error();
        return Fail(*failure_);
    }
    Into.FileNames.push_back(std::move(*name));
    Into.Text.clear();
    Into.Dir = 0;
    Into.LastMinutes.reset();
    Into.LastTargetStart.reset();
    return {};
}

Expected<> SearchDataWriter::Finish() {
    if (failure_) {
        return Fail(*failure_);
    }
    fileNames_.clear();
    fileShards_.clear();
    for (auto& [letter, shard] : shards_) {
        if (Expected<> written = shard.Text.empty() ? Expected<>() : WriteFile(shard); !written) {
            return written;
        }
        fileNames_.insert(fileNames_.end(), shard.FileNames.begin(), shard.FileNames.end());
        fileShards_.append(shard.FileNames.size(), letter);
    }
    return {};
}

void SearchDataWriter::RemoveNewFiles() {
    files_.RemoveNewFiles();
}

} // namespace sarnaby::searchpage
