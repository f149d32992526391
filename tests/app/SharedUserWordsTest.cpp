// The user's words of a maker's dictionary while another program changes them: the main
// window deletes the word the user picked, never the one now at its place, and says when it
// is gone.
#include "app/mainwindow/LexDictionary.h"
#include "app/mainwindow/WordListModel.h"
#include "engine/Dictionary.h"
#include "tests/app/InterfaceFormTestSupport.h"
#include "tests/app/MainWindowTestFolder.h"
#include "tests/qtsupport/ModalAnswer.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

std::string Rtf(const std::string& text)
{
    return "{\\rtf1\\ansi " + text + "\\par}";
}

class SharedUserWords : public ::testing::Test {
protected:
    void SetUp() override
    {
        SettingsTest::WriteRealLanguageFile(folder.Path());
        window = std::make_unique<TfLexDictionary>(folder.Path());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void Look(const QString& word)
    {
        window->cbFind->setFocus();
        window->cbFind->lineEdit()->selectAll();
        QTest::keyClicks(window->cbFind, word);
        QTest::keyClick(window->cbFind, Qt::Key_Return);
    }
    QStringList Words() const
    {
        QStringList w;
        for (int i = 0; i < window->WordCount(); ++i)
            w << window->WordsModel->Word(i);
        return w;
    }

    MainWindowTest::TProgramFolder folder{{MainWindowTest::EnglishGerman(), MainWindowTest::GermanEnglish()}};
    std::unique_ptr<TfLexDictionary> window;
};

TEST_F(SharedUserWords, AWordTheOtherProgramDeletedIsReportedAndTheListShowsTheFileAsItIs)
{
    ASSERT_EQ(window->Dictionary->AddWord(u"ant", Rtf("ant - Ameise")), 0);
    ASSERT_EQ(window->Dictionary->AddWord(u"axe", Rtf("axe - Axt")), 0);
    Look("ant");
    ASSERT_EQ(Words(), (QStringList{"ant", "apple", "arm", "axe"}));
    ASSERT_EQ(window->SelectedWord(), "ant");
    EXPECT_TRUE(window->reDescription->toPlainText().contains("Ameise"));
    // The other program deletes "ant" while this one still shows it.
    TTavorDictionary other((folder.Path() + "Data/ENGGER_T").toStdString());
    ASSERT_EQ(other.DeleteWord(u"ant"), 0);

    // "ant" is gone from the file: the delete says so, changes nothing and shows the words
    // as they are now.
    int messages = 0;
    TestSupport::AnswerNextModal([&](QWidget* confirm) {
        TestSupport::AnswerNextModal([&](QWidget* error) {
            ++messages;
            QTest::mouseClick(error->findChild<QAbstractButton*>("bOk"), Qt::LeftButton);
        });
        QTest::mouseClick(confirm->findChild<QAbstractButton*>("bYes"), Qt::LeftButton);
    });
    window->miDeleteWord->trigger();
    EXPECT_EQ(messages, 1);
    EXPECT_TRUE(TestSupport::LastModalText().contains("could not be saved"))
        << TestSupport::LastModalText().toStdString();
    EXPECT_EQ(Words(), (QStringList{"apple", "arm", "axe"}));
    std::u16string left;
    other.GetLetterWords(u'a', false, left, true);
    EXPECT_EQ(left, u"axe\r\n");
}

}  // namespace
