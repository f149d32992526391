// The word editor driven by keys and clicks on a real user dictionary: formatting survives
// add and reopen; refused and failed saves keep the window open with what was typed.
#include "tools/windows/NewWord.h"

#include "WordToolsFixture.h"
#include "engine/Dictionary.h"
#include "engine/LearnDictionary.h"
#include "engine/NewUserDictionary.h"
#include "tests/qtsupport/ModalAnswer.h"
#include "tests/support/FileSizeLimit.h"
#include "tools/windows/NewWordRichEdit.h"

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

using namespace WordToolsTest;

namespace {

// Each test gets a fresh user dictionary "Mine" with the letters A to Z and no words. The
// interface strings are their own keys, so titles and messages are compared with key names such as
// "MsgWordExist".
class NewWordTest : public TProgramFolder {
protected:
    NewWordTest()
    {
        KeysAsTexts(strings,
                    {"NFCaption", "NFCaptionEdit", "NFWord", "MsgWordExist", "MsgWrongWord", "MsgWordWriteError",
                     "MsgWordNotSaved", "MsgWordOpenFailed", "MsgWordLineBreak", "NFColourRed"});
        NewDictionary::WriteNewFile(Data("Mine.UDD"),
                                    NewDictionary::BuildFile(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "01.01#0#1#", u""));
        dictionary = std::make_unique<TUserDictionary>(Data("Mine"));
        std::u16string words;
        // Reading the words of "A" makes it the dictionary's current letter, as in the main
        // window. An added word reaches ShowAddedWord only when it belongs to that letter, as the
        // banana test shows.
        dictionary->GetLetterWords(u'A', false, words, false);  // the main window shows "A"
        Create();
    }

    // Builds a new editor on the same dictionary and strings. Each callback only records a tag in
    // shown, so a test can check which of the three the editor called, and how often.
    void Create()
    {
        TWordEditorContext context;
        context.LangStrings = &strings;
        context.Dictionary = dictionary;
        // The pointer is read once, here. A test that sets learn must call Create again
        // afterwards, or the editor keeps the null it got in the constructor.
        context.LearnDictionary = learn.get();
        context.ShowAddedWord = [this](const QString& w) { shown.push_back("added " + w.toStdString()); };
        context.ShowEditedArticle = [this]() { shown.push_back("article"); };
        context.ShowEditedListArticle = [this]() { shown.push_back("list article"); };
        editor = std::make_unique<TfNewWord>(context);
    }

    void Show()
    {
        editor->show();
        // The editor must be the active window, or key clicks sent to its focused widget do not
        // act as typing.
        QApplication::setActiveWindow(editor.get());
    }

    // Clicks a tool button that answers with a message; returns the message's text.
    QString ClickWithMessage(QToolButton* button)
    {
        // The answer is set up before the click because the message box is modal and the click
        // returns only after it closes. The text comes back from LastModalText.
        TestSupport::ClickInNextModal("bOk");
        QTest::mouseClick(button, Qt::LeftButton);
        return TestSupport::LastModalText();
    }

    void TypeArticle(const QString& text)
    {
        // The article takes the focus first, so the keys go through the same path as typing. With
        // a fresh editor the cursor is at the start, which is why "new " lands in front of "old"
        // in the edit tests.
        editor->reNewDescription->setFocus();
        QTest::keyClicks(editor->reNewDescription, text);
    }

    std::u16string Words(char16_t letter)
    {
        std::u16string words;
        dictionary->GetLetterWords(letter, false, words, false);
        return words;
    }

    // Reads the letter's words first, so the dictionary's current letter is the asked-for one
    // before GetArticle reads entry index.
    std::string Article(char16_t letter, int index)
    {
        Words(letter);
        std::string article;
        dictionary->GetArticle(index, true, article, false, false);
        return article;
    }

    TWideStringList strings;
    std::shared_ptr<TUserDictionary> dictionary;
    std::unique_ptr<TLearnDictionary> learn;
    std::unique_ptr<TfNewWord> editor;
    std::vector<std::string> shown;
};

TEST_F(NewWordTest, AWordWithBoldAndColourComesBackWithItsFormatting)
{
    Show();
    EXPECT_EQ(editor->windowTitle(), "NFCaption");
    EXPECT_EQ(editor->lNewWord->text(), "NFWord");
    QTest::keyClicks(editor->eNewWord, "apple");
    TypeArticle("a red fruit");
    // Ctrl+A selects the whole article and Ctrl+B makes the selection bold. The colour chosen next
    // then applies to the same selection.
    QTest::keyClick(editor->reNewDescription, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor->reNewDescription, Qt::Key_B, Qt::ControlModifier);
    // Choosing entry 9 of the colour box colours the selection red. The item text is the key
    // "NFColourRed", by the strings set up in the fixture.
    Choose(editor->ColorBox1, 9);  // red
    EXPECT_EQ(editor->ColorBox1->currentText(), "NFColourRed");
    QTest::mouseClick(editor->tbAddWord, Qt::LeftButton);

    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->result(), QDialog::Accepted);
    EXPECT_EQ(shown, std::vector<std::string>{"added apple"});
    EXPECT_EQ(Words(u'A'), u"apple\r\n");
    // The stored article, read back here, is what PrepareEdit gets below. The round trip through
    // the file is the thing under test.
    const std::string article = Article(u'A', 0);

    // Opened again for editing, the text is bold and red.
    Create();
    // Switches the new editor to edit mode for word 0. This is what hides Add, shows Save,
    // disables the word field and sets the "NFCaptionEdit" title, as checked below.
    editor->PrepareEdit(0, "apple", article);
    Show();
    EXPECT_EQ(editor->windowTitle(), "NFCaptionEdit");
    EXPECT_FALSE(editor->tbAddWord->isVisible());
    EXPECT_TRUE(editor->tbSave->isVisible());
    EXPECT_FALSE(editor->eNewWord->isEnabled());
    EXPECT_EQ(editor->reNewDescription->toPlainText(), "a red fruit");
    QTextCursor c(editor->reNewDescription->document());
    // QTextCursor::charFormat gives the format of the character before the position. Position 3 in
    // "a red fruit" therefore reads the 'r' of "red".
    c.setPosition(3);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(Qt::red));
    // Putting the cursor into the editor makes the colour box and the bold button follow the text
    // under it. That is why they show red and bold.
    editor->reNewDescription->setTextCursor(c);
    EXPECT_EQ(editor->ColorBox1->currentIndex(), 9);
    EXPECT_TRUE(editor->RichEditBold1->isChecked());
}

TEST_F(NewWordTest, AnExistingWordOrAForeignLetterKeepsTheWindowOpen)
{
    // The word is stored straight through the dictionary, so the editor's Add meets a duplicate.
    ASSERT_EQ(dictionary->AddWord(u"apple", "{\\rtf1 x}"), WordResult::Done);
    Show();
    QTest::keyClicks(editor->eNewWord, "apple");
    TypeArticle("kept");
    EXPECT_EQ(ClickWithMessage(editor->tbAddWord), "MsgWordExist");
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->eNewWord->text(), "apple");
    EXPECT_EQ(editor->reNewDescription->toPlainText(), "kept");

    // "été" starts with a letter outside A to Z, so the word is refused with MsgWrongWord rather
    // than being stored.
    editor->eNewWord->setText(QString::fromUtf8("\u00e9t\u00e9"));  // É is no letter of this dictionary
    EXPECT_EQ(ClickWithMessage(editor->tbAddWord), "MsgWrongWord");
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->reNewDescription->toPlainText(), "kept");
    EXPECT_TRUE(shown.empty());
}

TEST_F(NewWordTest, AFailedWriteSaysSoAndTheNextTrySucceeds)
{
    Show();
    QTest::keyClicks(editor->eNewWord, "  banana ");
    TypeArticle("yellow");
    {
        // The limit holds only inside this block. After the closing brace, the same click succeeds
        // without the typed text being entered again.
        TestFiles::TFileSizeLimit limit(200);  // stops writes beyond a few bytes
        EXPECT_EQ(ClickWithMessage(editor->tbAddWord), "MsgWordWriteError");
    }
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->reNewDescription->toPlainText(), "yellow");
    // The failed write left no word in "B".
    EXPECT_EQ(Words(u'B'), u"");
    // Makes "A" current again, since reading "B" above changed it. The banana is then outside the
    // shown letter, so ShowAddedWord is not called.
    Words(u'A');  // the main window shows "A" again
    QTest::mouseClick(editor->tbAddWord, Qt::LeftButton);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(Words(u'B'), u"banana\r\n");  // stored without the blanks
    EXPECT_TRUE(shown.empty());             // not the letter the main window shows
}

TEST_F(NewWordTest, EmptyWordsAndWordsWithLineBreaksAreNotAdded)
{
    Show();
    // No message is expected here: with an empty word, Add does nothing at all and needs no modal
    // answer.
    QTest::mouseClick(editor->tbAddWord, Qt::LeftButton);  // no word: nothing happens
    EXPECT_TRUE(editor->isVisible());
    QApplication::clipboard()->setText(QStringLiteral("two\nlines"));
    editor->eNewWord->setFocus();
    QTest::keyClick(editor->eNewWord, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ClickWithMessage(editor->tbAddWord), "MsgWordLineBreak");
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->eNewWord->text(), "two\nlines");
    EXPECT_EQ(Words(u'T'), u"");
}

TEST_F(NewWordTest, AFailedEditKeepsTheWindowOpenAndASavedOneShowsTheArticle)
{
    ASSERT_EQ(dictionary->AddWord(u"cat", "{\\rtf1 old}"), WordResult::Done);
    Words(u'C');
    // Words(u'C') makes "C" current, so index 0 is "cat". Article reads the same letter again
    // before taking its article.
    editor->PrepareEdit(0, "cat", Article(u'C', 0));
    Show();
    TypeArticle("new ");
    {
        TestFiles::TFileSizeLimit limit(200);  // stops writes beyond a few bytes
        EXPECT_EQ(ClickWithMessage(editor->tbSave), "MsgWordWriteError");
    }
    EXPECT_TRUE(editor->isVisible());
    // The failed save keeps the typed "new " in front of the old text.
    EXPECT_EQ(editor->reNewDescription->toPlainText(), "new old");
    QTest::mouseClick(editor->tbSave, Qt::LeftButton);
    EXPECT_FALSE(editor->isVisible());
    // A saved edit calls only ShowEditedArticle, never ShowAddedWord.
    EXPECT_EQ(shown, std::vector<std::string>{"article"});
    EXPECT_NE(Article(u'C', 0).find("new old"), std::string::npos);
    // The next showing is in add mode again.
    Show();
    EXPECT_TRUE(editor->tbAddWord->isVisible());
    EXPECT_FALSE(editor->tbSave->isVisible());
    EXPECT_TRUE(editor->eNewWord->isEnabled());
    EXPECT_EQ(editor->windowTitle(), "NFCaption");
}

TEST_F(NewWordTest, AListEntryIsSavedInTheListOrTheWindowStays)
{
    // A learning dictionary in the scratch Data folder, with one new list holding "apple".
    learn = std::make_unique<TLearnDictionary>((dir / "Data").string());
    learn->NewList();
    ASSERT_TRUE(learn->AddWord(0, u"apple", "{\\rtf1 old}"));
    // Built again so the context carries the learning dictionary created above.
    Create();
    // The list has only entry 0, so index 5 makes the save fail with MsgWordNotSaved and leaves
    // the window open.
    editor->PrepareListEdit(5, "apple", learn->GetArticle(0));  // no entry 5
    Show();
    EXPECT_TRUE(editor->tbLearn->isVisible());
    EXPECT_FALSE(editor->tbAddWord->isVisible());
    EXPECT_TRUE(editor->eNewWord->isReadOnly());
    EXPECT_EQ(ClickWithMessage(editor->tbLearn), "MsgWordNotSaved");
    EXPECT_TRUE(editor->isVisible());
    // The test sets the index straight on the editor; with entry 0 the same button then saves the
    // list article.
    editor->EditIndex = 0;
    TypeArticle("new ");
    QTest::mouseClick(editor->tbLearn, Qt::LeftButton);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(shown, std::vector<std::string>{"list article"});
    EXPECT_NE(learn->GetArticle(0).find("new old"), std::string::npos);
}

TEST_F(NewWordTest, PastedHtmlBecomesPlainTextAndRtfKeepsItsFormatting)
{
    Show();
    editor->reNewDescription->setFocus();
    // QClipboard::setMimeData takes ownership of the object, so it is not deleted here.
    auto* html = new QMimeData;
    // The HTML has bold and italic, but the paste keeps only its text. The check at position 2
    // finds no bold.
    html->setHtml("<b>bold</b> <i>words</i>");
    QApplication::clipboard()->setMimeData(html);
    QTest::keyClick(editor->reNewDescription, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->reNewDescription->toPlainText(), "bold words");
    QTextCursor c(editor->reNewDescription->document());
    c.setPosition(2);
    EXPECT_NE(c.charFormat().fontWeight(), QFont::Bold);

    editor->reNewDescription->clear();
    auto* rtf = new QMimeData;
    // The RTF is offered under the first format the rich edit accepts, and a plain text copy goes
    // with it. The paste must take the RTF, which keeps "strong" bold.
    rtf->setData(TNewWordRichEdit::RtfFormats().first(), "{\\rtf1\\ansi {\\b strong} plain}");
    rtf->setText("strong plain");
    QApplication::clipboard()->setMimeData(rtf);
    QTest::keyClick(editor->reNewDescription, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->reNewDescription->toPlainText(), "strong plain");
    c = QTextCursor(editor->reNewDescription->document());
    c.setPosition(2);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);

    // Copied within the article, the formatting goes along.
    QTest::keyClick(editor->reNewDescription, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor->reNewDescription, Qt::Key_C, Qt::ControlModifier);
    // Copying from the article puts RTF on the clipboard, so the formatting goes along to the next
    // paste.
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(TNewWordRichEdit::RtfFormats().first()));
}

TEST_F(NewWordTest, TypedSizesApplyWhenWholeNumbersAndEnterReturnsToTheArticle)
{
    Show();
    TypeArticle("text");
    QTest::keyClick(editor->reNewDescription, Qt::Key_A, Qt::ControlModifier);
    editor->cbSize->setFocus();
    editor->cbSize->lineEdit()->selectAll();
    // Each keystroke applies the box's text at once. "1" and then "14" are both whole numbers, and
    // the box keeps "14" rather than being reset after the first digit.
    QTest::keyClicks(editor->cbSize->lineEdit(), "14");
    EXPECT_EQ(editor->cbSize->currentText(), "14");  // the second digit stayed in the box
    QTextCursor c(editor->reNewDescription->document());
    c.setPosition(2);
    EXPECT_EQ(c.charFormat().fontPointSize(), 14);
    editor->cbSize->lineEdit()->selectAll();
    // "x2" is no whole number, so the selection keeps size 14.
    QTest::keyClicks(editor->cbSize->lineEdit(), "x2");
    c.setPosition(2);
    EXPECT_EQ(c.charFormat().fontPointSize(), 14);
    editor->cbSize->lineEdit()->selectAll();
    QTest::keyClicks(editor->cbSize->lineEdit(), "20");
    // Return applies "20" and hands the focus back to the article.
    QTest::keyClick(editor->cbSize->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(editor->focusWidget(), editor->reNewDescription);
    c.setPosition(2);
    EXPECT_EQ(c.charFormat().fontPointSize(), 20);
}

TEST_F(NewWordTest, FormattingRestsWhileTheWordFieldHasTheFocus)
{
    Show();
    // A fresh editor starts in the word field, where the formatting buttons are disabled. They
    // become enabled once the article has the focus.
    EXPECT_EQ(editor->focusWidget(), editor->eNewWord);
    EXPECT_FALSE(editor->ToolButton16->isEnabled());
    EXPECT_FALSE(editor->RichEditBold1->isEnabled());
    editor->reNewDescription->setFocus();
    EXPECT_TRUE(editor->ToolButton16->isEnabled());
    EXPECT_TRUE(editor->RichEditBold1->isEnabled());
    // The button is enabled only once there is an edit to undo. Clicking it after "x" empties the
    // article again.
    EXPECT_FALSE(editor->ToolButton6->isEnabled());  // nothing to undo yet
    QTest::keyClicks(editor->reNewDescription, "x");
    EXPECT_TRUE(editor->ToolButton6->isEnabled());
    QTest::mouseClick(editor->ToolButton6, Qt::LeftButton);
    EXPECT_EQ(editor->reNewDescription->toPlainText(), "");
}

TEST_F(NewWordTest, AFileOpensIntoTheArticleAndAnUnreadableOneKeepsIt)
{
    Show();
    WriteFile(dir / "note.rtf", "{\\rtf1\\ansi {\\i leaning} text}");
    TestSupport::AnswerNextFileDialog(QString::fromStdString((dir / "note.rtf").string()));
    // Ctrl+O works even from the word field. The file dialog is answered with the RTF note, which
    // replaces the article with its italic text.
    QTest::keyClick(editor->eNewWord, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(editor->reNewDescription->toPlainText(), "leaning text");
    QTextCursor c(editor->reNewDescription->document());
    c.setPosition(2);
    EXPECT_TRUE(c.charFormat().fontItalic());

    TestSupport::ClickInNextModal("bOk");
    // Calls the dialog's accept handler directly with a path that does not exist. The message
    // appears and the article keeps the text loaded before.
    editor->FileOpen1Accept(QString::fromStdString((dir / "missing.rtf").string()));
    EXPECT_EQ(TestSupport::LastModalText(), "MsgWordOpenFailed");
    EXPECT_EQ(editor->reNewDescription->toPlainText(), "leaning text");
}

TEST_F(NewWordTest, TheChosenFontGoesToTheSelectionAndTheBoxFollowsTheCursor)
{
    Show();
    TypeArticle("abc");
    ASSERT_GT(editor->cbFonts->count(), 1);
    // Takes an index other than the current one, so the change is visible whatever font the box
    // starts on.
    const int other = editor->cbFonts->currentIndex() == 0 ? 1 : 0;
    // Shift+Left selects only the last character, the 'c' of "abc". Position 3 below reads that
    // 'c'.
    QTest::keyClick(editor->reNewDescription, Qt::Key_Left, Qt::ShiftModifier);
    Choose(editor->cbFonts, other);
    EXPECT_EQ(editor->focusWidget(), editor->reNewDescription);  // the article has the focus back
    QTextCursor c(editor->reNewDescription->document());
    c.setPosition(3);
    EXPECT_EQ(c.charFormat().fontFamilies().toStringList().value(0), editor->cbFonts->itemText(other));
    // Home then Right puts the cursor after the 'a', whose font was never changed. The box no
    // longer shows the chosen font, and the size box shows "10".
    QTest::keyClick(editor->reNewDescription, Qt::Key_Home);
    QTest::keyClick(editor->reNewDescription, Qt::Key_Right);
    EXPECT_NE(editor->cbFonts->currentIndex(), other);
    EXPECT_EQ(editor->cbSize->currentText(), "10");
}

}  // namespace
