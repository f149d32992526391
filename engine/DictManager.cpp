/*
 * Keeps the catalogue of installed dictionaries in memory as Records, a list of fixed-size
 * records, and keeps it in step with the catalogue file. InstallDictionary and DeleteDictionary
 * take the catalogue's rewrite lock, read the file as it is now, change that copy, write it
 * through a TSafeFile and commit, then reload Records from the bytes written. SaveAll instead
 * writes Records over the file's leading records. A new record is built from the dictionary file's
 * inflated information block, whose base offset depends on the file's extension. The other queries
 * only scan Records and do not touch the disk.
 */
#include "engine/DictManager.h"

#include "engine/CompressedText.h"
#include "engine/DictionaryFormat.h"
#include "engine/DictionaryIO.h"
#include "engine/WideText.h"
#include "platform/FileLock.h"
#include "platform/FileSystem.h"
#include "platform/Locale.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kRecordSize = TDictionaryRecord::Size;

// The information block does not make a record.
struct EBadInformation {};

// Makers files (.TDD, .TDI) give the information block's offset from kMakerDataBase; User files
// (.UDD) give it from the start of the file.
enum class TLayout { Makers, User };

// Turns a std::system_error from the platform read into false, so each caller can map an
// unreadable file to its own result; other exceptions still pass.
bool ReadWholeFile(const std::string& name, std::string& bytes)
{
    try {
        bytes = Platform::ReadWholeFile(name);
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

bool LayoutOfExtension(const std::string& fileName, TLayout& layout)
{
    std::string ext = fs::path(fileName).extension().string();
    // Only ASCII letters are raised, so "x.tdi" gives ".TDI" and picks Makers; extension() keeps
    // the dot, hence the dotted literals.
    for (char& c : ext)
        c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if (ext == ".UDD") {
        layout = TLayout::User;
        return true;
    }
    if (ext == ".TDD" || ext == ".TDI") {
        layout = TLayout::Makers;
        return true;
    }
    return false;
}

// The inflated information block of an opened dictionary file. Reads outside the file throw
// EDictionaryFormatError.
std::string ReadInformation(const Dictionary::TDictionaryFile& f, TLayout layout)
{
    using namespace Dictionary;
    const TSectionEntry info = DecodeSectionEntry(f.Read(kInfoEntryPos, kEntrySize).data());
    // The format error becomes irInOutError in InstallDictionary, like a read past the end.
    if (info.Offset < 0 || info.Length < 0)
        throw EDictionaryFormatError("information block outside the file");
    const std::int64_t base = layout == TLayout::Makers ? kMakerDataBase : 0;
    try {
        return DecompressText(f.Read(base + info.Offset, info.Length));
    } catch (const ECompressionError&) {
        // A block that does not inflate becomes EBadInformation (irOtherFailure), which keeps it
        // apart from a truncated file.
        throw EBadInformation{};
    }
}

std::int16_t ParseNumber(const std::string& text)
{
    int value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // std::from_chars rejects a leading '+', so it is skipped here: "+12" gives 12. Empty text, a
    // lone "+", trailing characters such as "12a", or a value outside int16 such as "40000" all
    // throw.
    if (first != last && *first == '+')
        ++first;
    auto [end, ec] = std::from_chars(first, last, value);
    if (first == last || ec != std::errc() || end != last || value < std::numeric_limits<std::int16_t>::min()
        || value > std::numeric_limits<std::int16_t>::max())
        throw EBadInformation{};
    return static_cast<std::int16_t>(value);
}

// The numbers match TDictionaryKind: TavorGeneral 1, Language 2, General 3.
std::uint8_t KindOfKey(const std::string& key)
{
    if (key == "TavorGeneral")
        return 1;
    if (key == "Language")
        return 2;
    if (key == "General")
        return 3;
    return 0;  // "TavorLanguage" and anything unknown
}

TDictionaryRecord RecordOfInformation(std::string_view text)
{
    TDictionaryRecord record;
    const Dictionary::TDictionaryInfo info = Dictionary::ParseInfoBlock(text);

    record.Version.Assign(info.Version);
    record.Number = ParseNumber(info.Number);
    record.Name.Assign(info.Name);
    record.Description.Assign(info.Description);
    record.ShellFlag = info.ShellTag == "@X1" ? 1 : 0;
    record.Kind = KindOfKey(info.KindKey);
    record.LanguagePair.Assign(info.LanguagePair);
    record.DictionaryFile.Assign(info.FileName);
    record.Sounds = info.Sounds == "Sounds" ? 1 : 0;

    // General kinds get fixed codes. Other kinds split LanguagePair into a source of up to three
    // characters and a target of the next three: "ABCDEF" gives "ABC" and "DEF", while "AB" gives
    // "AB" and an empty target.
    switch (record.Kind) {
    case 1:
        record.SourceCode.Assign("TGD");
        record.TargetCode.Assign("TGD");
        break;
    case 3:
        record.SourceCode.Assign("UGD");
        record.TargetCode.Assign("UGD");
        break;
    default: {
        const std::string pair = record.LanguagePair.Str();
        record.SourceCode.Assign(pair.substr(0, std::min<std::size_t>(3, pair.size())));
        record.TargetCode.Assign(pair.size() > 3 ? pair.substr(3, 3) : std::string());
    }
    }
    // SoundSource is 0 when the block names Sounds and 2 otherwise; a freshly installed record
    // always starts enabled.
    record.SoundSource = record.Sounds ? 0 : 2;
    record.Enabled = 1;
    return record;
}

// Text upper-cased in the system code page (ASCII letters only when it cannot be converted).
std::u16string UpperWide(const std::string& text)
{
    std::u16string wide;
    try {
        wide = Platform::AnsiToWide(text);
    } catch (const std::exception&) {
        // Fallback when the code-page conversion throws: each char is widened on its own. The &
        // 0xFF undoes sign extension, so a byte 0xE9 read as a negative char becomes 0x00E9, not
        // 0xFFE9.
        wide.assign(text.begin(), text.end());
        for (char16_t& c : wide)
            c = (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : static_cast<char16_t>(c & 0xFF);
        return wide;
    }
    for (char16_t& c : wide)
        c = WideUpperChar(c);
    return wide;
}

// The whole records of a catalogue's bytes.
TDictionaryList RecordsOfBytes(std::string_view bytes)
{
    // Integer division drops a torn tail: bytes worth two and a half records give two records.
    const std::size_t n = bytes.size() / kRecordSize;
    TDictionaryList records;
    records.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        records.push_back(TDictionaryRecord::FromBytes(bytes.data() + i * kRecordSize));
    return records;
}

std::string RecordsBytes(const TDictionaryList& records)
{
    // Records are laid end to end with no header; an empty list gives an empty string.
    std::string bytes(records.size() * kRecordSize, '\0');
    for (std::size_t i = 0; i < records.size(); ++i)
        records[i].ToBytes(bytes.data() + i * kRecordSize);
    return bytes;
}

}  // namespace

TDictManager::TDictManager(std::string CatalogueFile)
    : CatalogueFile(std::move(CatalogueFile))
{
    // Reload's result is not checked; when the catalogue cannot be read, Records is left empty.
    Reload();
}

std::int32_t TDictManager::Count() const
{
    return static_cast<std::int32_t>(Records.size());
}

std::int32_t TDictManager::CountEnabled() const
{
    std::int32_t n = 0;
    for (const TDictionaryRecord& record : Records)
        n += record.Enabled != 0 ? 1 : 0;
    return n;
}

DictNames TDictManager::GetSourceLanguages() const
{
    DictNames codes;
    for (const TDictionaryRecord& record : Records) {
        std::string code = record.SourceCode.Str();
        bool known = false;
        // Comparison is exact, so codes differing only in case count as distinct.
        for (const std::string& c : codes)
            known = known || c == code;
        if (!known)
            codes.push_back(std::move(code));
    }
    return codes;
}

DescNames TDictManager::GetDictionaries(const std::string& Code, bool EnabledOnly) const
{
    DescNames list;
    for (const TDictionaryRecord& record : Records) {
        if (record.SourceCode.Str() != Code || (EnabledOnly && record.Enabled == 0))
            continue;
        TDescName name;
        name.Id = record.Id;
        name.TargetCode = record.TargetCode.Str();
        // Kinds 1 and 3 list their name; the others list their language pair.
        name.Text = (record.Kind == 1 || record.Kind == 3) ? record.Name.Str() : record.LanguagePair.Str();
        name.Kind = record.Kind;
        list.push_back(std::move(name));
    }
    return list;
}

std::int16_t TDictManager::InstallDictionary(const std::string& DictionaryFileName)
{
    try {
        // Under the catalogue's lock from its reading to its rewrite: another program's
        // change of the catalogue stays.
        const Platform::TFileLock lock = Platform::TFileLock::ForRewrite(CatalogueFile);
        // The catalogue must exist and be open to reading and writing.
        std::string catalogue;
        // The temporary fstream proves that the catalogue exists and opens for reading and
        // writing; it closes at once.
        if (!std::fstream(CatalogueFile, std::ios::in | std::ios::out | std::ios::binary)
            || !ReadWholeFile(CatalogueFile, catalogue))
            return irCannotOpen;

        std::unique_ptr<Dictionary::TDictionaryFile> dictionary;
        try {
            dictionary = std::make_unique<Dictionary::TDictionaryFile>(DictionaryFileName);
        } catch (const Dictionary::EDictionaryIOError&) {
            return irCannotOpen;
        }
        const auto magicSize = static_cast<std::int64_t>(Dictionary::kMagic.size());
        // Files shorter than the magic are refused without a read past their end.
        if (dictionary->Size() < magicSize || dictionary->Read(0, magicSize) != Dictionary::kMagic)
            return irCannotOpen;
        TLayout layout;
        if (!LayoutOfExtension(DictionaryFileName, layout))
            return irCannotOpen;

        TDictionaryRecord record = RecordOfInformation(ReadInformation(*dictionary, layout));
        const std::size_t wholeRecords = catalogue.size() / kRecordSize;
        // The Id is the index the record will occupy: with three whole records on disk, the new
        // one gets Id 3.
        record.Id = static_cast<std::int32_t>(wholeRecords);

        // What the catalogue holds now, also what another program installed meanwhile.
        for (const TDictionaryRecord& installed : RecordsOfBytes(catalogue)) {
            // Checked against the disk copy rather than Records, so a record another program added
            // also blocks the install.
            if (SameDictionary(installed, record))
                return irAlreadyInstalled;
        }

        // The new record goes after the last whole record; a torn tail is dropped, so the
        // record lands where its Id says.
        catalogue.resize(wholeRecords * kRecordSize + kRecordSize);
        // With two whole records and a torn tail, the string is cut to three records and the new
        // one fills the third slot.
        record.ToBytes(catalogue.data() + wholeRecords * kRecordSize);
        try {
            Platform::TSafeFile file(CatalogueFile);
            file.Write(catalogue);
            file.Commit();
        } catch (const Platform::ESafeFileError& e) {
            // Only a failure to create the new file counts as irCannotOpen; any later stage counts
            // as irWriteError.
            return e.Stage() == Platform::ESafeFileError::TStage::Create ? irCannotOpen : irWriteError;
        }
        // Records now also holds what other programs wrote, because it is rebuilt from the bytes
        // just written.
        LoadFromBytes(catalogue);
        Empty = false;
        return irInstalled;
    } catch (const Dictionary::EDictionaryFormatError&) {
        return irInOutError;  // the file is shorter than its head or its information block says
    } catch (const Dictionary::EDictionaryIOError&) {
        return irInOutError;
    } catch (const EBadInformation&) {
        return irOtherFailure;
    } catch (const Platform::EFileBusy&) {
        // Raised when the rewrite lock cannot be taken in time.
        return irWriteError;
    } catch (...) {
        return irOtherFailure;
    }
}

bool TDictManager::DeleteDictionary(std::int32_t Id)
{
    try {
        const auto gone = std::find_if(Records.begin(), Records.end(), [Id](const auto& r) { return r.Id == Id; });
        // Ids are looked up in Records, not on disk; an unknown Id is a success that writes
        // nothing.
        if (gone == Records.end())
            return true;
        // Copied for SameDictionary, which matches the disk record by what it names, because Ids
        // on disk may have shifted since Records was loaded.
        const TDictionaryRecord removed = *gone;
        const Platform::TFileLock lock = Platform::TFileLock::ForRewrite(CatalogueFile);
        // The record goes from the catalogue as it is now, found by what it names: records
        // another program added or removed meanwhile stay as that program left them.
        std::string old;
        if (!ReadWholeFile(CatalogueFile, old))
            return false;
        TDictionaryList kept;
        bool found = false;
        for (const TDictionaryRecord& record : RecordsOfBytes(old)) {
            // Only the first matching record goes. The rest are renumbered densely: disk Ids 0, 1,
            // 2 with 1 removed become 0 and 1.
            if (!found && SameDictionary(record, removed)) {
                found = true;
                continue;
            }
            kept.push_back(record);
            kept.back().Id = static_cast<std::int32_t>(kept.size() - 1);
        }
        const std::string bytes = RecordsBytes(kept);

        Platform::TSafeFile file(CatalogueFile);
        file.Write(bytes);
        file.Commit();
        LoadFromBytes(bytes);
        // Empty becomes true when the last record was removed.
        Empty = bytes.empty();
        return true;
    } catch (...) {
        // Any failure, including a busy lock, leaves Records as it was, since LoadFromBytes runs
        // only after Commit.
        return false;
    }
}

void TDictManager::SaveAll()
{
    // Held in an optional so it can be assigned inside the try; only EFileBusy is rethrown as
    // ECatalogueError.
    std::optional<Platform::TFileLock> lock;
    try {
        lock = Platform::TFileLock::ForRewrite(CatalogueFile);
    } catch (const Platform::EFileBusy& e) {
        throw ECatalogueError(e.what());
    }
    std::string old;
    if (!fs::exists(CatalogueFile) || !ReadWholeFile(CatalogueFile, old))
        throw ECatalogueError("Cannot open file \"" + CatalogueFile + "\".");
    std::string bytes = RecordsBytes(Records);
    // When disk holds five records and Records three, the first three are replaced and the last
    // two are kept unchanged.
    if (old.size() > bytes.size())
        bytes.append(old, bytes.size());
    try {
        Platform::TSafeFile file(CatalogueFile);
        file.Write(bytes);
        file.Commit();
    } catch (const Platform::ESafeFileError& e) {
        throw ECatalogueError(e.what());
    }
}

bool TDictManager::Reload()
{
    std::error_code ec;
    // fs::exists gives false when the check itself fails, so an error here also leads to an
    // attempt to create the file; the result is whether the create succeeded.
    if (!fs::exists(CatalogueFile, ec)) {
        Records.clear();
        Empty = true;
        std::ofstream create(CatalogueFile, std::ios::binary);
        return static_cast<bool>(create);
    }
    std::string bytes;
    if (!ReadWholeFile(CatalogueFile, bytes)) {
        Records.clear();
        Empty = true;
        return false;
    }
    LoadFromBytes(bytes);
    Empty = bytes.empty();
    return true;
}

void TDictManager::LoadFromStream(std::istream& Stream)
{
    // Reads from the start whatever the stream's position. Empty is not updated here.
    Stream.seekg(0);
    std::ostringstream all;
    all << Stream.rdbuf();
    LoadFromBytes(all.str());
}

std::int32_t TDictManager::FindIdByFileName(const std::string& Name) const
{
    // Both sides go through UpperWide, so a name that fails conversion is still compared by its
    // ASCII upper case; each record is converted again on every call.
    const std::u16string wanted = UpperWide(Name);
    for (const TDictionaryRecord& record : Records) {
        if (UpperWide(record.DictionaryFile.Str()) == wanted)
            return record.Id;
    }
    return -1;
}

void TDictManager::LoadFromBytes(std::string_view bytes)
{
    // Replaces Records wholesale; callers set Empty themselves.
    Records = RecordsOfBytes(bytes);
}
