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

QString FocusName()
{
    return QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->objectName() : QString();
}

// Presses Tab until the control named Name has the focus; false when it never does.
bool TabTo(QWidget* window, const QString& name)
{
    for (int i = 0; i < 60 && FocusName() != name; ++i)
        PressKey(window, Qt::Key_Tab);
    return FocusName() == name;
}

// Pixels of the focus mark's yellow in a picture of the control.
int YellowPixels(QWidget* control)
{
    const QImage image = control->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() > 200 && c.green() > 200 && c.blue() < 80;
        }
    return count;
}

class LearningKeyboardTest : public ::testing::Test {
protected:
    LearningKeyboardTest() { folder.AddToList(0, u"hello"); }

    TLearningFolder folder{{{u'H', {{u"hello", Rtf("{\\b hello} hallo")}}}}, u"a,b,c,d,e,f,g,h,l,o,x,"};
};

TEST_F(LearningKeyboardTest, TabReachesEveryLinkAndEveryControlShowsItsFocus)
{
    auto w = folder.Open();
    w->SelectMethod(7);
    ASSERT_TRUE(TabTo(w.get(), "alExit"));
    QStringList links;
    do {
        PressKey(w.get(), Qt::Key_Tab);
        if (FocusName().startsWith("al"))
            links << FocusName();
    } while (FocusName() != "alExit" && links.size() < 30);
    EXPECT_EQ(links,
              QStringList({"alMethod1", "alMethod2", "alMethod3", "alMethod4", "alMethod5", "alMethod6", "alHangMan",
                           "alNewGame", "alNextWord", "alLoss", "alSound", "alHelp", "alExit"}));
    EXPECT_GT(YellowPixels(w->alExit), 2 * w->alExit->fontMetrics().horizontalAdvance(w->alExit->text()));
    EXPECT_EQ(YellowPixels(w->alHelp), 0);

    // A method page's controls come between the links, their focus in yellow too.
    w->SelectMethod(1);
    ASSERT_TRUE(TabTo(w.get(), "alHangMan"));
    PressKey(w.get(), Qt::Key_Tab);
    EXPECT_EQ(FocusName(), "eWordM1");
    EXPECT_GT(YellowPixels(w->eWordM1), 0);
    ASSERT_TRUE(TabTo(w.get(), "bIncM1"));
    EXPECT_GT(YellowPixels(w->bIncM1), 0);
    PressKey(w.get(), Qt::Key_Tab);
    EXPECT_EQ(FocusName(), "alSound");
}

TEST_F(LearningKeyboardTest, MethodsAndAWholeHangmanGameByKeysThenEscapeCloses)
{
    auto w = folder.Open();
    ASSERT_TRUE(TabTo(w.get(), "alMethod4"));
    PressKey(w.get(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(w->pcMethods->currentWidget(), w->tsMethod4);
    ASSERT_TRUE(TabTo(w.get(), "alHangMan"));
    PressKey(w.get(), Qt::Key_Space);
    EXPECT_EQ(w->pcMethods->currentWidget(), w->tsHangman);
    ASSERT_TRUE(TabTo(w.get(), "rbDictWords"));
    PressKey(w.get(), Qt::Key_Space);
    EXPECT_TRUE(w->rbDictWords->isChecked());
    ASSERT_TRUE(TabTo(w.get(), "alNextWord"));
    PressKey(w.get(), Qt::Key_Return);
    TypeText(w.get(), "lxe");
    EXPECT_EQ(w->lWins->text(), "1");
    EXPECT_EQ(w->MissStage, 2);

    // Next word, Tab back and forth, then six misses: keys that move or follow are no guesses.
    PressKey(w.get(), Qt::Key_Space);
    PressKey(w.get(), Qt::Key_Tab);
    PressKey(w.get(), Qt::Key_Tab, Qt::ShiftModifier);
    TypeText(w.get(), "abcdfg");
    EXPECT_EQ(w->lLoses->text(), "1");
    PressKey(w.get(), Qt::Key_Return);
    ASSERT_TRUE(TabTo(w.get(), "alLoss"));
    PressKey(w.get(), Qt::Key_Space);  // given up
    EXPECT_EQ(w->lLoses->text(), "2");
    EXPECT_TRUE(folder.Messages.empty());

    // Escape closes the window as Close does (nothing left to pronounce), also from a field.
    w->SelectMethod(3);
    w->eTestWordM3->setFocus();
    folder.SoundWordIndex = 4;
    PressKey(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(folder.SoundWordIndex, -1);
}

}  // namespace
