/*
 * Takes a user file apart into a TEditImage and writes an image back out as a complete new file.
 * Loading reads the area offsets and the section table. LoadLists then collects the word lists of
 * the leading used entries, and LoadArticles pairs each word with its article bytes through the
 * index records, checking that the counts agree. Articles is indexed by absolute word index, the
 * sum of the list sizes before a word, so edits must change Lines and Articles together.
 * Serializing works on a copy: LayOutLists recomputes each used entry from its list,
 * LayOutArticles places the articles after the lists, and the head offsets follow the running
 * position.
 */
#include "engine/DictionaryEdit.h"

#include "engine/CompressedText.h"
#include "engine/WideStringList.h"
#include "engine/WideText.h"

#include "platform/FileLock.h"

#include <algorithm>
#include <numeric>

namespace Dictionary {

namespace {

// Offsets, lengths and indexes in the section table are 32-bit, so a position past INT32_MAX stops
// serializing with EDictionaryFormatError rather than storing a truncated value.
std::int32_t ToInt32(std::int64_t v)
{
    if (v < 0 || v > std::numeric_limits<std::int32_t>::max())
        throw EDictionaryFormatError("user file too large");
    return static_cast<std::int32_t>(v);
}

// Reads the lists of the leading used entries and checks that counts and first indexes agree
// with them, so that words and articles stay paired through the rewrite.
void LoadLists(const TDictionaryFile& f, TEditImage& image)
{
    // Used counts only the leading entries whose Free is 0, so an entry in use after a free one is
    // never loaded.
    image.Used = 0;
    while (image.Used < kLetterSections && image.Table[image.Used].Free == 0)
        ++image.Used;
    // running is the absolute index the next section must start at: with lists of 3 and 2 words,
    // the second list must start at 3. An empty list may carry any FirstWordIndex, since no word
    // depends on it.
    std::int64_t running = 0;
    for (int i = 0; i < image.Used; ++i) {
        const TSectionEntry& e = image.Table[i];
        image.Lines[i] = SplitLines(BytesToWide(f.Read(e.Offset, e.Length)));
        const auto n = static_cast<std::int64_t>(image.Lines[i].size());
        if (e.WordCount != n || (n > 0 && e.FirstWordIndex != running))
            throw EDictionaryFormatError("section table disagrees with its word lists");
        running += n;
    }
}

void LoadArticles(const TDictionaryFile& f, std::int64_t indexPos, TEditImage& image)
{
    if (indexPos < 0 || indexPos > f.Size())
        throw EDictionaryFormatError("article index outside the file");
    // The index records run from indexPos to the end of the file.
    const std::vector<TIndexRecord> records = DecodeIndexRecords(f.Read(indexPos, f.Size() - indexPos));
    std::size_t words = 0;
    for (int i = 0; i < image.Used; ++i)
        words += image.Lines[i].size();
    // One record per word keeps Articles aligned with absolute word indexes.
    if (records.size() != words)
        throw EDictionaryFormatError("article index disagrees with the word count");
    image.Articles.resize(records.size());
    for (std::size_t k = 0; k < records.size(); ++k) {
        TEditArticle& a = image.Articles[k];
        // The old offset is kept so that a rewrite can preserve the physical order.
        a.Place = records[k].Offset;
        try {
            a.Bytes = f.Read(records[k].Offset, records[k].Length);
        } catch (const EDictionaryFormatError&) {
            a.Readable = false;  // fatal only when the article stays
        }
    }
}

// Places the lists of the used entries from Pos on and fills in their entries.
std::string LayOutLists(TEditImage& image, std::int64_t& pos)
{
    std::string bytes;
    std::int64_t running = 0;
    // Each used entry is recomputed from its list, so gaps left by deletions close up: after one
    // of 3 words in section 0 is deleted, section 1 starts at 2.
    for (int i = 0; i < image.Used; ++i) {
        TSectionEntry& e = image.Table[i];
        const std::string list = WideToBytes(JoinLines(image.Lines[i]));
        e.Offset = ToInt32(pos);
        e.Length = ToInt32(static_cast<std::int64_t>(list.size()));
        e.FirstWordIndex = ToInt32(running);
        e.WordCount = ToInt32(static_cast<std::int64_t>(image.Lines[i].size()));
        e.Free = 0;
        running += e.WordCount;
        pos += static_cast<std::int64_t>(list.size());
        bytes += list;
    }
    return bytes;
}

// The articles in their old physical order (new ones last) from Pos on; the index records in
// word order.
std::string LayOutArticles(const TEditImage& image, std::int64_t& pos, std::vector<TIndexRecord>& records)
{
    // Indexes are sorted by Place; the sort is stable, so articles with equal places, such as new
    // ones at kAppendedPlace, stay in word order after all old ones.
    std::vector<std::size_t> order(image.Articles.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return image.Articles[a].Place < image.Articles[b].Place; });
    // records is filled by word index k, while the bytes are appended in physical order.
    records.assign(image.Articles.size(), {});
    std::string bytes;
    for (std::size_t k : order) {
        const TEditArticle& a = image.Articles[k];
        // Deleted articles are already gone from the image, so only an unreadable article that is
        // kept stops the rewrite.
        if (!a.Readable)
            throw EDictionaryFormatError("an article of the file lies outside it");
        records[k] = {pos, static_cast<std::int64_t>(a.Bytes.size())};
        pos += static_cast<std::int64_t>(a.Bytes.size());
        bytes += a.Bytes;
    }
    return bytes;
}

}  // namespace

std::int32_t TEditImage::FirstIndexOf(int section) const
{
    std::int64_t first = 0;
    // The sizes of all earlier used lists are summed; ToInt32 throws if the sum does not fit.
    for (int i = 0; i < section; ++i)
        first += static_cast<std::int64_t>(Lines[i].size());
    return ToInt32(first);
}

int TEditImage::FindUsed(char16_t l) const
{
    for (int i = 0; i < Used; ++i)
        if (Table[i].Letter == l)
            return i;
    return -1;
}

TEditArticle& TEditImage::ArticleOf(int section, std::int32_t indexInSection)
{
    if (section < 0 || section >= Used || indexInSection < 0
        || static_cast<std::size_t>(indexInSection) >= Lines[section].size())
        throw EDictionaryFormatError("no such word in the section");
    return Articles[static_cast<std::size_t>(FirstIndexOf(section) + indexInSection)];
}

void TEditImage::DeleteWord(int section, std::int32_t indexInSection)
{
    TEditArticle& article = ArticleOf(section, indexInSection);
    // The pointer difference turns the reference back into its vector position,
    // FirstIndexOf(section) + indexInSection, which ArticleOf has already range-checked.
    Articles.erase(Articles.begin() + (&article - Articles.data()));
    Lines[section].erase(Lines[section].begin() + indexInSection);
}

bool TEditImage::FindWord(std::u16string_view word, int& section, std::int32_t& indexInSection) const
{
    for (int i = 0; i < Used; ++i) {
        // An exact text match is required; the first used entry in table order and the first
        // occurrence in its list win.
        const auto at = std::find(Lines[i].begin(), Lines[i].end(), word);
        if (at != Lines[i].end()) {
            section = i;
            indexInSection = static_cast<std::int32_t>(at - Lines[i].begin());
            return true;
        }
    }
    return false;
}

TEditImage EmptyUserWordsImage()
{
    TEditImage image;
    // Every entry is free and Used stays 0, so the image has no words.
    image.Table.fill(FreeWordsEntry());
    return image;
}

TEditImage LoadUserWordsImage(const TDictionaryFile& f)
{
    TEditImage image;
    // A ".TDE" has no magic: its offsets start at byte 0.
    const TAreaOffsets head = DecodeAreaOffsets(f.Read(0, 24));
    image.Table = DecodeSectionTable(f.Read(kUserWordsTablePos, kTableSize));
    LoadLists(f, image);
    // A file no longer than the head and table has no article area, and is then accepted only when
    // it holds no words.
    if (f.Size() > kUserWordsHeadSize)
        LoadArticles(f, head.H1, image);
    else if (image.FirstIndexOf(image.Used) != 0)
        throw EDictionaryFormatError("words without an article index");
    return image;
}

TEditImage LoadUserDictionaryImage(const TDictionaryFile& f)
{
    TEditImage image;
    // A dictionary file must start with kMagic, and its head offsets follow at kHeadOffsetsPos.
    if (f.Read(0, kMagic.size()) != kMagic)
        throw EDictionaryFormatError("not a dictionary file");
    const TAreaOffsets head = DecodeAreaOffsets(f.Read(kHeadOffsetsPos, 24));
    image.Table = DecodeSectionTable(f.Read(kTablePos, kTableSize));
    LoadLists(f, image);
    LoadArticles(f, head.H1, image);
    const TSectionEntry& info = image.Table[kInfoSection];
    const TSectionEntry& desc = image.Table[kDescriptionSection];
    // The info and description bytes are kept unchanged so that the rewrite can copy them.
    image.InfoRecord = f.Read(info.Offset, info.Length);
    image.Description = f.Read(desc.Offset, desc.Length);
    return image;
}

std::string SerializeUserWords(const TEditImage& source)
{
    // The copy takes the recomputed entries, so the caller's image is left unchanged.
    TEditImage image = source;
    std::int64_t pos = kUserWordsHeadSize;
    const std::string lists = LayOutLists(image, pos);
    // Every entry past the used ones is reset to a free entry, so no stale entries from the old
    // file survive.
    for (int i = image.Used; i < kSectionCount; ++i)
        image.Table[i] = FreeWordsEntry();
    TAreaOffsets head;
    // H0 marks the start of the lists, H2 the start of the article area and H1 the start of the
    // index records, which end the file.
    head.H0 = kUserWordsHeadSize;
    head.H2 = pos;
    std::vector<TIndexRecord> records;
    const std::string area = LayOutArticles(image, pos, records);
    head.H1 = pos;

    std::string out = EncodeAreaOffsets(head);
    out += EncodeSectionTable(image.Table);
    out += lists;
    out += area;
    out += EncodeIndexRecords(records);
    return out;
}

std::string SerializeUserDictionary(const TEditImage& source)
{
    TEditImage image = source;
    // In a ".UDD" the lists begin at kUserTableEnd, and the info and description bytes go between
    // the lists and the articles.
    std::int64_t pos = kUserTableEnd;
    std::string body = LayOutLists(image, pos);
    TSectionEntry& info = image.Table[kInfoSection];
    info.Offset = ToInt32(pos);
    info.Length = ToInt32(static_cast<std::int64_t>(image.InfoRecord.size()));
    pos += info.Length;
    body += image.InfoRecord;
    TSectionEntry& desc = image.Table[kDescriptionSection];
    desc.Offset = ToInt32(pos);
    desc.Length = ToInt32(static_cast<std::int64_t>(image.Description.size()));
    pos += desc.Length;
    body += image.Description;
    TAreaOffsets head;
    head.H0 = kUserTableEnd;
    head.H2 = pos;
    std::vector<TIndexRecord> records;
    body += LayOutArticles(image, pos, records);
    head.H1 = pos;

    // The magic comes first, then the head, the table, the body and the index records.
    std::string out(kMagic);
    out += EncodeAreaOffsets(head);
    out += EncodeSectionTable(image.Table);
    out += body;
    out += EncodeIndexRecords(records);
    return out;
}

std::u16string TrimWord(std::u16string_view word)
{
    return WideTrim(word);
}

bool HasLineBreak(std::u16string_view word)
{
    // Word lists hold one word per line, so every character that can end a line counts, NUL
    // included.
    return std::any_of(word.begin(), word.end(), [](char16_t c) {
        return c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == u'\u2028' || c == u'\u2029' || c == 0;
    });
}

AddWordResult ResultOfException(std::exception_ptr e)
{
    // Rethrowing lets the catch clauses sort the exception by type; they are tried in order, so
    // the first matching type decides.
    try {
        std::rethrow_exception(e);
    } catch (const EWordExist&) {
        return WordResult::WordExists;
    } catch (const EWrongLanguage&) {
        return WordResult::WrongLanguage;
    } catch (const Platform::EFileBusy&) {
        return WordResult::FileBusy;
    } catch (const Platform::ESafeFileError& x) {
        using S = Platform::ESafeFileError::TStage;
        // A failure in the write or sync stage of the safe file becomes WriteError, and any other
        // stage becomes InOutError.
        return x.Stage() == S::Write || x.Stage() == S::Sync ? WordResult::WriteError : WordResult::InOutError;
    } catch (const EDictionaryIOError&) {
        return WordResult::InOutError;
    } catch (...) {
        return WordResult::OtherFailure;
    }
}

}  // namespace Dictionary
