#include "page/PageTextReader.h"

#include "base/Text.h"
#include "page/HtmlTags.h"
#include "page/PageCharset.h"
#include "page/PageHead.h"
#include "page/Utf8Text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace sarnaby::page {

using base::EqualsIgnoringCase, base::LowerAZ, base::StartsWithIgnoringCase;

namespace {

// Of a description, at most these bytes are kept as written: more than its characters take.
constexpr std::size_t DescriptionByteBudget = 2048;
// Elements open at once whose part matters; deeper ones count as their parent does.
constexpr std::size_t MaxFrames = 256;
// Of the text, at most these bytes are kept when only the kind is read: more than
// MaxPictureTextLength characters take, references included.
constexpr std::size_t PictureTextBudget = 4096;
// Of a picture's address, at most these bytes are looked at.
constexpr std::size_t MaxPictureAddressLength = 2048;

// Names sorted, so that a tag's name is found in a few comparisons: every tag asks.
template <std::size_t N>
bool IsOneOf(std::string_view Name, const std::array<std::string_view, N>& Names) {
    return std::binary_search(Names.begin(), Names.end(), Name);
}

// The elements that begin and end a block of text, each a line of its own.
bool IsBlock(std::string_view Name) {
    static constexpr std::array<std::string_view, 50> Names = {
        "address", "article",  "aside",      "blockquote", "body",     "br",   "caption",
        "center",  "dd",       "details",    "dialog",     "dir",      "div",  "dl",
        "dt",      "fieldset", "figcaption", "figure",     "footer",   "form", "h1",
        "h2",      "h3",       "h4",         "h5",         "h6",       "head", "header",
        "hgroup",  "hr",       "html",       "legend",     "li",       "main", "menu",
        "nav",     "ol",       "optgroup",   "option",     "p",        "pre",  "section",
        "summary", "table",    "tbody",      "td",         "textarea", "th",   "tr",
        "ul"};
    static_assert(std::is_sorted(Names.begin(), Names.end()));
    return IsOneOf(Name, Names);
}

// The elements that hold nothing and need no end tag.
bool IsVoid(std::string_view Name) {
    static constexpr std::array<std::string_view, 15> Names = {
        "area",   "base", "br",   "col",   "embed",  "hr",    "img", "input",
        "keygen", "link", "meta", "param", "source", "track", "wbr"};
    static_assert(std::is_sorted(Names.begin(), Names.end()));
    return IsOneOf(Name, Names);
}

// The elements whose text is no markup, up to their end tag: none of it is shown but that of a
// text area. A <noscript> shows nothing where scripts run, as they must for the search.
bool HoldsHiddenRawText(std::string_view Name) {
    static constexpr std::array<std::string_view, 7> Names = {
        "iframe", "noembed", "noframes", "noscript", "script", "style", "title"};
    static_assert(std::is_sorted(Names.begin(), Names.end()));
    return IsOneOf(Name, Names);
}

bool HoldsShownRawText(std::string_view Name) {
    return Name == "textarea" || Name == "xmp";
}

bool IsHeadingName(std::string_view Name) {
    return Name.size() == 2 && Name[0] == 'h' && Name[1] >= '1' && Name[1] <= '6';
}

// The first of the roles an element names, in lower case: the one a browser takes.
std::string FirstRole(std::string_view Roles) {
    const std::size_t start = SkipSpaces(Roles, 0);
    std::size_t at = start;
    while (at < Roles.size() && !IsHtmlSpace(Roles[at])) {
        ++at;
    }
    std::string role(Roles.substr(start, at - start));
    std::transform(role.begin(), role.end(), role.begin(), LowerAZ);
    return role;
}

bool IsLeftOutRole(std::string_view Role) {
    static constexpr std::array<std::string_view, 5> Roles = {
        "banner", "complementary", "contentinfo", "navigation", "search"};
    static_assert(std::is_sorted(Roles.begin(), Roles.end()));
    return IsOneOf(Role, Roles);
}

// Text with its runs of blanks folded to one ' ', trimmed.
std::string FoldedBlanks(std::string_view Text) {
    std::string folded;
    folded.reserve(Text.size());
    for (const char c : Text) {
        if (!IsHtmlSpace(c)) {
            folded += c;
        } else if (!folded.empty() && folded.back() != ' ') {
            folded += ' ';
        }
    }
    if (!folded.empty() && folded.back() == ' ') {
        folded.pop_back();
    }
    return folded;
}

// Lines as written (a '\n' after each) in Charset, decoded with their references, their blanks
// folded: a line after each that is not empty.
std::string DecodedLines(std::string_view Lines, std::string_view Charset,
                         ConverterCache& Converters) {
    const std::string decoded = DecodeTitle(Lines, Charset, Converters);
    std::string out;
    out.reserve(decoded.size());
    std::string_view rest = decoded;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, end);
        // Its blanks were folded as it was read: only references may bring more.
        const bool plain = line.find('&') == std::string_view::npos;
        const std::string referenced =
            plain ? std::string()
                  : FoldedBlanks(DecodeCharacterReferences(line, NamedReferences::Html4));
        const std::string_view kept = plain ? line : std::string_view(referenced);
        if (!kept.empty()) {
            out += kept;
            out += '\n';
        }
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return out;
}

// Text as one line of at most MaxDescriptionLength characters.
std::string AsDescription(std::string_view Text) {
    std::string line(Text);
    std::replace(line.begin(), line.end(), '\n', ' ');
    return FoldedBlanks(CutToCodePoints(FoldedBlanks(line), MaxDescriptionLength));
}

// Lines cut to at most Bytes bytes, between characters, their last line ended.
void KeepLinesWithin(std::string& Lines, std::size_t Bytes) {
    if (Lines.size() > Bytes) {
        Lines.resize(std::max<std::size_t>(Bytes, 1) - 1);
        Lines.resize(Lines.size() - CutCharacterLength(Lines));
        if (!Lines.empty()) {
            Lines += '\n';
        }
    }
}

// Text cut to at most Bytes bytes, between characters.
std::string_view CutToBytes(std::string_view Text, std::size_t Bytes) {
    if (Text.size() <= Bytes) {
        return Text;
    }
    Text = Text.substr(0, Bytes);
    return Text.substr(0, Text.size() - CutCharacterLength(Text));
}

// The characters of Lines but their line ends.
std::size_t VisibleLength(std::string_view Lines) {
    return static_cast<std::size_t>(std::count_if(Lines.begin(), Lines.end(), [](char c) {
        return c != '\n' && (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
    }));
}

// The starts of the tags that decide a kind; the longest is as long as "</form".
constexpr std::string_view FormTagStart = "<form";
constexpr std::string_view FormEndTagStart = "</form";
constexpr std::string_view InputTagStart = "<input";
constexpr std::string_view PictureTagStart = "<img";
// Of the text looked through for them, so many bytes at its end may hold one's start cut off.
constexpr std::size_t KindTagCut = FormEndTagStart.size() - 1;

// Whether Tag, from its '<' on, begins a tag that decides a kind. Most tags are none of them by
// their first letter.
bool BeginsKindTag(std::string_view Tag) {
    switch (Tag.size() > 1 ? LowerAZ(Tag[1]) : '\0') {
    case 'f':
        return StartsWithIgnoringCase(Tag, FormTagStart);
    case 'i':
        return StartsWithIgnoringCase(Tag, PictureTagStart) ||
               StartsWithIgnoringCase(Tag, InputTagStart);
    case '/':
        return Tag.size() > 2 && LowerAZ(Tag[2]) == 'f' &&
               StartsWithIgnoringCase(Tag, FormEndTagStart);
    default:
        return false;
    }
}

// Where Text's parse must reach for the kind: just past the start of its last tag that decides
// a kind, looked for From on, from the end back; 0 when none begins there.
std::size_t KindTagsReach(std::string_view Text, std::size_t From) {
    const char* const first = Text.data() + std::min(From, Text.size());
    std::size_t length = Text.size() - std::min(From, Text.size());
    while (length > 0) {
        const auto* found = static_cast<const char*>(::memrchr(first, '<', length));
        if (found == nullptr) {
            break;
        }
        const auto at = static_cast<std::size_t>(found - Text.data());
        if (BeginsKindTag(Text.substr(at))) {
            return at + 1;
        }
        length = static_cast<std::size_t>(found - first);
    }
    return 0;
}

// The kind of picture that Address names by its file's ending.
PageKind PictureKindOf(std::string_view Address) {
    std::string path(Address.substr(0, Address.find_first_of("?#")));
    std::transform(path.begin(), path.end(), path.begin(), LowerAZ);
    if (path.ends_with(".jpg") || path.ends_with(".jpeg")) {
        return PageKind::Jpeg;
    }
    return path.ends_with(".gif") ? PageKind::Gif : PageKind::Picture;
}

} // namespace

bool PageTextReader::Take(std::string_view Text) {
    if (full_) {
        return false;
    }
    taken_ += Text.size();
    if (kept_ == TextKept::ForKind) {
        TakeForKind(Text);
        return !form_ && !mustReadAgain_ && taken_ < MaxPageTextBytes;
    }
    Parse(Text, ParseReach::All);
    return !full_;
}

// Text without a tag that decides a kind is not held where what is held may be let go: then
// only the end of what was let go is kept, where such a tag's start may be cut.
void PageTextReader::TakeForKind(std::string_view Text) {
    if (reading_ == KindReading::Parsing) {
        Parse(Text, ParseReach::All);
        return;
    }
    const bool mayLetGo = heldBackLetGo_ || (!pending_.empty() && !kindTagHeld_ &&
                                             MayLetGo(pending_.size() + Text.size()));
    if (mayLetGo && !ContinuesWithKindTag(Text)) {
        const std::string_view end = Text.substr(Text.size() - std::min(Text.size(), KindTagCut));
        LetGo(pending_.substr(pending_.size() - std::min(pending_.size(), KindTagCut)) +
              std::string(end));
    } else if (heldBackLetGo_) {
        mustReadAgain_ = true;
    } else {
        Parse(Text, ParseReach::KindTags);
    }
}

// Only a picture or a form makes a page other than text, and most of a page's text holds
// neither: when only the kind is read, the parse stops past the last tag that decides one, and
// what follows waits unparsed for the next, or for the end, where the kind may still need its
// text.
void PageTextReader::Parse(std::string_view Text, ParseReach Reach) {
    // Of the text that waits, all but its last bytes, where a tag's start may be cut, were
    // looked through for the tags that decide a kind.
    const std::size_t lookedThrough = std::min(unparsedLookedThrough_, pending_.size());
    const std::optional<std::string_view> toParse = TextToParse(pending_, Text, startLooked_);
    if (!toParse) {
        return;
    }
    const std::size_t reach =
        Reach == ParseReach::KindTags ? KindTagsReach(*toParse, lookedThrough) : toParse->size();
    std::size_t parsed = ParseTokens(*toParse, reach, Reach == ParseReach::TextEnough);
    if (Reach == ParseReach::KindTags && toParse->size() - parsed > MaxHeldBackBytes &&
        TextNeededForKind()) {
        // Too long to wait, it is parsed as far as the kind needs its text.
        parsed += ParseTokens(toParse->substr(parsed), toParse->size() - parsed, true);
    }
    const std::size_t rest = toParse->size() - parsed;
    // A kind's tag cut off, or the text before it, waits to be parsed.
    kindTagHeld_ = parsed < reach;
    if (Reach == ParseReach::KindTags && !kindTagHeld_ && MayLetGo(rest)) {
        LetGo(toParse->substr(parsed));
        return;
    }
    unparsedLookedThrough_ = parsed >= reach ? rest - std::min(rest, FormEndTagStart.size()) : 0;
    if (pending_.empty()) {
        pending_.assign(toParse->substr(parsed));
    } else {
        pending_.erase(0, pending_.size() - rest); // the text to parse is its end
    }
}

// Past a block, or once the page has all been taken, when the kind needs no more of its text.
bool PageTextReader::MayLetGo(std::size_t HeldBack) const {
    const bool allTaken = expectedLength_ && taken_ >= *expectedLength_;
    return !TextNeededForKind() && (HeldBack > MaxHeldBackBytes || allTaken);
}

bool PageTextReader::TextNeededForKind() const {
    return pictureAddress_ && !HoldsTextEnoughForKind();
}

// A start that the end of the text held cuts off begins in its last KindTagCut bytes; none
// begins before them, or it would have been parsed.
bool PageTextReader::ContinuesWithKindTag(std::string_view Text) const {
    const std::string joined =
        pending_.substr(pending_.size() - std::min(pending_.size(), KindTagCut)) +
        std::string(Text.substr(0, KindTagCut));
    return KindTagsReach(joined, 0) > 0 || KindTagsReach(Text, 0) > 0;
}

void PageTextReader::LetGo(std::string_view End) {
    heldBackLetGo_ = true;
    pending_ = std::string(End.substr(End.size() - std::min(End.size(), KindTagCut)));
}

std::size_t PageTextReader::ParseTokens(std::string_view Text, std::size_t Reach,
                                        bool UntilTextEnough) {
    std::size_t at = 0;
    while (at < Reach && !full_ && !(UntilTextEnough && HoldsTextEnoughForKind())) {
        if (skippingTag_) {
            const std::size_t end = Text.find('>', at);
            if (end == std::string_view::npos) {
                return Text.size();
            }
            skippingTag_ = false;
            at = end + 1;
        } else if (!rawTextEnd_.empty()) {
            const std::size_t end = RawTextEnd(Text, rawTextEnd_, at);
            // Its end may begin in the last bytes, which are kept.
            const std::size_t shownTo =
                end != NotYet
                    ? end
                    : std::max(at, Text.size() - std::min(Text.size(), rawTextEnd_.size()));
            if (rawTextShown_) {
                AddText(Text.substr(at, shownTo - at));
            }
            if (end == NotYet) {
                return shownTo;
            }
            // A comment's end is passed over; an end tag is read as a tag.
            at = rawTextEnd_ == CommentEnd ? end + CommentEnd.size() : end;
            rawTextEnd_.clear();
        } else if (Text[at] != '<') {
            const std::size_t next = std::min(Text.find('<', at), Text.size());
            AddText(Text.substr(at, next - at));
            at = next;
        } else {
            const Markup markup = MarkupAt(Text.substr(at, MaxTextTagLength));
            std::size_t next = NotYet;
            if (markup.Length != NotYet) {
                switch (markup.Kind) {
                case MarkupKind::Comment:
                    rawTextEnd_ = CommentEnd;
                    rawTextShown_ = false;
                    next = at + markup.Length;
                    break;
                case MarkupKind::Declaration:
                    next = at + markup.Length;
                    break;
                case MarkupKind::StartTag:
                case MarkupKind::EndTag:
                    next = ParseTag(Text, at, markup.Kind == MarkupKind::EndTag);
                    break;
                case MarkupKind::Text:
                    AddText("<");
                    next = at + 1;
                    break;
                }
            }
            if (next == NotYet) {
                if (Text.size() - at < MaxTextTagLength) {
                    return at;
                }
                // Given up, it still parts the words around it.
                EndBlock();
                skippingTag_ = true;
                next = at + MaxTextTagLength;
            }
            at = next;
        }
    }
    return full_ ? Text.size() : at;
}

std::size_t PageTextReader::ParseTag(std::string_view Text, std::size_t At, bool EndTag) {
    const std::string_view tag = Text.substr(At, MaxTextTagLength);
    std::size_t at = EndTag ? 2 : 1;
    const std::string name = ReadTagName(tag, at);
    TagFacts facts;
    const std::size_t end = ReadAttributes(tag, at, [&facts](const Attribute& Read) {
        // Of an attribute given twice, the first counts.
        for (auto [wanted, value] :
             {std::pair{"role", &facts.Role}, std::pair{"name", &facts.Name},
              std::pair{"content", &facts.Content}, std::pair{"src", &facts.Src},
              std::pair{"type", &facts.Type}}) {
            if (!*value && EqualsIgnoringCase(Read.Name, wanted)) {
                *value = Read.Value;
            }
        }
    });
    if (end == NotYet) {
        return NotYet;
    }
    if (EndTag) {
        this->EndTag(name);
    } else {
        StartTag(name, facts);
    }
    return At + end;
}

void PageTextReader::StartTag(const std::string& Name, const TagFacts& Facts) {
    if (Name == "meta" && !description_ && Facts.Name && Facts.Content &&
        EqualsIgnoringCase(FoldedBlanks(*Facts.Name), "description")) {
        description_ = std::string(CutToBytes(*Facts.Content, DescriptionByteBudget));
    }
    const std::optional<Part> part = PartOf(Name, Facts);
    TakeKindTag(Name, Facts, part);
    if (!HoldsTextEnoughForKind() && (part || IsBlock(Name))) {
        EndBlock();
    }
    if (IsVoid(Name)) {
        return;
    }
    if (HoldsHiddenRawText(Name) || HoldsShownRawText(Name)) {
        rawTextEnd_ = "</" + Name;
        rawTextShown_ = HoldsShownRawText(Name);
        return;
    }
    if (part == Part::Heading && headings_ > 0) {
        CloseFrom(InnermostHeading()); // a heading inside a heading ends it
    }
    if (part && leftOut_ == 0 && frames_.size() < MaxFrames) {
        Open(Name, *part);
    } else if (const std::size_t frame = Innermost(Name); frame < frames_.size()) {
        ++frames_[frame].SameNameInside;
    }
}

// A picture or a form in the navigation (a logo, a search box) says nothing of the page. A
// form's search field may come anywhere inside it: the form counts once it has ended without one.
void PageTextReader::TakeKindTag(const std::string& Name, const TagFacts& Facts,
                                 std::optional<Part> Kind) {
    const bool outsideNavigation = leftOut_ == 0 && Kind != Part::LeftOut;
    if (Name == "img") {
        if (!pictureAddress_ && outsideNavigation) {
            pictureAddress_ =
                std::string(Facts.Src.value_or("").substr(0, MaxPictureAddressLength));
        }
    } else if (Name == "form" && outsideNavigation && openForm_ == OpenForm::None) {
        openForm_ = OpenForm::Plain;
    } else if (Name == "input" && openForm_ == OpenForm::Plain && Facts.Type &&
               EqualsIgnoringCase(*Facts.Type, "search")) {
        openForm_ = OpenForm::Search;
    }
}

void PageTextReader::EndTag(const std::string& Name) {
    if (Name == "form") {
        form_ = form_ || openForm_ == OpenForm::Plain;
        openForm_ = OpenForm::None;
    }
    if (!HoldsTextEnoughForKind() && IsBlock(Name)) {
        EndBlock();
    }
    const std::size_t frame = Innermost(Name);
    if (frame == frames_.size()) {
        // Any heading's end tag ends the heading open, as in a browser.
        if (IsHeadingName(Name) && headings_ > 0) {
            CloseFrom(InnermostHeading());
        }
    } else if (frames_[frame].SameNameInside > 0) {
        --frames_[frame].SameNameInside;
    } else {
        CloseFrom(frame);
    }
}

// An element's explicit role wins over the one its name gives. A <header> or <footer> inside
// the content (an article's, a section's) is part of it, as for a browser's reader: only the
// page's own are its banner and its footer.
std::optional<PageTextReader::Part> PageTextReader::PartOf(const std::string& Name,
                                                           const TagFacts& Facts) const {
    const std::string role = Facts.Role ? FirstRole(*Facts.Role) : std::string();
    if (role == "main" || Name == "main" || Name == "article" || Name == "section") {
        return Part::Content;
    }
    if (IsLeftOutRole(role) || Name == "nav" || Name == "aside" || Name == "template" ||
        ((Name == "header" || Name == "footer") && contents_ == 0)) {
        return Part::LeftOut;
    }
    if (Name == "h1" || Name == "h2" || Name == "h3") {
        return Part::Heading;
    }
    return std::nullopt;
}

void PageTextReader::Open(const std::string& Name, Part Kind) {
    frames_.push_back(Frame{Name, Kind});
    leftOut_ += Kind == Part::LeftOut ? 1 : 0;
    headings_ += Kind == Part::Heading ? 1 : 0;
    contents_ += Kind == Part::Content ? 1 : 0;
}

void PageTextReader::CloseFrom(std::size_t Index) {
    while (frames_.size() > Index) {
        const Part kind = frames_.back().Kind;
        if (kind == Part::Heading) {
            EndBlock();
            mainTextFrom_ = mainTextFrom_.value_or(body_.size());
        }
        leftOut_ -= kind == Part::LeftOut ? 1 : 0;
        headings_ -= kind == Part::Heading ? 1 : 0;
        contents_ -= kind == Part::Content ? 1 : 0;
        frames_.pop_back();
    }
}

std::size_t PageTextReader::Innermost(std::string_view Name) const {
    for (std::size_t at = frames_.size(); at > 0; --at) {
        if (frames_[at - 1].Name == Name) {
            return at - 1;
        }
    }
    return frames_.size();
}

std::size_t PageTextReader::InnermostHeading() const {
    for (std::size_t at = frames_.size(); at > 0; --at) {
        if (frames_[at - 1].Kind == Part::Heading) {
            return at - 1;
        }
    }
    return frames_.size();
}

std::string* PageTextReader::Target() {
    if (leftOut_ > 0) {
        return nullptr;
    }
    return headings_ > 0 ? &headingText_ : &body_;
}

// Blanks are folded as the text comes, so that a page of blanks keeps nothing; its words are
// appended whole.
void PageTextReader::AddText(std::string_view Bytes) {
    std::string* target = Target();
    if (target == nullptr) {
        return;
    }
    // Most bytes are above every blank, which one comparison tells.
    const auto isBreak = [](char c) {
        return static_cast<unsigned char>(c) <= ' ' && (IsHtmlSpace(c) || c == '\0');
    };
    const std::size_t budget = kept_ == TextKept::All ? MaxPageTextBytes : PictureTextBudget;
    for (std::size_t at = 0; at < Bytes.size();) {
        const std::size_t room = budget - std::min(budget, headingText_.size() + body_.size());
        if (room == 0 || HoldsTextEnoughForKind()) {
            full_ = kept_ == TextKept::All; // only the kind read: forms may still come
            return;
        }
        const char c = Bytes[at];
        if (isBreak(c)) {
            // A NUL is no character, as in a browser.
            if (c != '\0' && !target->empty() && target->back() != ' ' && target->back() != '\n') {
                *target += ' ';
            }
            ++at;
            continue;
        }
        // Words parted by single spaces, as most text is, are taken at once where they fit.
        std::size_t end = at + 1;
        std::size_t firstWordEnd = std::string_view::npos;
        std::size_t spaces = 0;
        bool reference = c == '&';
        while (end < Bytes.size()) {
            const char next = Bytes[end];
            if (!isBreak(next)) {
                reference = reference || next == '&';
                ++end;
            } else if (next == ' ' && end + 1 < Bytes.size() && !isBreak(Bytes[end + 1])) {
                firstWordEnd = std::min(firstWordEnd, end);
                ++spaces;
                ++end;
            } else {
                break;
            }
        }
        if (end - at > room) {
            end = std::min(firstWordEnd, end);
            const std::string_view word = Bytes.substr(at, std::min(end - at, room));
            target->append(word);
            wordBytes_ += word.size();
            referenceKept_ = referenceKept_ || word.find('&') != std::string_view::npos;
        } else {
            target->append(Bytes.substr(at, end - at));
            wordBytes_ += end - at - spaces;
            referenceKept_ = referenceKept_ || reference;
        }
        at = end;
    }
}

// No character takes more than four bytes in a charset that pages are read in, and only a
// reference takes more: so many bytes of words without one are text enough, whatever the
// charset. Most pages hold that much long before their end.
bool PageTextReader::HoldsTextEnoughForKind() const {
    return kept_ == TextKept::ForKind && !referenceKept_ && wordBytes_ >= 4 * MaxPictureTextLength;
}

void PageTextReader::EndBlock() {
    std::string* target = Target();
    if (target == nullptr || target->empty() || target->back() == '\n') {
        return;
    }
    if (target->back() == ' ') {
        target->pop_back();
    }
    *target += '\n';
}

std::string_view PageTextReader::CharsetOf(std::optional<std::string_view> Charset) const {
    return Charset.value_or(IsValidUtf8(headingText_) && IsValidUtf8(body_) &&
                                    IsValidUtf8(description_.value_or(std::string()))
                                ? EncodingName::Utf8
                                : EncodingName::Windows1252);
}

PageKind PageTextReader::Kind(std::optional<std::string_view> Charset, ConverterCache& Converters) {
    if (form_ || openForm_ == OpenForm::Plain) {
        return PageKind::Form;
    }
    if (!pictureAddress_ || HoldsTextEnoughForKind()) {
        return PageKind::Text;
    }
    if (heldBackLetGo_) {
        mustReadAgain_ = true; // its text may count
        return PageKind::Text;
    }
    Parse({}, ParseReach::TextEnough); // the text that waits counts
    if (HoldsTextEnoughForKind()) {
        return PageKind::Text;
    }
    const std::string_view charset = CharsetOf(Charset);
    std::size_t length = 0;
    for (const std::string* lines : {&headingText_, &body_}) {
        length +=
            VisibleLength(DecodedLines(CutToBytes(*lines, PictureTextBudget), charset, Converters));
    }
    return length < MaxPictureTextLength ? PictureKindOf(*pictureAddress_) : PageKind::Text;
}

PageText PageTextReader::Finish(std::optional<std::string_view> Charset,
                                ConverterCache& Converters) const {
    const std::string_view charset = CharsetOf(Charset);
    PageText text;
    text.Headings = DecodedLines(headingText_, charset, Converters);
    text.Body = DecodedLines(body_, charset, Converters);
    // Decoded, the text may take more bytes than it was written in.
    KeepLinesWithin(text.Headings, MaxPageTextBytes);
    KeepLinesWithin(text.Body, MaxPageTextBytes - text.Headings.size());
    if (description_) {
        text.Description = AsDescription(DecodedLines(*description_, charset, Converters));
    } else {
        const std::string_view mainText =
            std::string_view(body_).substr(std::min(mainTextFrom_.value_or(0), body_.size()));
        text.Description = AsDescription(
            DecodedLines(CutToBytes(mainText, DescriptionByteBudget), charset, Converters));
    }
    return text;
}

} // namespace sarnaby::page
