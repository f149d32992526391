#include "components/MessageForm.h"

#include "components/ButtonKeys.h"
#include "components/InterfaceText.h"
#include "components/WindowFrame.h"
#include "components/WindowPlacement.h"
#include "platform/qt/Colors.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMargins>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>

#include <algorithm>

namespace {

constexpr int kResultOk = 1;
constexpr int kResultClosed = 2;
constexpr int kResultYes = 6;
constexpr int kResultNo = 7;

// The layout of a short message: the text's box, the buttons right below it.
constexpr int kFormWidth = 378;
constexpr int kTextLeft = 64;
constexpr int kTextTop = 24;
constexpr int kTextWidth = 305;
constexpr int kTextHeight = 43;
constexpr int kButtonHeight = 25;
constexpr int kBottomMargin = 15;
constexpr int kRightMargin = kFormWidth - kTextLeft - kTextWidth;
constexpr int kWidthStep = 40;
// The buttons: 72 wide at least, room beside a longer caption, 2 apart, 10 from the form's
// right edge; OK a little left of the middle.
constexpr int kButtonWidth = 72;
constexpr int kCaptionRoom = 8;
constexpr int kButtonGap = 2;
constexpr int kButtonsRight = 10;
constexpr int kOkLeft = 146;

// Text where each word wider than Width may break anywhere (a long file name), by a zero-width
// space after each of its characters.
QString BreakableText(const QString& text, const QFontMetrics& metrics, int width)
{
    QString out;
    QString word;
    const auto flush = [&] {
        if (metrics.horizontalAdvance(word) > width)
            for (qsizetype i = 0; i < word.size(); ++i) {
                out += word.at(i);
                if (!word.at(i).isHighSurrogate())
                    out += QChar(0x200B);
            }
        else
            out += word;
        word.clear();
    };
    for (const QChar c : text) {
        if (c.isSpace()) {
            flush();
            out += c;
        } else {
            word += c;
        }
    }
    flush();
    return out;
}

QFont Tahoma8()
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    return f;
}

QLabel* MakePicture(QWidget* parent, const char* name, QStyle::StandardPixmap kind)
{
    auto picture = new QLabel(parent);
    picture->setObjectName(QString::fromLatin1(name));
    picture->setGeometry(24, 18, 32, 32);
    picture->setPixmap(parent->style()->standardIcon(kind, nullptr, parent).pixmap(32, 32));
    picture->hide();
    return picture;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int left)
{
    auto button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, 67, 72, 25);
    button->setFont(Tahoma8());
    button->hide();
    return button;
}

}  // namespace

TfMessage::TfMessage(QWidget* owner)
    // Title, system menu and close button only: no minimise or maximise button.
    : QDialog(owner,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("fMessage"));
    setWindowTitle(QStringLiteral("Tavor message"));
    setFixedSize(kFormWidth, kTextTop + kTextHeight + kButtonHeight + kBottomMargin);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(clBtnFace));
    setPalette(pal);

    lMessage = new QLabel(QStringLiteral("Custom Message"), this);
    lMessage->setObjectName(QStringLiteral("lMessage"));
    lMessage->setGeometry(kTextLeft, kTextTop, kTextWidth, kTextHeight);
    lMessage->setTextFormat(Qt::PlainText);
    lMessage->setWordWrap(true);
    lMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lMessage->setFont(Tahoma8());

    ImageQuestion = MakePicture(this, "ImageQuestion", QStyle::SP_MessageBoxQuestion);
    ImageInfo = MakePicture(this, "ImageInfo", QStyle::SP_MessageBoxInformation);
    ImageError = MakePicture(this, "ImageError", QStyle::SP_MessageBoxCritical);

    bOk = MakeButton(this, "bOk", QStringLiteral("OK"), 146);
    bYes = MakeButton(this, "bYes", QStringLiteral("Yes"), 222);
    bNo = MakeButton(this, "bNo", QStringLiteral("No"), 296);
    bCancel = MakeButton(this, "bCancel", QStringLiteral("Cancel"), 296);
    setTabOrder(bOk, bYes);
    setTabOrder(bYes, bNo);
    setTabOrder(bNo, bCancel);
    connect(bOk, &QPushButton::clicked, this, &TfMessage::bOkClick);
    connect(bYes, &QPushButton::clicked, this, &TfMessage::bYesClick);
    connect(bNo, &QPushButton::clicked, this, &TfMessage::bNoClick);
    connect(bCancel, &QPushButton::clicked, this, &TfMessage::bCancelClick);
}

void TfMessage::bOkClick()
{
    done(kResultOk);
}

void TfMessage::bYesClick()
{
    done(kResultYes);
}

void TfMessage::bNoClick()
{
    done(kResultNo);
}

void TfMessage::bCancelClick()
{
    done(kResultClosed);
}

QPushButton* TfMessage::DefaultButton() const
{
    for (QPushButton* b : {bOk, bYes, bNo, bCancel})
        if (!b->isHidden())
            return b;
    return nullptr;
}

bool TfMessage::UniFormKeyDown(const QKeyEvent& event)
{
    const bool single = !bOk->isHidden();
    // With a Cancel, Escape cancels; else it gives the answer that changes least.
    const int escape = single ? kResultOk : (!bCancel->isHidden() ? kResultClosed : kResultNo);
    const int key = event.key();
    // A key held down since before the form showed repeats into it: that is no answer, and
    // closing on it would hand the next repeat to the window below.
    if (event.isAutoRepeat())
        return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        done(single ? kResultOk : kResultYes);
        return true;
    case Qt::Key_Escape:
        done(escape);
        return true;
    default:
        return false;
    }
}

void TfMessage::keyPressEvent(QKeyEvent* event)
{
    if (UniFormKeyDown(*event))
        event->accept();
    else
        QDialog::keyPressEvent(event);
}

void TfMessage::FitToText()
{
    QScreen* screen = parentWidget() != nullptr && parentWidget()->window()->isVisible()
        ? parentWidget()->window()->screen()
        : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    // The frame the window manager will draw, else room for a usual title bar and border.
    const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    QMargins frame = FrameMargins(*this, owner);
    if (frame.isNull())
        frame = {8, 30, 8, 8};
    const int maxWidth = std::max(kTextWidth, area.width() - frame.left() - frame.right() - kTextLeft - kRightMargin);
    const int maxHeight =
        std::max(kTextHeight, area.height() - frame.top() - frame.bottom() - kTextTop - kButtonHeight - kBottomMargin);

    // Wide enough for the buttons; wider for a word that does not fit (up to the work area's
    // width, beyond which it breaks anywhere), then wider while the text is taller than the
    // work area.
    const int buttons = PlaceButtons(0, kFormWidth);
    const int least = std::clamp(buttons + 2 * kButtonsRight - kTextLeft - kRightMargin, kTextWidth, maxWidth);
    int width = std::clamp(lMessage->minimumSizeHint().width(), least, maxWidth);
    if (lMessage->minimumSizeHint().width() > width)
        lMessage->setText(BreakableText(lMessage->text(), lMessage->fontMetrics(), width - 2 * lMessage->margin()));
    int height = lMessage->heightForWidth(width);
    while (height > maxHeight && width < maxWidth) {
        width = std::min(maxWidth, width + kWidthStep);
        height = lMessage->heightForWidth(width);
    }
    const int shown = std::clamp(height, kTextHeight, maxHeight);
    if (height > maxHeight) {
        // More text than the screen holds: it scrolls in its box.
        auto* scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("sbMessage"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        scroll->viewport()->setAutoFillBackground(false);
        scroll->setGeometry(kTextLeft, kTextTop, width, shown);
        const int inner = width - scroll->verticalScrollBar()->sizeHint().width();
        lMessage->resize(inner, lMessage->heightForWidth(inner));
        scroll->setWidget(lMessage);
    } else {
        lMessage->setGeometry(kTextLeft, kTextTop, width, shown);
    }
    const int buttonsTop = kTextTop + shown;
    const int formWidth = kTextLeft + width + kRightMargin;
    PlaceButtons(buttonsTop, formWidth);
    setFixedSize(formWidth, buttonsTop + kButtonHeight + kBottomMargin);
}

int TfMessage::PlaceButtons(int top, int formWidth)
{
    const auto fit = [](QPushButton* b) {
        b->resize(std::max(kButtonWidth, b->fontMetrics().horizontalAdvance(b->text()) + 2 * kCaptionRoom),
                  kButtonHeight);
        return b->width();
    };
    int needed = 0;
    if (!bOk->isHidden()) {
        needed = fit(bOk);
        bOk->move(kOkLeft + (formWidth - kFormWidth) / 2 - (bOk->width() - kButtonWidth) / 2, top);
    }
    int right = formWidth - kButtonsRight;
    for (QPushButton* b : {bCancel, bNo, bYes}) {
        if (b->isHidden())
            continue;
        right -= fit(b);
        b->move(right, top);
        needed += b->width() + (needed > 0 ? kButtonGap : 0);
        right -= kButtonGap;
    }
    return needed;
}

void TfMessage::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        FitToText();
        RequestCloseButtonOnly(*this);
        PlaceOnOwner(*this, parentWidget());
        // Enter and Space press the focused button; the first one shown has the focus.
        QPushButton* first = DefaultButton();
        UseButtonKeys(*this, first);
        if (first != nullptr)
            first->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(event);
}

void TfMessage::closeEvent(QCloseEvent* event)
{
    // Closed through the title bar (or the window manager) without a button: result 2.
    if (isVisible())
        done(kResultClosed);
    event->accept();
}

int ShowMessageForm(QWidget* owner, const QString& text, const TWideStrings& strings, int buttons, int icon)
{
    QPointer<TfMessage> form = new TfMessage(owner);
    // Freed however the showing ends; the owner may already have freed it.
    struct TFree {
        QPointer<TfMessage>& form;
        ~TFree() { delete form.data(); }
    } freeForm{form};

    form->setWindowTitle(LangText(strings, "MessageCaption"));
    form->lMessage->setText(text);
    if (buttons == 0) {
        form->bOk->setText(LangText(strings, "OK"));
        form->bOk->show();
    } else if (buttons == 1) {
        form->bYes->setText(LangText(strings, "OK"));
        form->bNo->setText(LangText(strings, "Cancel"));
        form->bYes->show();
        form->bNo->show();
    } else if (buttons == kSaveQuestionButtons) {
        form->bYes->setText(LangText(strings, "Save"));
        form->bNo->setText(LangText(strings, "DontSave"));
        form->bCancel->setText(LangText(strings, "Cancel"));
        for (QPushButton* b : {form->bYes, form->bNo, form->bCancel})
            b->show();
    }
    switch (icon) {
    case 0:
        form->ImageQuestion->show();
        break;
    case 1:
        form->ImageInfo->show();
        break;
    case 2:
        form->ImageError->show();
        break;
    default:
        break;
    }

    const int result = form->exec();
    if (!form)
        return kResultClosed;  // the owner went away while the form was showing
    return result == QDialog::Rejected ? kResultClosed : result;
}
