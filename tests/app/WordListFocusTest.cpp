// The word list and the article pane by keyboard: after Tab into the list the first Down shows
// the next word, and both show that they have the focus.
#include "app/mainwindow/LexDictionary.h"
#include "app/mainwindow/WordListModel.h"
#include "tests/app/MainWindowTestFolder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace MainWindowTest;

namespace {

class WordListFocus : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<TfLexDictionary>(folder.Path());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 60000));
        window->cbFind->setFocus();
    }
    void Press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    // Tab from the search box until the word list has the keyboard.
    void TabIntoTheList()
    {
        for (int i = 0; i < 5 && QApplication::focusWidget() != window->lbWords; ++i)
            Press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), window->lbWords);
    }
    QString Article() const { return window->reDescription->toPlainText(); }

    TProgramFolder folder{{EnglishGerman(), GermanEnglish()}};
    std::unique_ptr<TfLexDictionary> window;
};

// Pixels of the control's outermost ring drawn in the highlight colour.
int MarkedEdge(QWidget* control)
{
    const QRgb mark = control->palette().color(QPalette::Active, QPalette::Highlight).rgb();
    const QImage look = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int x = 0; x < look.width(); ++x)
        count += (look.pixel(x, 0) == mark) + (look.pixel(x, look.height() - 1) == mark);
    for (int y = 0; y < look.height(); ++y)
        count += (look.pixel(0, y) == mark) + (look.pixel(look.width() - 1, y) == mark);
    return count;
}

}  // namespace

TEST_F(WordListFocus, AfterTabTheFirstDownShowsTheNextWord)
{
    // A word looked up: Down goes on from it.
    QTest::keyClicks(window->cbFind, "house");
    Press(Qt::Key_Return);
    TabIntoTheList();
    EXPECT_EQ(window->lbWords->currentIndex().row(), window->SelectedIndex());
    Press(Qt::Key_Down);
    EXPECT_EQ(window->SelectedWord(), "household");
    EXPECT_TRUE(Article().contains("Haushalt")) << Article().toStdString();

    // Found words with none of them selected: the first Down shows the first of them.
    window->cbFind->setFocus();
    window->miAdvancedSearch->trigger();
    window->cbFind->lineEdit()->selectAll();
    QTest::keyClicks(window->cbFind, "ou");
    Press(Qt::Key_F3);
    ASSERT_GE(window->WordCount(), 2);
    ASSERT_EQ(window->SelectedIndex(), -1);
    const QString first = window->WordsModel->Word(0);
    TabIntoTheList();
    Press(Qt::Key_Down);
    EXPECT_EQ(window->SelectedWord(), first);
    EXPECT_TRUE(Article().startsWith(first)) << Article().toStdString();
    Press(Qt::Key_Down);
    EXPECT_EQ(window->SelectedWord(), window->WordsModel->Word(1));
}

TEST_F(WordListFocus, TheListAndTheArticleMarkTheFocus)
{
    QTest::keyClicks(window->cbFind, "house");
    Press(Qt::Key_Return);
    for (QWidget* control : {static_cast<QWidget*>(window->lbWords), static_cast<QWidget*>(window->reDescription)}) {
        SCOPED_TRACE(control->objectName().toStdString());
        window->cbFind->setFocus();
        EXPECT_EQ(MarkedEdge(control), 0);
        for (int i = 0; i < 6 && QApplication::focusWidget() != control; ++i)
            Press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), control);
        // The whole ring around the control.
        EXPECT_GE(MarkedEdge(control), 2 * (control->width() + control->height()) - 4);
    }
}
