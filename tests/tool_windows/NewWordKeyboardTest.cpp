// The word editor without a mouse: a word added or saved by keys alone, Tab round every
// control (the tool bar included) and out of the description.
#include "tools/windows/NewWord.h"

#include "WordToolsFixture.h"
#include "engine/Dictionary.h"
#include "engine/NewUserDictionary.h"
#include "tools/windows/NewWordRichEdit.h"

#include <QClipboard>
#include <QLineEdit>
#include <QToolButton>

using namespace WordToolsTest;

namespace {

QWidget* Focus()
{
    return QApplication::focusWidget();
}

void Key(int key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(Focus(), static_cast<Qt::Key>(key), modifiers);
}

class NewWordKeyboardTest : public TProgramFolder {
protected:
    NewWordKeyboardTest()
    {
        KeysAsTexts(strings, {"NFWord"});
        NewDictionary::WriteNewFile(Data("Mine.UDD"),
                                    NewDictionary::BuildFile(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "01.01#0#1#", u""));
        dictionary = std::make_unique<TUserDictionary>(Data("Mine"));
        Words();
    }

    // A new editor, shown and active; in edit mode for word 0 when Article is given.
    void Open(const std::string* article = nullptr)
    {
        TWordEditorContext context;
        context.LangStrings = &strings;
        context.Dictionary = dictionary;
        editor = std::make_unique<TfNewWord>(context);
        if (article != nullptr)
            editor->PrepareEdit(0, "apple", *article);
        editor->show();
        QApplication::setActiveWindow(editor.get());
    }

    // The words of "A" (the letter the main window shows), and the article of the first.
    std::u16string Words(std::string* first = nullptr)
    {
        std::u16string words;
        dictionary->GetLetterWords(u'A', false, words, false);
        if (first != nullptr)
            dictionary->GetArticle(0, true, *first, false, false);
        return words;
    }

    TWideStringList strings;
    std::shared_ptr<TUserDictionary> dictionary;
    std::unique_ptr<TfNewWord> editor;
};

TEST_F(NewWordKeyboardTest, WordsAreAddedAndSavedByKeysAlone)
{
    Open();
    QTest::keyClicks(Focus(), "apple");
    Key(Qt::Key_Return);  // on to the description
    ASSERT_EQ(Focus(), editor->reNewDescription);
    QTest::keyClicks(Focus(), "fruit");
    Key(Qt::Key_Tab);
    ASSERT_EQ(Focus(), editor->tbAddWord);
    Key(Qt::Key_Space);
    EXPECT_FALSE(editor->isVisible());
    std::string article;
    EXPECT_EQ(Words(&article), u"apple\r\n");
    EXPECT_NE(article.find("fruit"), std::string::npos);

    Open();  // Ctrl+Enter adds from anywhere
    QTest::keyClicks(Focus(), "axe");
    Key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(Words(), u"apple\r\naxe\r\n");

    Open(&article);  // editing: Tab reaches Save, Ctrl+S saves
    QTest::keyClicks(Focus(), "red ");
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focus(), editor->tbSave);
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(editor->isVisible());
    Words(&article);
    EXPECT_NE(article.find("red fruit"), std::string::npos);
}

TEST_F(NewWordKeyboardTest, TabGoesRoundTheToolBarAndLeavesTheDescription)
{
    Open();
    QStringList cycle;
    for (int i = 0; i < 40 && (i == 0 || Focus() != editor->eNewWord); ++i) {
        Key(Qt::Key_Tab);
        cycle << Focus()->objectName();
    }
    EXPECT_EQ(cycle,
              QStringList({"reNewDescription", "tbAddWord", "tbOpen", "tbCopy", "tbCut", "tbPaste", "tbBold",
                           "tbItalic", "tbUnderline", "tbAlignLeft", "tbCenter", "tbAlignRight", "tbBullets",
                           "ToolButton16", "cbFonts", "cbSize", "ColorBox1", "eNewWord"}));

    // Ctrl+Tab writes a tab; Tab leaves the description, and a tool button's edit command
    // works on it.
    Key(Qt::Key_Tab);
    QTest::keyClicks(Focus(), "a");
    Key(Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClicks(Focus(), "b");
    Key(Qt::Key_A, Qt::ControlModifier);
    for (int i = 0; i < 4; ++i)
        Key(Qt::Key_Tab);
    ASSERT_EQ(Focus()->objectName(), "tbCut");
    Key(Qt::Key_Space);
    EXPECT_EQ(QApplication::clipboard()->text(), "a\tb");
    EXPECT_EQ(editor->reNewDescription->toPlainText(), "");
}

}  // namespace
