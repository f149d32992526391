/*
 * Maps stored kind numbers to dictionary classes and implements the opening and reading logic that
 * the dictionary classes share. CreateDictionary picks the class from the kind. Create then sets
 * the file name through SetFileName, whose extension depends on KindOfClass, and calls the virtual
 * Open, keeping its result in opened_. Section texts are read from FileStream through the section
 * table Sections, at offsets relative to a base such as H0 + 13, and are converted from
 * little-endian UTF-16. ResetFile returns every piece of file-derived state to its closed value.
 */
#include "engine/CompressedText.h"
#include "engine/Dictionary.h"
#include "engine/WideStringList.h"
#include "engine/WideText.h"

#include <cstdint>

using namespace Dictionary;

TDictionaryKind DictKindFromInt(int value)
{
    // Only 0 to 3 name a known kind, so 7 or -1 give Unknown.
    return value >= 0 && value <= 3 ? static_cast<TDictionaryKind>(value) : TDictionaryKind::Unknown;
}

TDictionaryKind DictKindFromByte(std::uint8_t value)
{
    // The top bit is masked off first: a byte of 0x82 yields kind 2, while 0xFF yields 127, which
    // is Unknown.
    return DictKindFromInt(value & 0x7F);
}

char16_t UpCaseLetter(char16_t letter)
{
    return WideUpperChar(letter);
}

std::unique_ptr<TBaseDictionary> CreateDictionary(TDictionaryKind kind, const std::string& fileName)
{
    // Both Tavor kinds share the maker's-file class and both user kinds share the user class;
    // Unknown and any other value get TUnknownDictionary, so the caller always receives an object.
    switch (kind) {
    case TDictionaryKind::TavorLanguage:
    case TDictionaryKind::TavorGeneral:
        return std::make_unique<TTavorDictionary>(fileName);
    case TDictionaryKind::Language:
    case TDictionaryKind::General:
        return std::make_unique<TUserDictionary>(fileName);
    default:
        return std::make_unique<TUnknownDictionary>(fileName);
    }
}

TBaseDictionary::~TBaseDictionary() = default;

void TBaseDictionary::Create(const std::string& fileName)
{
    SetFileName(fileName);
    opened_ = Open(fileName);
    // Clearing happens after Open, so the list Open loaded is dropped while HasPrechars keeps its
    // value; ResolveSection reloads the substitutions on first use when HasPrechars is true and
    // the list is empty.
    Prechars.clear();
}

bool TBaseDictionary::SetFileName(const std::string& baseName)
{
    const std::string old = FileName;
    const std::uint8_t kind = KindOfClass();
    // KindOfClass gives 2 only for a TUserDictionary, so user dictionaries get ".UDD" and every
    // other class ".TDD"; base "EN" becomes "EN.TDD".
    FileName = baseName + (kind == 2 ? ".UDD" : ".TDD");
    // An unchanged name with an open stream keeps that stream; otherwise the old stream is closed
    // first, so a missing or unopenable file leaves FileStream empty and returns false.
    if (FileName == old && FileStream)
        return true;
    FileStream.reset();
    if (!FileExists(FileName))
        return false;
    try {
        FileStream = std::make_unique<TDictionaryFile>(FileName);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

std::uint8_t TBaseDictionary::KindOfClass() const
{
    return dynamic_cast<const TUserDictionary*>(this) ? 2 : 0;
}

void TBaseDictionary::ResetFile()
{
    opened_ = false;
    FileStream.reset();
    OffsetTable.clear();
    // shrink_to_fit also gives back the memory of a large offset table, not only its contents.
    OffsetTable.shrink_to_fit();
    Sections = {};
    H0 = H1 = H2 = 0;
    AlphabetText.clear();
    LetterGroups.clear();
    Prechars.clear();
    // -1 means no letter groups, the case in which ResolveSection matches sections by their table
    // letter.
    LetterGroupCount = -1;
    HasPrechars = false;
}

std::u16string TBaseDictionary::ReadSectionText(const TSectionEntry& e, std::int64_t base) const
{
    std::u16string text;
    ReadSectionText(e, base, text);
    return text;
}

void TBaseDictionary::ReadSectionText(const TSectionEntry& e, std::int64_t base, std::u16string& text) const
{
    if (!FileStream)
        throw EDictionaryFormatError("no open dictionary file");
    // The length is checked against the file before any memory is taken for it.
    FileStream->CheckRange(base + e.Offset, e.Length);
    text.resize(static_cast<std::size_t>(e.Length) / 2);  // an odd last byte is no part of the text
    // Exactly twice the unit count is read, and each unit is then converted in place from file
    // byte order.
    FileStream->ReadInto(base + e.Offset, static_cast<std::int64_t>(2 * text.size()),
                         reinterpret_cast<char*>(text.data()));
    WideFromLittleEndian(text.data(), text.size());
}

std::int32_t TBaseDictionary::FindLetterSection(const TSectionTable& table, char16_t l)
{
    for (std::int32_t i = 0; i < kLetterSections; ++i)
        if (table[i].Letter == l)
            return i;
    return kNotFound;
}

std::int32_t TBaseDictionary::ArticleOffsetOf(std::int32_t index, bool absolute)
{
    // The index is widened to 64 bits so adding the section's first index cannot overflow:
    // relative index 5 in a section starting at 100 gives word 105. A sum below 0 or above
    // INT32_MAX gives -1, the same as no open file.
    std::int64_t k = index;
    if (!absolute)
        k += Sections[CurrentSection].FirstWordIndex;
    if (k < 0 || k > INT32_MAX || !FileStream)
        return -1;
    return GetArticleOffset(static_cast<std::int32_t>(k));
}

std::int32_t TBaseDictionary::AbsoluteWordIndex(std::int32_t indexInSection)
{
    const std::int64_t k = static_cast<std::int64_t>(indexInSection) + Sections[CurrentSection].FirstWordIndex;
    // The 64-bit sum is narrowed by keeping its low 32 bits.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(k));
}

std::string TBaseDictionary::BaseName() const
{
    // Drops the four-character extension that SetFileName adds, so "EN.TDD" gives "EN"; shorter
    // names are returned whole.
    return FileName.size() >= 4 ? FileName.substr(0, FileName.size() - 4) : FileName;
}

void TBaseDictionary::GetDescription(std::u16string& text)
{
    text.clear();
    if (FileStream)
        text = ReadSectionText(Sections[kDescriptionSection], H0 + 13);
}

void TBaseDictionary::GetAlphabetText(std::u16string& text)
{
    std::u16string description;
    GetDescription(description);
    TWideStringList lines;
    lines.SetTextStr(description);
    // The alphabet is the third line of the description; a description of two lines or fewer gives
    // an empty alphabet.
    text = lines.Count() > 2 ? lines.Get(2) : std::u16string();
}

bool TBaseDictionary::IsAlphabetLetter(const std::u16string& word) const
{
    if (word.empty())
        return false;
    // Only the upper-cased first character is tested, so "apple" counts when AlphabetText holds
    // 'A'.
    return AlphabetText.find(UpCaseLetter(word[0])) != std::u16string::npos;
}

std::int32_t TBaseDictionary::SectionOfWordIndex(std::int32_t wordIndex) const
{
    // Entries up to the info section are tried in table order, and the first whose range [first,
    // first + count) holds the index wins: first 10 with 5 words covers 10 to 14.
    for (std::int32_t i = 0; i <= kInfoSection; ++i) {
        const std::int64_t first = Sections[i].FirstWordIndex;
        if (first <= wordIndex && wordIndex < first + Sections[i].WordCount)
            return i;
    }
    return -1;
}

void TBaseDictionary::ReadInfoBlock(std::string& text)
{
    if (!FileStream)
        throw EDictionaryFormatError("no open dictionary file");
    const TSectionEntry& e = Sections[kInfoSection];
    // Family 0 reads the info block relative to kMakerDataBase; other families use the stored
    // offset as a file position. The bytes are compressed text.
    const std::int64_t base = Family == 0 ? kMakerDataBase : 0;
    text = DecompressText(FileStream->Read(base + e.Offset, e.Length));
}

std::uint8_t TBaseDictionary::GetDictionaryKind()
{
    const TSectionEntry& e = Sections[kEditionSection];
    // A number never needs more than a few characters; longer data is no edition.
    if (!FileStream || e.Length < 0 || e.Length > 64)
        return 5;
    try {
        // Any read or parse exception gives 5, the same value as no file or an implausible length.
        return EditionFromText(ReadSectionText(e, H0 + 13));
    } catch (const std::exception&) {
        return 5;
    }
}
