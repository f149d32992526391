#include "engine/LearnDictionary.h"

#include "engine/CompressedText.h"
#include "engine/LittleEndian.h"
#include "platform/FileLock.h"
#include "platform/FileModes.h"
#include "platform/FileSystem.h"
#include "platform/SafeFile.h"
#include "platform/TemporaryFiles.h"

#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kHeader = TLearnDictionary::HeaderSize;
constexpr std::int64_t kItem = TLearnItem::Size;
constexpr char kWorkingCopyName[] = "TempList.tmp";

using TReader = std::function<std::string(std::int64_t offset, std::int64_t length)>;

struct TListLayout {
    std::string Pair;
    std::int64_t Header[4] = {};  // word-list offset, its length, article area, item table
    std::u16string Text;
    std::vector<TLearnItem> Items;
};

std::string HeaderBytes(std::int64_t wordListOffset, std::int64_t wordListLength, std::int64_t articleArea,
                        std::int64_t itemTable)
{
    std::string bytes;
    for (std::int64_t v : {wordListOffset, wordListLength, articleArea, itemTable})
        PutInt64(bytes, v);
    return bytes;
}

std::string ItemBytes(const std::vector<TLearnItem>& items)
{
    std::string bytes;
    bytes.reserve(items.size() * kItem);
    for (const TLearnItem& item : items) {
        PutInt32(bytes, item.WordIndex);
        PutInt32(bytes, 0);
        PutInt64(bytes, item.ArticleOffset);
        PutInt32(bytes, item.ArticleLength);
        PutInt32(bytes, 0);
    }
    return bytes;
}

int LineCount(std::u16string_view text)
{
    TWideStringList lines;
    lines.SetTextStr(text);
    return lines.Count();
}

// True when Text reads back as Lines lines and joins again to the same text.
bool IsLineList(std::u16string_view text, int lines)
{
    TWideStringList list;
    list.SetTextStr(text);
    return list.Count() == lines && list.GetTextStr() == text;
}

// The stored form of an article: compressed, its length within an item's 32 bits.
std::string CompressedArticle(std::string_view article)
{
    std::string bytes = CompressText(article);
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw ELearnListError("the article is too long");
    return bytes;
}

[[noreturn]] void Damaged(const std::string& what)
{
    throw ELearnListError("Damaged learning list: " + what + ".");
}

// Reads and checks the layout of a list of Size bytes: the word list right after the header,
// the article area after it, the item table after that, every article inside the area and
// one item per word.
TListLayout ParseLayout(std::int64_t size, const TReader& read)
{
    if (size < kHeader)
        throw ELearnListError("Stream read error: the learning list is shorter than its header.");
    TListLayout layout;
    const std::string head = read(0, kHeader);
    layout.Pair = head.substr(0, 6);
    while (!layout.Pair.empty() && layout.Pair.back() == '\0')
        layout.Pair.pop_back();
    for (int i = 0; i < 4; ++i)
        layout.Header[i] = GetInt64(head.data() + 6 + 8 * i);

    const auto [wordList, wordLength, articles, itemTable] = layout.Header;
    if (wordList == 0)
        return layout;  // a new, empty list
    if (wordList != kHeader)
        Damaged("the word list does not follow the header");
    if (wordLength < 0 || wordLength > size - kHeader || articles < kHeader + wordLength || articles > size
        || itemTable < articles || itemTable > size)
        Damaged("its areas overlap or lie past its end");

    layout.Text = BytesToWide(read(kHeader, wordLength));
    const std::string table = read(itemTable, (size - itemTable) / kItem * kItem);
    for (std::size_t at = 0; at + kItem <= table.size(); at += kItem) {
        TLearnItem item;
        item.WordIndex = GetInt32(table.data() + at);
        item.ArticleOffset = GetInt64(table.data() + at + 8);
        item.ArticleLength = GetInt32(table.data() + at + 16);
        if (item.ArticleLength < 0 || item.ArticleOffset < articles || item.ArticleOffset > itemTable
            || item.ArticleLength > itemTable - item.ArticleOffset)
            Damaged("an article lies outside the article area");
        layout.Items.push_back(item);
    }
    if (LineCount(layout.Text) != static_cast<int>(layout.Items.size()))
        Damaged("the number of words and of items differ");
    return layout;
}

// Reads a list file from its bytes.
TListLayout LayoutOfBytes(const std::string& bytes)
{
    return ParseLayout(static_cast<std::int64_t>(bytes.size()), [&bytes](std::int64_t offset, std::int64_t length) {
        return bytes.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
    });
}

}  // namespace

// A list file taken apart: its pair as stored and, per entry, the word, its index and its
// compressed article. A rewrite changes the image and writes it whole.
struct TLearnDictionary::TListImage {
    std::string Pair;  // the 6 bytes of the file
    std::vector<std::u16string> Words;
    std::vector<std::int32_t> WordIndexes;
    std::vector<std::string> Articles;

    explicit TListImage(const std::string& bytes)
        : Pair(bytes.substr(0, 6))
    {
        const TListLayout layout = LayoutOfBytes(bytes);
        TWideStringList lines;
        lines.SetTextStr(layout.Text);
        for (int i = 0; i < lines.Count(); ++i)
            Words.push_back(lines.Get(i));
        for (const TLearnItem& item : layout.Items) {
            WordIndexes.push_back(item.WordIndex);
            Articles.push_back(bytes.substr(static_cast<std::size_t>(item.ArticleOffset),
                                            static_cast<std::size_t>(item.ArticleLength)));
        }
    }

    // The entry that holds Word with WordIndex; -1 when none does.
    int Find(std::u16string_view word, std::int32_t wordIndex) const
    {
        for (std::size_t k = 0; k < Words.size(); ++k)
            if (Words[k] == word && WordIndexes[k] == wordIndex)
                return static_cast<int>(k);
        return -1;
    }

    // The whole file: the word list right after the header, the articles in entry order, then
    // the items.
    std::string Bytes() const
    {
        std::u16string text;
        for (const std::u16string& word : Words)
            text += word + u"\r\n";
        std::string out = Pair + std::string(32, '\0') + WideToBytes(text);
        const auto articleArea = static_cast<std::int64_t>(out.size());
        std::vector<TLearnItem> items;
        for (std::size_t k = 0; k < Articles.size(); ++k) {
            items.push_back(
                {WordIndexes[k], static_cast<std::int64_t>(out.size()), static_cast<std::int32_t>(Articles[k].size())});
            out += Articles[k];
        }
        const auto itemTable = static_cast<std::int64_t>(out.size());
        out += ItemBytes(items);
        out.replace(6, 32, HeaderBytes(kHeader, 2 * static_cast<std::int64_t>(text.size()), articleArea, itemTable));
        return out;
    }
};

TLearnDictionary::TLearnDictionary(std::string Folder)
    : Folder(std::move(Folder))
{
}

TLearnDictionary::~TLearnDictionary()
{
    ListStream.close();
    LeaveWorkingCopy(true);
}

bool TLearnDictionary::IsWorkingCopy() const
{
    return !Closed && !workingCopy_.empty() && ListFileName == workingCopy_;
}

void TLearnDictionary::KeepWorkingCopy()
{
    workingCopy_.clear();
}

void TLearnDictionary::LeaveWorkingCopy(bool keepUnsaved)
{
    if (workingCopy_.empty())
        return;
    if (keepUnsaved && ListFileName == workingCopy_ && Modified && Words.Count() > 0)
        return;
    // Removed while still held, so no other program's start takes it for a stale one meanwhile.
    std::error_code ec;
    fs::remove(workingCopy_, ec);
    workingCopy_.clear();
    workingLock_.Reset();
}

std::string TLearnDictionary::ReadRange(std::int64_t offset, std::int64_t length)
{
    if (!ListStream.is_open() || offset < 0 || length < 0 || offset > listSize_ || length > listSize_ - offset)
        throw ELearnListError("Stream read error: a range past the end of the learning list.");
    std::string bytes(static_cast<std::size_t>(length), '\0');
    ListStream.clear();
    ListStream.seekg(offset);
    if (!ListStream.read(bytes.data(), length)) {
        ListStream.clear();
        throw ELearnListError("Stream read error in the learning list.");
    }
    return bytes;
}

std::string TLearnDictionary::PairBytes() const
{
    std::string pair = LanguagePair.substr(0, 6);
    pair.resize(6, '\0');
    return pair;
}

void TLearnDictionary::SetLanguagePair(const std::string& Pair)
{
    LanguagePair = Pair;
}

void TLearnDictionary::NewList()
{
    // Only the file is closed: the pair set for the new list stays.
    ListStream.close();
    Closed = true;
    LeaveWorkingCopy(false);
    workingLock_.Reset();
    try {
        // A temporary of its own, held while this store works on it: two programs on one
        // learning folder never share it, and the next start removes it after a crash.
        const Platform::TFileDescriptor folder(::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!folder.Valid())
            throw ELearnListError("Cannot open the learning folder \"" + Folder + "\".");
        Platform::TTemporary working = Platform::CreateTemporaryFile(
            folder.Get(), kWorkingCopyName, Platform::NewFileMode(Platform::TFileAccess::Shared));
        const std::string name = (fs::path(Folder) / working.Name).string();
        workingCopy_ = name;
        workingLock_ = std::move(working.Fd);
        Platform::TSafeFile file(name);
        file.Write(PairBytes() + std::string(32, '\0'));
        workingLock_ = file.CommitHeld();
        LoadFromFile(name);
        Words.Clear();
        Items.clear();
        Modified = !Closed;
    } catch (...) {
        ListStream.close();
        Closed = true;
        Modified = false;
        LeaveWorkingCopy(false);
    }
}

void TLearnDictionary::LoadFromFile(const std::string& FileName)
{
    std::error_code ec;
    if (!fs::exists(FileName, ec))
        return;
    if (FileName != workingCopy_)
        LeaveWorkingCopy(false);
    try {
        ListStream.close();
        ListStream.clear();
        ListStream.open(FileName, std::ios::binary);
        if (!ListStream)
            throw ELearnListError("Cannot open file \"" + FileName + "\".");
        listSize_ = static_cast<std::int64_t>(fs::file_size(FileName));
        TListLayout layout = ParseLayout(
            listSize_, [this](std::int64_t offset, std::int64_t length) { return ReadRange(offset, length); });

        WordListOffset = layout.Header[0];
        WordListLength = layout.Header[1];
        ArticleAreaOffset = layout.Header[2];
        ItemTableOffset = layout.Header[3];
        LanguagePair = layout.Pair;
        ListFileName = FileName;
        // A list without words empties the store, so that line n stays item n.
        Words.SetTextStr(layout.Text);
        Items = std::move(layout.Items);
        Modified = false;
        Closed = false;
    } catch (const ELearnListError&) {
        if (FileName == workingCopy_)
            KeepWorkingCopy();  // what it holds is not given up for a failed read
        Close();
        throw;
    } catch (const std::exception& e) {
        if (FileName == workingCopy_)
            KeepWorkingCopy();
        Close();
        throw ELearnListError(std::string("Cannot read the learning list: ") + e.what());
    }
}

bool TLearnDictionary::SaveToFile(const std::string& FileName)
{
    WriteError.clear();
    Busy = false;
    if (Closed)
        return false;
    try {
        const std::string bytes = ReadRange(0, listSize_);
        // Another program saving or changing a list of that name finishes first.
        const Platform::TFileLock lock = Platform::TFileLock::ForRewrite(FileName);
        Platform::WriteFileAtomically(FileName, bytes);
    } catch (const Platform::EFileBusy&) {
        Busy = true;
        return false;
    } catch (...) {
        return false;
    }
    try {
        ListStream.close();
        Closed = true;
        LoadFromFile(FileName);
        Modified = false;
        return !Closed;
    } catch (...) {
        return false;
    }
}

void TLearnDictionary::Close()
{
    LeaveWorkingCopy(false);
    // A working file kept under another name is let go only now, after its rename.
    workingLock_.Reset();
    ListStream.close();
    ListStream.clear();
    listSize_ = 0;
    Closed = true;
    LanguagePair.clear();
    ListFileName.clear();
    Items.clear();
    Modified = false;
}

bool TLearnDictionary::Rewrite(const std::function<TChange(TListImage&)>& change)
{
    WriteError.clear();
    Busy = false;
    if (Closed)
        return false;
    const bool modified = Modified;
    TChange done = TChange::Unchanged;
    try {
        // From reading the list to renaming its new file into place: another program's change
        // of the same list is read, not overwritten. The working file of a new list is this
        // store's alone.
        Platform::TFileLock lock;
        if (ListFileName != workingCopy_)
            lock = Platform::TFileLock::ForRewrite(ListFileName);
        TListImage image(Platform::ReadWholeFile(ListFileName));
        done = change(image);
        if (done == TChange::Write) {
            const std::string bytes = image.Bytes();
            // The new file must read back as a sound list before it replaces the old one.
            LayoutOfBytes(bytes);
            Platform::TSafeFile file(ListFileName);
            file.Write(bytes);
            if (ListFileName == workingCopy_)
                workingLock_ = file.CommitHeld();
            else
                file.Commit();
        }
        ListStream.close();
        Closed = true;
        LoadFromFile(ListFileName);
    } catch (const Platform::EFileBusy&) {
        Busy = true;
        return false;
    } catch (const Platform::ESafeFileError& e) {
        WriteError = e.what();
        return false;
    } catch (...) {
        return false;
    }
    Modified = modified;
    return !Closed && done != TChange::Refused;
}

bool TLearnDictionary::AddWord(std::int32_t WordIndex, std::u16string_view Word, std::string_view Article)
{
    return Rewrite([&](TListImage& image) {
        if (!IsLineList(std::u16string(Word) + u"\r\n", 1))
            return TChange::Refused;  // the word does not make one line
        // A word the list holds already (added by another program) is not added twice.
        for (std::size_t k = 0; k < image.Words.size(); ++k)
            if (image.Words[k] == Word || (WordIndex >= 0 && image.WordIndexes[k] == WordIndex))
                return TChange::Unchanged;
        image.Pair = PairBytes();
        image.Words.emplace_back(Word);
        image.WordIndexes.push_back(WordIndex);
        image.Articles.push_back(CompressedArticle(Article));
        return TChange::Write;
    });
}

bool TLearnDictionary::RewriteEntry(std::int32_t Index, TChange ifGone,
                                    const std::function<void(TListImage&, std::size_t)>& change)
{
    if (Index < 0 || Index >= static_cast<std::int32_t>(Items.size()) || Index >= Words.Count())
        return false;
    const std::u16string word = Words.Get(Index);
    const std::int32_t wordIndex = Items[Index].WordIndex;
    return Rewrite([&](TListImage& image) {
        // The entry as this store shows it, found by its word where the list has it now.
        const int k = image.Find(word, wordIndex);
        if (k < 0)
            return ifGone;
        change(image, static_cast<std::size_t>(k));
        return TChange::Write;
    });
}

bool TLearnDictionary::DeleteWord(std::int32_t Index)
{
    // One another program deleted is gone already.
    return RewriteEntry(Index, TChange::Unchanged, [this](TListImage& image, std::size_t k) {
        image.Pair = PairBytes();
        image.Words.erase(image.Words.begin() + static_cast<std::ptrdiff_t>(k));
        image.WordIndexes.erase(image.WordIndexes.begin() + static_cast<std::ptrdiff_t>(k));
        image.Articles.erase(image.Articles.begin() + static_cast<std::ptrdiff_t>(k));
    });
}

bool TLearnDictionary::ReplaceArticle(std::int32_t Index, std::string_view Article)
{
    return RewriteEntry(Index, TChange::Refused,
                        [&](TListImage& image, std::size_t k) { image.Articles[k] = CompressedArticle(Article); });
}

std::string TLearnDictionary::GetArticle(std::int32_t Index)
{
    if (Closed || Index < 0 || Index >= static_cast<std::int32_t>(Items.size()))
        return {};
    try {
        return DecompressText(ReadRange(Items[Index].ArticleOffset, Items[Index].ArticleLength));
    } catch (...) {
        return {};
    }
}

std::u16string TLearnDictionary::GetWordListText()
{
    if (Closed)
        return {};
    try {
        return BytesToWide(ReadRange(WordListOffset, WordListLength));
    } catch (...) {
        return {};
    }
}

std::int32_t TLearnDictionary::GetWordIndex(std::int32_t Index) const
{
    if (Index < 0 || Index >= static_cast<std::int32_t>(Items.size()))
        return -1;
    return Items[Index].WordIndex;
}

bool TLearnDictionary::HasWordIndex(std::int32_t WordIndex) const
{
    for (const TLearnItem& item : Items) {
        if (item.WordIndex == WordIndex)
            return true;
    }
    return false;
}

bool TLearnDictionary::IsEmpty() const
{
    return Closed || Words.Count() == 0;
}
