#include "searchpage/SearchTextData.h"

#include "base/ErrorReport.h"
#include "base/Messages.h"
#include "platform/FileSystem.h"
#include "searchpage/SearchData.h"
#include "searchpage/SearchWords.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <memory_resource>
#include <queue>
#include <tuple>
#include <unistd.h>

namespace sarnaby::searchpage {

namespace ErrorCode = base::ErrorCode;
namespace Msg = base::Msg;
using base::Expected, base::Fail, base::Failure, base::GetMsg, base::PathFailure;
using page::PageRecord;

namespace {

using WeightedPage = SearchWordPage;

// Small enough that a query's words come in a few short reads.
constexpr std::size_t MaxWordFileText = 48 * 1024;
// Longer words are strings of code or data, which nobody searches by.
constexpr std::size_t MaxWordBytes = 64;
constexpr std::string_view WordsStart = "sarnabySearchWords(`";
constexpr std::string_view FileEnd = "`);\r\n";
constexpr char SameDescription = '\x01';
constexpr uint32_t WeightSteps = 8;
constexpr double LengthShare = 0.75; // BM25's b
// What a word and its posting hold in memory, roughly, beyond their bytes.
constexpr std::size_t WordOverhead = 128;

std::size_t FieldWeight(WordForm Form, bool Title) {
    return Title ? 5 : Form == WordForm::WithCompounds ? 2 : 1;
}

// A number in the digits of the word files: the last digit apart, so that numbers need no
// separator.
void AppendNumber(std::string& Out, uint64_t Value) {
    constexpr std::string_view More = "ABCDEFGHIJKLMNOPQRSTUVWXYZwxyz#%";
    constexpr std::string_view Last = "0123456789abcdefghijklmnopqrstuv";
    char digits[16];
    std::size_t count = 0;
    digits[count++] = Last[Value % 32];
    for (Value /= 32; Value > 0; Value /= 32) {
        digits[count++] = More[Value % 32];
    }
    while (count > 0) {
        Out += digits[--count];
    }
}

// A word's pages as a word file gives them: numbers in order, each with its weight.
std::vector<WeightedPage> DecodedPages(std::string_view Pages) {
    constexpr std::string_view More = "ABCDEFGHIJKLMNOPQRSTUVWXYZwxyz#%";
    constexpr std::string_view Last = "0123456789abcdefghijklmnopqrstuv";
    std::vector<WeightedPage> pages;
    int64_t page = -1;
    uint64_t value = 0;
    for (const char c : Pages.substr(0, Pages.find('\n'))) {
        if (const std::size_t digit = More.find(c); digit != std::string_view::npos) {
            value = value * 32 + digit;
            continue;
        }
        value = value * 32 + std::min<std::size_t>(Last.find(c), 31);
        page += static_cast<int64_t>(value / WeightSteps) + 1;
        pages.push_back({static_cast<uint32_t>(page), static_cast<uint32_t>(value % WeightSteps)});
        value = 0;
    }
    return pages;
}

std::string EncodedLine(const std::string& Word, const std::vector<WeightedPage>& Pages) {
    std::string line = Word + '\t';
    int64_t before = -1;
    for (const WeightedPage& page : Pages) {
        AppendNumber(line,
                     static_cast<uint64_t>(page.Page - before - 1) * WeightSteps + page.Weight);
        before = page.Page;
    }
    return line + '\n';
}

// What a page gives the words, as a short hash: a page whose hash is the one in place gives the
// words it gave then. A page whose words were left in the page cache brings its hash along.
std::string WordsHash(const PageRecord& Page) {
    std::string digits;
    const std::optional<uint64_t>& cached = Page.Text.CachedWordsHash;
    AppendNumber(digits, (cached ? *cached : WordsHashOf(Page)) >> 24);
    return digits;
}

// A description as one line of plain text in a template.
std::string DescriptionLine(std::string_view Description) {
    std::string line(Description);
    std::ranges::replace_if(
        line, [](char C) { return static_cast<unsigned char>(C) < 0x20; }, ' ');
    return TemplateText(line);
}

// The words of a long page are never all held at once: its text goes a line at a time, and a
// long line (a block of code, say) in pieces that end at a blank.
constexpr std::size_t MaxPiece = 16 * 1024;

// Where the piece of Text from From ends: at its line's end, or at the last blank before
// MaxPiece bytes, or at the last character's start before them.
std::size_t PieceEnd(std::string_view Text, std::size_t From) {
    const std::size_t lineEnd = std::min(Text.find('\n', From), Text.size());
    if (lineEnd - From <= MaxPiece) {
        return lineEnd;
    }
    std::size_t end = Text.rfind(' ', From + MaxPiece);
    if (end == std::string_view::npos || end <= From) {
        end = From + MaxPiece;
        while ((static_cast<unsigned char>(Text[end]) & 0xC0) == 0x80) {
            --end;
        }
    }
    return end;
}

// The first block of memory a page's words are counted in; most pages need no more.
constexpr std::size_t WordCountBlock = 64 * 1024;

// A page whose words are needed and were left in the page cache, with nothing to load them.
Failure WordsMissing(const PageRecord& Page) {
    return PathFailure(ErrorCode::PageLoad, GetMsg(Msg::LoadError), Page.FilePath, ENODATA);
}

const char* TemporaryDir() {
    const char* dir = std::getenv("TMPDIR");
    return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

Failure RunFailure() {
    return PathFailure(ErrorCode::IndexWrite, GetMsg(Msg::CreateIndexError), TemporaryDir(), errno);
}

// Unnamed where the file system can, so that nothing stays behind a killed run.
std::FILE* TemporaryFile() {
    const int fd = ::open(TemporaryDir(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    return fd >= 0 ? ::fdopen(fd, "w+b") : std::tmpfile();
}

} // namespace

// A sorted run of words on disk: each word's length, bytes, count of postings and postings.
struct SearchTextWriter::RunFile {
    std::FILE* File = nullptr;
    std::string Word; // the word read last, with its postings
    std::vector<Posting> Postings;
    bool Done = false;

    ~RunFile() {
        if (File != nullptr) {
            std::fclose(File);
        }
    }
    bool Write(const std::string& Text, const std::vector<Posting>& List) {
        const auto size = static_cast<uint32_t>(Text.size());
        const auto count = static_cast<uint32_t>(List.size());
        return std::fwrite(&size, sizeof size, 1, File) == 1 &&
               std::fwrite(Text.data(), 1, size, File) == size &&
               std::fwrite(&count, sizeof count, 1, File) == 1 &&
               std::fwrite(List.data(), sizeof(Posting), count, File) == count;
    }
    void ReadNext() {
        uint32_t size = 0;
        uint32_t count = 0;
        if (std::fread(&size, sizeof size, 1, File) != 1) {
            Done = true;
            return;
        }
        Word.resize(size);
        Done = std::fread(Word.data(), 1, size, File) != size ||
               std::fread(&count, sizeof count, 1, File) != 1;
        Postings.resize(Done ? 0 : count);
        Done = Done || std::fread(Postings.data(), sizeof(Posting), count, File) != count;
    }
};

// The record files in place, one read at a time, for the hash of each page in turn.
class SearchTextWriter::HashesInPlace {
  public:
    HashesInPlace(int TopFd, const std::vector<std::string>& Files)
        : topFd_(TopFd), files_(Files) {}
    std::string_view Of(uint32_t Page) {
        const std::size_t file = Page / PagesPerRecordFile;
        if (file != loaded_) {
            Load(file);
        }
        const std::size_t line = Page % PagesPerRecordFile;
        return line < hashes_.size() ? std::string_view(hashes_[line]) : std::string_view();
    }
    // The name of record file File in place when it holds Text and was read last (its hashes
    // were asked for), so that it need not be read again; else the empty text.
    std::string NameHolding(std::size_t File, const std::string& Text) const {
        return File == loaded_ && File < files_.size() && text_ == Text ? files_[File]
                                                                        : std::string();
    }

  private:
    void Load(std::size_t File) {
        loaded_ = File;
        hashes_.clear();
        text_.clear();
        std::string& text = text_;
        if (File >= files_.size() ||
            !platform::ReadWholeFileAt(topFd_, files_[File], O_NOFOLLOW, text) ||
            text.find('`') == std::string::npos) {
            text_.clear();
            return;
        }
        for (std::size_t at = text.find('`') + 1; at < text.size();) {
            const std::size_t end = std::min(text.find('\n', at), text.size());
            const std::string_view line = std::string_view(text).substr(at, end - at);
            hashes_.emplace_back(line.substr(0, std::min(line.find('\t'), line.size())));
            at = end + 1;
        }
    }

    int topFd_;
    std::vector<std::string> files_;
    std::size_t loaded_ = SIZE_MAX;
    std::string text_; // of the file loaded
    std::vector<std::string> hashes_;
};

SearchTextWriter::SearchTextWriter(std::string TopDir, int TopFd, bool DryRun, std::size_t RunBytes)
    : files_(std::move(TopDir), TopFd, DryRun), topFd_(TopFd), runBytes_(RunBytes) {}

SearchTextWriter::~SearchTextWriter() = default;

void SearchTextWriter::AddWords(uint32_t Page, const PageRecord& Record) {
    std::optional<page::PageWordCounts> countedHere;
    const page::PageWordCounts& counted =
        Record.Text.Counted ? *Record.Text.Counted : countedHere.emplace(CountPageWords(Record));
    for (const auto& [word, frequency] : counted.Weights) {
        auto [at, added] = words_.try_emplace(word);
        heldBytes_ += 2 * sizeof(Posting) + (added ? word.size() + WordOverhead : 0);
        at->second.push_back({Page, frequency});
    }
    lengths_.push_back(counted.Length);
    totalLength_ += counted.Length;
}

void SearchTextWriter::AddRecord(const PageRecord& Record, const std::string& Hash) {
    records_.Text.append(Hash).append(1, '\t');
    const std::string& description = Record.Text.Description;
    const auto [at, added] = records_.Lines.try_emplace(description, records_.Count);
    if (added || description.empty()) {
        records_.Text += DescriptionLine(description);
    } else {
        records_.Text.append(1, SameDescription).append(std::to_string(at->second));
    }
    records_.Text += '\n';
    ++records_.Count;
}

// The words of a page are counted in memory of its own, taken in few large blocks and given
// back at once: a node of each word of each page from malloc would keep the reading threads
// waiting on its locks.
page::PageWordCounts CountPageWords(const PageRecord& Record) {
    std::pmr::monotonic_buffer_resource memory(WordCountBlock);
    std::pmr::unordered_map<std::pmr::string, uint32_t> weights(&memory);
    std::vector<std::string> split; // of each piece, its storage kept for the next
    uint32_t length = 0;
    const auto add = [&](std::string_view Text, WordForm Form, bool Title) {
        for (std::size_t from = 0; from < Text.size();) {
            const std::size_t end = PieceEnd(Text, from);
            split.clear();
            AddSearchWords(Text.substr(from, end - from), Form, split);
            for (const std::string& word : split) {
                ++length;
                if (word.size() <= MaxWordBytes) {
                    weights[std::pmr::string(word, &memory)] +=
                        static_cast<uint32_t>(FieldWeight(Form, Title));
                }
            }
            from = end < Text.size() && (Text[end] == '\n' || Text[end] == ' ') ? end + 1 : end;
        }
    };
    if (Record.RedirectTarget.empty()) { // a redirect says nothing of its own
        add(Record.Title, WordForm::WithCompounds, true);
        add(Record.Text.Headings, WordForm::WithCompounds, false);
        add(Record.Text.Body, WordForm::Plain, false);
    }
    page::PageWordCounts counted{.Weights = {}, .Length = length};
    counted.Weights.reserve(weights.size());
    for (const auto& [word, weight] : weights) {
        counted.Weights.emplace_back(std::string(word), weight);
    }
    std::ranges::sort(counted.Weights);
    return counted;
}

Expected<> SearchTextWriter::Add(std::span<const PageRecord> Pages) {
    if (failure_) {
        return Fail(*failure_);
    }
    for (const PageRecord& page : Pages) {
        const auto number = static_cast<uint32_t>(lengths_.size());
        const std::string hash = WordsHash(page);
        const bool unchanged = HoldsWordsInPlace(hash);
        if (!unchanged && page.Text.CachedWordsHash) {
            failure_ = WordsMissing(page);
            return Fail(*failure_);
        }
        changed_.push_back(!unchanged);
        if (unchanged) {
            lengths_.push_back(0); // its words are those in place
        } else {
            AddWords(number, page);
        }
        AddRecord(page, hash);
        if (records_.Count == PagesPerRecordFile) {
            if (Expected<> written = WriteRecords(); !written) {
                return written;
            }
        }
        if (heldBytes_ >= runBytes_) {
            if (Expected<> written = WriteRun(); !written) {
                return written;
            }
        }
    }
    return {};
}

bool SearchTextWriter::HoldsWordsInPlace(const std::string& Hash) {
    const auto next = static_cast<uint32_t>(lengths_.size());
    return hashesInPlace_ != nullptr && hashesInPlace_->Of(next) == Hash;
}

Expected<> SearchTextWriter::Take(PageRecord& Page, const WordsLoader& Load) {
    if (Page.Text.CachedWordsHash && !failure_ && !HoldsWordsInPlace(WordsHash(Page))) {
        if (Expected<> loaded = Load(Page); !loaded) {
            failure_ = loaded.error();
        }
        Page.Text.CachedWordsHash.reset();
    }
    return Add(std::span<const PageRecord>(&Page, 1));
}

Expected<std::string> SearchTextWriter::WriteFile(const std::string& Script) {
    Expected<std::string> name = files_.Write(std::string(page::SearchDataHead) + Script);
    if (!name) {
        failure_ = name.error();
    }
    return name;
}

Expected<> SearchTextWriter::WriteRecords() {
    const std::size_t first = lengths_.size() - records_.Count;
    const std::string script = "sarnabySearchRecords(" + std::to_string(first) + ", `" +
                               records_.Text + std::string(FileEnd);
    // The file in place of these pages, as it was read for their hashes, when it comes out as it
    // was.
    std::string kept = hashesInPlace_ == nullptr
                           ? std::string()
                           : hashesInPlace_->NameHolding(
                                 done_.Records.size(), std::string(page::SearchDataHead) + script);
    if (!kept.empty()) {
        files_.Keep(kept);
        done_.Records.push_back(std::move(kept));
        records_ = Records();
        return {};
    }
    Expected<std::string> name = WriteFile(script);
    if (!name) {
        return Fail(name.error());
    }
    done_.Records.push_back(std::move(*name));
    records_ = Records();
    return {};
}

Expected<> SearchTextWriter::WriteRun() {
    auto run = std::make_unique<RunFile>();
    run->File = TemporaryFile();
    if (run->File == nullptr) {
        failure_ = RunFailure();
        return Fail(*failure_);
    }
    std::vector<std::string> sorted;
    sorted.reserve(words_.size());
    for (const auto& [word, postings] : words_) {
        sorted.push_back(word);
    }
    std::ranges::sort(sorted);
    for (const std::string& word : sorted) {
        if (!run->Write(word, words_[word])) {
            failure_ = RunFailure();
            return Fail(*failure_);
        }
    }
    if (std::fflush(run->File) != 0) {
        failure_ = RunFailure();
        return Fail(*failure_);
    }
    runs_.push_back(std::move(run));
    words_.clear();
    heldBytes_ = 0;
    return {};
}

Expected<> SearchTextWriter::WriteWordFile() {
    Expected<std::string> name =
        WriteFile(std::string(WordsStart) + wordText_ + std::string(FileEnd));
    if (!name) {
        return Fail(name.error());
    }
    done_.Words.push_back(std::move(*name));
    wordText_.clear();
    return {};
}

std::vector<SearchWordPage> SearchTextWriter::Weighted(const std::vector<Posting>& Postings) const {
    std::vector<WeightedPage> pages;
    pages.reserve(Postings.size());
    for (const Posting& posting : Postings) {
        const double norm = 1 - LengthShare + LengthShare * lengths_[posting.Page] / mean_;
        const double weight = std::round(std::log2(4 * posting.Frequency / norm));
        pages.push_back(
            {posting.Page, static_cast<uint32_t>(std::clamp(weight, 0.0, WeightSteps - 1.0))});
    }
    return pages;
}

namespace {

// The lines of the word files in place, one file read at a time, with those of their delta in
// place of theirs: each word with its line in the word files and its line now.
class WordLinesInPlace {
  public:
    WordLinesInPlace(int TopFd, const SearchTextFiles& InPlace)
        : topFd_(TopFd), files_(InPlace.Words) {
        std::string delta;
        failed_ = !InPlace.WordsDelta.empty() && !ReadTemplate(InPlace.WordsDelta, delta);
        for (std::size_t at = 0; at < delta.size();) {
            const std::size_t end = std::min(delta.find('\n', at), delta.size() - 1) + 1;
            const std::string line = delta.substr(at, end - at);
            delta_.emplace_back(line.substr(0, line.find('\t')), line);
            at = end;
        }
        NextInFiles();
        Next();
    }
    bool Failed() const { return failed_; }
    bool Has() const { return !word_.empty(); }
    const std::string& Word() const { return word_; }
    const std::string& FileLine() const { return fileLine_; } // empty for a word of the delta
    const std::string& Line() const { return line_; }         // as it is now
    void Next() {
        word_.clear();
        const bool fromFiles = !fileWord_.empty();
        const bool fromDelta = nextDelta_ < delta_.size();
        if (!fromFiles && !fromDelta) {
            return;
        }
        const bool deltaFirst = fromDelta && (!fromFiles || delta_[nextDelta_].first <= fileWord_);
        word_ = deltaFirst ? delta_[nextDelta_].first : fileWord_;
        fileLine_ = fromFiles && fileWord_ == word_ ? fileLineNext_ : std::string();
        line_ = deltaFirst ? delta_[nextDelta_++].second : fileLine_;
        if (!fileLine_.empty()) {
            NextInFiles();
        }
    }

  private:
    bool ReadTemplate(const std::string& Name, std::string& Text) const {
        std::string file;
        if (!platform::ReadWholeFileAt(topFd_, Name, O_NOFOLLOW, file) ||
            file.find('`') == std::string::npos) {
            return false;
        }
        Text = file.substr(file.find('`') + 1);
        Text.resize(std::min(Text.size(), Text.rfind('`')));
        return true;
    }
    void NextInFiles() {
        fileWord_.clear();
        while (at_ >= text_.size() && file_ < files_.size() && !failed_) {
            failed_ = !ReadTemplate(files_[file_++], text_);
            at_ = 0;
        }
        if (at_ < text_.size() && !failed_) {
            const std::size_t end = std::min(text_.find('\n', at_), text_.size() - 1) + 1;
            fileLineNext_ = text_.substr(at_, end - at_);
            fileWord_ = fileLineNext_.substr(0, fileLineNext_.find('\t'));
            at_ = end;
        }
    }

    int topFd_;
    const std::vector<std::string>& files_;
    std::size_t file_ = 0;
    std::string text_;
    std::size_t at_ = 0;
    std::string fileWord_; // the next word of the files, and its line
    std::string fileLineNext_;
    std::vector<std::pair<std::string, std::string>> delta_; // word and line, in order
    std::size_t nextDelta_ = 0;
    std::string word_;
    std::string fileLine_;
    std::string line_;
    bool failed_ = false;
};

// The pages of both, which no page holds twice, in order.
std::vector<WeightedPage> MergedPages(const std::vector<WeightedPage>& One,
                                      const std::vector<WeightedPage>& Two) {
    std::vector<WeightedPage> all;
    all.reserve(One.size() + Two.size());
    std::ranges::merge(
        One, Two, std::back_inserter(all),
        [](const WeightedPage& A, const WeightedPage& B) { return A.Page < B.Page; });
    return all;
}

} // namespace

void SearchTextWriter::KeepWordFilesOf(SearchTextFiles InPlace) {
    inPlace_ = std::move(InPlace);
    hashesInPlace_ = inPlace_.Words.empty()
                         ? nullptr
                         : std::make_unique<HashesInPlace>(topFd_, inPlace_.Records);
}

// Each word, of the pages added and of those in place, with its line in the word files in
// place (empty when they have none) and its line now (empty when no page holds it), in order.
Expected<bool> SearchTextWriter::EachWordLine(const WordLineSink& Take) {
    WordLinesInPlace inPlace(topFd_, inPlace_);
    bool goOn = true;
    // The pages in place of the word now: those of the pages that are as they were.
    const auto kept = [this](const std::string& Line) {
        std::vector<WeightedPage> pages =
            DecodedPages(std::string_view(Line).substr(std::min(Line.find('\t') + 1, Line.size())));
        std::erase_if(pages, [this](const WeightedPage& Page) {
            return Page.Page >= changed_.size() || changed_[Page.Page];
        });
        return pages;
    };
    const auto takeInPlace = [&](const std::vector<WeightedPage>& Added) -> Expected<bool> {
        const std::vector<WeightedPage> pages = MergedPages(kept(inPlace.Line()), Added);
        Expected<bool> taken = Take(inPlace.Word(), inPlace.FileLine(),
                                    pages.empty() ? "" : EncodedLine(inPlace.Word(), pages));
        inPlace.Next();
        return taken;
    };
    Expected<> merged = MergeRuns(
        [&](const std::string& Word, const std::vector<Posting>& Postings) -> Expected<bool> {
            while (goOn && inPlace.Has() && inPlace.Word() < Word) {
                Expected<bool> taken = takeInPlace({});
                if (!taken) {
                    return taken;
                }
                goOn = *taken;
            }
            if (!goOn) {
                return false;
            }
            if (inPlace.Has() && inPlace.Word() == Word) {
                Expected<bool> taken = takeInPlace(Weighted(Postings));
                return taken ? (goOn = *taken) : taken;
            }
            Expected<bool> taken = Take(Word, "", EncodedLine(Word, Weighted(Postings)));
            return taken ? (goOn = *taken) : taken;
        });
    if (!merged) {
        return Fail(merged.error());
    }
    while (goOn && inPlace.Has()) {
        Expected<bool> taken = takeInPlace({});
        if (!taken) {
            return taken;
        }
        goOn = *taken;
    }
    return goOn && !inPlace.Failed();
}

Expected<> SearchTextWriter::WriteWordFiles() {
    done_.Words.clear();
    done_.WordStarts.clear();
    Expected<bool> written = EachWordLine([this](const std::string& Word, const std::string&,
                                                 const std::string& Line) -> Expected<bool> {
        if (Line.empty()) {
            return true;
        }
        if (wordText_.size() >= MaxWordFileText) {
            if (Expected<> file = WriteWordFile(); !file) {
                return Fail(file.error());
            }
            done_.WordStarts.push_back(Word);
        }
        wordText_ += Line;
        return true;
    });
    if (!written) {
        return Fail(written.error());
    }
    if (!*written) { // the files in place could not be read
        failure_ =
            PathFailure(ErrorCode::IndexWrite, GetMsg(Msg::CreateIndexError), files_.TopDir(), EIO);
        return Fail(*failure_);
    }
    return wordText_.empty() ? Expected<>() : WriteWordFile();
}

// False when what changed does not fit a delta, or the files in place cannot be read.
Expected<bool> SearchTextWriter::WriteDelta() {
    std::string delta;
    Expected<bool> fits =
        EachWordLine([&delta](const std::string& Word, const std::string& FileLine,
                              const std::string& Line) -> Expected<bool> {
            if (Line != FileLine) {
                delta += Line.empty() ? Word + "\t\n" : Line;
            }
            return delta.size() <= MaxDeltaText;
        });
    if (!fits || !*fits) {
        return fits;
    }
    done_.Words = inPlace_.Words;
    done_.WordStarts = inPlace_.WordStarts;
    if (!delta.empty()) {
        Expected<std::string> name =
            WriteFile("sarnabySearchDelta(`" + delta + std::string(FileEnd));
        if (!name) {
            return Fail(name.error());
        }
        done_.WordsDelta = std::move(*name);
    }
    return true;
}

// Every run holds its words in order and the pages of a later run come after those of an
// earlier one: a word's postings are those of each run that holds it, run after run.
Expected<> SearchTextWriter::MergeRuns(const PostingsTake& Take) {
    const auto later = [this](std::size_t A, std::size_t B) {
        return std::tie(runs_[A]->Word, A) > std::tie(runs_[B]->Word, B);
    };
    std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(later)> next(later);
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        std::rewind(runs_[i]->File);
        runs_[i]->ReadNext();
        if (!runs_[i]->Done) {
            next.push(i);
        }
    }
    std::vector<Posting> postings;
    bool goOn = true;
    while (!next.empty() && goOn) {
        const std::string word = runs_[next.top()]->Word;
        postings.clear();
        while (!next.empty() && runs_[next.top()]->Word == word) {
            const std::size_t at = next.top();
            next.pop();
            RunFile& run = *runs_[at];
            postings.insert(postings.end(), run.Postings.begin(), run.Postings.end());
            run.ReadNext();
            if (!run.Done) {
                next.push(at);
            }
        }
        const Expected<bool> taken = Take(word, postings);
        if (!taken) {
            return Fail(taken.error());
        }
        goOn = *taken;
    }
    return {};
}

bool SearchTextWriter::KeepsAllInPlace() const {
    return !inPlace_.Words.empty() && lengths_.size() == inPlace_.Pages &&
           std::ranges::none_of(changed_, [](bool Changed) { return Changed; });
}

Expected<> SearchTextWriter::Finish() {
    if (failure_) {
        return Fail(*failure_);
    }
    if (records_.Count > 0) {
        if (Expected<> written = WriteRecords(); !written) {
            return written;
        }
    }
    if (Expected<> written = words_.empty() ? Expected<>() : WriteRun(); !written) {
        return written;
    }
    done_.Pages = lengths_.size();
    if (KeepsAllInPlace()) { // nothing to read in the word files either
        done_.Words = inPlace_.Words;
        done_.WordStarts = inPlace_.WordStarts;
        done_.WordsDelta = inPlace_.WordsDelta;
        done_.MeanStep = inPlace_.MeanStep;
        runs_.clear();
        return {};
    }
    // The mean in steps of a quarter of a power of two, so that a small change keeps the
    // weights of the pages it leaves alone. Only pages read anew give their length: while
    // others keep their words, the weights keep the mean of the files in place.
    const bool allNew = std::ranges::all_of(changed_, [](bool Changed) { return Changed; });
    if (allNew || inPlace_.Words.empty()) {
        const double mean = lengths_.empty()
                                ? 1
                                : static_cast<double>(std::max<uint64_t>(totalLength_, 1)) /
                                      static_cast<double>(lengths_.size());
        done_.MeanStep = static_cast<int>(std::lround(4 * std::log2(mean)));
    } else {
        done_.MeanStep = inPlace_.MeanStep;
    }
    mean_ = std::exp2(done_.MeanStep / 4.0);
    Expected<bool> kept = false;
    if (!inPlace_.Words.empty() && inPlace_.MeanStep == done_.MeanStep) {
        kept = WriteDelta();
    }
    Expected<> written = !kept ? Fail(kept.error()) : *kept ? Expected<>() : WriteWordFiles();
    runs_.clear();
    return written;
}

} // namespace sarnaby::searchpage
