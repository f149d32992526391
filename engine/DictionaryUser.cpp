// Reading a user dictionary (".UDD") and the null dictionary.
#include "engine/CompressedText.h"
#include "engine/Dictionary.h"
#include "platform/SafeFile.h"

#include <cstdint>

using namespace Dictionary;

// Opening is left to Create with the given name; the constructor adds nothing of its own.
TUserDictionary::TUserDictionary(const std::string& fileName)
{
    Create(fileName);
}

TUnknownDictionary::TUnknownDictionary(const std::string& fileName)
{
    FileName = fileName + ".TDD";  // the name the class would have; nothing is opened
}

// Gives the article offset of record wordIndex and leaves its length in ArticleLength; an index
// outside the table gives -1 with ArticleLength 0.
std::int32_t TUserDictionary::GetArticleOffset(std::int32_t wordIndex)
{
    ArticleLength = 0;
    // The record count rounds down, so a partial record at the end of the table is never read.
    if (wordIndex < 0 || static_cast<std::size_t>(wordIndex) >= OffsetTable.size() / kIndexRecordSize)
        return -1;
    const char* p = OffsetTable.data() + kIndexRecordSize * static_cast<std::size_t>(wordIndex);
    ArticleLength = GetInt32(p + 8);  // the low 32 bits of each int64
    return GetInt32(p);
}

bool TUserDictionary::Open(const std::string& baseName)
{
    SetFileName(baseName);
    // Any std::exception while reading the header, table or index resets the file and makes Open
    // return false.
    try {
        if (!FileStream)
            throw EDictionaryFormatError("no open dictionary file");
        Family = 2;
        const TAreaOffsets o = DecodeAreaOffsets(FileStream->Read(kHeadOffsetsPos, 24));
        H0 = o.H0;
        H1 = o.H1;
        H2 = o.H2;
        Sections = DecodeSectionTable(FileStream->Read(kTablePos, kTableSize));
        // The index runs from H1 to the end of the file; n counts whole records, and bytes left
        // over after the last whole record are dropped.
        if (H1 < 0 || H1 > FileStream->Size())
            throw EDictionaryFormatError("article index outside the file");
        const std::int64_t n = (FileStream->Size() - H1) / static_cast<std::int64_t>(kIndexRecordSize);
        OffsetTable = FileStream->Read(H1, n * static_cast<std::int64_t>(kIndexRecordSize));
        GetAlphabetText(AlphabetText);
        return opened_ = true;
    } catch (const std::exception&) {
        ResetFile();
        return false;
    }
}

void TUserDictionary::GetLetterWords(char16_t letter, bool first, std::u16string& words, bool)
{
    try {
        std::int32_t section = 0;
        // The first call starts at section 0; later calls look up the upper-cased letter, and an
        // unknown letter gives an empty list.
        if (first) {
            CurrentLetter = Sections[0].Letter;
        } else {
            section = FindLetterSection(Sections, UpCaseLetter(letter));
            if (section == kNotFound) {
                words.clear();
                return;
            }
            CurrentLetter = Sections[section].Letter;
        }
        ReadSectionText(Sections[section], 0, words);
        // CurrentSection moves only when the section yields words.
        if (!words.empty())
            CurrentSection = section;
    } catch (const std::exception&) {
        words.clear();
        CurrentLetter = u' ';
    }
}

void TUserDictionary::GetDescription(std::u16string& text)
{
    text.clear();
    if (FileStream)
        text = ReadSectionText(Sections[kDescriptionSection], 0);
}

void TUserDictionary::GetArticle(std::int32_t index, bool decompress, std::string& article, bool, bool absolute)
{
    article.clear();
    try {
        const std::int32_t offset = ArticleOffsetOf(index, absolute);
        // An offset of -1 leaves the article empty.
        if (offset < 0)
            return;
        std::string bytes = FileStream->Read(offset, ArticleLength);
        article = decompress ? DecompressText(bytes) : std::move(bytes);
    } catch (const std::exception&) {
        article.clear();
    }
}

// Gives an empty article whatever the word.
void TUserDictionary::FindArticle(const std::u16string&, std::string& article)
{
    article.clear();
}

// Copies the whole file byte for byte; the target is replaced all or nothing.
void TUserDictionary::SaveUserWords(const std::string& fileName)
{
    TDictionaryFile source(FileName);
    Platform::WriteFileAtomically(fileName, source.ReadAll());
}

// RewriteUserDictionary calls this after every rewrite, failed or not, so the object reopens and
// describes the file now on disk.
void TUserDictionary::CommitRewrite()
{
    FileStream.reset();
    opened_ = Open(BaseName());
}
