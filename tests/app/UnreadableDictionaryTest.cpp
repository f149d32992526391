// A user dictionary that this account cannot read (another account made it under umask 077 in
// a shared installation): starting on it, or choosing it, says that it cannot be opened, shows
// no words and offers nothing that needs its file; once readable it opens as any other.
#include "tests/app/ListCommandsTestFolder.h"
#include "tests/support/UnreadableFile.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace ListCommandsTest;

namespace {

class UnreadableDictionary : public TListCommandsFixture {
protected:
    void SetUp() override
    {
        InstallUserDictionary(folder.Path(), {u"Alpha", u"Beta"});
        TListCommandsFixture::SetUp();
    }
    // Open opens the dictionary: the message comes, no words show, and nothing is offered
    // that needs the file.
    void ExpectNothingOfferedAfter(const std::function<void()>& open)
    {
        int said = 0;
        TestSupport::AnswerNextModal([&](QWidget* message) {
            said += TestSupport::LastModalText().contains("cannot be opened") ? 1 : 0;
            message->close();
        });
        open();
        EXPECT_TRUE(QTest::qWaitFor([&] { return said == 1; }, 60000));
        EXPECT_EQ(window->CurrentDictionaryFile, "MyWords");
        EXPECT_TRUE(Words().isEmpty());
        EXPECT_FALSE(window->aNewWord->isEnabled());
        EXPECT_FALSE(window->bNewWord->isEnabled());
        EXPECT_FALSE(window->miEditWord->isEnabled());
        EXPECT_FALSE(window->miDeleteWord->isEnabled());
        EXPECT_FALSE(window->miLearnList->isEnabled());
    }
};

}  // namespace

TEST_F(UnreadableDictionary, StartingOnItOrChoosingItSaysSoAndOffersNothing)
{
    ChooseDictionary(1);
    ASSERT_EQ(Words(), QStringList{"Alpha"});
    TearDown();  // the settings name MyWords for the next start
    TestFiles::TUnreadableFile unreadable((folder.Path() + "Data/MyWords.UDD").toStdString());
    if (!unreadable.Active())
        GTEST_SKIP() << "this account reads every file";
    ExpectNothingOfferedAfter([this] { OpenWindow(); });
    ChooseDictionary(0);
    ExpectNothingOfferedAfter([this] { ChooseDictionary(1); });

    unreadable.Restore();
    ChooseDictionary(0);
    ChooseDictionary(1);
    EXPECT_EQ(Words(), QStringList{"Alpha"});
    EXPECT_TRUE(window->aNewWord->isEnabled());
    EXPECT_TRUE(window->bNewWord->isEnabled());
    EXPECT_TRUE(window->miLearnList->isEnabled());
}
