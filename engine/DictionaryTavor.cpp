// Reading a maker's dictionary (".TDD") and the user's words of its companion ".TDE".
#include "engine/CompressedText.h"
#include "engine/Dictionary.h"
#include "engine/WideStringList.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <cstdint>

using namespace Dictionary;

namespace {

// More substitutions than this is a damaged description, not a dictionary.
constexpr std::int32_t kMaxPrechars = 1024;

// Head and table of a user-words file, with its index records.
struct TUserWordsHead {
    // The area offsets come from the first 24 bytes of the file.
    TAreaOffsets Offsets;
    TSectionTable Table;
};

// Group k is looked up under its decimal key, so group 12 uses "12"; the digits are ASCII, so
// widening each char is exact.
std::u16string DecimalKey(std::int32_t k)
{
    const std::string s = std::to_string(k);
    return std::u16string(s.begin(), s.end());
}

// A user-words file has no magic: its offsets start at byte 0 and its table sits at
// kUserWordsTablePos.
TUserWordsHead ReadUserWordsHead(const TDictionaryFile& f)
{
    TUserWordsHead h;
    h.Offsets = DecodeAreaOffsets(f.Read(0, 24));
    TTavorDictionary::ReadSectionTable(f, h.Table);
    return h;
}

}  // namespace

TTavorDictionary::TTavorDictionary(const std::string& fileName)
{
    // Open catches its own errors, so a missing or damaged file leaves an object whose opened_ is
    // false rather than throwing.
    Create(fileName);
}

void TTavorDictionary::ReadSectionTable(const TDictionaryFile& stream, TSectionTable& table)
{
    // The table is read at the fixed user-words position; the ".TDD" itself reads its table at H0
    // + 5 in Open.
    table = DecodeSectionTable(stream.Read(kUserWordsTablePos, kTableSize));
}

std::int32_t TTavorDictionary::GetArticleOffset(std::int32_t wordIndex)
{
    // OffsetTable holds 4 bytes per word, so 12 bytes give indexes 0 to 2; any other index gives
    // -1.
    if (wordIndex < 0 || static_cast<std::size_t>(wordIndex) >= OffsetTable.size() / 4)
        return -1;
    return GetInt32(OffsetTable.data() + 4 * static_cast<std::size_t>(wordIndex));
}

bool TTavorDictionary::Open(const std::string& baseName)
{
    // Only the file of BaseName counts: a failed switch must not stop a later Open of a file
    // that exists.
    if (!SetFileName(baseName)) {
        // Resetting leaves no data from the previous file once a switch to a missing file fails.
        ResetFile();
        return false;
    }
    try {
        // Family 0 makes ReadInfoBlock read relative to kMakerDataBase.
        Family = 0;
        const TAreaOffsets o = DecodeAreaOffsets(FileStream->Read(kHeadOffsetsPos, 24));
        H0 = o.H0;
        H1 = o.H1;
        H2 = o.H2;
        // Each offset is checked against the file size before it is used as a read position.
        if (H0 < 0 || H0 > FileStream->Size())
            throw EDictionaryFormatError("section table outside the file");
        Sections = DecodeSectionTable(FileStream->Read(H0 + 5, kTableSize));
        if (H1 < 0 || H2 < H1 || H2 > FileStream->Size())
            throw EDictionaryFormatError("article index outside the file");
        // The index runs from H1 to H2 in 4-byte slots, and the last slot is not loaded: H2 - H1 =
        // 40 gives 10 slots and 9 words, read from 5 bytes after H1.
        const std::int64_t n = (H2 - H1) / 4;  // the words plus the end marker
        if (n < 1)
            throw EDictionaryFormatError("article index without its end marker");
        OffsetTable = FileStream->Read(H1 + 5, (n - 1) * 4);
        // The alphabet and the letter groups both come from the description, so Sections must be
        // filled first.
        GetAlphabetText(AlphabetText);
        LetterGroupCount = LoadPredefChars();
        return opened_ = true;
    } catch (const std::exception&) {
        // Any read or format error resets every field, so nothing of a half-read file stays
        // visible.
        ResetFile();
        return false;
    }
}

std::int32_t TTavorDictionary::LoadPredefChars()
{
    // Both lists are cleared first so that a reload does not append duplicates.
    LetterGroups.clear();
    Prechars.clear();
    std::u16string description;
    GetDescription(description);
    TWideStringList list;
    list.SetTextStr(description);

    std::int32_t n = -1;
    // CHARS = n declares groups 0 to n under the keys "0" to "n", so CHARS=2 reads three groups;
    // without CHARS, n stays -1 and no groups are read.
    if (list.IndexOfName(u"CHARS") >= 0) {
        if (!ParseInteger(list.GetValue(u"CHARS"), n))
            throw EDictionaryFormatError("CHARS is not a number");
        // Group k belongs to letter section k: more than 48 groups cannot be.
        if (n >= kLetterSections)
            throw EDictionaryFormatError("too many letter groups");
        for (std::int32_t k = 0; k <= n; ++k)
            LetterGroups.push_back(list.GetValue(DecimalKey(k)));
    }
    std::int32_t m = -1;
    // PRECHARS = m declares m + 1 substitutions, each with a text key and a letter key; without
    // PRECHARS, m stays -1 and HasPrechars is false.
    if (list.IndexOfName(u"PRECHARS") >= 0 && !ParseInteger(list.GetValue(u"PRECHARS"), m))
        throw EDictionaryFormatError("PRECHARS is not a number");
    if (m >= kMaxPrechars)
        throw EDictionaryFormatError("too many substitutions");
    HasPrechars = m >= 0;
    for (std::int32_t i = 0; i <= m; ++i) {
        TPredefChar p;
        p.Text = list.GetValue(PrecharsTextKey(i));
        const std::u16string letter = list.GetValue(PrecharsLetterKey(i));
        // Only the first character of the letter value is used, and an empty value gives NUL.
        p.Letter = letter.empty() ? u'\0' : letter[0];
        Prechars.push_back(std::move(p));
    }
    // A negative CHARS such as -3 is reported as -1, the same as no groups.
    return n < 0 ? -1 : n;
}

std::int32_t TTavorDictionary::ResolveSection(char16_t letter, bool first, char16_t& current)
{
    // A first call always shows section 0, whatever letter was typed.
    if (first) {
        current = Sections[0].Letter;
        return 0;
    }
    // The substitutions are matched against the letter as typed, while only l is upper-cased.
    char16_t l = UpCaseLetter(letter);
    // Create clears the list after Open, so the first lookup reloads it here.
    if (HasPrechars && Prechars.empty())
        LoadPredefChars();
    // Every substitution is consulted; the first that holds the typed letter wins.
    bool substituted = false;
    for (const TPredefChar& p : Prechars) {
        // Without letter groups a substitution matches only when its whole text is the typed
        // letter; with groups, any text containing the letter matches.
        const bool match = LetterGroupCount < 0 ? p.Text.size() == 1 && p.Text[0] == letter
                                                : p.Text.find(letter) != std::u16string::npos;
        if (match) {
            l = p.Letter;
            substituted = true;
            break;
        }
    }
    std::int32_t section = kNotFound;
    // Without groups the section is the one whose table letter equals l; with groups it is the
    // first group that contains l.
    if (LetterGroupCount < 0) {
        section = FindLetterSection(Sections, l);
    } else {
        section = LetterGroupCount + 1;  // the section after the last group takes the rest
        for (std::int32_t k = 0; k <= LetterGroupCount && k < static_cast<std::int32_t>(LetterGroups.size()); ++k)
            if (LetterGroups[k].find(l) != std::u16string::npos) {
                section = k;
                break;
            }
        // When the groups fill every letter section, the fallback equals kLetterSections and is
        // reported as kNotFound.
        if (section >= kLetterSections)
            section = kNotFound;
    }
    // A substitution shows its own letter as current; otherwise the found section's table letter
    // is shown, and current is left unchanged when neither applies.
    if (substituted)
        current = l;
    else if (section != kNotFound)
        current = Sections[section].Letter;
    return section;
}

void TTavorDictionary::GetLetterWords(char16_t letter, bool first, std::u16string& words, bool userWords)
{
    if (userWords) {
        GetUserLetterWords(letter, words);
        return;
    }
    try {
        // Working on a copy means CurrentLetter changes only once a section has been found.
        char16_t current = CurrentLetter;
        const std::int32_t section = ResolveSection(letter, first, current);
        if (section == kNotFound) {
            words.clear();
            return;
        }
        CurrentLetter = current;
        ReadSectionText(Sections[section], H0 + 13, words);
        // CurrentSection moves only to a non-empty section, so the relative indexes of GetArticle
        // keep referring to the last list shown.
        if (!words.empty())
            CurrentSection = section;
    } catch (const std::exception&) {
        words.clear();
        // On any error the list is emptied and the current letter is set to a blank.
        CurrentLetter = u' ';
    }
}

void TTavorDictionary::GetArticle(std::int32_t index, bool decompress, std::string& article, bool userWords,
                                  bool absolute)
{
    if (userWords) {
        GetUserArticle(index, article);
        return;
    }
    article.clear();
    try {
        const std::int32_t offset = ArticleOffsetOf(index, absolute);
        if (offset < 0)
            return;
        // Offsets in the index are relative to the article area, which starts 5 bytes after H2;
        // each article there is a 32-bit length followed by its bytes.
        const std::int64_t pos = H2 + 5 + offset;
        const std::int32_t length = FileStream->ReadInt32(pos);
        std::string bytes = FileStream->Read(pos + 4, length);
        // When decompress is false the stored bytes are returned as they are.
        article = decompress ? DecompressText(bytes) : std::move(bytes);
    } catch (const std::exception&) {
        article.clear();
    }
}

void TTavorDictionary::FindArticle(const std::u16string& word, std::string& article)
{
    article.clear();
    if (word.empty() || !FileStream)
        return;
    try {
        char16_t current = CurrentLetter;
        // The first character picks the section the same way a typed letter does; current is a
        // local copy, so the lookup does not change CurrentLetter.
        const std::int32_t section = ResolveSection(word[0], false, current);
        if (section == kNotFound)
            return;
        TWideStringList list;
        list.SetTextStr(ReadSectionText(Sections[section], H0 + 13));
        // The word must match a whole line exactly, and at is its place in the section.
        const int at = list.IndexOf(word);
        if (at < 0)
            return;
        // The section's first index plus the line number is already absolute, so CurrentSection
        // plays no part.
        GetArticle(Sections[section].FirstWordIndex + at, true, article, false, true);
    } catch (const std::exception&) {
        article.clear();
    }
}

std::string TTavorDictionary::UserWordsFileName() const
{
    return BaseName() + ".TDE";
}

void TTavorDictionary::GetUserLetterWords(char16_t letter, std::u16string& words)
{
    // The shown list is remembered so that GetUserArticle can look its words up by text; it is
    // cleared first so that a missing file leaves no old list behind.
    shownUserWords_.clear();
    const std::string name = UserWordsFileName();
    if (!FileExists(name))
        return;
    try {
        TDictionaryFile f(name);
        const TUserWordsHead h = ReadUserWordsHead(f);
        const char16_t l = UpCaseLetter(letter);
        // kDescriptionSection stands for no letter section; like any match beyond the letter
        // sections, it yields no words.
        std::int32_t i = kDescriptionSection;
        for (std::int32_t k = 0; k <= kInfoSection; ++k)
            if (h.Table[k].Letter == l) {
                i = k;
                break;
            }
        UserSection = i;
        words.clear();
        if (i < kLetterSections)
            words = BytesToWide(f.Read(h.Table[i].Offset, h.Table[i].Length));
        shownUserWords_ = SplitLines(words);
    } catch (const std::exception&) {
        words.clear();
        UserSection = kDescriptionSection;
        CurrentLetter = u' ';
    }
}

void TTavorDictionary::GetUserArticle(std::int32_t indexInSection, std::string& article)
{
    article.clear();
    const std::string name = UserWordsFileName();
    if (indexInSection < 0 || static_cast<std::size_t>(indexInSection) >= shownUserWords_.size() || !FileExists(name))
        return;
    try {
        // Another program may have added or deleted words since the list was read: the word
        // is looked up by its text, never taken by its old place.
        const std::u16string& word = shownUserWords_[static_cast<std::size_t>(indexInSection)];
        TDictionaryFile f(name);
        const TUserWordsHead h = ReadUserWordsHead(f);
        // A file no longer than its head has no article area.
        if (f.Size() <= kUserWordsHeadSize)
            return;
        std::int64_t k = -1;
        // Only the leading entries in use are searched, as in the edit image, and the first list
        // holding the word gives its absolute index.
        for (std::int32_t i = 0; i < kLetterSections && k < 0 && h.Table[i].Free == 0; ++i) {
            const std::vector<std::u16string> lines =
                SplitLines(BytesToWide(f.Read(h.Table[i].Offset, h.Table[i].Length)));
            const auto at = std::find(lines.begin(), lines.end(), word);
            if (at != lines.end())
                k = static_cast<std::int64_t>(h.Table[i].FirstWordIndex) + (at - lines.begin());
        }
        // The records run from H1 to the end of the file, one per word.
        const std::int64_t count = (f.Size() - h.Offsets.H1) / static_cast<std::int64_t>(kIndexRecordSize);
        // H1 is checked before it is used, and k must name one of those records.
        if (h.Offsets.H1 < 0 || h.Offsets.H1 > f.Size() || k < 0 || k >= count)
            return;
        const std::vector<TIndexRecord> r = DecodeIndexRecords(
            f.Read(h.Offsets.H1 + k * static_cast<std::int64_t>(kIndexRecordSize), kIndexRecordSize));
        // The stored bytes are returned without decompression.
        article = f.Read(r[0].Offset, r[0].Length);
    } catch (const std::exception&) {
        article.clear();
    }
}

void TTavorDictionary::SaveUserWords(const std::string& fileName)
{
    TDictionaryFile source(UserWordsFileName());
    // The user-words file is copied byte for byte to fileName.
    Platform::WriteFileAtomically(fileName, source.ReadAll());
}
