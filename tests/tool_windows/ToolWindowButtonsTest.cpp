// The word tools' buttons by keyboard, window by window: in a fresh window each, Tab to a button
// and press Enter or Space, or click it: the three do the same. Enter in a field presses the
// window's default button, where it has one; Escape closes the window as its cancel does.
#include "WordToolsFixture.h"
#include "engine/DictManager.h"
#include "engine/Dictionary.h"
#include "engine/NewUserDictionary.h"
#include "tests/qtsupport/ButtonPress.h"
#include "tests/tool_windows/LearningTestFolder.h"
#include "tools/windows/NewDictionary.h"
#include "tools/windows/NewWord.h"
#include "tools/windows/NumTran.h"
#include "tools/windows/NewWordRichEdit.h"

#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

using namespace TestSupport;

namespace {

// A window working in a scratch folder, with interface strings.
class TInScratchFolder : public TWindowUnderTest {
public:
    // QTemporaryDir removes the folder and its files when the object is destroyed, so every window
    // starts in an empty folder.
    QString Folder() const override { return dir_.path(); }

protected:
    QTemporaryDir dir_;
    TWideStringList strings_;
};

// --- the new-dictionary wizard, on one of its pages

class TWizard : public TInScratchFolder {
public:
    // page selects how far the wizard is driven. 0 leaves the first page as it is. 1 goes on with
    // the default choice and fills the pair fields. 2 picks rbGeneral first and fills the general
    // fields. 3 fills the same fields as 1 and presses Next once more.
    explicit TWizard(int page)
    {
        // The wizard reads these two files from the program folder, and the Data folder must exist
        // for its catalogue and new files.
        WordToolsTest::WriteFile((dir_.path() + "/NISO.dat").toStdString(), WordToolsTest::NisoFile());
        WordToolsTest::WriteFile((dir_.path() + "/Alphabets.dat").toStdString(), WordToolsTest::AlphabetsFile());
        QDir().mkpath(dir_.path() + "/Data");
        WordToolsTest::KeysAsTexts(
            strings_, {"WizNext", "WizCreate", "WizExit", "WizPrev", "WizCancel", "MsgFillAllFields", "MsgFileExist"});
        catalogue_ = std::make_unique<TDictManager>((dir_.path() + "/Data/DICTIONARYS.DNT").toStdString());
        TNewDictionaryContext context;
        context.LangStrings = &strings_;
        context.DictManager = catalogue_.get();
        context.AppDir = dir_.path();
        context.DataDir = dir_.path() + "/Data/";
        // Records each dictionary the wizard asks to open as "code:file", so Effects can compare
        // the ways of pressing.
        context.OpenNewDictionary = [this](const std::string& code, const QString& file) {
            opened_ << QString::fromStdString(code) + ":" + file;
        };
        wizard_ = std::make_unique<TfNewDictioanry>(context);
        ShowActive(wizard_.get());
        if (page == 2)
            QTest::mouseClick(wizard_->rbGeneral, Qt::LeftButton);
        if (page >= 1)
            QTest::mouseClick(wizard_->bNext, Qt::LeftButton);
        if (page == 1 || page == 3) {
            WordToolsTest::Choose(wizard_->cbFrom, 0);
            WordToolsTest::Choose(wizard_->cbTo, 1);
            QTest::keyClicks(wizard_->eName, "Mine");
            QTest::keyClicks(wizard_->ePublisher, "Me");
            QTest::keyClicks(wizard_->eDictName, "MINE");
        } else if (page == 2) {
            WordToolsTest::Choose(wizard_->cbGenLang, 0);
            QTest::keyClicks(wizard_->eGenName, "Mine");
            QTest::keyClicks(wizard_->eGenPub, "Me");
            QTest::keyClicks(wizard_->eGenFile, "MINE");
        }
        if (page == 3)
            QTest::mouseClick(wizard_->bNext, Qt::LeftButton);
    }
    QWidget* Window() override { return wizard_.get(); }
    // Sums up what a press left behind as one string: the dictionaries opened, the files in Data
    // and the catalogue's record count. Click, Enter and Space must give the same string.
    QString Effects() override
    {
        return opened_.join(',') + " files " + QDir(dir_.path() + "/Data").entryList(QDir::Files).join(',')
            + " records " + QString::number(catalogue_->Count());
    }

private:
    std::unique_ptr<TDictManager> catalogue_;
    std::unique_ptr<TfNewDictioanry> wizard_;
    QStringList opened_;
};

// --- the word editor in add mode: a word typed, an article typed and selected, something to
// paste; the article centred where aligning it left is to have work

class TWordEditor : public TInScratchFolder {
public:
    explicit TWordEditor(bool centred = false)
    {
        const std::string file = (dir_.path() + "/Mine.UDD").toStdString();
        NewDictionary::WriteNewFile(file, NewDictionary::BuildFile(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "01.01#0#1#", u""));
        dictionary_ = std::make_shared<TUserDictionary>((dir_.path() + "/Mine").toStdString());
        std::u16string words;
        // Makes "A" the current letter, so adding "apple" reaches ShowAddedWord and shows in
        // Effects.
        dictionary_->GetLetterWords(u'A', false, words, false);
        WordToolsTest::KeysAsTexts(strings_, {"NFCaption", "NFWord", "MsgWordExist", "MsgWrongWord"});
        TWordEditorContext context;
        context.LangStrings = &strings_;
        context.Dictionary = dictionary_;
        context.ShowAddedWord = [this](const QString& w) { shown_ << "added " + w; };
        editor_ = std::make_unique<TfNewWord>(context);
        ShowActive(editor_.get());
        // Puts text on the clipboard so Paste has something to insert. Copy and Cut then change
        // the clipboard visibly.
        QApplication::clipboard()->setText("pasted");
        QTest::keyClicks(editor_->eNewWord, "apple");
        editor_->reNewDescription->setFocus();
        QTest::keyClicks(editor_->reNewDescription, "a round fruit");
        // The whole article is selected, so Copy, Cut and the formatting buttons all act on it.
        editor_->reNewDescription->selectAll();
        if (centred)
            QTest::mouseClick(editor_->findChild<QToolButton*>("tbCenter"), Qt::LeftButton);
    }
    QWidget* Window() override { return editor_.get(); }
    QString Effects() override
    {
        std::u16string words;
        dictionary_->GetLetterWords(u'A', false, words, false);
        // A button's work shows as the clipboard's text, the words reported as added, and the
        // words now stored under "A".
        return "clipboard " + QApplication::clipboard()->text() + " shown " + shown_.join(',') + " words "
            + QString::fromStdU16String(words);
    }

private:
    std::shared_ptr<TUserDictionary> dictionary_;
    std::unique_ptr<TfNewWord> editor_;
    QStringList shown_;
};

// --- the number window: a number translated, then changed, so that every button has work

class TNumbers : public TWindowUnderTest {
public:
    TNumbers()
    {
        // The strings are given as "key=value" lines, one per line.
        strings_.SetTextStr(u"TranCaption=Numbers\r\nTranButTran=Translate\r\nTranButClose=Close\r\n");
        window_ = std::make_unique<TfNumTran>(strings_);
        ShowActive(window_.get());
        // A known clipboard text, so any change a button makes to it shows in Effects.
        QApplication::clipboard()->setText("before");
        // After translating "42", typing "7" changes the number, so Translate has new work on each
        // press.
        QTest::keyClicks(window_->eNumber, "42");
        QTest::mouseClick(window_->bTranslate, Qt::LeftButton);
        QTest::keyClicks(window_->eNumber, "7");
    }
    QWidget* Window() override { return window_.get(); }
    QString Effects() override { return "clipboard " + QApplication::clipboard()->text(); }

private:
    TWideStringList strings_;
    std::unique_ptr<TfNumTran> window_;
};

// --- the learning window on one of its drills, in a state where each of its buttons has work

std::vector<LearningTest::TSection> Words()
{
    using LearningTest::Rtf;
    // Three letter sections: "A" with two words, "B" and "C" with one each.
    return {
        {u'A', {{u"apple", Rtf("{\\b apple} \\endash  Apfel")}, {u"arm", Rtf("{\\b arm} \\endash  Arm")}}},
        {u'B', {{u"ball", Rtf("{\\b ball} \\endash  Ball")}}},
        {u'C', {{u"cat", Rtf("{\\b cat} \\endash  Katze")}}},
    };
}

class TLearning : public TWindowUnderTest {
public:
    TLearning(int method, const std::function<void(TfLearning&)>& prepare)
    {
        // Three of the four words go onto the learning list before the window opens, so list-based
        // drills have entries.
        folder_.AddToList(0, u"apple");
        folder_.AddToList(2, u"ball");
        folder_.AddToList(3, u"cat");
        window_ = folder_.Open();
        window_->SelectMethod(method);
        // The drill's preparation runs after SelectMethod, on the chosen drill's page.
        if (prepare)
            prepare(*window_);
    }
    QWidget* Window() override { return window_.get(); }
    QString Effects() override
    {
        QStringList spoken;
        for (const auto& [block, index] : folder_.Spoken)
            spoken << QString::number(block) + ":" + QString::number(index);
        // One line that reports the window's timer and its interval, the periodic timer, and what
        // was shown, played or spoken. Any difference between ways of pressing shows here.
        return QStringLiteral("timer %1 %2, periodic %3, messages %4, sounds %5, spoken %6, word %7")
            .arg(window_->Timer->isActive())
            .arg(window_->Timer->interval())
            .arg(folder_.TimerM6.isActive())
            .arg(QStringList(folder_.Messages.begin(), folder_.Messages.end()).join(','))
            .arg(QStringList(folder_.Sounds.begin(), folder_.Sounds.end()).join(','))
            .arg(spoken.join(','))
            .arg(folder_.SoundWordIndex);
    }
    QString Folder() const override { return QDir(folder_.AppDir).absolutePath(); }

private:
    // Declared before window_, so the folder is built first and the constructor body can open the
    // window from it.
    LearningTest::TLearningFolder folder_{Words(), u"a,b,13,"};
    std::unique_ptr<TfLearning> window_;
};

}  // namespace

TEST(ToolWindowButtons, WizardOnEachPage)
{
    // Each call opens a fresh wizard on the given page and reports the buttons that Tab, then
    // Enter or Space, pressed with the same effect as a click.
    EXPECT_EQ(ExpectKeysPressButtons(Opens<TWizard>(0)), QStringList({"bNext", "bCancel"}));
    EXPECT_EQ(ExpectKeysPressButtons(Opens<TWizard>(1)), QStringList({"bPrev", "bNext", "bCancel"}));
    EXPECT_EQ(ExpectKeysPressButtons(Opens<TWizard>(2)), QStringList({"bPrev", "bNext", "bCancel"}));
    EXPECT_EQ(ExpectKeysPressButtons(Opens<TWizard>(3)), QStringList({"bNext"}));

    // Enter in a field creates the dictionary as Create does; Escape cancels as Cancel does.
    EXPECT_TRUE(Press(Opens<TWizard>(1), "bNext", kClick).contains("MINE.UDD"));
    // In the name field, Enter must act as bNext and Escape as bCancel.
    ExpectFieldKeys(Opens<TWizard>(1), "eName", "bNext", "bCancel");
}

TEST(ToolWindowButtons, WordEditor)
{
    const TOpenWindow open = Opens<TWordEditor>();
    const QStringList buttons = ExpectKeysPressButtons(open, {"tbAlignLeft"});
    // Aligning left changes something only in a centred article, so that button is checked again
    // on a window built with centred set.
    ExpectKeysPressButton(Opens<TWordEditor>(true), "tbAlignLeft");
    for (const char* name : {"tbAddWord", "tbCopy", "tbBold", "tbAlignLeft", "ToolButton16"})
        EXPECT_TRUE(buttons.contains(name)) << name;
    // Escape in the word field hides the editor, as its cancel does.
    EXPECT_TRUE(Press(open, "eNewWord", Qt::Key_Escape).startsWith("window hidden"));
}

TEST(ToolWindowButtons, NumberWindow)
{
    const TOpenWindow open = Opens<TNumbers>();
    EXPECT_EQ(ExpectKeysPressButtons(open), QStringList({"bTranslate", "UniButton1", "bClose"}));
    // Translate is the default: Enter in the language list translates too.
    ExpectFieldKeys(open, "cbLanguage", "bTranslate", "bClose");
}

// The learning window on each drill, before and after it started where its buttons wait for
// that, and how many buttons it then shows.
struct TDrill {
    // Name gives the test its name, Method goes to SelectMethod, Prepare runs after it, and
    // Buttons is how many buttons the keys must reach.
    const char* Name;
    int Method;
    std::function<void(TfLearning&)> Prepare;
    int Buttons;
};

// Pointers to members let one helper serve both drills. It clicks the drill's start button, then
// types "x" into its answer field, so the answer buttons have work.
std::function<void(TfLearning&)> StartAndAnswer(QPushButton* TfLearning::*start, QLineEdit* TfLearning::*field)
{
    return [start, field](TfLearning& w) {
        QTest::mouseClick(w.*start, Qt::LeftButton);
        QTest::keyClicks(w.*field, "x");
    };
}

const std::vector<TDrill> kDrills = {
    {"Cards", 1, {}, 3},
    {"WordsOnlyWithAWordShown", 2, [](TfLearning& w) { QTest::mouseClick(w.bIncM2, Qt::LeftButton); }, 4},
    {"SpellingBeforeItStarts", 3, {}, 1},
    {"SpellingWithTheWordHidden", 3,
     [](TfLearning& w) {
         QTest::mouseClick(w.bStartM3, Qt::LeftButton);
         // The tick handler is called directly, so the drill moves on without waiting for the
         // timer.
         w.TimerTimer();  // the timer's tick
     },
     6},
    {"WordFromArticleBeforeItStarts", 4, {}, 1},
    {"WordFromArticleAnswered", 4, StartAndAnswer(&TfLearning::bStartM4, &TfLearning::eTestWordM4), 5},
    {"DictationBeforeItStarts", 5, {}, 1},
    {"DictationAnswered", 5, StartAndAnswer(&TfLearning::bStartM5, &TfLearning::eTestWordM5), 5},
    {"PeriodicWord", 6, {}, 1},
};

// GoogleTest uses this to print a parameter, so a failure names the drill instead of dumping its
// bytes.
void PrintTo(const TDrill& drill, std::ostream* os)
{
    *os << drill.Name;
}

class LearningWindowButtons : public ::testing::TestWithParam<TDrill> {};

TEST_P(LearningWindowButtons, OnEachDrill)
{
    const TOpenWindow open = Opens<TLearning>(GetParam().Method, GetParam().Prepare);
    const QStringList buttons = ExpectKeysPressButtons(open);
    EXPECT_EQ(buttons.size(), GetParam().Buttons);
    // Escape, pressed with the focus on the first button found, hides the window on every drill.
    EXPECT_TRUE(Press(open, buttons.value(0), Qt::Key_Escape).startsWith("window hidden"));
}

// GoogleTest names each instance from the drill's Name. The names are letters only, as test names
// require.
INSTANTIATE_TEST_SUITE_P(Drills, LearningWindowButtons, ::testing::ValuesIn(kDrills),
                         [](const ::testing::TestParamInfo<TDrill>& info) { return std::string(info.param.Name); });
