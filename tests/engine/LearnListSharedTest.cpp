// One learning list open in two programs: every change is made to the list as it is on disk, so
// neither program's words are lost, and each store then shows the file as it is. Two stores
// stand for two programs that read the list earlier; real processes add words at once.
#include "engine/LearnDictionary.h"

#include "CatalogTestFiles.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace CatalogTest;

namespace {

std::vector<std::u16string> WordsOf(const TLearnDictionary& store)
{
    std::vector<std::u16string> words;
    for (int i = 0; i < store.Words.Count(); ++i)
        words.push_back(store.Words.Get(i));
    return words;
}

class LearnListShared : public ::testing::Test {
protected:
    LearnListShared()
    {
        TLearnDictionary maker(scratch.Path().string());
        maker.SetLanguagePair("ENGGER");
        maker.NewList();
        maker.SaveToFile(List());
        for (TLearnDictionary* store : {&one, &two}) {
            store->SetLanguagePair("ENGGER");
            store->LoadFromFile(List());
        }
    }
    std::string List() const { return scratch / "shared.lst"; }

    TScratchFolder scratch;
    TLearnDictionary one{scratch.Path().string()};
    TLearnDictionary two{scratch.Path().string()};
};

}  // namespace

TEST_F(LearnListShared, EachChangeKeepsTheOtherProgramsWords)
{
    ASSERT_TRUE(one.AddWord(1, u"a", "{\\rtf1 a}"));
    ASSERT_TRUE(two.AddWord(2, u"a babe", "{\\rtf1 a babe}"));
    EXPECT_EQ(WordsOf(two), (std::vector<std::u16string>{u"a", u"a babe"}));
    // A word the other program added already is not added twice, by text or by index.
    ASSERT_TRUE(one.AddWord(2, u"a babe", "{\\rtf1 again}"));
    ASSERT_TRUE(one.AddWord(1, u"a (other text)", "{\\rtf1 again}"));
    EXPECT_EQ(WordsOf(one), (std::vector<std::u16string>{u"a", u"a babe"}));
    EXPECT_EQ(one.GetArticle(1), "{\\rtf1 a babe}");

    // The second program deletes "a"; the first still shows it at 0 and "a babe" at 1.
    ASSERT_TRUE(two.AddWord(3, u"cab", "{\\rtf1 cab}"));
    ASSERT_TRUE(two.DeleteWord(0));
    EXPECT_FALSE(one.ReplaceArticle(0, "{\\rtf1 lost}"));  // "a" is gone
    EXPECT_EQ(WordsOf(one), (std::vector<std::u16string>{u"a babe", u"cab"}));

    // Entries are found by their word where the other program moved them.
    ASSERT_TRUE(two.AddWord(4, u"dab", "{\\rtf1 dab}"));
    ASSERT_TRUE(one.ReplaceArticle(1, "{\\rtf1 new cab}"));  // "cab", as the first one shows it
    ASSERT_TRUE(one.DeleteWord(0));                          // "a babe"
    ASSERT_TRUE(two.DeleteWord(0));                          // "a babe" again: gone already
    EXPECT_EQ(WordsOf(two), (std::vector<std::u16string>{u"cab", u"dab"}));
    EXPECT_EQ(two.GetArticle(0), "{\\rtf1 new cab}");
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.Path()), fs::directory_iterator()), 1);
}

TEST_F(LearnListShared, WordsAddedAtOnceByTwoProcessesAllStay)
{
    constexpr int kWords = 20;
    std::vector<pid_t> children;
    for (const char16_t tag : {u'p', u'q'}) {
        children.push_back(::fork());
        if (children.back() != 0)
            continue;
        TLearnDictionary store(scratch.Path().string());
        store.LoadFromFile(List());
        for (int i = 0; i < kWords; ++i)
            if (!store.AddWord(tag * 100 + i, std::u16string{tag, static_cast<char16_t>(u'a' + i)}, "{x}"))
                ::_exit(1);
        ::_exit(0);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    TLearnDictionary check(scratch.Path().string());
    check.LoadFromFile(List());
    EXPECT_EQ(check.Words.Count(), 2 * kWords);
    EXPECT_EQ(check.Items.size(), 2u * kWords);
}
