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
#include <queue>
#include <tuple>
#include <unistd.h>

namespace {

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

SearchTextWriter::SearchTextWriter(std::string TopDir, int TopFd, bool DryRun, std::size_t RunBytes)
    : files_(std::move(TopDir), TopFd, DryRun), topFd_(TopFd), runBytes_(RunBytes) {}

SearchTextWriter::~SearchTextWriter() = default;

void SearchTextWriter::AddWords(uint32_t Page, const PageRecord& Record) {
    std::unordered_map<std::string, uint32_t> counts;
    uint32_t length = 0;
    const auto add = [&](std::string_view Text, WordForm Form, bool Title) {
        for (std::size_t from = 0; from < Text.size();) {
            const std::size_t end = PieceEnd(Text, from);
            for (std::string& word : SearchWords(Text.substr(from, end - from), Form)) {
                ++length;
                if (word.size() <= MaxWordBytes) {
                    counts[std::move(word)] += static_cast<uint32_t>(FieldWeight(Form, Title));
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
    for (auto& [word, frequency] : counts) {
        auto [at, added] = words_.try_emplace(word);
        heldBytes_ += 2 * sizeof(Posting) + (added ? word.size() + WordOverhead : 0);
        at->second.push_back({Page, frequency});
    }
    lengths_.push_back(length);
    totalLength_ += length;
}

void SearchTextWriter::AddRecord(const PageRecord& Record) {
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

Expected<> SearchTextWriter::Add(std::span<const PageRecord> Pages) {
    if (failure_) {
        return Fail(*failure_);
    }
    for (const PageRecord& page : Pages) {
        AddWords(static_cast<uint32_t>(lengths_.size()), page);
        AddRecord(page);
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

Expected<std::string> SearchTextWriter::WriteFile(const std::string& Script) {
    Expected<std::string> name = files_.Write(std::string(SearchDataHead) + Script);
    if (!name) {
        failure_ = name.error();
    }
    return name;
}

Expected<> SearchTextWriter::WriteRecords() {
    const std::size_t first = lengths_.size() - records_.Count;
    Expected<std::string> name = WriteFile("sarnabySearchRecords(" + std::to_string(first) + ", `" +
                                           records_.Text + std::string(FileEnd));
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

std::string SearchTextWriter::WordLine(const std::string& Word,
                                       const std::vector<Posting>& Postings) const {
    std::string line = Word + '\t';
    int64_t before = -1;
    for (const Posting& posting : Postings) {
        const double norm = 1 - LengthShare + LengthShare * lengths_[posting.Page] / mean_;
        const double weight = std::round(std::log2(4 * posting.Frequency / norm));
        const auto step = static_cast<uint64_t>(std::clamp(weight, 0.0, WeightSteps - 1.0));
        AppendNumber(line, static_cast<uint64_t>(posting.Page - before - 1) * WeightSteps + step);
        before = posting.Page;
    }
    return line + '\n';
}

Expected<> SearchTextWriter::WriteWordFiles() {
    done_.Words.clear();
    done_.WordStarts.clear();
    Expected<> merged =
        MergeRuns([this](const std::string& Word, const std::string& Line) -> Expected<bool> {
            if (wordText_.size() >= MaxWordFileText) {
                if (Expected<> written = WriteWordFile(); !written) {
                    return Fail(written.error());
                }
                done_.WordStarts.push_back(Word);
            }
            wordText_ += Line;
            return true;
        });
    if (!merged) {
        return merged;
    }
    return wordText_.empty() ? Expected<>() : WriteWordFile();
}

namespace {

// The lines of the word files in place, one file read at a time.
class WordLinesInPlace {
  public:
    WordLinesInPlace(int TopFd, const std::vector<std::string>& Files)
        : topFd_(TopFd), files_(Files) {
        Next();
    }
    bool Failed() const { return failed_; }
    bool Has() const { return !line_.empty(); }
    const std::string& Word() const { return word_; }
    const std::string& Line() const { return line_; }
    void Next() {
        line_.clear();
        while (at_ >= text_.size() && file_ < files_.size() && !failed_) {
            std::string file;
            failed_ = !ReadWholeFileAt(topFd_, files_[file_++], O_NOFOLLOW, file) ||
                      file.find('`') == std::string::npos;
            text_ = failed_ ? std::string() : file.substr(file.find('`') + 1);
            text_.resize(std::min(text_.size(), text_.rfind('`')));
            at_ = 0;
        }
        if (at_ < text_.size()) {
            const std::size_t end = std::min(text_.find('\n', at_), text_.size() - 1) + 1;
            line_ = text_.substr(at_, end - at_);
            word_ = line_.substr(0, line_.find('\t'));
            at_ = end;
        }
    }

  private:
    int topFd_;
    const std::vector<std::string>& files_;
    std::size_t file_ = 0;
    std::string text_;
    std::size_t at_ = 0;
    std::string line_;
    std::string word_;
    bool failed_ = false;
};

} // namespace

// False when what changed does not fit a delta, or the files in place cannot be read.
Expected<bool> SearchTextWriter::WriteDelta() {
    WordLinesInPlace inPlace(topFd_, inPlace_.Words);
    std::string delta;
    const auto goneBefore = [&](const std::string* Word) {
        while (inPlace.Has() && (Word == nullptr || inPlace.Word() < *Word)) {
            delta.append(inPlace.Word()).append("\t\n");
            inPlace.Next();
        }
    };
    Expected<> merged =
        MergeRuns([&](const std::string& Word, const std::string& Line) -> Expected<bool> {
            goneBefore(&Word);
            if (inPlace.Has() && inPlace.Word() == Word) {
                if (inPlace.Line() != Line) {
                    delta += Line;
                }
                inPlace.Next();
            } else {
                delta += Line;
            }
            return delta.size() <= MaxDeltaText && !inPlace.Failed();
        });
    if (!merged) {
        return Fail(merged.error());
    }
    goneBefore(nullptr);
    if (delta.size() > MaxDeltaText || inPlace.Failed()) {
        return false;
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
Expected<> SearchTextWriter::MergeRuns(const WordLineTake& Take) {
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
        const Expected<bool> taken = Take(word, WordLine(word, postings));
        if (!taken) {
            return Fail(taken.error());
        }
        goOn = *taken;
    }
    return {};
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
    // The mean in steps of a quarter of a power of two, so that a small change keeps the
    // weights of the pages it leaves alone.
    const double mean = lengths_.empty()
                            ? 1
                            : static_cast<double>(std::max<uint64_t>(totalLength_, 1)) /
                                  static_cast<double>(lengths_.size());
    done_.MeanStep = static_cast<int>(std::lround(4 * std::log2(mean)));
    mean_ = std::exp2(done_.MeanStep / 4.0);
    done_.Pages = lengths_.size();
    Expected<bool> kept = false;
    if (!inPlace_.Words.empty() && inPlace_.MeanStep == done_.MeanStep) {
        kept = WriteDelta();
    }
    Expected<> written = !kept ? Fail(kept.error()) : *kept ? Expected<>() : WriteWordFiles();
    runs_.clear();
    return written;
}
