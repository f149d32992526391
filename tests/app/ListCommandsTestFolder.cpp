/*
 * Builds the program folder the list-command tests run against: a language file, learning lists,
 * maker and user dictionaries and user-word files. Lists, dictionaries and user words are written
 * by the engine's own classes in a scratch folder and copied out as bytes. A window fixture drives
 * the popup menu, the File menu, the dictionary combo box and file dialogs by simulated clicks and
 * keys. SetUp writes the language file before OpenWindow, so the window finds its texts when it
 * starts. The file-building helpers throw std::runtime_error when the engine refuses a word, a
 * save or an install.
 */
#include "tests/app/ListCommandsTestFolder.h"

#include "app/mainwindow/WordListModel.h"
#include "data/tddwriter/TddWriter.h"
#include "engine/DictManager.h"
#include "engine/Dictionary.h"
#include "engine/LearnDictionary.h"
#include "platform/qt/QtText.h"
#include "tests/engine/DictionaryTestFiles.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cstdint>
#include <stdexcept>

namespace ListCommandsTest {

namespace {

// Wraps the word in a minimal RTF article, so "hut" gets an article containing "hut article";
// tests look for that text in the shown description.
std::string Rtf(const std::u16string& word)
{
    return "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs20 " + ToQString(word).toStdString()
        + " article\\par}";
}

// Writes value little-endian into width bytes from at, e.g. 100 with width 2 gives 0x64 then 0x00;
// the string must already hold at + width bytes, since nothing is appended.
void PutInt(std::string& bytes, std::size_t at, std::int64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + static_cast<std::size_t>(i)] =
            static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF);
}

}  // namespace

void WriteBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile f(fileName);
    // A short write counts as a failure too, so a test never goes on with a truncated fixture
    // file.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("not written: " + fileName.toStdString());
}

QByteArray ReadBytes(const QString& fileName)
{
    QFile f(fileName);
    // A missing or unopenable file reads back as an empty array, not an error.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteLanguageFile(const QString& fileName)
{
    const char* pairs[][2] = {
        {"Title", "Lexora XP"},
        {"MessageCaption", "Lexora"},
        {"OK", "OK"},
        {"Cancel", "Cancel"},
        {"File", "File"},
        {"FromLang", "From:"},
        {"ToLang", "To:"},
        {"ENG", "English"},
        {"GER", "German"},
        {"HelpFile", "ENG"},
        {"MsgSaveList", "The learning list has been changed. Save it?"},
        {"MsgIncorectList", "This learning list belongs to another language pair."},
        {"MsgReplaceFile", "A file of this name already exists. Replace it?"},
        {"MsgFileDamaged", "The file is damaged or is not a file of this kind."},
        {"MsgImportKind", "Only learning lists, user words and user dictionaries can be imported."},
        {"MsgImportFailed", "The file could not be imported."},
        {"MsgDictRedy", "The file is not a dictionary or cannot be opened."},
    };
    // Each pair becomes one line "key=value" ended by CR LF.
    QString text;
    for (const auto& p : pairs)
        text += QString::fromLatin1(p[0]) + "=" + QString::fromUtf8(p[1]) + "\r\n";
    // The text is stored as raw UTF-16 code units in host byte order, two bytes per unit.
    const QByteArray block(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    // The header is 4 + 56 = 60 bytes, all zero except the three fields set below.
    std::string bytes(4 + 56, '\0');
    PutInt(bytes, 4 + 42, 100, 2);
    // The field at offset 52 holds 60, the header's full length and so where the text block
    // appended below starts; the field at offset 56 holds the block's byte count.
    PutInt(bytes, 4 + 48, 4 + 56, 4);
    PutInt(bytes, 4 + 52, block.size(), 4);
    bytes.append(block.constData(), static_cast<std::size_t>(block.size()));
    WriteBytes(fileName, QByteArray::fromStdString(bytes));
}

void WriteList(const QString& fileName, const std::string& pair, const std::vector<std::u16string>& words)
{
    // The list is built in a throwaway folder, so no working file is left in the program's
    // Learning folder; only the saved bytes are copied to fileName.
    QTemporaryDir scratch;
    TLearnDictionary store(scratch.path().toStdString());
    store.SetLanguagePair(pair);
    store.NewList();
    // Word indexes start at 10 and rise by one per word, so three words get 10, 11 and 12.
    std::int32_t index = 10;
    for (const std::u16string& w : words)
        if (!store.AddWord(index++, w, Rtf(w)))
            throw std::runtime_error("list word not added");
    if (!store.SaveToFile((scratch.path() + "/list.lst").toStdString()))
        throw std::runtime_error("list not saved");
    store.Close();
    WriteBytes(fileName, ReadBytes(scratch.path() + "/list.lst"));
}

void AddMakerDictionary(const QString& programFolder, const std::string& fileName, const std::string& name, int edition,
                        const std::vector<std::u16string>& words)
{
    // Every word goes into the one section for letter A, matching the single letter link "A,14,"
    // set below.
    TddWriter::TTddWriter w;
    w.SetEdition(edition);
    const int a = w.AddSection(u'A');
    for (const std::u16string& word : words)
        w.AddWord(a, word, Rtf(word));
    Dictionary::TDictionaryInfo info;
    info.Name = name;
    info.Description = "Test";
    info.ShellTag = "@X1";
    info.KindKey = "TavorLanguage";
    info.LanguagePair = "ENGGER";
    info.FileName = fileName;
    w.SetInfo(info);
    Dictionary::TDescriptionData description;
    description.LetterLinks = u"A,14,";
    w.SetDescription(description);
    // programFolder must end with a separator, since "Data/" is appended to it directly.
    const std::string path = (programFolder + "Data/").toStdString() + fileName + ".TDD";
    w.Write(path);
    TDictManager manager((programFolder + "Data/DICTIONARYS.DNT").toStdString());
    // Installing into DICTIONARYS.DNT is what puts the dictionary into the catalogue; any result
    // other than irInstalled stops the test's setup.
    if (manager.InstallDictionary(path) != irInstalled)
        throw std::runtime_error("not installed: " + path);
}

QByteArray UserDictionary(const std::vector<std::u16string>& words)
{
    QTemporaryDir scratch;
    const std::string base = (scratch.path() + "/MyWords").toStdString();
    DictionaryTest::WriteFile(
        base + ".UDD",
        DictionaryTest::NewUserDictionary(u"ABC", "01.01#0#1#01.02.2024#My words#Me#@X1#Language#ENGDEU#MyWords#",
                                          u"A,B,C,\r\n"));
    {
        TUserDictionary d(base);
        for (const std::u16string& w : words)
            if (d.AddWord(w, Rtf(w)) != WordResult::Done)
                throw std::runtime_error("user word not added");
    }
    return ReadBytes(QString::fromStdString(base + ".UDD"));
}

void InstallUserDictionary(const QString& programFolder, const std::vector<std::u16string>& words)
{
    // The file always lands as Data/MyWords.UDD, the name given in the user dictionary's header.
    const QString path = programFolder + "Data/MyWords.UDD";
    WriteBytes(path, UserDictionary(words));
    TDictManager manager((programFolder + "Data/DICTIONARYS.DNT").toStdString());
    if (manager.InstallDictionary(path.toStdString()) != irInstalled)
        throw std::runtime_error("not installed: " + path.toStdString());
}

QByteArray UserWordsOf(const QString& tddFile, const std::vector<std::u16string>& words)
{
    QTemporaryDir scratch;
    // completeBaseName keeps the dictionary's name, so the copy and its .TDE file carry it;
    // working on a copy leaves the Data folder's .TDD untouched.
    const QString base = scratch.path() + "/" + QFileInfo(tddFile).completeBaseName();
    QFile::copy(tddFile, base + ".TDD");
    {
        TTavorDictionary d(base.toStdString());
        for (const std::u16string& w : words)
            if (d.AddWord(w, Rtf(w)) != WordResult::Done)
                throw std::runtime_error("user word not added");
    }
    // Only the user-word file is returned; the copied .TDD goes with the scratch folder.
    return ReadBytes(base + ".TDE");
}

void AnswerFileDialogThen(const QString& path, std::function<void()> then)
{
    // Answers the next modal dialog: fills the edit named "fileNameEdit", presses Open, then runs
    // then, which can answer a modal that the import raises after it.
    TestSupport::AnswerNextModal([path, then](QWidget* w) {
        if (auto edit = w->findChild<QLineEdit*>("fileNameEdit"))
            edit->setText(path);
        // If no button box or Open button is found, nothing is pressed and then still runs.
        if (auto box = w->findChild<QDialogButtonBox*>())
            if (QAbstractButton* open = box->button(QDialogButtonBox::Open))
                QTest::mouseClick(open, Qt::LeftButton);
        if (then)
            then();
    });
}

void TListCommandsFixture::SetUp()
{
    WriteLanguageFile(folder.Path() + "LangItf.lng");
    OpenWindow();
}

void TListCommandsFixture::OpenWindow()
{
    window = std::make_unique<TfLexDictionary>(folder.Path());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
}

void TListCommandsFixture::TearDown()
{
    if (window) {
        // Clearing Modified keeps close() from asking whether to save the list, which would block
        // the teardown.
        window->LearnDictionary->Modified = false;  // no question on closing
        window->close();
        window.reset();
    }
}

void TListCommandsFixture::MakeList(const QString& name, const std::string& pair,
                                    const std::vector<std::u16string>& words)
{
    WriteList(folder.Path() + "Learning/" + name, pair, words);
}

QStringList TListCommandsFixture::MenuCaptions()
{
    QMenu* menu = window->PopupMenuList;
    // Pops the menu up just below the list button, as a click on the button would.
    menu->popup(window->bOpenLists->mapToGlobal(QPoint(0, window->bOpenLists->height())));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
    QStringList captions;
    for (QAction* a : menu->actions())
        if (a->isVisible())
            captions << a->text();
    return captions;
}

void TListCommandsFixture::ClickMenuItem(const QString& caption)
{
    QMenu* menu = window->PopupMenuList;
    // The menu is opened only when hidden, so a caller that already opened it through MenuCaptions
    // does not open it twice.
    if (!menu->isVisible())
        MenuCaptions();
    for (QAction* a : menu->actions())
        if (a->isVisible() && a->text() == caption) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
            return;
        }
    // When no visible item matches, the failure is recorded and the menu hidden, so it does not
    // stay open.
    ADD_FAILURE() << "no menu item " << caption.toStdString();
    menu->hide();
}

QStringList LearningListWords(const TfLexDictionary& window)
{
    QStringList words;
    for (int i = 0; i < window.lbList->count(); ++i)
        words << window.lbList->item(i)->text();
    return words;
}

QStringList TListCommandsFixture::ListWords() const
{
    return LearningListWords(*window);
}

QStringList TListCommandsFixture::Words() const
{
    QStringList words;
    // Reads through the model up to WordCount, so only the words the window currently holds are
    // listed.
    for (int i = 0; i < window->WordCount(); ++i)
        words << window->WordsModel->Word(i);
    return words;
}

void TListCommandsFixture::ClickListRow(int row)
{
    QListWidget* list = window->lbList;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

void TListCommandsFixture::OpenFileMenu()
{
    window->miFile->popup(window->mapToGlobal(QPoint(0, 0)));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window->miFile));
}

void TListCommandsFixture::CloseFileMenu()
{
    window->miFile->hide();
}

void TListCommandsFixture::ChooseDictionary(int index)
{
    QComboBox* to = window->cbTo;
    to->setFocus();
    // Steps with arrow keys one entry at a time, as a user would; from index 0 to 2 that is two
    // Down presses.
    while (to->currentIndex() < index)
        QTest::keyClick(to, Qt::Key_Down);
    while (to->currentIndex() > index)
        QTest::keyClick(to, Qt::Key_Up);
}

QStringList TListCommandsFixture::DataFiles() const
{
    // Lists files only, no folders, sorted by name, so tests can compare against fixed lists.
    return QDir(folder.Path() + "Data").entryList(QDir::Files, QDir::Name);
}

}  // namespace ListCommandsTest
