// The learning window without a mouse: Tab reaches every link with a mark that shows on the
// dark background, Enter and Space follow the focused link, Escape closes the window, and a
// whole hangman game is played by keys.
#include "tests/tool_windows/LearningTestFolder.h"

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

using namespace LearningTest;

namespace {

const std::u16string kKeyboard = u"a,b,13,c,13,d,13,e,13,f,13,g,13,h,13,i,13,k,13,l,13,o,13,r,13,s,13,x,13,y,13,z,13,";

class LearningKeyboardTest : public ::testing::Test {
protected:
    LearningKeyboardTest() { folder.AddToList(0, u"hello"); }

    static QWidget* Focus() { return QApplication::focusWidget(); }

    static QString FocusName() { return Focus() != nullptr ? Focus()->objectName() : QStringLiteral("(none)"); }

    // Presses Tab until the control named Name has the focus; false when it never does.
    static bool TabTo(QWidget* window, const QString& name)
    {
        for (int i = 0; i < 60 && FocusName() != name; ++i)
            PressKey(window, Qt::Key_Tab);
        return FocusName() == name;
    }

    // The names of the controls Tab visits once round, starting after the focused one.
    static QStringList TabCycle(QWidget* window)
    {
        QStringList cycle;
        QWidget* start = Focus();
        for (int i = 0; i < 60; ++i) {
            PressKey(window, Qt::Key_Tab);
            cycle << FocusName();
            if (Focus() == start)
                break;
        }
        return cycle;
    }

    // Pixels of the link's hot colour (yellow) in a picture of the link on the window.
    static int YellowPixels(QWidget* link)
    {
        const QImage image = link->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                count += c.red() > 200 && c.green() > 200 && c.blue() < 80;
            }
        return count;
    }

    TLearningFolder folder{{{u'H', {{u"hello", Rtf("{\\b hello} \\endash  hallo")}}}}, kKeyboard};
};

TEST_F(LearningKeyboardTest, TabReachesEveryLinkWithAMarkThatShows)
{
    auto w = folder.Open();
    w->SelectMethod(7);
    ASSERT_TRUE(TabTo(w.get(), "alExit"));
    const QStringList cycle = TabCycle(w.get());
    QStringList links;
    for (const QString& name : cycle)
        if (name.startsWith("al"))
            links << name;
    EXPECT_EQ(links,
              QStringList({"alMethod1", "alMethod2", "alMethod3", "alMethod4", "alMethod5", "alMethod6", "alHangMan",
                           "alNewGame", "alNextWord", "alLoss", "alSound", "alHelp", "alExit"}))
        << cycle.join(' ').toStdString();
    EXPECT_TRUE(cycle.contains("rbDictWords")) << cycle.join(' ').toStdString();

    // On a method page Tab goes through its controls between the links.
    w->SelectMethod(1);
    ASSERT_TRUE(TabTo(w.get(), "alHangMan"));
    PressKey(w.get(), Qt::Key_Tab);
    EXPECT_EQ(FocusName(), "eWordM1");
    EXPECT_GT(YellowPixels(w->eWordM1), 0);  // the page's controls mark their focus in yellow too
    ASSERT_TRUE(TabTo(w.get(), "bIncM1"));
    EXPECT_GT(YellowPixels(w->bIncM1), 0);
    PressKey(w.get(), Qt::Key_Tab);
    EXPECT_EQ(FocusName(), "alSound");
    EXPECT_EQ(YellowPixels(w->bIncM1), 0);

    // The focused link carries a frame in its hot colour; the others none.
    EXPECT_GT(YellowPixels(w->alSound), 2 * w->alSound->fontMetrics().horizontalAdvance(w->alSound->text()));
    EXPECT_EQ(YellowPixels(w->alHelp), 0);
    PressKey(w.get(), Qt::Key_Tab);
    EXPECT_EQ(YellowPixels(w->alSound), 0);
    EXPECT_GT(YellowPixels(w->alHelp), 0);
}

TEST_F(LearningKeyboardTest, EnterAndSpaceFollowTheFocusedLinkAndEscapeCloses)
{
    auto w = folder.Open();
    w->SelectMethod(1);
    ASSERT_TRUE(TabTo(w.get(), "alMethod4"));
    PressKey(w.get(), Qt::Key_Return);
    EXPECT_EQ(w->pcMethods->currentWidget(), w->tsMethod4);
    EXPECT_EQ(w->lMethod->text(), "LLMethod4");
    ASSERT_TRUE(TabTo(w.get(), "alMethod2"));
    PressKey(w.get(), Qt::Key_Space);
    EXPECT_EQ(w->pcMethods->currentWidget(), w->tsMethod2);
    PressKey(w.get(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(w->pcMethods->currentWidget(), w->tsMethod2);
    ASSERT_TRUE(TabTo(w.get(), "alHangMan"));
    PressKey(w.get(), Qt::Key_Return);
    EXPECT_EQ(w->pcMethods->currentWidget(), w->tsHangman);
    EXPECT_TRUE(folder.Messages.empty());

    // Enter on Close closes the window.
    folder.SoundWordIndex = 4;
    ASSERT_TRUE(TabTo(w.get(), "alExit"));
    PressKey(w.get(), Qt::Key_Return);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(folder.SoundWordIndex, -1);

    // Escape closes it as Close does, also from an answer field.
    auto again = folder.Open();
    again->SelectMethod(3);
    again->eTestWordM3->setFocus();
    folder.SoundWordIndex = 4;
    PressKey(again.get(), Qt::Key_Escape);
    EXPECT_FALSE(again->isVisible());
    EXPECT_EQ(again->result(), QDialog::Rejected);
    EXPECT_EQ(folder.SoundWordIndex, -1);
}

TEST_F(LearningKeyboardTest, AWholeHangmanGameByKeys)
{
    auto w = folder.Open();
    w->SelectMethod(7);
    // Words from the dictionary: the radio buttons by Tab and Space.
    ASSERT_TRUE(w->rbListWords->isChecked());
    ASSERT_TRUE(TabTo(w.get(), "rbDictWords"));
    PressKey(w.get(), Qt::Key_Space);
    EXPECT_TRUE(w->rbDictWords->isChecked());
    ASSERT_TRUE(TabTo(w.get(), "alNextWord"));
    PressKey(w.get(), Qt::Key_Return);
    ASSERT_TRUE(w->GameRunning);
    EXPECT_EQ(w->lGameWord->text(), " h  _  _  _  o ");
    TypeText(w.get(), "lxe");
    EXPECT_EQ(w->lWins->text(), "1");
    EXPECT_EQ(w->MissStage, 2);
    EXPECT_EQ(ShownPicture(w->HangImage), "Hang_Win.jpg");

    // The next word, then a lost one: Tab, Enter and Space are no guesses.
    PressKey(w.get(), Qt::Key_Space);
    ASSERT_TRUE(w->GameRunning);
    PressKey(w.get(), Qt::Key_Tab);
    ASSERT_EQ(FocusName(), "alLoss");
    PressKey(w.get(), Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(FocusName(), "alNextWord");
    TypeText(w.get(), "abcdf");
    EXPECT_EQ(w->MissStage, 6);
    EXPECT_TRUE(folder.Messages.empty());
    TypeText(w.get(), "g");
    EXPECT_EQ(w->lLoses->text(), "1");
    EXPECT_EQ(w->lGameWord->text(), "h e  l  l o");

    // Given up by its link.
    PressKey(w.get(), Qt::Key_Return);
    ASSERT_TRUE(w->GameRunning);
    ASSERT_TRUE(TabTo(w.get(), "alLoss"));
    PressKey(w.get(), Qt::Key_Space);
    EXPECT_EQ(w->lLoses->text(), "2");
    EXPECT_FALSE(w->GameRunning);
    EXPECT_TRUE(folder.Messages.empty());

    // A new game by its link resets the score; Escape ends the window.
    ASSERT_TRUE(TabTo(w.get(), "alNewGame"));
    PressKey(w.get(), Qt::Key_Return);
    EXPECT_EQ(w->lLoses->text(), "0");
    EXPECT_EQ(w->lWins->text(), "0");
    PressKey(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(folder.Messages.empty());
}

}  // namespace
