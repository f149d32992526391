// The word editor without a mouse: a word typed, its description written and the word added
// or saved by keys alone; Tab goes round every control, the tool bar included, and leaves
// the description; the tool bar's buttons work from the keyboard.
#include "tools/windows/NewWord.h"

#include "WordToolsFixture.h"
#include "data/langfile/LangSource.h"
#include "engine/Dictionary.h"
#include "engine/NewUserDictionary.h"
#include "tools/windows/NewWordRichEdit.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QTextEdit>
#include <QToolButton>

using namespace WordToolsTest;

namespace {

class NewWordKeyboardTest : public TProgramFolder {
protected:
    NewWordKeyboardTest()
    {
        KeysAsTexts(strings, {"NFCaption", "NFCaptionEdit", "NFWord"});
        NewDictionary::WriteNewFile(Data("Mine.UDD"),
                                    NewDictionary::BuildFile(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "01.01#0#1#", u""));
        dictionary = std::make_unique<TUserDictionary>(Data("Mine"));
        Words(u'A');  // the main window shows "A"
        Create();
    }

    void Create()
    {
        TWordEditorContext context;
        context.LangStrings = &strings;
        context.Dictionary = dictionary.get();
        context.ShowAddedWord = [this](const QString& w) { shown.push_back("added " + w.toStdString()); };
        context.ShowEditedArticle = [this]() { shown.push_back("article"); };
        editor = std::make_unique<TfNewWord>(context);
    }

    void Show()
    {
        editor->show();
        QApplication::setActiveWindow(editor.get());
    }

    static QWidget* Focus() { return QApplication::focusWidget(); }

    static QString FocusName() { return Focus() != nullptr ? Focus()->objectName() : QStringLiteral("(none)"); }

    static void Key(int key, Qt::KeyboardModifiers modifiers = {})
    {
        ASSERT_NE(Focus(), nullptr);
        QTest::keyClick(Focus(), static_cast<Qt::Key>(key), modifiers);
    }

    static void Type(const QString& text)
    {
        ASSERT_NE(Focus(), nullptr);
        QTest::keyClicks(Focus(), text);
    }

    // Presses Tab until the control named Name has the focus; false when it never does.
    static bool TabTo(const QString& name)
    {
        for (int i = 0; i < 40 && FocusName() != name; ++i)
            QTest::keyClick(Focus(), Qt::Key_Tab);
        return FocusName() == name;
    }

    std::u16string Words(char16_t letter)
    {
        std::u16string words;
        dictionary->GetLetterWords(letter, false, words, false);
        return words;
    }

    std::string Article(char16_t letter, int index)
    {
        Words(letter);
        std::string article;
        dictionary->GetArticle(index, true, article, false, false);
        return article;
    }

    TWideStringList strings;
    std::unique_ptr<TUserDictionary> dictionary;
    std::unique_ptr<TfNewWord> editor;
    std::vector<std::string> shown;
};

TEST_F(NewWordKeyboardTest, AWordIsAddedWithKeysAloneByItsButtonOrItsKey)
{
    Show();
    ASSERT_EQ(Focus(), editor->eNewWord);
    Type("apple");
    Key(Qt::Key_Return);  // on to the description
    ASSERT_EQ(Focus(), editor->reNewDescription);
    Type("a fruit");
    Key(Qt::Key_Tab);
    ASSERT_EQ(Focus(), editor->tbAddWord);
    Key(Qt::Key_Space);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(shown, std::vector<std::string>{"added apple"});
    EXPECT_EQ(Words(u'A'), u"apple\r\n");
    EXPECT_NE(Article(u'A', 0).find("a fruit"), std::string::npos);

    // Ctrl+Enter adds from the description, the keypad's Enter too.
    Create();
    Show();
    Type("avocado");
    Key(Qt::Key_Return);
    Type("green");
    Key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(Words(u'A'), u"apple\r\navocado\r\n");
    Create();
    Show();
    Type("axe");
    Key(Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(Words(u'A'), u"apple\r\navocado\r\naxe\r\n");

    // Ctrl+S saves an edited description; Tab reaches the save button.
    Create();
    editor->PrepareEdit(0, "apple", Article(u'A', 0));
    Show();
    ASSERT_EQ(Focus(), editor->reNewDescription);
    Type("red ");
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focus(), editor->tbSave);
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_NE(Article(u'A', 0).find("red a fruit"), std::string::npos);
}

TEST_F(NewWordKeyboardTest, TabGoesRoundEveryControlAndLeavesTheDescription)
{
    Show();
    Type("w");
    QStringList cycle;
    for (int i = 0; i < 40; ++i) {
        Key(Qt::Key_Tab);
        cycle << FocusName();
        if (Focus() == editor->eNewWord)
            break;
    }
    EXPECT_EQ(cycle,
              QStringList({"reNewDescription", "tbAddWord", "tbOpen", "tbCopy", "tbCut", "tbPaste", "tbBold",
                           "tbItalic", "tbUnderline", "tbAlignLeft", "tbCenter", "tbAlignRight", "tbBullets",
                           "ToolButton16", "cbFonts", "cbSize", "ColorBox1", "eNewWord"}));

    // Ctrl+Tab writes a tab into the description; Tab and Shift+Tab leave it unchanged.
    Key(Qt::Key_Return);
    Type("a");
    Key(Qt::Key_Tab, Qt::ControlModifier);
    Type("b");
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focus(), editor->tbAddWord);
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(Focus(), editor->reNewDescription);
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(Focus(), editor->eNewWord);
    EXPECT_EQ(editor->reNewDescription->toPlainText(), "a\tb");
    EXPECT_EQ(editor->eNewWord->text(), "w");
}

TEST_F(NewWordKeyboardTest, ToolButtonsWorkOnTheFieldLastEdited)
{
    Show();
    Type("pear");
    Key(Qt::Key_Return);
    Type("sweet");
    Key(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(TabTo("tbCut"));
    Key(Qt::Key_Space);
    EXPECT_EQ(editor->reNewDescription->toPlainText(), "");
    EXPECT_EQ(QApplication::clipboard()->text(), "sweet");
    ASSERT_TRUE(TabTo("tbPaste"));
    Key(Qt::Key_Space);
    EXPECT_EQ(editor->reNewDescription->toPlainText(), "sweet");
    EXPECT_EQ(editor->eNewWord->text(), "pear");
    // Bold from its button goes to the description.
    ASSERT_TRUE(TabTo("tbBold"));
    Key(Qt::Key_Space);
    EXPECT_TRUE(editor->RichEditBold1->isChecked());
    EXPECT_EQ(editor->reNewDescription->currentCharFormat().fontWeight(), QFont::Bold);
}

// The tool tips of the add and save buttons name their keys, in every interface language.
TEST_F(NewWordKeyboardTest, TheAddAndSaveTipsNameTheirKeys)
{
    const std::pair<const char*, std::pair<const char*, const char*>> languages[] = {
        {"ENG", {"(Ctrl+Enter)", "(Ctrl+S)"}},
        {"GER", {"(Strg+Eingabe)", "(Strg+S)"}},
        {"RUS", {"(Ctrl+Enter)", "(Ctrl+S)"}}};
    for (const auto& [code, keys] : languages) {
        LangFile::TLangSources sources;
        sources.AddFolder(std::filesystem::path(LEXORA_SOURCE_DIR) / "data" / "lang");
        strings.SetTextStr(LangFile::LanguageText(sources.Entries(code)));
        Create();
        EXPECT_TRUE(editor->tbAddWord->toolTip().endsWith(QString::fromUtf8(keys.first))) << code;
        EXPECT_TRUE(editor->tbSave->toolTip().endsWith(QString::fromUtf8(keys.second))) << code;
        EXPECT_TRUE(editor->tbLearn->toolTip().endsWith(QString::fromUtf8(keys.second))) << code;
    }
}

}  // namespace
