/*
 * Tests TDictManager, which keeps a catalogue of installed dictionaries as a flat file of 540-byte
 * records. Each record is filled from a dictionary file's compressed, '#'-separated information
 * block. MakeDictionary builds the smallest file the installer accepts, and Info fills that
 * block's fields in order. Most tests install such files into a scratch folder, then check the
 * in-memory Records, the catalogue's size in whole records or its exact bytes. Other tests cover
 * deleting with renumbering, queries, SaveAll and Reload, rewrites that fail under a file-size
 * limit in a child process, a file written by TTddWriter, and two managers sharing one catalogue.
 */
#include "engine/CompressedText.h"
#include "engine/DictManager.h"
#include "engine/Dictionary.h"
#include "data/tddwriter/TddWriter.h"

#include "CatalogTestFiles.h"
#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;
using namespace CatalogTest;

namespace {

// Sizes in these tests are multiples of this; for example, three records make a 1620-byte file.
constexpr std::size_t kRecord = 540;

// A dictionary file with nothing but the head, the section table and the information block
// (entry 48), in the maker's layout (data at offset + 37) or the user layout (absolute).
std::string MakeDictionary(const std::string& info, bool userLayout = false)
{
    // The five-byte version text at offset 0. Changing its last character makes the installer
    // reject the file as no dictionary.
    std::string bytes = "01.01";
    PutInt(bytes, 5, userLayout ? 1229 : 24, 8);
    PutInt(bytes, 13, 1229, 8);
    PutInt(bytes, 21, 0, 8);
    // Zero-fills up to byte 1229, so the table is empty apart from the entry written below, and
    // the compressed block starts right at 1229.
    bytes.resize(1229, '\0');
    const std::string record = CompressText(info);
    // Entry 48 is a '#' marker at 1181, a 4-byte offset at 1185 and a 4-byte size at 1189; the
    // damage test overwrites exactly these two numbers.
    bytes[1181] = '#';
    // The block sits at 1229 in both layouts. The maker's layout stores 1229 - 37 = 1192, to which
    // a reader adds 37, while the user layout stores 1229 itself.
    PutInt(bytes, 1185, userLayout ? 1229 : 1229 - 37, 4);
    PutInt(bytes, 1189, static_cast<long long>(record.size()), 4);
    return bytes + record;
}

// Fields in the order the byte-for-byte test checks: version, a zero, number, date, name,
// description, shell tag, kind, language pair, file name, then any extra field ("Sounds" sets the
// sounds flag).
std::string Info(const std::string& name, const std::string& kind, const std::string& pair, const std::string& file,
                 const std::string& number = "1", const std::string& extra = "")
{
    return "01.01#0#" + number + "#1.1.2026#" + name + "#Publisher#Ivy_Crate#" + kind + "#" + pair + "#" + file + "#"
        + extra;
}

class DictManagerTest : public ::testing::Test {
protected:
    // Constructing a TDictManager on this path creates the file, empty, when it is missing.
    std::string Catalogue() const { return scratch / "DICTIONARYS.DNT"; }

    // Writes a dictionary file and installs it.
    std::int16_t Install(TDictManager& manager, const std::string& fileName, const std::string& bytes)
    {
        // The name counts as well as the bytes: a .UDD name is read in the user layout, and names
        // without an accepted extension are refused.
        WriteBytes(scratch / fileName, bytes);
        return manager.InstallDictionary(scratch / fileName);
    }

    // Three installed language dictionaries ENG->GER, ENG->RUS, GER->ENG.
    void InstallThree(TDictManager& manager)
    {
        // A fatal assertion in this void helper returns only from InstallThree, so a caller
        // carries on after a failed install.
        ASSERT_EQ(Install(manager, "a.TDD", MakeDictionary(Info("A", "TavorLanguage", "ENGGER", "a.TDD"))), 0);
        ASSERT_EQ(Install(manager, "b.TDD", MakeDictionary(Info("B", "TavorLanguage", "ENGRUS", "b.TDD"))), 0);
        // The third file uses the user layout, so the three records cover both ways of locating
        // the block.
        ASSERT_EQ(Install(manager, "c.UDD", MakeDictionary(Info("C", "Language", "GERENG", "c.UDD"), true)), 0);
    }

    // Any name in the scratch folder with a leading dot or a .tmp suffix counts as a leftover and
    // fails the check.
    bool NoTemporaryFilesLeft() const
    {
        for (const auto& entry : fs::directory_iterator(scratch.Path())) {
            std::string name = entry.path().filename().string();
            if (name.starts_with(".") || name.ends_with(".tmp"))
                return false;
        }
        return true;
    }

    TScratchFolder scratch;
};

// Runs Operation in a child whose file-size limit is Limit bytes; returns its exit code (101
// when it threw).
int RunWithFileSizeLimit(rlim_t limit, const std::function<int()>& operation)
{
    // Exceptions are caught inside the operation, so the child reports 101 and no exception
    // escapes the limited run.
    return TestFiles::RunUnderFileSizeLimit(limit, [&] {
        try {
            return operation();
        } catch (...) {
            return 101;
        }
    });
}

}  // namespace

TEST_F(DictManagerTest, MissingCatalogueIsCreatedEmpty)
{
    TDictManager manager(Catalogue());
    EXPECT_TRUE(fs::exists(Catalogue()));
    EXPECT_EQ(fs::file_size(Catalogue()), 0u);
    EXPECT_TRUE(manager.Empty);
    EXPECT_EQ(manager.Count(), 0);
}

TEST_F(DictManagerTest, CatalogueSizeIsCountedInWholeRecords)
{
    // 539 bytes is one short of a record, so Count rounds down to 0, while Empty is false because
    // the file has bytes.
    WriteBytes(Catalogue(), std::string(539, '\x7f'));
    TDictManager torn(Catalogue());
    EXPECT_EQ(torn.Count(), 0);
    EXPECT_FALSE(torn.Empty);

    // Two records that are zero except for the Id at offset 0 of each and the second one's name:
    // length byte 3 at 20, text at 21.
    std::string two(2 * kRecord, '\0');
    PutInt(two, 0, 0, 4);
    PutInt(two, kRecord, 1, 4);
    two[kRecord + 20] = 3;
    two.replace(kRecord + 21, 3, "Two");
    WriteBytes(Catalogue(), two);
    TDictManager manager(Catalogue());
    ASSERT_EQ(manager.Count(), 2);
    EXPECT_EQ(manager.Records[1].Id, 1);
    EXPECT_EQ(manager.Records[1].Name.Str(), "Two");
}

TEST_F(DictManagerTest, InstallWritesTheRecordByteForByte)
{
    TDictManager manager(Catalogue());
    const std::string info =
        "01.01#0#258#1.1.2026#English-German#FreeDict#@X1#TavorLanguage#ENGGER#eng-ger.TDD#Sounds#";
    // The fields map onto the record: number 258, name, description FreeDict, shell tag @X1, the
    // pair split into ENG and GER, the file name and the Sounds field.
    ASSERT_EQ(Install(manager, "eng-ger.TDD", MakeDictionary(info)), irInstalled);

    const std::string file = ReadBytes(Catalogue());
    ASSERT_EQ(file.size(), kRecord);
    // Each string is a length byte followed by its text in a fixed slot, and everything else is
    // zero. For example, the name's slot runs from 20 to 120 (1 + 100 bytes), so the kind byte
    // falls at 121.
    std::string expected(kRecord, '\0');
    PutInt(expected, 0, 0, 4);
    expected.replace(4, 6,
                     std::string("\x05"
                                 "01.01",
                                 6));
    expected.replace(10, 4,
                     "\x03"
                     "ENG");
    expected.replace(14, 4,
                     "\x03"
                     "GER");
    // The number takes two bytes, matching the 16-bit limit the short-block test checks.
    PutInt(expected, 18, 258, 2);
    expected.replace(20, 15,
                     "\x0e"
                     "English-German");
    expected[121] = 0;  // kind
    expected[122] = 1;  // enabled
    expected[123] = 1;  // shell flag
    expected.replace(124, 7,
                     "\x06"
                     "ENGGER");
    expected.replace(173, 9,
                     "\x08"
                     "FreeDict");
    expected.replace(294, 12,
                     "\x0b"
                     "eng-ger.TDD");
    // With the Sounds field the record holds sounds 1 and source 0; without it, the next test
    // shows sounds 0 and source 2.
    expected[535] = 1;  // sounds
    expected[536] = 0;  // on the CD
    EXPECT_EQ(file, expected);

    EXPECT_FALSE(manager.Empty);
    ASSERT_EQ(manager.Count(), 1);
    EXPECT_EQ(manager.Records[0].Number, 258);
    EXPECT_EQ(manager.Records[0].DictionaryFile.Str(), "eng-ger.TDD");
}

TEST_F(DictManagerTest, KindsGiveTheirCodes)
{
    TDictManager manager(Catalogue());
    // Kind keys give codes: TavorGeneral 1, General 3, Language 2, anything else 0. Both general
    // kinds replace the pair with a fixed code, TGD or UGD.
    ASSERT_EQ(Install(manager, "g.tdi", MakeDictionary(Info("General", "TavorGeneral", "ENGGER", "g.tdi"))), 0);
    ASSERT_EQ(Install(manager, "u.udd", MakeDictionary(Info("Mine", "General", "RUSRUS", "u.udd"), true)), 0);
    // The pair "FRE" has only three characters, so the source takes them and the target gets none.
    ASSERT_EQ(Install(manager, "l.UDD", MakeDictionary(Info("Pair", "Language", "FRE", "l.UDD"), true)), 0);
    ASSERT_EQ(Install(manager, "x.TDD", MakeDictionary(Info("Odd", "Whatever", "ITAENG", "x.TDD"))), 0);
    ASSERT_EQ(manager.Count(), 4);
    const auto& r = manager.Records;
    EXPECT_EQ(r[0].Kind, 1);
    EXPECT_EQ(r[0].SourceCode.Str(), "TGD");
    EXPECT_EQ(r[0].TargetCode.Str(), "TGD");
    EXPECT_EQ(r[1].Kind, 3);
    EXPECT_EQ(r[1].SourceCode.Str(), "UGD");
    EXPECT_EQ(r[1].TargetCode.Str(), "UGD");
    EXPECT_EQ(r[2].Kind, 2);
    EXPECT_EQ(r[2].SourceCode.Str(), "FRE");  // a short pair leaves the target empty
    EXPECT_EQ(r[2].TargetCode.Str(), "");
    EXPECT_EQ(r[3].Kind, 0);
    EXPECT_EQ(r[3].TargetCode.Str(), "ENG");
    // Ids follow install order from 0.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r[i].Id, i);
        EXPECT_EQ(r[i].Sounds, 0);
        EXPECT_EQ(r[i].SoundSource, 2);
        EXPECT_EQ(r[i].ShellFlag, 0);
    }
}

TEST_F(DictManagerTest, ShortAndOverlongInformationBlocks)
{
    TDictManager manager(Catalogue());
    // Fields after the number are missing: they install empty.
    ASSERT_EQ(Install(manager, "s.TDD", MakeDictionary("01.01#0#3#")), 0);
    EXPECT_EQ(manager.Records[0].Number, 3);
    EXPECT_EQ(manager.Records[0].Name.Str(), "");
    EXPECT_EQ(manager.Records[0].SourceCode.Str(), "");
    EXPECT_EQ(manager.Records[0].DictionaryFile.Str(), "");

    // Texts beyond a field's maximum are cut.
    const std::string longName(150, 'n'), longFile(300, 'f');
    ASSERT_EQ(Install(manager, "l.TDD", MakeDictionary(Info(longName, "Language", "ENGGER", longFile))), 0);
    EXPECT_EQ(manager.Records[1].Name.Str(), longName.substr(0, 100));
    EXPECT_EQ(manager.Records[1].DictionaryFile.Str(), longFile.substr(0, 240));

    // The number must be a 16-bit integer; text without a closing "#" is no field.
    const auto before = ReadBytes(Catalogue());
    EXPECT_EQ(Install(manager, "n1.TDD", MakeDictionary("01.01#0#x1#")), irOtherFailure);
    EXPECT_EQ(Install(manager, "n2.TDD", MakeDictionary("01.01#0#3")), irOtherFailure);
    // 70000 is above both 32767 and 65535, so it is refused like the non-digit "x1".
    EXPECT_EQ(Install(manager, "n3.TDD", MakeDictionary("01.01#0#70000#")), irOtherFailure);
    EXPECT_EQ(Install(manager, "n4.TDD", MakeDictionary("")), irOtherFailure);
    EXPECT_EQ(ReadBytes(Catalogue()), before);
}

TEST_F(DictManagerTest, SecondInstallOfTheSameDictionaryIsRefused)
{
    TDictManager manager(Catalogue());
    const std::string bytes = MakeDictionary(Info("A", "TavorLanguage", "ENGGER", "a.TDD"));
    ASSERT_EQ(Install(manager, "a.TDD", bytes), irInstalled);
    // The same bytes carry the same file name and number, so the second install is refused and the
    // catalogue stays one record long.
    EXPECT_EQ(Install(manager, "a.TDD", bytes), irAlreadyInstalled);
    EXPECT_EQ(manager.Count(), 1);
    EXPECT_EQ(fs::file_size(Catalogue()), kRecord);
    // Another number is another dictionary.
    EXPECT_EQ(Install(manager, "a2.TDD", MakeDictionary(Info("A", "TavorLanguage", "ENGGER", "a.TDD", "2"))),
              irInstalled);
}

TEST_F(DictManagerTest, FilesThatAreNoDictionariesAreRefusedWithSix)
{
    TDictManager manager(Catalogue());
    std::string good = MakeDictionary(Info("A", "TavorLanguage", "ENGGER", "a.TDD"));
    std::string badMagic = good;
    // Turns the version text into "01.02".
    badMagic[4] = '2';
    EXPECT_EQ(Install(manager, "m.TDD", badMagic), irCannotOpen);
    // The bytes are the valid ones, so these are refused by their names alone.
    EXPECT_EQ(Install(manager, "a.txt", good), irCannotOpen);
    EXPECT_EQ(Install(manager, "aTDD", good), irCannotOpen);
    // Four bytes, shorter than the five-byte version text.
    EXPECT_EQ(Install(manager, "tiny.TDD", "01.0"), irCannotOpen);
    EXPECT_EQ(manager.InstallDictionary(scratch / "missing.TDD"), irCannotOpen);
    // No refusal appends anything.
    EXPECT_EQ(fs::file_size(Catalogue()), 0u);

    fs::remove(Catalogue());
    // With the catalogue gone, install fails with irCannotOpen and, unlike the constructor, does
    // not recreate the file.
    EXPECT_EQ(Install(manager, "a.TDD", good), irCannotOpen);
    EXPECT_FALSE(fs::exists(Catalogue()));
}

TEST_F(DictManagerTest, DamagedDictionariesNeverInstall)
{
    TDictManager manager(Catalogue());
    const std::string good = MakeDictionary(Info("A", "TavorLanguage", "ENGGER", "a.TDD"));

    // 1200 bytes still hold entry 48 (1181 to 1192) but stop short of 1229, so the block is
    // missing. That is an I/O error, not a parse failure.
    EXPECT_EQ(Install(manager, "t1.TDD", good.substr(0, 1200)), irInOutError);  // table cut
    // Dropping the last byte leaves the stored size one byte past the end of the file.
    EXPECT_EQ(Install(manager, "t2.TDD", good.substr(0, good.size() - 1)), irInOutError);
    std::string bad = good;
    // Offsets and sizes that are negative or near 2^31 are refused as I/O errors.
    PutInt(bad, 1185, -100, 4);
    EXPECT_EQ(Install(manager, "o1.TDD", bad), irInOutError);
    bad = good;
    PutInt(bad, 1185, 0x7fffffff, 4);
    EXPECT_EQ(Install(manager, "o2.TDD", bad), irInOutError);
    bad = good;
    PutInt(bad, 1189, -1, 4);
    EXPECT_EQ(Install(manager, "o3.TDD", bad), irInOutError);
    bad = good;
    PutInt(bad, 1189, 0x7fffffff, 4);
    EXPECT_EQ(Install(manager, "o4.TDD", bad), irInOutError);
    bad = good;
    // This byte passes the bounds checks; the test expects it to spoil decompression, which
    // reports irOtherFailure.
    bad[1229 + 3] ^= 0x55;  // the zlib stream
    EXPECT_EQ(Install(manager, "z.TDD", bad), irOtherFailure);
    // The maker's layout read as a user file points 37 bytes early.
    EXPECT_EQ(Install(manager, "w.UDD", good), irOtherFailure);

    // None of these attempts leaves a record behind.
    EXPECT_EQ(fs::file_size(Catalogue()), 0u);
    EXPECT_EQ(manager.Count(), 0);
}

TEST_F(DictManagerTest, InstallAfterATornTailLandsOnItsId)
{
    TDictManager first(Catalogue());
    InstallThree(first);
    // Keeps two whole records plus 100 bytes of the third, as a write cut off midway would.
    std::string bytes = ReadBytes(Catalogue()).substr(0, 2 * kRecord + 100);
    WriteBytes(Catalogue(), bytes);

    TDictManager manager(Catalogue());
    ASSERT_EQ(manager.Count(), 2);
    ASSERT_EQ(Install(manager, "d.TDD", MakeDictionary(Info("D", "TavorLanguage", "ENGFRE", "d.TDD"))), 0);
    // 3 × 540 = 1620: the new record overwrites the torn 100 bytes at offset 1080 rather than
    // going after them, and takes Id 2.
    EXPECT_EQ(fs::file_size(Catalogue()), 3 * kRecord);
    ASSERT_EQ(manager.Count(), 3);
    EXPECT_EQ(manager.Records[2].Id, 2);
    EXPECT_EQ(manager.Records[2].Name.Str(), "D");
}

TEST_F(DictManagerTest, DeleteRenumbersTheRest)
{
    TDictManager manager(Catalogue());
    InstallThree(manager);
    // Deleting B (Id 1) moves C down to Id 1 on disk as well as in memory, as the fresh manager
    // below shows.
    ASSERT_TRUE(manager.DeleteDictionary(1));
    ASSERT_EQ(manager.Count(), 2);
    EXPECT_EQ(manager.Records[0].Id, 0);
    EXPECT_EQ(manager.Records[0].Name.Str(), "A");
    EXPECT_EQ(manager.Records[1].Id, 1);
    EXPECT_EQ(manager.Records[1].Name.Str(), "C");
    EXPECT_EQ(fs::file_size(Catalogue()), 2 * kRecord);

    TDictManager again(Catalogue());
    EXPECT_EQ(again.Records[1].Id, 1);
    EXPECT_EQ(again.Records[1].Name.Str(), "C");

    ASSERT_TRUE(manager.DeleteDictionary(0));
    // Id 0 each time, because the remaining record was renumbered after the first of these
    // deletes.
    ASSERT_TRUE(manager.DeleteDictionary(0));
    EXPECT_EQ(manager.Count(), 0);
    EXPECT_TRUE(manager.Empty);
    // Deleting down to nothing must leave no temporary names behind.
    EXPECT_TRUE(NoTemporaryFilesLeft());
}

TEST_F(DictManagerTest, QueriesBySourceLanguageAndFileName)
{
    TDictManager manager(Catalogue());
    InstallThree(manager);
    ASSERT_EQ(Install(manager, "\xe9t\xe9.TDD", MakeDictionary(Info("G", "TavorGeneral", "", "\xe9t\xe9.TDD"))), 0);

    // Codes come back sorted and each only once, though ENG is the source of two records.
    EXPECT_EQ(manager.GetSourceLanguages(), (DictNames{"ENG", "GER", "TGD"}));
    // The change is made in memory only; 3 of the 4 records stay enabled.
    manager.Records[1].Enabled = 0;
    EXPECT_EQ(manager.CountEnabled(), 3);

    // false lists disabled records too. The source must match exactly, and Text is the pair for
    // language kinds but the name for general ones.
    DescNames all = manager.GetDictionaries("ENG", false);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].Id, 1);
    EXPECT_EQ(all[1].TargetCode, "RUS");
    EXPECT_EQ(all[1].Text, "ENGRUS");
    // true drops the disabled ENG->RUS record.
    EXPECT_EQ(manager.GetDictionaries("ENG", true).size(), 1u);
    EXPECT_TRUE(manager.GetDictionaries("eng", false).empty());
    DescNames general = manager.GetDictionaries("TGD", true);
    ASSERT_EQ(general.size(), 1u);
    EXPECT_EQ(general[0].Text, "G");
    EXPECT_EQ(general[0].Kind, 1);

    // Matching ignores case, bytes above 127 included, but needs the whole name: "b" does not find
    // "b.TDD".
    EXPECT_EQ(manager.FindIdByFileName("B.tdd"), 1);
    EXPECT_EQ(manager.FindIdByFileName("c.udd"), 2);
    EXPECT_EQ(manager.FindIdByFileName("\xc9T\xc9.tdd"), 3);  // e-acute in both cases
    EXPECT_EQ(manager.FindIdByFileName("b"), -1);
    EXPECT_EQ(manager.FindIdByFileName(""), -1);
}

TEST_F(DictManagerTest, SaveAllWritesChangesBackAndKeepsTheTail)
{
    TDictManager manager(Catalogue());
    InstallThree(manager);
    manager.Records[2].Enabled = 0;
    // Changes made straight to Records reach the file only through SaveAll; Reload then reads them
    // back from disk.
    manager.Records[0].SoundSource = 1;
    manager.SaveAll();
    ASSERT_TRUE(manager.Reload());
    EXPECT_EQ(manager.Records[2].Enabled, 0);
    EXPECT_EQ(manager.Records[0].SoundSource, 1);

    // Fewer records in memory than on disk: the write does not cut the file.
    manager.Records.pop_back();
    manager.Records[0].Enabled = 0;
    manager.SaveAll();
    // Still 1620 bytes: SaveAll writes the two records it holds and leaves the third in place, so
    // Reload finds three.
    EXPECT_EQ(fs::file_size(Catalogue()), 3 * kRecord);
    manager.Reload();
    EXPECT_EQ(manager.Count(), 3);
    EXPECT_EQ(manager.Records[0].Enabled, 0);
    EXPECT_TRUE(NoTemporaryFilesLeft());

    fs::remove(Catalogue());
    // With the file removed, SaveAll throws instead of recreating it.
    EXPECT_THROW(manager.SaveAll(), ECatalogueError);
    EXPECT_FALSE(fs::exists(Catalogue()));
}

TEST_F(DictManagerTest, LoadFromStreamReadsWholeRecordsFromTheStart)
{
    TDictManager manager(Catalogue());
    InstallThree(manager);
    // Two records plus 539 bytes, so the partial third record is dropped.
    std::istringstream stream(ReadBytes(Catalogue()).substr(0, 2 * kRecord + 539));
    // Position 700 lies inside the second record, yet loading still reads both records from offset
    // 0.
    stream.seekg(700);
    // A separate catalogue path, so only the stream fills this manager.
    TDictManager other(scratch / "other.DNT");
    other.LoadFromStream(stream);
    ASSERT_EQ(other.Count(), 2);
    EXPECT_EQ(other.Records[1].Name.Str(), "B");
}

TEST_F(DictManagerTest, FailedRewritesKeepTheOldCatalogue)
{
    TDictManager manager(Catalogue());
    InstallThree(manager);
    const std::string before = ReadBytes(Catalogue());

    // The limit lets a temporary file grow to less than one record.
    const int deleted = RunWithFileSizeLimit(300, [&] { return manager.DeleteDictionary(0) ? 0 : 1; });
    // 300 bytes is less than one 540-byte record, so the rewrite fails, DeleteDictionary returns
    // false and the catalogue keeps its bytes.
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(ReadBytes(Catalogue()), before);

    const int saved = RunWithFileSizeLimit(300, [&] {
        // This change happens only in the child; the parent's record 0 stays enabled.
        manager.Records[0].Enabled = 0;
        try {
            manager.SaveAll();
        } catch (const ECatalogueError&) {
            return 1;
        }
        return 0;
    });
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(ReadBytes(Catalogue()), before);

    WriteBytes(scratch / "d.TDD", MakeDictionary(Info("D", "TavorLanguage", "ENGFRE", "d.TDD")));
    const int installed =
        RunWithFileSizeLimit(2 * kRecord, [&] { return manager.InstallDictionary(scratch / "d.TDD"); });
    // 1080 bytes is below the 2160 that four records take; the failure comes back as irWriteError,
    // not as an exception.
    EXPECT_EQ(installed, irWriteError);
    EXPECT_EQ(ReadBytes(Catalogue()), before);
    EXPECT_TRUE(NoTemporaryFilesLeft());

    // In this process nothing changed: the catalogue is still whole and usable.
    EXPECT_EQ(manager.Count(), 3);
    // The parent's manager still works normally after the failed children.
    EXPECT_TRUE(manager.DeleteDictionary(0));
    EXPECT_EQ(manager.Count(), 2);
}

TEST_F(DictManagerTest, InstallsAMakersDictionaryThatTheEngineOpens)
{
    Dictionary::TDictionaryInfo info;
    info.Number = "12";
    info.Name = "English-German";
    info.Description = "FreeDict";
    info.ShellTag = "@X1";
    info.KindKey = "TavorLanguage";
    info.LanguagePair = "ENGGER";
    info.FileName = "EngGer";
    info.Sounds = "Sounds";
    // Number "12" becomes 12, ShellTag @X1 gives ShellFlag 1, and Sounds gives sounds 1 with
    // source 0.
    TddWriter::TTddWriter writer;
    const int a = writer.AddSection(u'A');
    writer.AddWord(a, u"apple", "{\\rtf1 Apfel}");
    writer.SetInfo(info);
    writer.SetEdition(0);
    writer.Write(scratch / "EngGer.TDD");

    TDictManager manager(Catalogue());
    ASSERT_EQ(manager.InstallDictionary(scratch / "EngGer.TDD"), irInstalled);
    const TDictionaryRecord& r = manager.Records.at(0);
    EXPECT_EQ(r.Number, 12);
    EXPECT_EQ(r.Name.Str(), "English-German");
    EXPECT_EQ(r.SourceCode.Str(), "ENG");
    EXPECT_EQ(r.TargetCode.Str(), "GER");
    EXPECT_EQ(r.ShellFlag, 1);
    EXPECT_EQ(r.Sounds, 1);
    EXPECT_EQ(r.SoundSource, 0);
    EXPECT_EQ(manager.FindIdByFileName("engger"), 0);

    // The engine opens the file the record names and reads the same information block.
    TTavorDictionary dictionary((scratch.Path() / r.DictionaryFile.Str()).string());
    ASSERT_TRUE(dictionary.Opened());
    std::string text;
    dictionary.ReadInfoBlock(text);
    // BuildInfoBlock rebuilds the text from the same info, so equality shows that the file holds
    // the block unchanged.
    EXPECT_EQ(text, Dictionary::BuildInfoBlock(info));
}

// Two programs on one catalogue: each change goes to the catalogue as it is on disk, so what the
// other program installed or removed meanwhile stays, and a dictionary it installed is not
// installed twice.
TEST_F(DictManagerTest, ChangesKeepWhatAnotherProgramDidMeanwhile)
{
    TDictManager one(Catalogue());
    InstallThree(one);
    // Created after the first manager's installs, so it starts with those three records in memory.
    TDictManager two(Catalogue());
    const std::string d = MakeDictionary(Info("D", "TavorLanguage", "RUSENG", "d.TDD"));
    ASSERT_EQ(Install(two, "d.TDD", d), 0);

    // The first manager never had d in memory yet refuses it, so the duplicate check reads the
    // catalogue on disk.
    EXPECT_EQ(one.InstallDictionary(scratch / "d.TDD"), irAlreadyInstalled);
    // The first program still shows three records; it removes "b.TDD" (its id 1).
    ASSERT_TRUE(one.DeleteDictionary(1));
    std::vector<std::string> files;
    for (const TDictionaryRecord& r : one.Records)
        files.push_back(r.DictionaryFile.Str() + "#" + std::to_string(r.Id));
    // The result includes d, which the first manager learned of only from disk, and the ids run 0
    // to 2.
    EXPECT_EQ(files, (std::vector<std::string>{"a.TDD#0", "c.UDD#1", "d.TDD#2"}));
    EXPECT_EQ(fs::file_size(Catalogue()), 3 * kRecord);

    // The second program, which never saw the delete, removes "d.TDD" by its old id 3.
    ASSERT_TRUE(two.DeleteDictionary(3));
    // The second manager knew d as id 3, while on disk d is id 2; the delete still removes d and
    // leaves it with the two records on disk.
    EXPECT_EQ(two.Count(), 2);
    EXPECT_EQ(two.FindIdByFileName("c.UDD"), 1);
    EXPECT_EQ(two.FindIdByFileName("d.TDD"), -1);
}
