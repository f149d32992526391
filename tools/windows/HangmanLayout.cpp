// The game page of the learning window: the gallows picture, the word, the game's links,
// where the words come from, the score and the article shown when a game ends.
#include "tools/windows/Learning.h"
#include "tools/windows/HangmanWord.h"
#include "tools/windows/LearningLayout.h"

#include "components/MBox.h"
#include "components/MURL.h"

#include <QLabel>
#include <QRadioButton>
#include <QTextEdit>

using namespace LearningLayout;

// Places every widget of the hangman page at fixed pixel positions: the gallows picture on the
// left, and the word, links, word-source choice and score in a column from x = 260. It runs from
// the constructor's widget building, before ConnectHangman, which looks up the score pictures
// created here.
void TfLearning::BuildHangmanPage()
{
    HangImage = Picture(tsHangman, "HangImage", 10, 10, 240, 300);

    // The word is drawn bold in white. The font and palette are copied from the widget, changed
    // and set back, so the other font and colour settings stay as they were.
    lGameWord = new THangmanWord(tsHangman);
    lGameWord->setObjectName("lGameWord");
    lGameWord->setGeometry(260, 4, 275, 120);
    QPalette white = lGameWord->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    lGameWord->setPalette(white);
    QFont word = lGameWord->font();
    word.setBold(true);
    lGameWord->setFont(word);

    alNewGame = Link(tsHangman, "alNewGame", 260, 130, 260, 24, 11);
    alNextWord = Link(tsHangman, "alNextWord", 260, 158, 260, 24, 11);
    alLoss = Link(tsHangman, "alLoss", 260, 186, 260, 24, 11);

    // Each radio button shares x = 260 and the word's 275-pixel width, and gets OnDarkBackground.
    // Only its object name and y position differ.
    auto radio = [this](const char* name, int y) {
        auto* r = new QRadioButton(tsHangman);
        r->setObjectName(name);
        r->setGeometry(260, y, 275, 22);
        OnDarkBackground(r);
        return r;
    };
    rbDictWords = radio("rbDictWords", 216);
    rbListWords = radio("rbListWords", 240);
    // Both buttons have tsHangman as parent, so Qt's default auto-exclusivity lets only one be
    // checked. Dictionary words is the starting choice.
    rbDictWords->setChecked(true);

    // The score: losses, a picture, "<->", a picture, wins.
    MBox2 = new TMBox(tsHangman);
    MBox2->setObjectName("MBox2");
    MBox2->setGeometry(260, 272, 190, 40);
    MBox2->SetColor(0xF0E0D0);
    MBox2->SetBorderColor(0x804020);
    QFont score = font();
    score.setPointSize(12);
    score.setBold(true);
    // The labels are children of MBox2, so x counts from the box's left edge. The row inside the
    // 190-pixel box is losses 6–40, picture 42–70, "<->" 74–116, picture 118–146, and wins
    // 150–184.
    auto scoreLabel = [&](const char* name, int x, int w, const QString& text) {
        auto* l = new QLabel(MBox2);
        l->setObjectName(name);
        l->setGeometry(x, 8, w, 24);
        l->setFont(score);
        l->setAlignment(Qt::AlignCenter);
        l->setText(text);
        return l;
    };
    lLoses = scoreLabel("lLoses", 6, 34, QStringLiteral("0"));
    // ConnectHangman finds these pictures by object name, so "ImageLoses" and "ImageWins" must
    // stay as they are.
    Picture(MBox2, "ImageLoses", 42, 6, 28, 28);
    scoreLabel("lVersus", 74, 42, QStringLiteral("<->"));
    Picture(MBox2, "ImageWins", 118, 6, 28, 28);
    lWins = scoreLabel("lWins", 150, 34, QStringLiteral("0"));

    reDescriptionHM = RichEdit(tsHangman, "reDescriptionHM", 10, 320, 525, 112);
}

// Both the main hangman link and the page's New game link start a game through alHangManClick.
// Every handler runs inside Guard, so an exception shows as a message.
void TfLearning::ConnectHangman()
{
    auto on = [this](TMURL* link, void (TfLearning::*handler)()) {
        connect(link, &TMURL::clicked, this, [this, handler] { Guard([this, handler] { (this->*handler)(); }); });
    };
    on(alHangMan, &TfLearning::alHangManClick);
    on(alNewGame, &TfLearning::alHangManClick);
    on(alNextWord, &TfLearning::alNextWordClick);
    on(alLoss, &TfLearning::alLossClick);
    // findChild returns null if no child has that name, and ShowPicture then does nothing.
    ShowPicture(MBox2->findChild<QLabel*>("ImageLoses"), QStringLiteral("No.jpg"));
    ShowPicture(MBox2->findChild<QLabel*>("ImageWins"), QStringLiteral("Yes.jpg"));
}
