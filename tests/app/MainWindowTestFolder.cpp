/*
 * Builds a scratch program folder for the main-window tests. The TProgramFolder constructor
 * creates the Data, Learning and run folders and points the process environment at them. It writes
 * default settings with the update check off, writes each test dictionary as a TDD file and
 * installs it into a fresh DICTIONARYS.DNT, and can add a small interface language file.
 * InstallMyWords then adds a user dictionary to a folder that already exists.
 */
#include "tests/app/MainWindowTestFolder.h"

#include "app/Settings.h"
#include "data/tddwriter/TddWriter.h"
#include "engine/DictManager.h"
#include "platform/Locale.h"
#include "platform/qt/Registry.h"
#include "tests/engine/DictionaryTestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace MainWindowTest {

namespace {

// Wraps the text in a minimal RTF document with one font at size 10 (\fs20 counts half-points), so
// each article is a complete RTF body.
std::string Rtf(const std::string& text)
{
    return "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs20 " + text + "\\par}";
}

// Stores the value little-endian across width bytes, lowest byte first: 100 with width 2 gives
// 0x64 then 0x00. Bytes must already reach at + width, because operator[] does no bounds check.
void PutInt(std::string& bytes, std::size_t at, std::int64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + static_cast<std::size_t>(i)] =
            static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF);
}

// Each letter in Sections becomes one section, and its words go into it in the order given. The
// section index from AddSection is what ties the words to it.
void WriteDictionary(const TTestDictionary& d, const std::string& path)
{
    TddWriter::TTddWriter w;
    for (const auto& [letter, words] : d.Sections) {
        const int s = w.AddSection(letter);
        for (const TWord& word : words)
            w.AddWord(s, word.Word, word.Article);
    }
    Dictionary::TDictionaryInfo info;
    info.Name = d.Name;
    info.Description = "Test";
    info.ShellTag = "@X1";
    info.KindKey = d.KindKey;
    info.LanguagePair = d.Pair;
    info.FileName = d.FileName;
    w.SetInfo(info);
    Dictionary::TDescriptionData description;
    description.LetterLinks = d.LetterLinks;
    description.CharacterLinks = d.CharacterLinks;
    description.ReverseLetters = d.ReverseLetters;
    w.SetDescription(description);
    w.SetEdition(0);
    w.Write(path);
}

}  // namespace

// LetterLinks names the same three letters (A, H, M) as Sections. The articles use RTF \'xx
// escapes for code page 1252 letters, such as ä in "Häuser".
TTestDictionary EnglishGerman()
{
    TTestDictionary d;
    d.FileName = "ENGGER_T";
    d.Pair = "ENGGER";
    d.LetterLinks = u"A,14,H,14,M,14,";
    d.ReverseLetters = u"ÄÖÜäöüß";
    d.Sections = {
        {u'A', {{u"apple", Rtf("apple \\endash  Apfel")}, {u"arm", Rtf("arm \\endash  Arm")}}},
        {u'H',
         {{u"hat", Rtf("hat \\endash  Hut")},
          {u"house", Rtf("\\b house\\b0  \\endash  Haus")},
          {u"household", Rtf("household \\endash  Haushalt")},
          {u"houses", Rtf("houses \\endash  H\\'e4user")},
          {u"hut", Rtf("hut \\endash  H\\'fctte")}}},
        {u'M', {{u"mouse", Rtf("mouse \\endash  Maus")}}},
    };
    return d;
}

// Includes a section headed by Ä, so a non-ASCII section letter is present, and its ReverseLetters
// list is empty.
TTestDictionary GermanEnglish()
{
    TTestDictionary d;
    d.FileName = "GERENG_T";
    d.Pair = "GERENG";
    d.LetterLinks = u"A,14,\u00C4,14,H,14,";
    d.ReverseLetters = u"";
    d.Sections = {
        {u'A', {{u"Apfel", Rtf("Apfel \\endash  apple")}, {u"Arm", Rtf("Arm \\endash  arm")}}},
        {u'\u00C4', {{u"\u00C4rger", Rtf("\\'c4rger \\endash  anger")}}},
        {u'H', {{u"Haus", Rtf("Haus \\endash  house")}, {u"Hut", Rtf("Hut \\endash  hat")}}},
    };
    return d;
}

TProgramFolder::TProgramFolder(const std::vector<TTestDictionary>& dictionaries, bool withLanguageFile)
{
    // An invalid scratch folder throws here, before anything is written or any variable is set.
    if (!dir_.isValid())
        throw std::runtime_error("no scratch folder");
    const QString root = dir_.path();
    QDir().mkpath(root + "/Data");
    QDir().mkpath(root + "/Learning");
    QDir().mkpath(root + "/run");
    // The XDG base directory rules expect the runtime folder to be accessible to its owner only.
    QFile::setPermissions(root + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // These variables are process-wide, so they stay set for every later test in the run.
    qputenv("XDG_CONFIG_HOME", (root + "/config").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (root + "/run").toLocal8Bit());
    qputenv("LEXORA_ADMIN", "1");
    // The automatic update check reaches a closed local port, never the network.
    if (qEnvironmentVariableIsEmpty("LEXORA_UPDATE_URL"))
        qputenv("LEXORA_UPDATE_URL", "http://127.0.0.1:9/");
    // No automatic check either: while one runs, closing the window asks whether to stop it.
    // The update tests turn it on where they need it.
    WriteDefaultSettings();
    {
        TRegistry settings(TRootKey::CurrentUser);
        if (settings.OpenKey("\\Software\\TavorSoft\\LexoraXP", true))
            settings.WriteBool("UpdEnbl", false);
    }
    // The temporary stream creates, or empties, the list file and closes at the end of the
    // statement. The manager below therefore opens an empty list.
    std::ofstream((root + "/Data/DICTIONARYS.DNT").toStdString(), std::ios::binary);
    TDictManager manager((root + "/Data/DICTIONARYS.DNT").toStdString());
    for (const TTestDictionary& d : dictionaries) {
        const std::string path = (root + "/Data/").toStdString() + d.FileName + ".TDD";
        WriteDictionary(d, path);
        // Any result other than irInstalled throws, so a constructed folder always has every
        // requested dictionary installed.
        if (manager.InstallDictionary(path) != irInstalled)
            throw std::runtime_error("test dictionary not installed: " + path);
    }
    if (withLanguageFile)
        WriteLanguageFile(root + "/LangItf.lng");
}

void WriteLanguageFile(const QString& fileName)
{
    QString text;
    const char* pairs[][2] = {
        {"Title", "Lexora XP"},
        {"MessageCaption", "Lexora"},
        {"OK", "OK"},
        {"Cancel", "Cancel"},
        {"File", "File"},
        {"Dictionarys", "Dictionaries"},
        {"FromLang", "From:"},
        {"ToLang", "To:"},
        {"SearchWord", "Word search"},
        {"SearchAdvanced", "Advanced search"},
        {"sbSearch", "Search: "},
        {"ENG", "English"},
        {"GER", "German"},
        {"HelpFile", "ENG"},
        {"MsgFileBusy", "Another program is writing this file:"},
    };
    for (const auto& p : pairs)
        text += QString::fromLatin1(p[0]) + "=" + QString::fromUtf8(p[1]) + "\r\n";
    // Takes the raw UTF-16 code units in host byte order, two bytes per character. For example,
    // "OK=OK\r\n" is 7 characters and 14 bytes.
    const QByteArray block(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    // The 60-byte header is zero-filled, so every field not written below stays 0. Offset 52 holds
    // 60, so the text block starts right after the header, and offset 56 holds the block's byte
    // count.
    std::string bytes(4 + 56, '\0');
    PutInt(bytes, 0, 0, 4);
    PutInt(bytes, 4 + 42, 100, 2);
    PutInt(bytes, 4 + 48, 4 + 56, 4);
    PutInt(bytes, 4 + 52, block.size(), 4);
    bytes.append(block.constData(), static_cast<std::size_t>(block.size()));
    QFile f(fileName);
    // A failed open or a short write throws, so a partly written file is never taken as success.
    if (!f.open(QIODevice::WriteOnly)
        || f.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
        throw std::runtime_error("language file not written");
}

void InstallMyWords(const TProgramFolder& folder)
{
    const std::string file = folder.DataFile("MYWORDS.UDD");
    DictionaryTest::WriteFile(
        file,
        DictionaryTest::NewUserDictionary(u"H", "01.01#0#1#01.02.2024#My words#Me#Ivy_Crate#Language#ENGGER#MYWORDS#",
                                          u"H,14,\r\n"));
    {
        TDictManager manager(folder.DataFile("DICTIONARYS.DNT"));
        // ASSERT_EQ in a void function returns at once on failure and fails the test. The inner
        // scope destroys the manager before InstallMyWords returns.
        ASSERT_EQ(manager.InstallDictionary(file), irInstalled);
    }
}

}  // namespace MainWindowTest
