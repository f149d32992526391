// The learning window's common part: creation, captions, the choice of a method, moving
// through the list, pronunciation, help, pictures and answer sounds, and key preview.
#include "tools/windows/Learning.h"

#include "components/ButtonKeys.h"
#include "components/HelpWindow.h"
#include "components/InterfaceText.h"
#include "components/MBox.h"
#include "components/MURL.h"
#include "components/MessageForm.h"
#include "engine/Dictionary.h"
#include "engine/LearnDictionary.h"
#include "platform/Sound.h"
#include "platform/qt/QtText.h"
#include "platform/qt/RichText.h"
#include "platform/Locale.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QCheckBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace {

// The host's interface strings; none (every text empty) when it gave none.
const TWideStrings& StringsOf(const TLearningHost& host)
{
    // A function-local static, so the returned reference stays valid after the function returns.
    static const TWideStringList none;
    return host.LangStrings ? *host.LangStrings : none;
}

}  // namespace

// The order matters. Handlers can only connect to widgets that already exist. WatchKeys only
// reaches children present when it runs, so anything FormCreate builds afterwards, such as the
// alphabet keyboard, gets no filter from that call.
TfLearning::TfLearning(TLearningHost host, QWidget* parent)
    : QDialog(parent),
      host_(std::move(host))
{
    BuildWidgets();
    ConnectHandlers();
    ConnectHangman();
    WatchKeys(this);
    UseButtonKeys(*this);
    FormCreate();
    // Maximised; also where no window manager maximises it.
    if (QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(Qt::WindowMaximized);
}

TfLearning::~TfLearning() = default;

// Resets the play state for a fresh window: no game running and position 0 in the list.
void TfLearning::FormCreate()
{
    ApplyCaptions();
    GameRunning = false;
    CurrentIndex = 0;
    lLanguage->setText(host_.FromText + QStringLiteral(" -> ") + host_.ToText);
    // A seed given by the host makes every random choice repeat from run to run. Without one, the
    // steady clock's tick count seeds the generator.
    if (host_.RandomSeed)
        random_.seed(*host_.RandomSeed);
    else
        random_.seed(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    ShowPicture(Image1, QStringLiteral("LearnBack.jpg"));
    BuildAlphabetKeyboard();
}

// Without host strings every caption is empty.
QString TfLearning::Text(const char* key) const
{
    return host_.LangStrings ? LangText(*host_.LangStrings, key) : QString();
}

void TfLearning::ApplyCaptions()
{
    alSound->setText(Text("LLPlay"));
    alHelp->setText(Text("LLHelp"));
    alHangMan->setText(Text("LLHangMan"));
    alMethod1->setText(Text("LLMethod1"));
    alMethod2->setText(Text("LLMethod2"));
    alMethod3->setText(Text("LLMethod3"));
    alMethod4->setText(Text("LLMethod4"));
    alMethod5->setText(Text("LLMethod5"));
    alMethod6->setText(Text("LLMethod6"));
    alExit->setText(Text("LLClose"));
    for (QPushButton* b : {bStartM1, bStartM2, bStartM3, bStartM4, bStartM5, bStartM6})
        b->setText(Text("LLBStart"));
    for (QPushButton* b : {bDecM1, bDecM2, bDecM3, bDecM4, bDecM5})
        b->setText(Text("LLBDec"));
    for (QPushButton* b : {bIncM1, bIncM2, bIncM3, bIncM4, bIncM5})
        b->setText(Text("LLBInc"));
    for (QLabel* l : {lFastM1, lFastM2, lFastM3})
        l->setText(Text("LLFast"));
    for (QLabel* l : {lSlowM1, lSlowM2, lSlowM3})
        l->setText(Text("LLSlow"));
    for (QCheckBox* c : {ckbSpeakM1, ckbSpeakM2, ckbSpeakM6})
        c->setText(Text("LLSpeakCheck"));
    dDescriptionM2->setText(Text("LLDesc"));
    for (QPushButton* b : {bCheckM3, bCheckM4, bCheckM5})
        b->setText(Text("LLBCheck"));
    for (QPushButton* b : {bShowM3, bShowM4, bShowM5})
        b->setText(Text("LLBShow"));
    bRepeatM3->setText(Text("LLBRepeat"));
    for (QCheckBox* c : {ckbRandomM3, ckbRandomM4, ckbRandomM5})
        c->setText(Text("LLRandomCheck"));
    ckbExamenM4->setText(Text("LLChackExamen"));
    lIntervalM6->setText(Text("LLIntervalM6"));
    // The game word widget takes its starting text through Show, not setText.
    lGameWord->Show(Text("LLGameWord"));
    alLoss->setText(Text("LLLoss"));
    alNextWord->setText(Text("LLNexWord"));
    alNewGame->setText(Text("LLNewGame"));
    rbDictWords->setText(Text("LLDictWords"));
    rbListWords->setText(Text("LLListWords"));
}

// Every signal reaches its handler inside Guard, so an exception shows as a message and does not
// leave the slot.
void TfLearning::ConnectHandlers()
{
    auto link = [this](TMURL* l, void (TfLearning::*handler)()) {
        connect(l, &TMURL::clicked, this, [this, handler] { Guard([this, handler] { (this->*handler)(); }); });
    };
    auto button = [this](QPushButton* b, void (TfLearning::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { Guard([this, handler] { (this->*handler)(); }); });
    };
    // valueChanged fires for each step of the slider, so the speed handlers run once per value,
    // not once per drag.
    auto slider = [this](QSlider* s, void (TfLearning::*handler)()) {
        connect(s, &QSlider::valueChanged, this, [this, handler] { Guard([this, handler] { (this->*handler)(); }); });
    };
    link(alMethod1, &TfLearning::alMethod1Click);
    link(alMethod2, &TfLearning::alMethod2Click);
    link(alMethod3, &TfLearning::alMethod3Click);
    link(alMethod4, &TfLearning::alMethod4Click);
    link(alMethod5, &TfLearning::alMethod5Click);
    link(alMethod6, &TfLearning::alMethod6Click);
    link(alExit, &TfLearning::alExitClick);
    link(alHelp, &TfLearning::alHelpClick);
    link(alSound, &TfLearning::alSoundClick);
    // The one Timer serves several methods. Each timeout calls whatever SetTimerTick last chose,
    // and does nothing while that is null.
    connect(Timer, &QTimer::timeout, this, [this] {
        Guard([this] {
            if (const auto tick = timerTick_)
                (this->*tick)();
        });
    });
    button(bIncM1, &TfLearning::bIncM1Click);
    button(bDecM1, &TfLearning::bDecM1Click);
    button(bStartM1, &TfLearning::bStartM1Click);
    slider(tbSpeedM1, &TfLearning::tbSpeedM1Change);
    button(bIncM2, &TfLearning::bIncM2Click);
    button(bDecM2, &TfLearning::bDecM2Click);
    button(bStartM2, &TfLearning::bStartM2Click);
    button(dDescriptionM2, &TfLearning::dDescriptionM2Click);
    slider(tbSpeedM2, &TfLearning::tbSpeedM2Change);
    button(bStartM3, &TfLearning::bStartM3Click);
    button(bIncM3, &TfLearning::bIncM3Click);
    button(bDecM3, &TfLearning::bDecM3Click);
    button(bRepeatM3, &TfLearning::bRepeatM3Click);
    button(bCheckM3, &TfLearning::bCheckM3Click);
    button(bShowM3, &TfLearning::bShowM3Click);
    slider(tbSpeedM3, &TfLearning::tbSpeedM3Change);
    button(bStartM4, &TfLearning::bStartM4Click);
    button(bIncM4, &TfLearning::bIncM4Click);
    button(bDecM4, &TfLearning::bDecM4Click);
    button(bCheckM4, &TfLearning::bCheckM4Click);
    button(bShowM4, &TfLearning::bShowM4Click);
    button(bStartM5, &TfLearning::bStartM5Click);
    button(bIncM5, &TfLearning::bIncM5Click);
    button(bDecM5, &TfLearning::bDecM5Click);
    button(bCheckM5, &TfLearning::bCheckM5Click);
    button(bShowM5, &TfLearning::bShowM5Click);
    button(bStartM6, &TfLearning::bStartM6Click);
    // tsMethod6Show runs only when page six becomes current, not when other pages are shown.
    connect(pcMethods, &QStackedWidget::currentChanged, this, [this] {
        if (pcMethods->currentWidget() == tsMethod6)
            Guard([this] { tsMethod6Show(); });
    });
}

// Key preview: the window sees every key before the control that has the focus.
void TfLearning::WatchKeys(QWidget* widget)
{
    for (QWidget* w : widget->findChildren<QWidget*>())
        w->installEventFilter(this);
}

bool TfLearning::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses are previewed. All other events go to the base class unchanged.
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    bool handled = false;
    Guard([&] {
        // A key goes to the focused control first; the filter sees it again on each parent
        // it is passed on to, where it is no longer previewed. The window's own focus
        // control is asked: while a message shown by the preview takes the activation, the
        // application has none. Keys that move the focus or work a link are no characters.
        if (watched == focusWidget() && !key->isAutoRepeat() && !IsControlKey(watched, key)) {
            const QString text = key->text();
            if (!text.isEmpty())
                FormKeyPress(text.at(0).unicode());
        }
        // The three test edits get their own key handling. When a handler returns true the key is
        // consumed and never reaches the edit.
        if (watched == eTestWordM3)
            handled = eTestWordM3KeyDown(key->key());
        else if (watched == eTestWordM4)
            handled = eTestWordM4KeyDown(key->key());
        else if (watched == eTestWordM5)
            handled = eTestWordM5KeyDown(key->key());
    });
    return handled || QDialog::eventFilter(watched, event);
}

// This receives keys the children did not accept, and keys that arrive while no child has the
// focus.
void TfLearning::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the window as its Close link does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (!event->isAutoRepeat())
            Guard([this] { alExitClick(); });
        return;
    }
    // Keys of the focused control were seen by the filter already. A held key is one key:
    // its repeats (the key that closed a message, still down) are no guesses.
    QWidget* focus = focusWidget();
    // The filter has already passed characters on when a child of this window has the focus. A
    // character is handled here only when there is no focus, the window itself has it, or the
    // focus lies outside the window.
    if ((focus == nullptr || focus == this || !isAncestorOf(focus)) && !event->isAutoRepeat()
        && !IsControlKey(this, event)) {
        const QString text = event->text();
        if (!text.isEmpty())
            Guard([&] { FormKeyPress(text.at(0).unicode()); });
    }
    // The base class still sees the key, for the dialog's own key handling.
    QDialog::keyPressEvent(event);
}

// Keys that move the focus, close the window or work the focused link or button: they are
// no typed characters for the game.
bool TfLearning::IsControlKey(QObject* receiver, const QKeyEvent* key)
{
    // Tab, Backtab and Escape are control keys on any receiver. Return and Enter count only on
    // links. Space counts on links and on buttons, which Space presses.
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return qobject_cast<TCustomMURL*>(receiver) != nullptr;
    case Qt::Key_Space:
        return qobject_cast<TCustomMURL*>(receiver) != nullptr || qobject_cast<QAbstractButton*>(receiver) != nullptr;
    default:
        return false;
    }
}

void TfLearning::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Centres the panel in the window, clamped at zero. With a width of 800 and a 1000-pixel
    // panel, (800 − 1000) / 2 = −100 becomes 0, so the panel keeps its left edge.
    pLearn->move(std::max(0, (width() - pLearn->width()) / 2), std::max(0, (height() - pLearn->height()) / 2));
}

void TfLearning::done(int result)
{
    // closed_ makes FormClose run only once, even when accept, reject or close reach done more
    // than once.
    if (!closed_) {
        closed_ = true;
        Guard([this] { FormClose(); });
    }
    QDialog::done(result);
}

void TfLearning::FormClose()
{
    Timer->stop();
    // -1 clears the host's record of the word to pronounce.
    if (host_.SoundWordIndex != nullptr)
        *host_.SoundWordIndex = -1;
}

void TfLearning::alExitClick()
{
    close();
}

void TfLearning::alHelpClick()
{
    // The hangman page and the methods open different topics of the same help file.
    const bool game = pcMethods->currentWidget() == tsHangman;
    ShowHelpTopic(host_.HelpFile + (game ? QStringLiteral("::/143.htm") : QStringLiteral("::/142.htm")),
                  StringsOf(host_), this);
}

// Numbers 1–6 choose the methods and 7 chooses the game. Any other number does nothing.
void TfLearning::SelectMethod(int method)
{
    switch (method) {
    case 1:
        alMethod1Click();
        break;
    case 2:
        alMethod2Click();
        break;
    case 3:
        alMethod3Click();
        break;
    case 4:
        alMethod4Click();
        break;
    case 5:
        alMethod5Click();
        break;
    case 6:
        alMethod6Click();
        break;
    case 7:
        alHangManClick();
        break;
    default:
        break;
    }
}

bool TfLearning::CheckListOpen()
{
    // The host's ListShown callback decides when present. Otherwise the list widget must exist and
    // be visible. A closed list shows a message and returns false.
    const bool open = host_.ListShown ? host_.ListShown() : host_.lbList != nullptr && host_.lbList->isVisible();
    if (!open)
        ShowMessage(Text("MsgLoadList"));
    return open;
}

QString TfLearning::StripHomonymDigit(const QString& word)
{
    // Removes only one trailing ASCII digit: "bank2" becomes "bank" and "a12" becomes "a1". An
    // empty word is returned as it is.
    if (!word.isEmpty() && word.back() >= QLatin1Char('0') && word.back() <= QLatin1Char('9'))
        return word.left(word.size() - 1);
    return word;
}

bool TfLearning::BeginMethod(int method, TMURL* link)
{
    // While the host's method-six timer is active, bStartM6Click is called before any method
    // starts.
    if (host_.TimerM6 != nullptr && host_.TimerM6->isActive())
        bStartM6Click();
    EnableAllKeys();
    // Methods 1–5 end a running game. A higher number leaves GameRunning as it is.
    if (method <= 5)
        GameRunning = false;
    if (!CheckListOpen())
        return false;
    static constexpr int kPages = 6;
    QWidget* pages[kPages] = {tsMethod1, tsMethod2, tsMethod3, tsMethod4, tsMethod5, tsMethod6};
    // The page index is clamped, so 7 (the game) selects the sixth page, and 0 or a negative
    // number selects the first.
    pcMethods->setCurrentWidget(pages[std::clamp(method, 1, kPages) - 1]);
    lMethod->setText(link->text());
    Timer->stop();
    return true;
}

int TfLearning::ListCount() const
{
    // Without a list widget the list counts as empty.
    return host_.lbList != nullptr ? host_.lbList->count() : 0;
}

QString TfLearning::ListEntry(int position) const
{
    // A position outside the list gives an empty string, never an item lookup.
    if (host_.lbList == nullptr || position < 0 || position >= host_.lbList->count())
        return {};
    return host_.lbList->item(position)->text();
}

std::int32_t TfLearning::ListWordIndex(int position) const
{
    // -1 and an empty article stand for "no learning dictionary".
    return host_.LearnDictionary != nullptr ? host_.LearnDictionary->GetWordIndex(position) : -1;
}

std::string TfLearning::ListArticle(int position) const
{
    return host_.LearnDictionary != nullptr ? host_.LearnDictionary->GetArticle(position) : std::string();
}

int TfLearning::RandomPosition(int count)
{
    // count must be at least 1. The distribution includes both ends, 0 to count − 1, so 0 would
    // give an empty range. MoveNext and MovePrevious return before calling it on an empty list.
    return std::uniform_int_distribution<int>(0, count - 1)(random_);
}

bool TfLearning::MoveNext(bool random)
{
    const int count = ListCount();
    if (count == 0)
        return false;
    if (random)
        CurrentIndex = RandomPosition(count);
    else
        CurrentIndex = CurrentIndex < -1 || CurrentIndex + 1 >= count ? 0 : CurrentIndex + 1;
    return true;
}

bool TfLearning::MovePrevious(bool random)
{
    const int count = ListCount();
    if (count == 0)
        return false;
    if (random)
        CurrentIndex = RandomPosition(count);
    else
        CurrentIndex = CurrentIndex <= 0 || CurrentIndex > count ? count - 1 : CurrentIndex - 1;
    return true;
}

void TfLearning::alSoundClick()
{
    // There is nothing to say when no word is chosen or the game page is showing.
    if (WordIndex == -1 || pcMethods->currentWidget() == tsHangman)
        return;
    // A word the dictionary does not hold has nothing to pronounce.
    const std::int32_t block = host_.Dictionary != nullptr ? host_.Dictionary->SectionOfWordIndex(WordIndex) : -1;
    if (block < 0)
        return;
    if (host_.SoundBlock != nullptr)
        *host_.SoundBlock = block;
    // Dictionary is not null here, because block is non-negative only when a dictionary answered.
    // The index is relative to its section: word 1050 in a section starting at 1000 gives 50.
    if (host_.SoundWordIndex != nullptr)
        *host_.SoundWordIndex = WordIndex - host_.Dictionary->Sections[static_cast<std::size_t>(block)].FirstWordIndex;
    if (host_.SpeakWord)
        host_.SpeakWord();
}

void TfLearning::ShowArticle(QTextEdit* edit, const std::string& article)
{
    // rfind from position 0 only tests the prefix. Text starting with "{\rtf" is read as RTF into
    // the document, and anything else is converted from the ANSI code page and shown as plain
    // text.
    if (article.rfind("{\\rtf", 0) == 0)
        RichText::ReadRtf(article, *edit->document());
    else
        edit->setPlainText(ToQString(Platform::AnsiToWide(article)));
    // The view starts at the top of the article, not where the cursor was left.
    edit->moveCursor(QTextCursor::Start);
}

void TfLearning::ShowPicture(QLabel* label, const QString& name)
{
    if (label == nullptr)
        return;
    // AppDir is joined directly with "Sounds/", so it must already end with a separator.
    const QImage image(host_.AppDir + QStringLiteral("Sounds/") + name);
    if (image.isNull())
        label->clear();
    else
        label->setPixmap(QPixmap::fromImage(image));
    // The property records which file the label shows. It is an empty string when the picture
    // failed to load.
    label->setProperty("Picture", image.isNull() ? QString() : name);
}

void TfLearning::PlayAnswer(const QString& name)
{
    // The path goes to the sound call as UTF-8, and playback does not wait.
    Platform::PlaySoundAsync((host_.AppDir + QStringLiteral("Sounds/") + name).toStdString());
}

void TfLearning::ShowMessage(const QString& text)
{
    ShowMessageForm(this, text, StringsOf(host_), 0, 1);
}

void TfLearning::SetTimerTick(void (TfLearning::*tick)())
{
    // A null tick leaves the timer running but makes each timeout do nothing. Stopping it is done
    // separately through Timer->stop().
    timerTick_ = tick;
}
