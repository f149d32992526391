/*
 * Builds the bytes of a new, empty user dictionary and writes them to a path that must not exist
 * yet. FindAlphabetLines and AlphabetLetters pick an alphabet's letters out of a list of alphabet
 * entries. BuildFile lays those letters out as a section table, followed by a compressed
 * information record and a description. WriteNewFile commits the result as a new file and reports
 * failures as exceptions.
 */
#include "engine/NewUserDictionary.h"

#include "engine/CompressedText.h"
#include "engine/WideStringList.h"
#include "platform/SafeFile.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace NewDictionary {
namespace {

// True for an optional sign followed by at least one ASCII digit: "+12" and "-7" pass, while "",
// "-" and "1a" fail, because a lone sign is not skipped and fails as a non-digit.
bool IsWholeNumber(std::u16string_view token)
{
    std::size_t i = token.size() > 1 && (token[0] == u'-' || token[0] == u'+') ? 1 : 0;
    if (i == token.size())
        return false;
    for (; i < token.size(); ++i)
        if (token[i] < u'0' || token[i] > u'9')
            return false;
    return true;
}

[[noreturn]] void Fail(int error, const std::string& what)
{
    throw std::system_error(error, std::generic_category(), what);
}

}  // namespace

std::vector<std::u16string> FindAlphabetLines(const TWideStrings& alphabets, std::u16string_view code)
{
    std::vector<std::u16string> lines;
    if (code.empty())
        return lines;
    const int at = alphabets.IndexOf(code);
    if (at < 0)
        return lines;
    // The entry equal to Code is a key, and the up to two entries after it are its lines; with
    // Code at index 3 of five entries, only index 4 is returned.
    for (int i = at + 1; i < alphabets.Count() && i <= at + 2; ++i)
        lines.push_back(alphabets.Get(i));
    return lines;
}

std::u16string AlphabetLetters(std::u16string_view line)
{
    std::u16string letters;
    std::size_t start = 0;
    // Only tokens ended by a comma are looked at; number tokens are skipped and every other token
    // gives its first character, so "ab,12,c," yields "ac".
    for (std::size_t comma = line.find(u','); comma != std::u16string_view::npos;
         start = comma + 1, comma = line.find(u',', start)) {
        const std::u16string_view token = line.substr(start, comma - start);
        if (!token.empty() && !IsWholeNumber(token))
            letters += token[0];
    }
    return letters;
}

std::string BuildFile(std::u16string_view letters, std::string_view infoText, std::u16string_view description)
{
    using namespace Dictionary;
    if (letters.size() > kMaxLetters)
        throw ETooManyLetters("the alphabet has " + std::to_string(letters.size()) + " letters, at most "
                              + std::to_string(kMaxLetters) + " fit");
    TSectionTable table;
    // Slots past the alphabet keep the free-entry value, while each letter's slot is cleared
    // before its letter is set.
    table.fill(FreeUserEntry());
    for (std::size_t i = 0; i < letters.size(); ++i) {
        TSectionEntry& e = table[i];
        e = TSectionEntry{};
        e.Letter = letters[i];
        e.Free = 0;
    }
    const std::string record = CompressText(infoText);
    const std::string text = WideToBytes(description);
    // The information record starts right after the table and the description right after the
    // record; with a 40-byte record and a 10-byte description, H1 is kUserTableEnd + 50.
    table[kInfoSection].Offset = static_cast<std::int32_t>(kUserTableEnd);
    table[kInfoSection].Length = static_cast<std::int32_t>(record.size());
    table[kDescriptionSection].Offset = static_cast<std::int32_t>(kUserTableEnd + record.size());
    table[kDescriptionSection].Length = static_cast<std::int32_t>(text.size());
    TAreaOffsets head;
    head.H0 = kUserTableEnd;
    head.H1 = static_cast<std::int64_t>(kUserTableEnd + record.size() + text.size());
    head.H2 = 0;
    return std::string(kMagic) + EncodeAreaOffsets(head) + EncodeSectionTable(table) + record + text;
}

void WriteNewFile(const std::string& path, std::string_view bytes)
{
    // symlink_status makes even a dangling symbolic link count as an existing file.
    if (std::filesystem::exists(std::filesystem::symlink_status(path)))
        throw EFileExists("the file " + path + " exists");
    try {
        // A new file: readable by others as the umask allows, like every dictionary.
        Platform::TSafeFile file{std::filesystem::path(path)};
        file.Write(bytes);
        file.CommitNew();
    } catch (const Platform::ESafeFileError& e) {
        // A rename that finds the name taken means the file appeared after the check above, and it
        // is reported the same way; other errors keep their code, or become EIO when none was
        // given.
        if (e.Stage() == Platform::ESafeFileError::TStage::Rename && e.ErrorCode() == EEXIST)
            throw EFileExists("the file " + path + " exists");
        Fail(e.ErrorCode() != 0 ? e.ErrorCode() : EIO, e.what());
    }
}

}  // namespace NewDictionary
