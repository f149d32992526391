// Hangman on the learning window's game page and the alphabet keyboard that serves every
// page: a word from the dictionary or the list, its first and last letters given, seven
// stages of the gallows for the misses.
#include "tools/windows/Learning.h"

#include "components/InterfaceText.h"
#include "components/MBox.h"
#include "components/MURL.h"
#include "components/MessageForm.h"
#include "engine/Dictionary.h"
#include "engine/LearnDictionary.h"
#include "engine/WideStringList.h"
#include "engine/WideText.h"
#include "platform/qt/QtText.h"
#include "tools/windows/AlphabetKeyboard.h"
#include "tools/windows/HangmanWord.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>

#include <numeric>

// --- the keyboard

void TfLearning::BuildAlphabetKeyboard()
{
    // Cleared first, so building the keyboard again on every game start does not add the letters a
    // second time.
    KeyboardLetters.clear();
    Keys = CreateAlphabetKeys(mbChars, ParseAlphabetLine(KeyboardLine(host_.Dictionary.get())));
    for (TMURL* key : Keys) {
        KeyboardLetters += key->text();
        // The lambda holds the key's own pointer, so one handler tells every key apart.
        connect(key, &TMURL::clicked, this, [this, key] { Guard([this, key] { MURL1Click(key); }); });
    }
}

void TfLearning::EnableAllKeys()
{
    for (TMURL* key : Keys)
        key->setEnabled(true);
}

void TfLearning::DisableKey(char16_t letter)
{
    const char16_t upper = UpCaseLetter(letter);
    for (TMURL* key : Keys) {
        const QString caption = key->text();
        // Letters are compared in upper case, so a guess in either case disables the key. The loop
        // stops at the first match.
        if (!caption.isEmpty() && UpCaseLetter(caption.at(0).unicode()) == upper) {
            key->setEnabled(false);
            return;
        }
    }
}

// A key types its letter into the answer field of a method page, or is a guess in the game.
void TfLearning::MURL1Click(TMURL* key)
{
    QWidget* page = pcMethods->currentWidget();
    if (page == tsHangman) {
        // HiddenCount is -1 whenever no word is in play: after a reset, after a win or loss, or
        // when no word could be picked. Keys then do nothing.
        if (HiddenCount == -1 || key->text().isEmpty())
            return;
        key->setEnabled(false);
        Guess(key->text().at(0).unicode());
        return;
    }
    QLineEdit* field = page == tsMethod1 ? eWordM1
        : page == tsMethod2              ? eWordM2
        : page == tsMethod3              ? eTestWordM3
        : page == tsMethod4              ? eTestWordM4
        : page == tsMethod5              ? eTestWordM5
                                         : nullptr;
    if (field != nullptr)
        field->setText(field->text() + key->text());
}

// --- the game

void TfLearning::alHangManClick()
{
    // The periodic drill's handler is called while its timer runs, before the game page takes
    // over.
    if (host_.TimerM6 != nullptr && host_.TimerM6->isActive())
        bStartM6Click();
    GameRunning = false;
    FailCount = 0;
    SuccessCount = 0;
    HiddenCount = -1;
    WordIndex = -1;
    lLoses->setText(QStringLiteral("0"));
    lWins->setText(QStringLiteral("0"));
    pcMethods->setCurrentWidget(tsHangman);
    Timer->stop();
    BuildAlphabetKeyboard();
    lMethod->setText(alHangMan->text());
    lGameWord->Show({});
    // A list word can be chosen only while the list is visible. The host's ListShown callback
    // decides when given; otherwise lbList's visibility does. Without the list, dictionary words
    // are forced.
    const bool listOpen = host_.ListShown ? host_.ListShown() : host_.lbList != nullptr && host_.lbList->isVisible();
    rbListWords->setEnabled(listOpen);
    (listOpen ? rbListWords : rbDictWords)->setChecked(true);
    ShowPicture(HangImage, QStringLiteral("Hang_Win.jpg"));
}

void TfLearning::alNextWordClick()
{
    EnableAllKeys();
    GameWord = PickHangmanWord();
    if (GameWord.isEmpty()) {
        // Nothing to guess (no words, or a blank one): no game starts.
        HiddenCount = -1;
        GameRunning = false;
        return;
    }
    // RevealMask starts as a copy of the word, and a '*' marks each place already shown.
    // HiddenCount is -2 only until the first RevealLetter counts again from zero.
    RevealMask = GameWord;
    MissStage = 1;
    HiddenCount = -2;
    // The first and last letters are shown everywhere they occur, and their keys are disabled. For
    // "banana", b and every a show at once, leaving " _ " for the two n and HiddenCount 2.
    RevealLetter(GameWord.front().unicode());
    RevealLetter(GameWord.back().unicode());
    reDescriptionHM->clear();
    ShowPicture(HangImage, QStringLiteral("Hang_1.jpg"));
    TypedLetters.clear();
    GameRunning = true;
}

void TfLearning::alLossClick()
{
    GameRunning = false;
    // Giving up while no word is in play counts no loss.
    if (HiddenCount == -1)
        return;
    ShowPicture(HangImage, QStringLiteral("Hang_7.jpg"));
    EndAsLoss();
}

void TfLearning::FillLetterLists()
{
    TBaseDictionary* d = host_.Dictionary.get();
    // Each list read makes its section the dictionary's current one; the main window's
    // letter block must stay as it was.
    const std::int32_t section = d->CurrentSection;
    const char16_t letter = d->CurrentLetter;
    // Reads sections from 0 until the first one with a nonzero Free, with at most 48.
    // LetterLists[k] thus belongs to Sections[k].
    for (std::size_t i = 0; i < 48 && d->Sections[i].Free == 0; ++i) {
        std::u16string words;
        d->GetLetterWords(d->Sections[i].Letter, false, words, false);
        LetterLists.push_back(ToQString(words));
    }
    d->CurrentSection = section;
    d->CurrentLetter = letter;
}

QString TfLearning::PickHangmanWord()
{
    QString word;
    // The source is remembered in gameFromList_, so ShowGameArticle reads from the same place
    // after the game ends.
    gameFromList_ = !rbDictWords->isChecked();
    if (!gameFromList_) {
        if (host_.Dictionary == nullptr)
            return {};
        if (LetterLists.empty())
            FillLetterLists();
        // Only sections with words can give one.
        std::vector<std::size_t> filled;
        std::vector<std::vector<std::u16string>> lines(LetterLists.size());
        for (std::size_t k = 0; k < LetterLists.size(); ++k) {
            lines[k] = SplitLines(ToU16(LetterLists[k]));
            if (!lines[k].empty())
                filled.push_back(k);
        }
        if (filled.empty())
            return {};
        // First a section is picked among those with words, then a line within it. WordIndex is
        // that section's FirstWordIndex plus the line, the index ShowGameArticle hands to
        // GetArticle.
        const std::size_t k = filled[static_cast<std::size_t>(RandomPosition(static_cast<int>(filled.size())))];
        const int j = RandomPosition(static_cast<int>(lines[k].size()));
        WordIndex = host_.Dictionary->Sections[k].FirstWordIndex + j;
        word = ToQString(lines[k][static_cast<std::size_t>(j)]);
    } else {
        const int count = ListCount();
        if (count == 0)
            return {};
        const int j = RandomPosition(count);
        WordIndex = j;
        word = ListEntry(j);
    }
    // The word is trimmed and has its homonym digit removed before play, so neither blanks nor the
    // digit become letters to guess.
    return StripHomonymDigit(ToQString(WideTrim(ToU16(word))));
}

bool TfLearning::RevealLetter(char16_t letter)
{
    // The whole display is rebuilt on each call, so HiddenCount counts from zero every time.
    // Apostrophes, spaces and hyphens are always shown and never counted.
    HiddenCount = 0;
    bool found = false;
    QString display;
    const char16_t upper = UpCaseLetter(letter);
    for (qsizetype i = 0; i < GameWord.size(); ++i) {
        const QChar c = GameWord.at(i);
        if (UpCaseLetter(c.unicode()) == upper) {
            display += QLatin1Char(' ') + QChar(letter) + QLatin1Char(' ');
            RevealMask[i] = QLatin1Char('*');
            found = true;
        } else if (c == QLatin1Char('\'')) {
            display += QLatin1Char('\'');
        } else if (c == QLatin1Char(' ')) {
            display += QStringLiteral("  ");
        } else if (c == QLatin1Char('-')) {
            display += QLatin1Char('-');
        } else if (RevealMask.at(i) == QLatin1Char('*')) {
            display += QLatin1Char(' ') + c + QLatin1Char(' ');
        } else {
            display += QStringLiteral(" _ ");
            ++HiddenCount;
        }
    }
    // The key is disabled for typed guesses too, not only for clicked ones.
    DisableKey(letter);
    lGameWord->Show(display);
    return found;
}

void TfLearning::Guess(char16_t letter)
{
    if (!RevealLetter(letter)) {
        MissStage += 1;
        // Play starts at stage 1, and each miss shows the next picture. The sixth miss reaches
        // stage 7, the full gallows and a loss.
        if (MissStage >= 2 && MissStage <= 6) {
            ShowPicture(HangImage, QStringLiteral("Hang_%1.jpg").arg(MissStage));
        } else if (MissStage >= 7) {
            ShowPicture(HangImage, QStringLiteral("Hang_7.jpg"));
            EndAsLoss();
        }
        return;
    }
    if (HiddenCount == 0)
        EndAsWin();
}

void TfLearning::EndAsLoss()
{
    FailCount += 1;
    HiddenCount = -1;
    lLoses->setText(QString::number(FailCount));
    // The whole word, its inner letters spaced out.
    QString shown;
    // A one-letter word is shown as it is. Longer words space out their inner letters, so "cat"
    // becomes "c a t".
    if (GameWord.size() == 1) {
        shown = GameWord;
    } else if (!GameWord.isEmpty()) {
        shown = GameWord.front();
        for (qsizetype i = 1; i + 1 < GameWord.size(); ++i)
            shown += QLatin1Char(' ') + GameWord.at(i) + QLatin1Char(' ');
        shown += GameWord.back();
    }
    lGameWord->Show(shown);
    ShowGameArticle();
    GameRunning = false;
}

void TfLearning::EndAsWin()
{
    SuccessCount += 1;
    HiddenCount = -1;
    lWins->setText(QString::number(SuccessCount));
    ShowPicture(HangImage, QStringLiteral("Hang_Win.jpg"));
    ShowGameArticle();
    GameRunning = false;
}

// The article of the word just played, from where the word came.
void TfLearning::ShowGameArticle()
{
    std::string article;
    if (!gameFromList_) {
        if (host_.Dictionary != nullptr)
            host_.Dictionary->GetArticle(WordIndex, true, article, false, true);
    } else {
        article = ListArticle(WordIndex);
    }
    ShowArticle(reDescriptionHM, article);
}

void TfLearning::FormKeyPress(char16_t key)
{
    if (pcMethods->currentWidget() != tsHangman || !GameRunning)
        return;
    // Only letters on the keyboard count, compared in lower case. Any other key brings up
    // MsgCorectKeys, through the host's message callback when it has one.
    if (!KeyboardLetters.contains(QChar(WideLowerChar(key)))) {
        const QString text = Text("MsgCorectKeys");
        if (host_.ShowMessageBox)
            host_.ShowMessageBox(text, 0, 1);
        else
            ShowMessage(text);
        return;
    }
    // TypedLetters holds the characters as typed, so pressing the same key twice makes only one
    // guess.
    if (TypedLetters.contains(QChar(key)))
        return;
    TypedLetters += QChar(key);
    Guess(key);
}
