/*
 * Tests TLearnDictionary, which keeps a learning word list in one file. The file has a 38-byte
 * header (a 6-byte language pair and four 8-byte fields: word list offset, word list size, article
 * area offset, item table offset), the words in UTF-16 with CR LF, the compressed articles, and
 * one 24-byte item per word holding its word index and article offset and length. NewList makes a
 * working file under a temporary name in the store's folder; SaveToFile makes a named file the
 * list's file. Every change rewrites the file, and a file-size limit in a child process shows that
 * a failed rewrite keeps the old file and leaves no temporary one. Closed stores refuse changes,
 * and loading refuses damaged headers and items.
 */
#include "engine/CompressedText.h"
#include "engine/LearnDictionary.h"
#include "platform/TemporaryFiles.h"

#include "CatalogTestFiles.h"
#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace CatalogTest;

namespace {

// Builds a distinct article for n: an RTF-like prefix, filler letters until the text reaches size
// characters, then a closing brace. The result has size + 1 characters when the prefix is shorter.
// For n = 1 the prefix has 17 characters, so the first filler is 'a' + (17 * 7 + 1) % 26 = 'q'.
std::string ArticleOf(int n, std::size_t size = 40)
{
    std::string text = "{\\rtf1 article " + std::to_string(n) + " ";
    while (text.size() < size)
        text += static_cast<char>('a' + (text.size() * 7 + n) % 26);
    return text + "}";
}

class LearnDictionaryTest : public ::testing::Test {
protected:
    // All stores in a test share the scratch folder. ENGGER is what the headers written by Fill
    // start with.
    LearnDictionaryTest()
        : store(scratch.Path().string())
    {
        store.SetLanguagePair("ENGGER");
    }

    // The working file of the new list open in the store.
    std::string TempList() const { return store.ListFileName; }

    // A new list with words w0..w(n-1), articles ArticleOf(i), word indexes 100 + i.
    void Fill(int n)
    {
        // The digit is '0' + i, so the names are w0 to w9 only while n is at most 10. A failed
        // ASSERT returns from Fill alone, not from the test.
        store.NewList();
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(store.AddWord(100 + i, u"w" + std::u16string(1, char16_t(u'0' + i)), ArticleOf(i)));
    }

    // Every word still has its own article and index, in list order.
    void ExpectWords(const std::vector<int>& numbers)
    {
        // Both the word lines and the item table must hold one entry per expected word.
        ASSERT_EQ(store.Words.Count(), static_cast<int>(numbers.size()));
        ASSERT_EQ(store.Items.size(), numbers.size());
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            EXPECT_EQ(store.Words.Get(static_cast<int>(i)), u"w" + std::u16string(1, char16_t(u'0' + numbers[i])));
            EXPECT_EQ(store.GetArticle(static_cast<int>(i)), ArticleOf(numbers[i])) << i;
            EXPECT_EQ(store.GetWordIndex(static_cast<int>(i)), 100 + numbers[i]);
        }
    }

    // The folder holds Count files: no rewrite left a temporary file.
    bool FilesLeft(std::ptrdiff_t count) const
    {
        // Counts every entry in the folder, including the list files the tests save there.
        return std::distance(fs::directory_iterator(scratch.Path()), fs::directory_iterator()) == count;
    }

    TScratchFolder scratch;
    TLearnDictionary store;
};

// Runs Operation in a child whose files may not grow past Limit bytes: 0 when it succeeded,
// 1 when it failed.
int RunWithFileSizeLimit(rlim_t limit, const std::function<bool()>& operation)
{
    return TestFiles::RunUnderFileSizeLimit(limit, [&] { return operation() ? 0 : 1; });
}

}  // namespace

TEST_F(LearnDictionaryTest, NewListIsAnEmptyModifiedFile)
{
    // A store is closed and empty until NewList.
    EXPECT_TRUE(store.Closed);
    EXPECT_TRUE(store.IsEmpty());
    // A pair shorter than 6 bytes is padded with NUL bytes, and the four header fields of a new
    // list are all zero.
    store.SetLanguagePair("EN");
    store.NewList();
    EXPECT_FALSE(store.Closed);
    EXPECT_TRUE(store.Modified);
    EXPECT_TRUE(store.IsEmpty());
    EXPECT_FALSE(store.HasWordIndex(0));
    EXPECT_TRUE(store.IsWorkingCopy());
    // The working file sits in the store's own folder under a temporary name.
    EXPECT_EQ(fs::path(TempList()).parent_path(), scratch.Path());
    EXPECT_TRUE(Platform::IsTemporaryName(fs::path(TempList()).filename().string())) << TempList();
    EXPECT_EQ(ReadBytes(TempList()), std::string("EN\0\0\0\0", 6) + std::string(32, '\0'));
    EXPECT_EQ(store.LanguagePair, "EN");
}

TEST_F(LearnDictionaryTest, FirstWordMakesTheWholeLayout)
{
    store.NewList();
    ASSERT_TRUE(store.AddWord(42, u"Haus", ArticleOf(1)));
    EXPECT_TRUE(store.Modified);  // a rewrite keeps the modification state
    EXPECT_FALSE(store.IsEmpty());

    const std::string bytes = ReadBytes(TempList());
    const std::string article = CompressText(ArticleOf(1));
    const long long wordBytes = 2 * 6;  // "Haus" CR LF
    // Worked layout for "Haus": the word list is at 38 and 12 bytes long, the articles start at
    // 50, and the items start at 50 plus the compressed size.
    EXPECT_EQ(bytes.substr(0, 6), "ENGGER");
    EXPECT_EQ(GetInt(bytes, 6, 8), 38);
    EXPECT_EQ(GetInt(bytes, 14, 8), wordBytes);
    EXPECT_EQ(GetInt(bytes, 22, 8), 38 + wordBytes);
    EXPECT_EQ(GetInt(bytes, 30, 8), 38 + wordBytes + static_cast<long long>(article.size()));
    EXPECT_EQ(bytes.substr(38, wordBytes), std::string("H\0a\0u\0s\0\r\0\n\0", 12));
    EXPECT_EQ(bytes.substr(38 + wordBytes, article.size()), article);
    const std::size_t item = 38 + wordBytes + article.size();
    ASSERT_EQ(bytes.size(), item + 24);
    // The item holds word index 42, a zero field, article offset 50, the article length and
    // another zero field.
    EXPECT_EQ(GetInt(bytes, item, 4), 42);
    EXPECT_EQ(GetInt(bytes, item + 4, 4), 0);
    EXPECT_EQ(GetInt(bytes, item + 8, 8), 38 + wordBytes);
    EXPECT_EQ(GetInt(bytes, item + 16, 4), static_cast<long long>(article.size()));
    EXPECT_EQ(GetInt(bytes, item + 20, 4), 0);

    EXPECT_EQ(store.GetWordListText(), u"Haus\r\n");
    EXPECT_TRUE(store.HasWordIndex(42));
    EXPECT_FALSE(store.HasWordIndex(43));
    EXPECT_TRUE(FilesLeft(1));
}

TEST_F(LearnDictionaryTest, DeletesKeepEveryOtherArticle)
{
    Fill(5);
    ExpectWords({0, 1, 2, 3, 4});
    // Indexes are positions in the current list. After the two deletes the list is w1, w3, w4, so
    // index 2 removes w4.
    ASSERT_TRUE(store.DeleteWord(2));
    ExpectWords({0, 1, 3, 4});
    ASSERT_TRUE(store.DeleteWord(0));
    ExpectWords({1, 3, 4});
    ASSERT_TRUE(store.DeleteWord(2));
    ExpectWords({1, 3});
    // With two words left, 2 and -1 are out of range and refused.
    EXPECT_FALSE(store.DeleteWord(2));
    EXPECT_FALSE(store.DeleteWord(-1));
    // A later add goes after the surviving words.
    ASSERT_TRUE(store.AddWord(109, u"w9", ArticleOf(9)));
    ExpectWords({1, 3, 9});
}

TEST_F(LearnDictionaryTest, DeletingTheOnlyWordLeavesAnEmptyWordList)
{
    Fill(1);
    ASSERT_TRUE(store.DeleteWord(0));
    const std::string bytes = ReadBytes(TempList());
    // Only the 38-byte header is left, with a word list at 38 that is 0 bytes long. Unlike a new
    // list, the offset is not zero.
    ASSERT_EQ(bytes.size(), 38u);
    EXPECT_EQ(GetInt(bytes, 6, 8), 38);
    EXPECT_EQ(GetInt(bytes, 14, 8), 0);
    EXPECT_TRUE(store.IsEmpty());
    EXPECT_TRUE(store.Items.empty());
    // Reading past the end gives an empty article.
    EXPECT_EQ(store.GetArticle(0), "");
    ASSERT_TRUE(store.AddWord(7, u"again", ArticleOf(7)));
    EXPECT_EQ(store.GetArticle(0), ArticleOf(7));
}

TEST_F(LearnDictionaryTest, ReplacedArticlesKeepTheOthersReadable)
{
    Fill(4);
    // longer has 3001 characters, so item 1 grows while items 0 and 3 shrink. Item 2 is the
    // untouched neighbour.
    const std::string longer = ArticleOf(50, 3000), shorter = "x";
    ASSERT_TRUE(store.ReplaceArticle(1, longer));
    ASSERT_TRUE(store.ReplaceArticle(3, shorter));
    ASSERT_TRUE(store.ReplaceArticle(0, shorter));
    EXPECT_EQ(store.GetArticle(0), shorter);
    EXPECT_EQ(store.GetArticle(1), longer);
    EXPECT_EQ(store.GetArticle(2), ArticleOf(2));
    EXPECT_EQ(store.GetArticle(3), shorter);
    EXPECT_EQ(store.GetWordIndex(3), 103);
    // Index 4 is past the four words, so the call is refused and the count stays.
    EXPECT_FALSE(store.ReplaceArticle(4, shorter));
    EXPECT_EQ(store.Words.Count(), 4);
}

TEST_F(LearnDictionaryTest, SavedListsLoadAndChangeInTheirOwnFile)
{
    Fill(3);
    const std::string saved = scratch / "mine.lst";
    ASSERT_TRUE(store.SaveToFile(saved));
    // Saving clears Modified and makes the saved file the list's file from then on.
    EXPECT_FALSE(store.Modified);
    EXPECT_EQ(store.ListFileName, saved);

    TLearnDictionary other(scratch.Path().string());
    other.LoadFromFile(saved);
    EXPECT_FALSE(other.Closed);
    EXPECT_FALSE(other.Modified);
    EXPECT_EQ(other.LanguagePair, "ENGGER");
    EXPECT_EQ(other.Words.GetTextStr(), u"w0\r\nw1\r\nw2\r\n");
    ASSERT_TRUE(other.DeleteWord(1));
    ASSERT_TRUE(other.ReplaceArticle(1, "new"));
    ASSERT_TRUE(other.AddWord(5, u"w5", ArticleOf(5)));
    // Changes to a loaded list go straight into its file, so Modified stays false.
    EXPECT_FALSE(other.Modified);
    EXPECT_EQ(other.GetArticle(0), ArticleOf(0));
    EXPECT_EQ(other.GetArticle(1), "new");
    EXPECT_EQ(other.GetArticle(2), ArticleOf(5));
    EXPECT_TRUE(FilesLeft(1));  // the saved list alone: the new list's working file went

    // Saving in place keeps the content.
    const std::string before = ReadBytes(saved);
    ASSERT_TRUE(other.SaveToFile(saved));
    // Saving onto its own file writes the same bytes back.
    EXPECT_EQ(ReadBytes(saved), before);
    EXPECT_EQ(other.GetArticle(2), ArticleOf(5));

    // A missing file changes nothing.
    other.LoadFromFile(scratch / "missing.lst");
    EXPECT_EQ(other.ListFileName, saved);
    EXPECT_FALSE(other.Closed);
}

TEST_F(LearnDictionaryTest, AnEmptyListFileEmptiesTheStore)
{
    Fill(2);
    // A header with all four fields zero is an empty list. Loading it replaces both the two-word
    // list and the language pair.
    WriteBytes(scratch / "empty.lst", "ENGRUS" + std::string(32, '\0'));
    store.LoadFromFile(scratch / "empty.lst");
    EXPECT_EQ(store.Words.Count(), 0);
    EXPECT_TRUE(store.Items.empty());
    EXPECT_EQ(store.LanguagePair, "ENGRUS");
    ASSERT_TRUE(store.AddWord(1, u"one", ArticleOf(1)));
    EXPECT_EQ(store.Words.Count(), 1);
    EXPECT_EQ(store.GetArticle(0), ArticleOf(1));
}

TEST_F(LearnDictionaryTest, ClosedStoreRefusesRewritesAndReadsEmpty)
{
    Fill(2);
    // Close gives up the new list's working file.
    store.Close();
    EXPECT_TRUE(store.Closed);
    EXPECT_EQ(store.Words.Count(), 2);  // the lines stay for the window
    EXPECT_TRUE(store.IsEmpty());
    EXPECT_TRUE(store.ListFileName.empty());
    EXPECT_TRUE(FilesLeft(0));  // a new list given up leaves no working file
    // Once closed, every change and the save are refused, and reads give empty text or -1.
    EXPECT_FALSE(store.AddWord(1, u"x", "y"));
    EXPECT_FALSE(store.DeleteWord(0));
    EXPECT_FALSE(store.ReplaceArticle(0, "y"));
    EXPECT_FALSE(store.SaveToFile(scratch / "never.lst"));
    EXPECT_EQ(store.GetArticle(0), "");
    EXPECT_EQ(store.GetWordListText(), u"");
    EXPECT_EQ(store.GetWordIndex(0), -1);
    EXPECT_TRUE(FilesLeft(0));

    // A new list in a folder that cannot hold it leaves the store closed.
    TLearnDictionary homeless(scratch / "missing-folder");
    // NewList cannot create its file in a missing folder, so the store stays closed and
    // unmodified.
    homeless.NewList();
    EXPECT_TRUE(homeless.Closed);
    EXPECT_FALSE(homeless.Modified);
    EXPECT_FALSE(homeless.AddWord(1, u"x", "y"));
}

TEST_F(LearnDictionaryTest, WordsThatWouldBreakTheLineListAreRefused)
{
    Fill(1);
    const std::string before = ReadBytes(TempList());
    // CR, LF or NUL inside a word would break the CR LF separated word list. The file and the
    // lines stay unchanged.
    EXPECT_FALSE(store.AddWord(1, u"two\r\nlines", "a"));
    EXPECT_FALSE(store.AddWord(1, u"lf\nonly", "a"));
    EXPECT_FALSE(store.AddWord(1, std::u16string(u"nul\0x", 5), "a"));
    EXPECT_EQ(ReadBytes(TempList()), before);
    EXPECT_EQ(store.Words.Count(), 1);
}

TEST_F(LearnDictionaryTest, FailedRewritesKeepTheOldFile)
{
    Fill(3);
    const std::string before = ReadBytes(TempList());
    // Half the current size is small enough that every full rewrite in the child, even SaveToFile
    // to a new file, runs into the limit.
    const rlim_t limit = before.size() / 2;
    EXPECT_EQ(RunWithFileSizeLimit(limit, [&] { return store.AddWord(9, u"w9", ArticleOf(9, 2000)); }), 1);
    EXPECT_EQ(RunWithFileSizeLimit(limit, [&] { return store.DeleteWord(0); }), 1);
    EXPECT_EQ(RunWithFileSizeLimit(limit, [&] { return store.ReplaceArticle(1, ArticleOf(8, 500)); }), 1);
    EXPECT_EQ(RunWithFileSizeLimit(limit, [&] { return store.SaveToFile(scratch / "copy.lst"); }), 1);
    // The child's failures leave the working file as it was with no temporary file beside it, and
    // the parent's object still reads every word.
    EXPECT_EQ(ReadBytes(TempList()), before);
    EXPECT_TRUE(FilesLeft(1));
    ExpectWords({0, 1, 2});
}

TEST_F(LearnDictionaryTest, DamagedListsFailToLoadAndLeaveTheStoreClosed)
{
    Fill(2);
    const std::string good = ReadBytes(TempList());
    // Each bad file must make LoadFromFile throw ELearnListError and leave a fresh store closed
    // and reading empty.
    auto expectRefused = [&](std::string bytes, const char* what) {
        WriteBytes(scratch / "bad.lst", bytes);
        TLearnDictionary other(scratch.Path().string());
        EXPECT_THROW(other.LoadFromFile(scratch / "bad.lst"), ELearnListError) << what;
        EXPECT_TRUE(other.Closed) << what;
        EXPECT_EQ(other.GetArticle(0), "") << what;
    };
    // 37 bytes is one short of the 38-byte header.
    expectRefused(good.substr(0, 37), "shorter than the header");
    expectRefused("", "no bytes");
    std::string bad = good;
    // A word list offset of 10 lies inside the header.
    PutInt(bad, 6, 10, 8);
    expectRefused(bad, "word list inside the header");
    bad = good;
    PutInt(bad, 14, 1LL << 40, 8);
    expectRefused(bad, "word list past the end");
    bad = good;
    PutInt(bad, 14, -2, 8);
    expectRefused(bad, "negative word list");
    bad = good;
    // An item table starting 24 bytes past the end of the file cannot hold its items.
    PutInt(bad, 30, static_cast<long long>(good.size()) + 24, 8);
    expectRefused(bad, "item table past the end");
    bad = good;
    PutInt(bad, 22, 4, 8);
    expectRefused(bad, "article area inside the header");
    // items is the item table offset. Each item is 24 bytes, with the article offset at +8 and the
    // length at +16, so items + 24 + 16 is the second item's length.
    const std::size_t items = static_cast<std::size_t>(GetInt(good, 30, 8));
    bad = good;
    PutInt(bad, items + 8, 1LL << 62, 8);
    expectRefused(bad, "article offset far out");
    bad = good;
    PutInt(bad, items + 24 + 16, 0x7fffffff, 4);
    expectRefused(bad, "article length past the end");
    bad = good;
    PutInt(bad, items + 16, -5, 4);
    expectRefused(bad, "negative article length");
    // Cutting the last 24 bytes leaves one item for two words.
    expectRefused(good.substr(0, good.size() - 24), "one item missing");

    // A damaged article alone reads as empty; the rest of the list is usable.
    bad = good;
    // The flipped byte lies 2 bytes into the first article's compressed data, located through item
    // 0's offset field.
    bad[static_cast<std::size_t>(GetInt(good, items + 8, 8)) + 2] ^= 0x5a;
    WriteBytes(scratch / "bad.lst", bad);
    TLearnDictionary other(scratch.Path().string());
    other.LoadFromFile(scratch / "bad.lst");
    EXPECT_EQ(other.GetArticle(0), "");
    EXPECT_EQ(other.GetArticle(1), ArticleOf(1));
}

// Two programs on one learning folder (here two stores): each new list has a working file of
// its own, and the rewrites of one never touch the other's.
TEST_F(LearnDictionaryTest, TwoStoresInOneFolderKeepTheirOwnNewLists)
{
    // The second store shares the folder but uses its own language pair.
    TLearnDictionary second(scratch.Path().string());
    second.SetLanguagePair("GERENG");
    Fill(2);
    second.NewList();
    ASSERT_TRUE(second.AddWord(7, u"Haus", ArticleOf(7)));
    // The first store keeps rewriting its own working file after the second store made its list.
    ASSERT_TRUE(store.AddWord(102, u"w2", ArticleOf(2)));
    EXPECT_NE(second.ListFileName, store.ListFileName);

    TLearnDictionary check(scratch.Path().string());
    // Loading each working file by name shows only that list's words.
    check.LoadFromFile(store.ListFileName);
    EXPECT_EQ(check.Words.GetTextStr(), u"w0\r\nw1\r\nw2\r\n");
    check.LoadFromFile(second.ListFileName);
    EXPECT_EQ(check.Words.GetTextStr(), u"Haus\r\n");
    EXPECT_EQ(check.GetArticle(0), ArticleOf(7));
    // There are two working files, one per new list.
    EXPECT_TRUE(FilesLeft(2));
}

// The working file goes with the new list: saved under a name, closed, replaced by another
// list. Only words saved nowhere else keep it when the store goes away.
TEST_F(LearnDictionaryTest, TheWorkingFileGoesWithItsList)
{
    Fill(1);
    ASSERT_TRUE(store.SaveToFile(scratch / "kept.lst"));
    // After saving, the list lives in kept.lst and the working file is gone.
    EXPECT_FALSE(store.IsWorkingCopy());
    EXPECT_TRUE(FilesLeft(1));
    store.NewList();
    store.LoadFromFile(scratch / "kept.lst");
    // Loading a file in place of a fresh new list drops that list's working file.
    EXPECT_TRUE(FilesLeft(1));
    store.NewList();
    store.Close();
    // A new list closed at once also leaves nothing behind.
    EXPECT_TRUE(FilesLeft(1));

    std::string unsaved;
    {
        TLearnDictionary leaving(scratch.Path().string());
        leaving.NewList();  // nothing in it: its file goes with it
    }
    EXPECT_TRUE(FilesLeft(1));
    {
        TLearnDictionary leaving(scratch.Path().string());
        leaving.NewList();
        // A list holding a word keeps its file when the store is destroyed, and check loads it by
        // the recorded name.
        ASSERT_TRUE(leaving.AddWord(1, u"house", ArticleOf(1)));
        unsaved = leaving.ListFileName;
    }
    TLearnDictionary check(scratch.Path().string());
    check.LoadFromFile(unsaved);
    EXPECT_EQ(check.Words.GetTextStr(), u"house\r\n");
}
