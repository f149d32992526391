// Two programs on one user file: each object stands for a program that read the file earlier.
// Deletes and edits find the word by its text in the file as it is now, and rewrites re-read
// the file under a lock, so neither program's change is lost.
#include "DictionaryTestFiles.h"

#include "engine/Dictionary.h"
#include "engine/WideStringList.h"

#include <chrono>
#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <thread>

using namespace DictionaryTest;
using namespace Dictionary;

namespace {

pid_t StartChild(const std::function<int()>& work)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(work());
    return child;
}

// The child's exit code; -1 when it failed or did not end within a minute (it is then killed).
int WaitChild(pid_t child)
{
    if (child < 0)
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::u16string> UserWordsOf(TTavorDictionary& d, char16_t letter)
{
    std::u16string words;
    d.GetLetterWords(letter, false, words, true);
    return SplitLines(words);
}

std::string UserArticleOf(TTavorDictionary& d, int indexInShownList)
{
    std::string article;
    d.GetArticle(indexInShownList, true, article, true, false);
    return article;
}

std::vector<std::u16string> WordsOf(TBaseDictionary& d, char16_t letter)
{
    std::u16string words;
    d.GetLetterWords(letter, false, words, false);
    return SplitLines(words);
}

class SharedUserFile : public TScratch {
protected:
    void SetUp() override
    {
        TScratch::SetUp();
        WriteSmallMaker(Base("EngDeu") + ".TDD");
        WriteFile(Base("MyWords") + ".UDD", NewUserDictionary(u"ABC", WizardInfo(), u"A,B,C,\r\n"));
    }
};

TEST_F(SharedUserFile, UserWordsAreDeletedAndEditedByTheirTextAfterTheOtherProgramChangedThem)
{
    TTavorDictionary one(Base("EngDeu"));
    TTavorDictionary two(Base("EngDeu"));
    for (auto [w, a] : std::vector<std::pair<std::u16string, std::string>>{
             {u"aqone", "one"}, {u"aqtwo", "two"}, {u"aqthree", "three"}, {u"aqfour", "four"}})
        ASSERT_EQ(one.AddWord(w, "article of " + a), 0);
    // The second program shows the four words; then the first deletes one of them.
    ASSERT_EQ(UserWordsOf(two, u'a'), (std::vector<std::u16string>{u"aqone", u"aqtwo", u"aqthree", u"aqfour"}));
    ASSERT_EQ(one.DeleteWord(u"aqone"), 0);

    // The list shown still names the right articles.
    EXPECT_EQ(UserArticleOf(two, 1), "article of two");
    EXPECT_EQ(UserArticleOf(two, 3), "article of four");
    EXPECT_EQ(UserArticleOf(two, 0), "");  // gone

    EXPECT_EQ(two.DeleteWord(u"aqtwo"), 0);
    EXPECT_EQ(two.EditWord(u"aqthree", "new three"), 0);
    EXPECT_EQ(UserWordsOf(one, u'a'), (std::vector<std::u16string>{u"aqthree", u"aqfour"}));
    EXPECT_EQ(UserArticleOf(one, 0), "new three");
    EXPECT_EQ(UserArticleOf(one, 1), "article of four");

    // A word the other program took away: nothing changes, and the caller is told.
    const std::string before = ReadFile(Base("EngDeu") + ".TDE");
    EXPECT_EQ(two.DeleteWord(u"aqone"), WordResult::WordMissing);
    EXPECT_EQ(two.EditWord(u"aqone", "lost"), WordResult::WordMissing);
    EXPECT_EQ(ReadFile(Base("EngDeu") + ".TDE"), before);
}

TEST_F(SharedUserFile, AUserDictionaryKeepsTheOtherProgramsWords)
{
    TUserDictionary one(Base("MyWords"));
    TUserDictionary two(Base("MyWords"));
    ASSERT_EQ(one.AddWord(u"apple", "Apfel"), 0);
    ASSERT_EQ(one.AddWord(u"bee", "Biene"), 0);
    // The second program opened the file before those words came.
    EXPECT_EQ(two.AddWord(u"avocado", "Avocado"), 0);
    EXPECT_EQ(WordsOf(two, u'a'), (std::vector<std::u16string>{u"apple", u"avocado"}));
    EXPECT_EQ(WordsOf(two, u'b'), std::vector<std::u16string>{u"bee"});

    EXPECT_EQ(one.DeleteWord(u"avocado"), 0);  // a word this object never read
    EXPECT_EQ(one.EditWord(u"apple", "Apfel, der"), 0);
    EXPECT_EQ(two.EditWord(u"avocado", "x"), WordResult::WordMissing);
    EXPECT_EQ(WordsOf(two, u'a'), std::vector<std::u16string>{u"apple"});  // read again after the try
    std::string article;
    two.GetArticle(0, true, article, false, false);
    EXPECT_EQ(article, "Apfel, der");
    EXPECT_EQ(FilesIn(dir), 2u);
}

// Each of two processes adds its own words at the same time; every word is there at the end.
TEST_F(SharedUserFile, WordsAddedAtOnceByTwoProgramsAllSurvive)
{
    constexpr int kWords = 25;
    auto adder = [this](char16_t tag, bool maker) {
        return [this, tag, maker] {
            std::unique_ptr<TBaseDictionary> d;
            if (maker)
                d = std::make_unique<TTavorDictionary>(Base("EngDeu"));
            else
                d = std::make_unique<TUserDictionary>(Base("MyWords"));
            for (int i = 0; i < kWords; ++i) {
                const std::string n = std::to_string(i);
                if (d->AddWord(u"a" + std::u16string(1, tag) + std::u16string(n.begin(), n.end()), "x") != 0)
                    return 1;
            }
            return 0;
        };
    };
    for (bool maker : {true, false}) {
        const pid_t first = StartChild(adder(u'p', maker));
        const pid_t second = StartChild(adder(u'q', maker));
        EXPECT_EQ(WaitChild(first), 0) << maker;
        EXPECT_EQ(WaitChild(second), 0) << maker;
        std::vector<std::u16string> words;
        if (maker) {
            TTavorDictionary d(Base("EngDeu"));
            words = UserWordsOf(d, u'a');
        } else {
            TUserDictionary d(Base("MyWords"));
            words = WordsOf(d, u'a');
        }
        EXPECT_EQ(words.size(), 2u * kWords) << maker;
    }
    EXPECT_EQ(FilesIn(dir), 3u);  // no temporary file is left
}

}  // namespace
