// User dictionaries (".UDD"): a new file from the wizard, sorted adding, deleting, editing,
// result codes, and failures part-way through a rewrite.
#include "DictionaryTestFiles.h"

#include "engine/Dictionary.h"
#include "engine/WideStringList.h"
#include "tests/support/FileSizeLimit.h"

#include <functional>

using namespace DictionaryTest;
using namespace Dictionary;

namespace {

// Each test starts from a fresh "MyWords.UDD" made as the wizard makes it, with the sections A, B
// and C and no words, plus an open TUserDictionary on it. The ASSERT in SetUp stops the test when
// the file does not open.
class UserDictionary : public TScratch {
protected:
    void SetUp() override
    {
        TScratch::SetUp();
        // The file is written with ".UDD", while the dictionary object is constructed from the
        // name without the extension.
        path = Base("MyWords") + ".UDD";
        WriteFile(path, NewUserDictionary(u"ABC", WizardInfo(), u"A,B,C,\r\nD,E,\r\n"));
        dict = std::make_unique<TUserDictionary>(Base("MyWords"));
        ASSERT_TRUE(dict->Opened());
    }

    // Lists the words of letter l as lines. It also makes l the current section, which the
    // in-section index of Article depends on.
    std::vector<std::u16string> Letter(char16_t l)
    {
        std::u16string words;
        dict->GetLetterWords(l, false, words, false);
        return SplitLines(words);
    }
    std::string Article(char16_t l, int i)
    {
        // Letter is called only for its side effect. GetArticle with the last flag false counts i
        // inside the current section, so Article(u'a', 2) is the third word of A, not of the
        // dictionary.
        Letter(l);
        std::string a;
        dict->GetArticle(i, true, a, false, false);
        return a;
    }

    std::string path;
    std::unique_ptr<TUserDictionary> dict;
};

TEST_F(UserDictionary, FreshFromTheWizard)
{
    EXPECT_EQ(dict->Family, 2);
    EXPECT_TRUE(dict->OffsetTable.empty());
    for (char16_t l : {u'a', u'b', u'c'}) {
        EXPECT_TRUE(Letter(l).empty());
        EXPECT_EQ(dict->CurrentLetter, UpCaseLetter(l));
    }
    EXPECT_EQ(dict->CurrentSection, 0);
    // The article starts as "x", so the check proves GetArticle clears it when an empty dictionary
    // has no word 0.
    std::string article = "x";
    dict->GetArticle(0, true, article, false, true);
    EXPECT_EQ(article, "");
    std::string info;
    dict->ReadInfoBlock(info);
    EXPECT_EQ(info, WizardInfo());
    EXPECT_EQ(dict->GetDictionaryKind(), 5);  // entry 45 is an empty letter entry
    EXPECT_EQ(dict->AlphabetText, u"");
    std::u16string description;
    dict->GetDescription(description);
    EXPECT_EQ(description, u"A,B,C,\r\nD,E,\r\n");
    // With no words, no section holds index 0, so the answer is -1.
    EXPECT_EQ(dict->SectionOfWordIndex(0), -1);
    std::u16string words = u"x";
    dict->GetLetterWords(u'#', false, words, false);  // free entries are no letters
    EXPECT_EQ(words, u"");
}

TEST_F(UserDictionary, AddingKeepsSectionsSortedAndIndexInWordOrder)
{
    // Words go in out of letter order. Each lands in its own section, sorted there without regard
    // to case, and the trailing space of "Avocado " is trimmed.
    EXPECT_EQ(dict->AddWord(u"cherry", "Kirsche"), 0);
    EXPECT_EQ(dict->AddWord(u"apple", "Apfel"), 0);
    EXPECT_EQ(dict->AddWord(u"Avocado ", "Avocado"), 0);
    EXPECT_EQ(dict->AddWord(u"banana", "Banane"), 0);
    EXPECT_EQ(dict->AddWord(u"almond", "Mandel"), 0);
    EXPECT_EQ(Letter(u'a'), (std::vector<std::u16string>{u"almond", u"apple", u"Avocado"}));
    EXPECT_EQ(Article(u'a', 0), "Mandel");
    EXPECT_EQ(Article(u'a', 2), "Avocado");
    EXPECT_EQ(Article(u'b', 0), "Banane");
    EXPECT_EQ(Article(u'c', 0), "Kirsche");
    // The last Article call made C current. AbsoluteWordIndex adds the words of the sections
    // before it, 3 in A and 1 in B, so word 0 of C is 4.
    EXPECT_EQ(dict->CurrentSection, 2);
    EXPECT_EQ(dict->AbsoluteWordIndex(0), 4);
    std::string a;
    // With the last flag true, 3 is an absolute index (almond 0, apple 1, Avocado 2, banana 3), so
    // the read gives Banane whatever section is current.
    dict->GetArticle(3, true, a, false, true);
    EXPECT_EQ(a, "Banane");
    EXPECT_EQ(dict->SectionOfWordIndex(3), 1);

    // The index is in absolute word order and the records point at compressed articles.
    const std::string bytes = ReadFile(path);
    // The area offsets start after the first 5 bytes but are absolute in the file. The header and
    // section table take 1224 bytes, so the word area begins at 1224 + 5 = 1229.
    const TAreaOffsets head = DecodeAreaOffsets(std::string_view(bytes).substr(5));
    EXPECT_EQ(head.H0, 1229);
    const auto records = DecodeIndexRecords(std::string_view(bytes).substr(head.H1));
    ASSERT_EQ(records.size(), 5u);
    // Records follow absolute word order: A sorted, then B, then C. Each record's offset and
    // length cut one compressed article out of the file.
    const char* order[] = {"Mandel", "Apfel", "Avocado", "Banane", "Kirsche"};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(DecompressText(bytes.substr(records[k].Offset, records[k].Length)), order[k]);
    std::string info;
    dict->ReadInfoBlock(info);
    EXPECT_EQ(info, WizardInfo());
    EXPECT_EQ(FilesIn(dir), 1u);  // no temporary file is left
}

TEST_F(UserDictionary, ResultCodes)
{
    ASSERT_EQ(dict->AddWord(u"apple", "Apfel"), 0);
    // The snapshot is taken after one good add, so every refused call below can be checked to
    // leave the file byte for byte.
    const std::string before = ReadFile(path);
    // 9 means the word is present, found without regard to case. 10 means no section takes its
    // first character, as with a leading space, a letter outside A to C, or '#'. 4 is for an empty
    // word.
    EXPECT_EQ(dict->AddWord(u"apple", "again"), 9);
    EXPECT_EQ(dict->AddWord(u"APPLE", "case"), 9);
    EXPECT_EQ(dict->AddWord(u"  apple", "space"), 10);
    EXPECT_EQ(dict->AddWord(u"zebra", "Zebra"), 10);
    EXPECT_EQ(dict->AddWord(u"#tag", "free entry"), 10);
    EXPECT_EQ(dict->AddWord(u"", "empty"), 4);
    // Delete and edit compare the text exactly, so "Apple" is missing even though AddWord answers
    // 9 for it.
    EXPECT_EQ(dict->DeleteWord(u"apples"), WordResult::WordMissing);
    EXPECT_EQ(dict->DeleteWord(u""), WordResult::WordMissing);
    EXPECT_EQ(dict->EditWord(u"Apple", "x"), WordResult::WordMissing);
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(Article(u'a', 0), "Apfel");
}

TEST_F(UserDictionary, DeleteAndEditKeepEveryOtherArticle)
{
    // Five words over three sections give every edit and delete neighbours on both sides in the
    // file.
    for (auto [w, a] : std::vector<std::pair<std::u16string, std::string>>{
             {u"apple", "A1"}, {u"arc", "A2"}, {u"ash", "A3"}, {u"bee", "B1"}, {u"cow", "C1"}})
        ASSERT_EQ(dict->AddWord(w, a), 0);
    // A 3000-character article grows the article area. A3 and C1 must still read back from their
    // moved places.
    EXPECT_EQ(dict->EditWord(u"arc", std::string(3000, 'x') + "long"), 0);
    EXPECT_EQ(Article(u'a', 1), std::string(3000, 'x') + "long");
    EXPECT_EQ(Article(u'a', 2), "A3");
    EXPECT_EQ(Article(u'c', 0), "C1");
    EXPECT_EQ(dict->EditWord(u"arc", ""), 0);
    EXPECT_EQ(Article(u'a', 1), "");
    EXPECT_EQ(Article(u'b', 0), "B1");

    // Deleting apple shifts arc and ash down by one, so index 1 of A is now ash.
    EXPECT_EQ(dict->DeleteWord(u"apple"), 0);
    EXPECT_EQ(Letter(u'a'), (std::vector<std::u16string>{u"arc", u"ash"}));
    EXPECT_EQ(Article(u'a', 1), "A3");
    EXPECT_EQ(Article(u'b', 0), "B1");
    EXPECT_EQ(Article(u'c', 0), "C1");
    EXPECT_EQ(dict->DeleteWord(u"bee"), 0);
    EXPECT_TRUE(Letter(u'b').empty());  // the section stays, empty
    EXPECT_EQ(Article(u'c', 0), "C1");
    std::string out;
    dict->ReadInfoBlock(out);
    EXPECT_EQ(out, WizardInfo());

    // The export equals the dictionary file byte for byte, info block included.
    dict->SaveUserWords(Base("export.UDD"));
    EXPECT_EQ(ReadFile(Base("export.UDD")), ReadFile(path));
}

TEST_F(UserDictionary, AFailedWriteLeavesTheOldFileAndAConsistentObject)
{
    // The two 800-character articles let a rewrite run past the limit below. Codes 2 and 3 both
    // count as a failed write.
    for (auto [w, a] : std::vector<std::pair<std::u16string, std::string>>{
             {u"apple", std::string(800, 'a')}, {u"bee", std::string(800, 'b')}, {u"cow", "C1"}})
        ASSERT_EQ(dict->AddWord(w, a), 0);
    const std::string before = ReadFile(path);
    const rlim_t limit = 1300;  // past the table, short of the new file
    // The call runs in a child process under the limit, so only the file on disk shows its effect.
    int code = TestFiles::RunUnderFileSizeLimit(limit, [&] { return dict->AddWord(u"ash", "A2"); });
    EXPECT_TRUE(code == 2 || code == 3) << code;
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(FilesIn(dir), 1u);  // no temporary file is left
    code = TestFiles::RunUnderFileSizeLimit(limit, [&] { return dict->EditWord(u"bee", std::string(5000, 'z')); });
    EXPECT_TRUE(code == 2 || code == 3) << code;
    code = TestFiles::RunUnderFileSizeLimit(limit, [&] { return dict->DeleteWord(u"apple"); });
    EXPECT_TRUE(code == 2 || code == 3) << code;
    EXPECT_EQ(ReadFile(path), before);

    // In this process: a failed add (the word exists) and the object still reads the file.
    EXPECT_EQ(dict->AddWord(u"cow", "x"), 9);
    // After the failed rewrites, the old file still serves the earlier articles.
    EXPECT_EQ(Article(u'b', 0), std::string(800, 'b'));
    EXPECT_EQ(Article(u'c', 0), "C1");
}

TEST_F(UserDictionary, AFailedWriteOfTheUserWordsFile)
{
    // User words of a maker's dictionary go to a ".TDE" beside the ".TDD". The 2000-character
    // article makes that file big enough for the 1500-byte limit to stop a rewrite.
    WriteSmallMaker(Base("EngDeu") + ".TDD");
    TTavorDictionary maker(Base("EngDeu"));
    ASSERT_EQ(maker.AddWord(u"ant", std::string(2000, 'a')), 0);
    const std::string tde = Base("EngDeu") + ".TDE";
    const std::string before = ReadFile(tde);
    for (auto op : std::vector<std::function<int()>>{[&] { return maker.AddWord(u"bee", "b"); },
                                                     [&] { return maker.EditWord(u"ant", std::string(4000, 'e')); }}) {
        const int code = TestFiles::RunUnderFileSizeLimit(1500, op);
        EXPECT_TRUE(code == 2 || code == 3) << code;
    }
    // The three files are the UDD from SetUp, the maker's TDD and its TDE, so neither failed
    // rewrite left a temporary file.
    EXPECT_EQ(FilesIn(dir), 3u);
    EXPECT_EQ(ReadFile(tde), before);
}

TEST_F(UserDictionary, DamagedFilesNeverCrash)
{
    for (auto [w, a] : std::vector<std::pair<std::u16string, std::string>>{{u"apple", "A1"}, {u"bee", "B1"}})
        ASSERT_EQ(dict->AddWord(w, a), 0);
    const std::string good = ReadFile(path);
    // Every prefix of a valid file is tried, one byte at a time up to 40 and past 1220, and 9
    // bytes at a time in between.
    for (std::size_t n = 0; n <= good.size(); n += (n < 40 || n > 1220 ? 1 : 9)) {
        WriteFile(Base("bad") + ".UDD", good.substr(0, n));
        TUserDictionary d(Base("bad"));
        std::u16string words;
        std::string article;
        for (char16_t l : {u'a', u'b', u'c'}) {
            d.GetLetterWords(l, false, words, false);
            d.GetArticle(0, true, article, false, false);
        }
        d.GetDictionaryKind();
        const AddWordResult r = d.AddWord(u"cat", "C");
        // On a cut file, AddWord may add the word (0), report damage (4) or find no section (10).
        // Any of these is accepted as long as nothing crashes.
        EXPECT_TRUE(r == 0 || r == 4 || r == 10) << n << " " << r;
        // A refused add must not rewrite a truncated file, so it stays exactly as written.
        if (n < good.size() && r != 0) {
            EXPECT_EQ(ReadFile(Base("bad") + ".UDD"), good.substr(0, n));
        }
    }
}

}  // namespace
