// The message form: results of its buttons and keys, title-bar closing, texts from the
// interface strings, pictures and the fixed layout.
#include "components/MessageForm.h"

#include "engine/WideStringList.h"
#include "tests/qtsupport/ModalAnswer.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QScreen>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The list is static and filled only while it is empty, so every call returns the same three
// entries and repeated calls add no duplicates. As the text test expects, the caption comes from
// MessageCaption, the Yes button's text from OK and the No button's from Cancel.
const TWideStringList& Strings()
{
    static TWideStringList s;
    if (s.GetCount() == 0) {
        s.Add(u"MessageCaption=Lexora XP");
        s.Add(u"OK=Ja");
        s.Add(u"Cancel=Nein");
    }
    return s;
}

// Shows the form and lets Answer act on it once it is up.
int ShowAndAnswer(int buttons, int icon, std::function<void(TfMessage*)> answer, const QString& text = "Text")
{
    // The answer is registered before ShowMessageForm because that call blocks until the form
    // closes. The callback runs while the form is up, so each answer must end the form itself, by
    // key, click or close.
    TestSupport::AnswerNextModal([answer](QWidget* w) {
        auto form = qobject_cast<TfMessage*>(w);
        // A failed assertion only returns from this lambda, so answer is not called for a form of
        // another type.
        ASSERT_NE(form, nullptr);
        answer(form);
    });
    return ShowMessageForm(nullptr, text, Strings(), buttons, icon);
}

// A key as the user types it: to whatever has the focus in the form.
void Press(TfMessage* form, Qt::Key key)
{
    // The fallback to the form covers the case where nothing in it takes focus, such as when every
    // button is hidden.
    QWidget* target = form->focusWidget() ? form->focusWidget() : form;
    QTest::keyClick(target, key);
}

std::function<void(TfMessage*)> PressKey(Qt::Key key)
{
    // Wraps Press so that a key can be passed straight to ShowAndAnswer as its answer.
    return [key](TfMessage* f) { Press(f, key); };
}

// The title bar's close button: a close request from the window system.
void CloseByTitleBar(TfMessage* form)
{
    // Closing through the QWindow rather than QWidget::close makes the request arrive as the
    // window system sends it. The tests expect 2 from it whatever buttons are shown.
    form->windowHandle()->close();
}

}  // namespace

TEST(MessageForm, OneButtonEnterAndEscapeBothGiveOk)
{
    // With buttons 0 only bOk is clicked, and Return, Enter, Escape and the click all give 1.
    EXPECT_EQ(ShowAndAnswer(0, 1, PressKey(Qt::Key_Return)), 1);
    EXPECT_EQ(ShowAndAnswer(0, 1, PressKey(Qt::Key_Enter)), 1);
    EXPECT_EQ(ShowAndAnswer(0, 1, PressKey(Qt::Key_Escape)), 1);
    EXPECT_EQ(ShowAndAnswer(0, 1, [](TfMessage* f) { QTest::mouseClick(f->bOk, Qt::LeftButton); }), 1);
}

TEST(MessageForm, TwoButtonsEnterGivesYesEscapeGivesNo)
{
    // With buttons 1, Return and bYes give 6, while Escape and bNo give 7.
    EXPECT_EQ(ShowAndAnswer(1, 0, PressKey(Qt::Key_Return)), 6);
    EXPECT_EQ(ShowAndAnswer(1, 0, PressKey(Qt::Key_Escape)), 7);
    EXPECT_EQ(ShowAndAnswer(1, 0, [](TfMessage* f) { QTest::mouseClick(f->bYes, Qt::LeftButton); }), 6);
    EXPECT_EQ(ShowAndAnswer(1, 0, [](TfMessage* f) { QTest::mouseClick(f->bNo, Qt::LeftButton); }), 7);
}

TEST(MessageForm, EnterPressesTheFocusedButtonEscapeStillMeansNo)
{
    EXPECT_EQ(ShowAndAnswer(1, 0,
                            [](TfMessage* f) {
                                // Return goes to the focused button, so with bNo focused it gives
                                // 7 rather than the default 6. Escape sent to a focused bYes still
                                // gives 7, so Escape does not follow focus.
                                f->bNo->setFocus();
                                QTest::keyClick(f->bNo, Qt::Key_Return);
                            }),
              7);
    EXPECT_EQ(ShowAndAnswer(1, 0,
                            [](TfMessage* f) {
                                f->bYes->setFocus();
                                QTest::keyClick(f->bYes, Qt::Key_Escape);
                            }),
              7);
}

TEST(MessageForm, WithoutButtonsOnlyKeysAndTheTitleBarClose)
{
    // The flag is filled while the form is showing and checked only after the call has returned.
    bool noButton = false;
    EXPECT_EQ(ShowAndAnswer(5, 0,
                            [&](TfMessage* f) {
                                noButton = f->bOk->isHidden() && f->bYes->isHidden() && f->bNo->isHidden();
                                Press(f, Qt::Key_Return);
                            }),
              6);
    EXPECT_TRUE(noButton);
    EXPECT_EQ(ShowAndAnswer(5, 0, PressKey(Qt::Key_Escape)), 7);
    // A title-bar close gives 2, a result neither key gives.
    EXPECT_EQ(ShowAndAnswer(5, 0, CloseByTitleBar), 2);
    // Other keys leave the form open.
    EXPECT_EQ(ShowAndAnswer(5, 0,
                            [](TfMessage* f) {
                                // A and Space would press a focused button. With none shown the
                                // form must stay up, and Escape then ends the call.
                                Press(f, Qt::Key_A);
                                Press(f, Qt::Key_Space);
                                EXPECT_TRUE(f->isVisible());
                                Press(f, Qt::Key_Escape);
                            }),
              7);
}

TEST(MessageForm, ClosingByTheTitleBarGivesTwo)
{
    EXPECT_EQ(ShowAndAnswer(0, 1, CloseByTitleBar), 2);
    EXPECT_EQ(ShowAndAnswer(1, 0, CloseByTitleBar), 2);
}

TEST(MessageForm, TextsComeFromTheInterfaceStrings)
{
    // The texts are copied out inside the answer and compared only after ShowMessageForm has
    // returned.
    QString caption, message, yes, no;
    bool okHidden = false;
    ShowAndAnswer(
        1, 0,
        [&](TfMessage* f) {
            caption = f->windowTitle();
            message = f->lMessage->text();
            yes = f->bYes->text();
            no = f->bNo->text();
            okHidden = f->bOk->isHidden();
            Press(f, Qt::Key_Escape);
        },
        "Delete the word?");
    EXPECT_EQ(caption, "Lexora XP");
    EXPECT_EQ(message, "Delete the word?");
    EXPECT_EQ(yes, "Ja");
    EXPECT_EQ(no, "Nein");
    EXPECT_TRUE(okHidden);

    // A key the strings lack gives an empty text.
    TWideStringList empty;
    // With an empty list every lookup misses, so the caption and bOk's text are both empty, while
    // Return still gives 1.
    TestSupport::AnswerNextModal([&](QWidget* w) {
        auto f = qobject_cast<TfMessage*>(w);
        caption = f->windowTitle();
        yes = f->bOk->text();
        Press(f, Qt::Key_Return);
    });
    EXPECT_EQ(ShowMessageForm(nullptr, "x", empty, 0, 1), 1);
    EXPECT_TRUE(caption.isEmpty());
    EXPECT_TRUE(yes.isEmpty());
}

TEST(MessageForm, OnePictureForEachIconValue)
{
    const char* names[] = {"ImageQuestion", "ImageInfo", "ImageError"};
    // Icons 0, 1 and 2 each show only the picture at their index in names, while 3 and 255 show
    // none. All three labels exist every time, each with a pixmap at the same 32x32 square at
    // 24,18.
    for (int icon : {0, 1, 2, 3, 255}) {
        QStringList shown;
        ShowAndAnswer(0, icon, [&](TfMessage* f) {
            for (const char* n : names) {
                auto picture = f->findChild<QLabel*>(n);
                ASSERT_NE(picture, nullptr) << n;
                // The spot is fixed: 24 plus 32 ends at 56, which leaves an 8 px gap to the label
                // at x 64.
                EXPECT_EQ(picture->geometry(), QRect(24, 18, 32, 32));
                EXPECT_FALSE(picture->pixmap().isNull());
                if (picture->isVisible())
                    shown << n;
            }
            Press(f, Qt::Key_Return);
        });
        if (icon <= 2)
            EXPECT_EQ(shown, QStringList{names[icon]}) << icon;
        else
            EXPECT_TRUE(shown.isEmpty()) << icon;
    }
}

TEST(MessageForm, AShortTextHasTheSmallLayoutOnTopAndCentred)
{
    QSize size;
    QRect label, ok, yes, no;
    bool onTop = false, wraps = false, plain = false;
    QPoint centre;
    ShowAndAnswer(
        0, 2,
        [&](TfMessage* f) {
            // Worked layout for a 378x107 form. The label runs from x 64 to 369, and its bottom at
            // 24 + 43 = 67 is the buttons' row. The buttons are 72 wide and 76 apart, at 146, 222
            // and 296, so the last ends at 368, 10 px inside the form. Hidden buttons keep their
            // place too.
            size = f->size();
            label = f->lMessage->geometry();
            ok = f->bOk->geometry();
            yes = f->bYes->geometry();
            no = f->bNo->geometry();
            onTop = f->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            wraps = f->lMessage->wordWrap();
            plain = f->lMessage->textFormat() == Qt::PlainText;
            // The frame geometry includes the window frame, which is known only once the form is
            // shown, hence the 30 px tolerance below.
            centre = f->frameGeometry().center();
            Press(f, Qt::Key_Return);
        },
        "A short <b>message</b>.");
    EXPECT_EQ(size, QSize(378, 107));
    EXPECT_EQ(label, QRect(64, 24, 305, 43));
    EXPECT_EQ(ok, QRect(146, 67, 72, 25));
    EXPECT_EQ(yes, QRect(222, 67, 72, 25));
    EXPECT_EQ(no, QRect(296, 67, 72, 25));
    EXPECT_TRUE(onTop);
    EXPECT_TRUE(wraps);
    EXPECT_TRUE(plain);  // "<b>" in a message is shown as typed
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE((centre - screenCentre).manhattanLength(), 30);  // the frame is not known before showing
}

// Long captions widen their buttons, which stay apart, at the right, inside the form.
TEST(MessageForm, TheSaveQuestionsButtonsFitTheirCaptions)
{
    // With the save keys the three buttons carry long captions, and kSaveQuestionButtons shows
    // bYes, bNo and bCancel.
    TWideStringList strings;
    strings.Add(u"Save=Сохранить изменения");
    strings.Add(u"DontSave=Не сохранять изменения");
    strings.Add(u"Cancel=Отмена");
    TestSupport::AnswerNextModal([&](QWidget* w) {
        auto* f = qobject_cast<TfMessage*>(w);
        ASSERT_NE(f, nullptr);
        int left = -1;
        // Each button must be wider than its text's advance and must start right of the previous
        // one's right edge, all on row 67. The last edge must stay within the 10 px margin of the
        // small layout.
        for (QPushButton* b : {f->bYes, f->bNo, f->bCancel}) {
            EXPECT_GT(b->width(), b->fontMetrics().horizontalAdvance(b->text())) << b->objectName().toStdString();
            EXPECT_GT(b->x(), left) << b->objectName().toStdString();
            EXPECT_EQ(b->y(), 67) << b->objectName().toStdString();
            left = b->geometry().right();
        }
        EXPECT_LE(left, f->width() - 10);
        Press(f, Qt::Key_Escape);
    });
    // With this set, Escape gives 2 rather than the 7 of the two-button form.
    EXPECT_EQ(ShowMessageForm(nullptr, "x", strings, kSaveQuestionButtons, 0), 2);
}

// A long text shows whole: the form grows (wider for a long file name, taller for many lines)
// inside the work area, with its buttons below the text.
TEST(MessageForm, ALongTextShowsWholeWithTheButtonsBelowIt)
{
    // Three texts are used: one with a long unbreakable file name, one with a repeated phrase and
    // a 400-character name that forces width, and 300 short lines that force height.
    const QString folder = "/home/benutzer/Downloads/W\u00f6rterb\u00fccher/";
    const QString german = "Das W\u00f6rterbuchpaket konnte nicht installiert werden.\nDas Paket ist besch\u00e4digt "
                           "(seine L\u00e4nge passt nicht zu seiner Gr\u00f6\u00dfe): \""
        + folder + "freedict-deutsch-russisch-gesamtausgabe-zweite-auflage-2024.lxp\"";
    const QString russian =
        QString("\u041f\u0430\u043a\u0435\u0442 \u043f\u043e\u0432\u0440\u0435\u0436\u0434\u0451\u043d: ").repeated(12)
        + "\"" + folder + QString("x").repeated(400) + ".lxp\"";
    const QString lines = QString("Eine Zeile von vielen.\n").repeated(300);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const QString& text : {german, russian, lines}) {
        for (int buttons : {0, 1}) {
            // Failures are labelled with the text's first 30 characters and the button set.
            SCOPED_TRACE(text.left(30).toStdString() + " " + std::to_string(buttons));
            QRect frame, label, button, shownText;
            int needed = 0, widest = 0;
            QString shown;
            ShowAndAnswer(
                buttons, 1,
                [&](TfMessage* f) {
                    frame = f->frameGeometry();
                    QLabel* l = f->lMessage;
                    // Where the label sits in the form, and the part of it that is seen.
                    label = QRect(l->mapTo(f, QPoint(0, 0)), l->size());
                    // visibleRegion is in the label's own coordinates. Translating it by the
                    // label's place in the form lets its bottom be compared with the button's top.
                    shownText = l->visibleRegion().boundingRect().translated(label.topLeft());
                    // heightForWidth at the current width is the height the wrapped text needs,
                    // and minimumSizeHint's width is that of its longest unbreakable run.
                    needed = l->heightForWidth(l->width());
                    widest = l->minimumSizeHint().width();
                    shown = l->text();
                    // bOk is taken for buttons 0 and bNo, the rightmost of two, for buttons 1.
                    button = (buttons == 0 ? f->bOk : f->bNo)->geometry();
                    Press(f, Qt::Key_Return);
                },
                text);
            EXPECT_TRUE(area.contains(frame)) << frame.width() << "x" << frame.height();
            EXPECT_LE(needed, label.height());  // every line has room
            EXPECT_LE(widest, label.width());   // so has every word, the file name too
            EXPECT_GE(button.top(), shownText.bottom());
            EXPECT_LE(button.right(), frame.width());
            // Zero-width spaces inserted as break points must be the only change: removing them
            // must give back the exact text.
            shown.remove(QChar(0x200B));  // where a name breaks anywhere
            EXPECT_EQ(shown, text);
        }
    }
}

TEST(MessageForm, FreedWhenItsOwnerGoesAwayWhileShowing)
{
    auto owner = new QWidget;
    // The owner is deleted from inside the modal answer, and the call must still return, with 2.
    TestSupport::AnswerNextModal([&](QWidget*) { delete owner; });
    EXPECT_EQ(ShowMessageForm(owner, "x", Strings(), 0, 0), 2);
}

TEST(MessageForm, OpensCentredOnItsOwnerInsideTheScreenWithoutMinimiseOrMaximise)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    // The owner is placed near the area's top-left so a form centred on it fits. The 2 px
    // tolerance allows for the frame, which is known only after showing.
    owner.setGeometry(area.left() + 30, area.top() + 40, 500, 300);
    owner.show();
    QPoint centre;
    Qt::WindowFlags flags;
    TestSupport::AnswerNextModal([&](QWidget* w) {
        centre = w->frameGeometry().center();
        flags = w->windowFlags();
        Press(static_cast<TfMessage*>(w), Qt::Key_Return);
    });
    ShowMessageForm(&owner, "x", Strings(), 0, 1);
    EXPECT_LE((centre - owner.frameGeometry().center()).manhattanLength(), 2);
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));  // the window manager adds no buttons of its own
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    // An owner at the screen's corner: the form stays whole on the screen.
    owner.move(area.right() - 100, area.bottom() - 50);
    QRect frame;
    TestSupport::AnswerNextModal([&](QWidget* w) {
        frame = w->frameGeometry();
        Press(static_cast<TfMessage*>(w), Qt::Key_Return);
    });
    ShowMessageForm(&owner, "x", Strings(), 0, 1);
    EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y();

    // Asked for by the owner while a window of its own covers it (the full-screen learning
    // window): over that window, where the user looks.
    QDialog learning(&owner);
    // The dialog covers the left two thirds of the area and is made active. The form is expected
    // over it rather than over the owner.
    learning.setGeometry(area.adjusted(0, 0, -area.width() / 3, 0));
    learning.show();
    QApplication::setActiveWindow(&learning);
    TestSupport::AnswerNextModal([&](QWidget* w) {
        centre = w->frameGeometry().center();
        Press(static_cast<TfMessage*>(w), Qt::Key_Return);
    });
    ShowMessageForm(&owner, "x", Strings(), 0, 1);
    EXPECT_LE((centre - learning.frameGeometry().center()).manhattanLength(), 2);
}

TEST(MessageForm, AKeyHeldSinceBeforeTheFormShowedDoesNotAnswerIt)
{
    bool openAfterRepeat = false;
    EXPECT_EQ(ShowAndAnswer(1, 0,
                            [&](TfMessage* f) {
                                QWidget* target = f->focusWidget() ? f->focusWidget() : f;
                                // The final true marks the key as an auto-repeat, as a held key
                                // produces. sendEvent delivers it synchronously, so isVisible
                                // right after shows that the form ignored it, and Return then
                                // gives 6.
                                QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
                                QApplication::sendEvent(target, &repeat);
                                openAfterRepeat = f->isVisible();
                                Press(f, Qt::Key_Return);
                            }),
              6);
    EXPECT_TRUE(openAfterRepeat);
}
