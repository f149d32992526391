// Import of learning lists, user-word files and user dictionaries: where each goes, what is
// refused, and that nothing the user has is replaced without a yes.
#include "app/FileImport.h"
#include "engine/Dictionary.h"
#include "engine/LearnDictionary.h"
#include "engine/LittleEndian.h"
#include "tests/app/ListCommandsTestFolder.h"
#include "tests/engine/DictionaryTestFiles.h"
#include "tests/support/FileSizeLimit.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <random>

using namespace FileImport;
using DictionaryTest::ReadFile;
using DictionaryTest::WriteFile;

namespace {

namespace fs = std::filesystem;

// A learning list of one word, saved under Name in Folder.
std::string MakeList(const fs::path& folder, const std::string& name, const std::string& pair,
                     const std::u16string& word)
{
    fs::create_directories(folder);
    TLearnDictionary store(folder.string());
    store.SetLanguagePair(pair);
    store.NewList();
    EXPECT_TRUE(store.AddWord(3, word, "{\\rtf1 " + std::string(word.begin(), word.end()) + "}"));
    EXPECT_TRUE(store.SaveToFile((folder / name).string()));
    store.Close();
    return ReadFile(folder / name);
}

std::string UserDictionaryBytes()
{
    return DictionaryTest::NewUserDictionary(u"ABC", DictionaryTest::WizardInfo(), u"A,B,C,\r\n");
}

// A user-words file with the one word "a" + Fill, as adding it to a maker's dictionary makes it.
std::string UserWordsBytes(char fill)
{
    // The folder name carries the process id, so two test processes running at once never share
    // it, and remove_all clears whatever an earlier run left under that name.
    const fs::path folder = fs::temp_directory_path() / ("lexora-import-words-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The maker's .TDD must exist before TTavorDictionary opens the base name "EngDeu"; the user
    // word added to it lands in EngDeu.TDE beside it.
    DictionaryTest::WriteSmallMaker((folder / "EngDeu.TDD").string());
    {
        // The block ends the dictionary object's life before EngDeu.TDE is read below, so the
        // bytes taken are those of the finished file.
        TTavorDictionary maker((folder / "EngDeu").string());
        EXPECT_EQ(maker.AddWord(u"a" + std::u16string(1, char16_t(fill)), "{\\rtf1 words}"), 0);
    }
    std::string bytes = ReadFile(folder / "EngDeu.TDE");
    // Only the bytes outlive the call; different Fill letters ('w', 'n', 'o', 'x') give files that
    // differ, so a test can tell which one ended up in Data.
    fs::remove_all(folder);
    return bytes;
}

// Bytes that no program wrote.
std::string RandomBytes(std::size_t size = 64 * 1024)
{
    // A fixed seed makes the same bytes in every run, so a failing case can be repeated; each
    // engine output is cut down to one char.
    std::mt19937 random(43);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

// Sources are written under outside/, while Learning and Data are only named here and not created;
// the import itself has to make them where it writes.
class FileImportTest : public DictionaryTest::TScratch {
protected:
    void SetUp() override
    {
        TScratch::SetUp();
        fs::create_directories(dir / "outside");
        request.LearningFolder = dir / "Learning";
        request.DataFolder = dir / "Data";
        // The catalogue names give imported files their spelling: engger_t.tde becomes
        // ENGGER_T.TDE and mywords.udd becomes MyWords.UDD, as the next test checks.
        request.CatalogueNames = {"ENGGER_T", "MyWords"};
        // Each question about replacing a file is logged by that file's name only, and the reply
        // is whatever Answer holds at that moment; tests set it before each import.
        request.ConfirmReplace = [this](const fs::path& existing) {
            asked.push_back(existing.filename().string());
            return answer;
        };
    }
    TImportOutcome Import(const std::string& name)
    {
        // This helper always takes the source from outside/; tests that need another place set
        // request.Source themselves and call ImportFile directly.
        request.Source = dir / "outside" / name;
        return ImportFile(request);
    }

    TImportRequest request;
    std::vector<std::string> asked;
    // True by default, so imports that replace something go through unless a test says no.
    bool answer = true;
};

}  // namespace

TEST_F(FileImportTest, EachKindGoesWhereItIsRead)
{
    // The list name holds spaces and an ampersand, and the import keeps it as it is under
    // Learning.
    const std::string list = MakeList(dir / "outside", "Verbs & Nouns.lst", "ENGGER", u"house");
    WriteFile(dir / "outside" / "engger_t.tde", UserWordsBytes('w'));
    WriteFile(dir / "outside" / "mywords.udd", UserDictionaryBytes());

    TImportOutcome o = Import("Verbs & Nouns.lst");
    EXPECT_EQ(o.Result, TImportResult::Imported);
    EXPECT_EQ(o.Kind, TImportKind::LearningList);
    EXPECT_EQ(o.Target, dir / "Learning" / "Verbs & Nouns.lst");
    EXPECT_EQ(ReadFile(o.Target), list);
    // A learning list goes only to the Learning folder, never to Data.
    EXPECT_FALSE(fs::exists(dir / "Data" / "Verbs & Nouns.lst"));

    // User words and user dictionaries take the catalogue's spelling and the upper-case
    // extension the dictionaries look for.
    o = Import("engger_t.tde");
    EXPECT_EQ(o.Result, TImportResult::Imported);
    EXPECT_EQ(o.Target, dir / "Data" / "ENGGER_T.TDE");
    EXPECT_EQ(ReadFile(o.Target), UserWordsBytes('w'));

    o = Import("mywords.udd");
    EXPECT_EQ(o.Result, TImportResult::Imported);
    EXPECT_EQ(o.Kind, TImportKind::UserDictionary);
    EXPECT_EQ(o.Target, dir / "Data" / "MyWords.UDD");
    EXPECT_EQ(ReadFile(o.Target), UserDictionaryBytes());

    // No target existed yet, so ConfirmReplace was never called.
    EXPECT_TRUE(asked.empty());
    // Nothing but the imports themselves: no temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "Data"), fs::directory_iterator()), 2);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "Learning"), fs::directory_iterator()), 1);
}

TEST_F(FileImportTest, AFileOfThatNameIsReplacedOnlyOnYes)
{
    WriteFile(dir / "outside" / "ENGGER_T.TDE", UserWordsBytes('n'));
    fs::create_directories(dir / "Data");
    WriteFile(dir / "Data" / "ENGGER_T.TDE", UserWordsBytes('o'));

    // With a no the import reports Cancelled, and the file in Data keeps the 'o' bytes.
    answer = false;
    TImportOutcome o = Import("ENGGER_T.TDE");
    EXPECT_EQ(o.Result, TImportResult::Cancelled);
    // The question names the file already in Data.
    EXPECT_EQ(asked, std::vector<std::string>{"ENGGER_T.TDE"});
    EXPECT_EQ(ReadFile(dir / "Data" / "ENGGER_T.TDE"), UserWordsBytes('o'));

    answer = true;
    o = Import("ENGGER_T.TDE");
    EXPECT_EQ(o.Result, TImportResult::Imported);
    // Replaced tells the caller that an existing file was overwritten rather than created.
    EXPECT_TRUE(o.Replaced);
    EXPECT_EQ(ReadFile(dir / "Data" / "ENGGER_T.TDE"), UserWordsBytes('n'));
}

TEST_F(FileImportTest, ANameDifferingOnlyInCaseIsTheSameFile)
{
    MakeList(dir / "outside", "words.LST", "ENGGER", u"new");
    // The file already in Learning and the source differ only in letter case.
    const std::string old = MakeList(dir / "Learning", "Words.lst", "ENGGER", u"old");

    answer = false;
    EXPECT_EQ(Import("words.LST").Result, TImportResult::Cancelled);
    // The question uses the spelling of the file already there, not the source's.
    EXPECT_EQ(asked, std::vector<std::string>{"Words.lst"});
    EXPECT_EQ(ReadFile(dir / "Learning" / "Words.lst"), old);
    EXPECT_FALSE(fs::exists(dir / "Learning" / "words.LST"));

    answer = true;
    const TImportOutcome o = Import("words.LST");
    // The target keeps the existing spelling, so the yes leaves one file rather than two that
    // differ in case.
    EXPECT_EQ(o.Target, dir / "Learning" / "Words.lst");
    EXPECT_NE(ReadFile(dir / "Learning" / "Words.lst"), old);
    EXPECT_FALSE(fs::exists(dir / "Learning" / "words.LST"));
}

TEST_F(FileImportTest, DamagedAndForeignFilesAreRefusedAndCopyNothing)
{
    const std::string list = MakeList(dir / "outside", "good.lst", "ENGGER", u"house");
    // A list cut off part way through its header.
    WriteFile(dir / "outside" / "short.lst", list.substr(0, 37));
    // A header whose item table lies past the end of the file.
    std::string bad = list;
    bad[37] = '\x7f';
    WriteFile(dir / "outside" / "bad.lst", bad);
    // A .TDE made of one repeated byte.
    WriteFile(dir / "outside" / "short.TDE", std::string(1223, 'w'));
    WriteFile(dir / "outside" / "random.TDE", RandomBytes());
    std::string miscounted = UserWordsBytes('x');
    miscounted[24 + 16] = 5;  // a section of one word that says it has five
    WriteFile(dir / "outside" / "miscounted.TDE", miscounted);
    std::string notUdd = UserDictionaryBytes();
    notUdd[0] = '9';
    WriteFile(dir / "outside" / "nomagic.UDD", notUdd);
    // The catalogue's own file name is not among the kinds that can be imported, so it gives
    // UnknownKind rather than Damaged.
    WriteFile(dir / "outside" / "DICTIONARYS.DNT", std::string(540, 'x'));

    EXPECT_EQ(Import("short.lst").Result, TImportResult::Damaged);
    EXPECT_EQ(Import("bad.lst").Result, TImportResult::Damaged);
    EXPECT_EQ(Import("short.TDE").Result, TImportResult::Damaged);
    EXPECT_EQ(Import("random.TDE").Result, TImportResult::Damaged);
    EXPECT_EQ(Import("miscounted.TDE").Result, TImportResult::Damaged);
    EXPECT_EQ(Import("nomagic.UDD").Result, TImportResult::Damaged);
    EXPECT_EQ(Import("DICTIONARYS.DNT").Result, TImportResult::UnknownKind);
    // A source that does not exist and a source that is a folder both give ReadError.
    EXPECT_EQ(Import("missing.lst").Result, TImportResult::ReadError);
    fs::create_directories(dir / "outside" / "folder.lst");
    EXPECT_EQ(Import("folder.lst").Result, TImportResult::ReadError);
    EXPECT_FALSE(fs::exists(dir / "Data" / "DICTIONARYS.DNT"));
    // No import here succeeded, so Data and Learning may not exist at all; where one does, it has
    // to be empty.
    for (const char* folder : {"Data", "Learning"}) {
        if (fs::exists(dir / folder)) {
            EXPECT_TRUE(fs::is_empty(dir / folder)) << folder;
        }
    }
    // Every refusal comes before any question about replacing a file.
    EXPECT_TRUE(asked.empty());
}

// A file that begins as a user dictionary or a list but does not read through as the program
// reads it is refused before anything is asked, and the user's file of that name stays.
TEST_F(FileImportTest, AUserDictionaryOrListThatDoesNotReadThroughIsRefused)
{
    // A real user dictionary of three words, taken from the QByteArray as raw bytes.
    const std::string good = ListCommandsTest::UserDictionary({u"Alpha", u"Anchor", u"Beta"}).toStdString();
    fs::create_directories(dir / "Data");
    WriteFile(dir / "Data" / "MyWords.UDD", good);
    std::string badArticle = good;
    // XOR with 0x55 always changes the byte, whatever it held, so that one byte differs from the
    // good file.
    badArticle[static_cast<std::size_t>(GetInt64(good.data() + 21))] ^= 0x55;  // the first article's zlib head
    DictionaryTest::WriteSmallMaker((dir / "maker.TDD").string());
    // Each case is written as mywords.udd in its own subfolder named after the case, so every
    // source maps to the same target, Data/MyWords.UDD.
    const std::pair<const char*, std::string> dictionaries[] = {
        {"random after the magic", "01.01" + RandomBytes()},
        {"without its last byte", good.substr(0, good.size() - 1)},
        {"without its last index record", good.substr(0, good.size() - 16)},
        {"only its table", good.substr(0, 1229)},
        {"a maker's dictionary renamed", ReadFile(dir / "maker.TDD")},
        {"an article that does not inflate", badArticle},
    };
    for (const auto& [name, bytes] : dictionaries) {
        SCOPED_TRACE(name);
        request.Source = dir / "outside" / name / "mywords.udd";
        fs::create_directories(request.Source.parent_path());
        WriteFile(request.Source, bytes);
        // Data/MyWords.UDD already exists, yet Damaged comes back before ConfirmReplace is asked
        // (checked after the loop).
        EXPECT_EQ(ImportFile(request).Result, TImportResult::Damaged);
        EXPECT_TRUE(ReadFile(dir / "Data" / "MyWords.UDD") == good);  // no dump of a whole file
    }

    const std::string list = MakeList(dir / "Learning", "Words.lst", "ENGGER", u"house");
    std::string badList = list;
    // The same single-byte change is made at the offset stored in the list's own bytes.
    badList[static_cast<std::size_t>(GetInt64(list.data() + 22))] ^= 0x55;
    WriteFile(dir / "outside" / "Words.lst", badList);
    EXPECT_EQ(Import("Words.lst").Result, TImportResult::Damaged);
    EXPECT_EQ(ReadFile(dir / "Learning" / "Words.lst"), list);
    EXPECT_TRUE(asked.empty());
}

TEST_F(FileImportTest, TheFileItselfIsNoImport)
{
    fs::create_directories(dir / "Data");
    WriteFile(dir / "Data" / "MyWords.UDD", UserDictionaryBytes());
    request.Source = dir / "Data" / "MyWords.UDD";
    // A source that is already the target gives SameFile with no question, and the file stays as
    // it was.
    EXPECT_EQ(ImportFile(request).Result, TImportResult::SameFile);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(ReadFile(dir / "Data" / "MyWords.UDD"), UserDictionaryBytes());
}

TEST_F(FileImportTest, AFailedWriteKeepsTheOldFile)
{
    // A file-size limit stops the copy half way, for root too.
    WriteFile(dir / "outside" / "MyWords.UDD", UserDictionaryBytes());
    // A 200000-byte random article makes the source bigger than the 100000-byte limit set below,
    // so the copy has to stop part way.
    ASSERT_EQ(TUserDictionary((dir / "outside" / "MyWords").string()).AddWord(u"Alpha", RandomBytes(200000)),
              WordResult::Done);
    fs::create_directories(dir / "Data");
    WriteFile(dir / "Data" / "MyWords.UDD", "old");
    const TImportOutcome o = [&] {
        // The limit lives only inside the lambda, so it ends before the file reads that follow.
        TestFiles::TFileSizeLimit limit(100000);
        return Import("MyWords.UDD");
    }();
    EXPECT_EQ(o.Result, TImportResult::WriteError);
    EXPECT_EQ(ReadFile(dir / "Data" / "MyWords.UDD"), "old");
    // One entry in Data: the old file, with no partial copy left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "Data"), fs::directory_iterator()), 1);
}

namespace {

// Runs inside the main window of the list-command tests, so the import is driven from the File
// menu.
class FileImportWindow : public ListCommandsTest::TListCommandsFixture {};

}  // namespace

// File > Import of a user-words file that no program could read: the message says so, the
// user's own words stay, and words can still be added.
TEST_F(FileImportWindow, ADamagedUserWordsFileIsRefusedAndTheOldOneStays)
{
    using namespace ListCommandsTest;
    const QString tde = folder.Path() + "Data/ENGGER_T.TDE";
    WriteBytes(tde, UserWordsOf(folder.Path() + "Data/ENGGER_T.TDD", {u"ant"}));
    const QByteArray before = ReadBytes(tde);
    window->aReverse->trigger();
    window->aReverse->trigger();  // the word list read again with the user's words
    ASSERT_EQ(Words(), (QStringList{"ant", "apple", "arm"}));

    QTemporaryDir outside;
    WriteBytes(outside.path() + "/ENGGER_T.TDE", QByteArray::fromStdString(RandomBytes()));
    // The file dialog is answered with the random file, and then bOk closes the message that
    // follows.
    AnswerFileDialogThen(outside.path() + "/ENGGER_T.TDE", [] { TestSupport::ClickInNextModal("bOk"); });
    window->miImport->trigger();
    // A short wait lets the message window come and be answered before its text is read.
    QTest::qWait(20);
    EXPECT_TRUE(TestSupport::LastModalText().contains("damaged"));
    EXPECT_EQ(ReadBytes(tde), before);
    EXPECT_EQ(Words(), (QStringList{"ant", "apple", "arm"}));
    // Adding a word still returns Done after the refusal, so the dictionary was left usable.
    EXPECT_EQ(window->Dictionary->AddWord(u"axolotl", "{\\rtf1 Axolotl}"), WordResult::Done);
}
