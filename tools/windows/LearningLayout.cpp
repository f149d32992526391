// The learning window's controls: the 800 x 600 panel with its background, the method links
// on the left, the method pages and the keyboard panel below them.
#include "tools/windows/Learning.h"
#include "tools/windows/LearningLayout.h"

#include "components/MBox.h"
#include "components/MURL.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>

namespace LearningLayout {

// Sets two palette roles: Highlight becomes yellow and HighlightedText black, so text drawn over
// the highlight stays readable. Button, Edit, RichEdit, Speed, OnDarkBackground and the method 6
// interval box use it; Label, Link, Gauge and Picture do not.
void YellowFocusMark(QWidget* widget)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Highlight, Qt::yellow);
    p.setColor(QPalette::HighlightedText, Qt::black);
    widget->setPalette(p);
}

// The parent owns the new button and deletes it with the page. Like every maker here, it places
// the control at absolute pixel coordinates inside its parent, and no layout moves it afterwards.
QPushButton* Button(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setGeometry(x, y, w, h);
    YellowFocusMark(b);
    return b;
}

// Only the WindowText role changes. The label does not fill its own background, so the panel's
// picture or the page behind it shows through around the white text.
QLabel* Label(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(x, y, w, h);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(p);
    return l;
}

// The label is widened on both sides for the focus frame, and the margins bring the text back. For
// example, Link(pLearn, "alMethod1", 20, 90, 238, 24, 11) gets geometry x 16, width 246, and its
// 4-pixel margins leave the text starting at x 20 in a 238-pixel column.
TMURL* Link(QWidget* parent, const char* name, int x, int y, int w, int h, int pointSize)
{
    auto* l = new TMURL(parent);
    l->setObjectName(name);
    // Room around the text for the focus frame; the text stays at x.
    constexpr int kFrameRoom = 4;
    l->setGeometry(x - kFrameRoom, y, w + 2 * kFrameRoom, h);
    l->setContentsMargins(kFrameRoom, 0, kFrameRoom, 0);
    QFont f = l->font();
    f.setPointSize(pointSize);
    l->setFont(f);
    l->SetActivType(atUser);
    l->SetFontColor(clWhite);
    l->SetHotColor(clYellow);
    l->SetTransparent(true);
    // Reached by Tab, not by a click: a click keeps the focus in the answer field.
    l->setFocusPolicy(Qt::TabFocus);
    return l;
}

// The point size is set on a copy of the edit's own font, so family and style stay inherited from
// the window. Every answer field on the method pages uses 16 points in a 34-pixel-high edit.
QLineEdit* Edit(QWidget* parent, const char* name, int x, int y, int w, int h, int pointSize)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(x, y, w, h);
    QFont f = e->font();
    f.setPointSize(pointSize);
    e->setFont(f);
    YellowFocusMark(e);
    return e;
}

// The text is read-only but can still take the focus and be scrolled by keyboard, and rich text is
// accepted so articles keep their formatting.
QTextEdit* RichEdit(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    auto* r = new QTextEdit(parent);
    r->setObjectName(name);
    r->setGeometry(x, y, w, h);
    r->setReadOnly(true);
    r->setAcceptRichText(true);
    YellowFocusMark(r);
    // A frame of one width with or without the focus, yellow while the article has it.
    r->setStyleSheet(QStringLiteral("QTextEdit { border: 2px solid #404040; background: white; }"
                                    "QTextEdit:focus { border-color: yellow; }"));
    return r;
}

// Every gauge sits at the same place at the top of its page (10, 8, 520 x 16). The range 0..1 at
// value 0 draws an empty bar until a method sets its own range, and no percentage text is shown.
QProgressBar* Gauge(QWidget* parent, const char* name)
{
    auto* g = new QProgressBar(parent);
    g->setObjectName(name);
    g->setGeometry(10, 8, 520, 16);
    g->setRange(0, 1);
    g->setValue(0);
    g->setTextVisible(false);
    return g;
}

void OnDarkBackground(QAbstractButton* button)
{
    QPalette p = button->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    button->setPalette(p);
    YellowFocusMark(button);
}

// Each check box is 22 pixels high; callers choose only the position and the width.
QCheckBox* Check(QWidget* parent, const char* name, int x, int y, int w)
{
    auto* c = new QCheckBox(parent);
    c->setObjectName(name);
    c->setGeometry(x, y, w, 22);
    OnDarkBackground(c);
    return c;
}

// The vertical slider's drawing and its keys are both inverted. The minimum 0 is then drawn at the
// top, and Up and PageUp lower the value, so the handle moves the way the key points. A page step
// of 1 makes PageUp and PageDown move one notch, like the arrows. The bar runs from y 64 to 264,
// with the fast label above at y 40 and the slow label below at y 268.
QSlider* Speed(QWidget* parent, const char* name, const char* fast, const char* slow, QLabel*& lFast, QLabel*& lSlow)
{
    // Position 0 at the top end (fast), 10 at the bottom (slow).
    auto* s = new QSlider(Qt::Vertical, parent);
    s->setObjectName(name);
    s->setGeometry(480, 64, 30, 200);
    s->setRange(0, 10);
    s->setValue(5);
    s->setInvertedAppearance(true);
    s->setInvertedControls(true);
    s->setTickPosition(QSlider::TicksRight);
    s->setPageStep(1);
    YellowFocusMark(s);
    lFast = Label(parent, fast, 460, 40, 75, 20);
    lSlow = Label(parent, slow, 460, 268, 75, 20);
    return s;
}

// With scaled contents, any pixmap set later is stretched to the label's size rather than shown at
// its own size.
QLabel* Picture(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(x, y, w, h);
    l->setScaledContents(true);
    return l;
}

}  // namespace LearningLayout

using namespace LearningLayout;

// The steps run in a fixed order. The stacked pages are created before the page builders, which
// place their controls on tsMethod1..tsHangman, and the Tab order is set last, once those builders
// have created their controls.
void TfLearning::BuildWidgets()
{
    // The window has no title bar or frame, and its background colour comes from the palette below
    // rather than the style.
    setObjectName("fLearning");
    // No border, maximised; the panel of 800 x 600 sits in the middle.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(6697728));
    setPalette(pal);

    // The 800 x 600 panel is placed at 0, 0. Image1 is its first child, so every control created
    // afterwards on pLearn is stacked above the background picture.
    pLearn = new QWidget(this);
    pLearn->setObjectName("pLearn");
    pLearn->setGeometry(0, 0, 800, 600);
    Image1 = Picture(pLearn, "Image1", 0, 0, 800, 600);

    lLanguage = Label(pLearn, "lLanguage", 20, 12, 500, 22);
    QFont big = lLanguage->font();
    big.setPointSize(11);
    big.setBold(true);
    lLanguage->setFont(big);
    // The links' column is as wide as the longest method caption needs at 11 points (the
    // German "Aus dem Gedächtnis schreiben"); the pages start right of it.
    constexpr int kLinkWidth = 238;
    // With kLinkWidth 238, the pages start at x 258, and lMethod starts 10 pixels further right,
    // at 268, with a width of 790 - 258 - 10 = 522.
    constexpr int kPagesLeft = 20 + kLinkWidth;
    lMethod = Label(pLearn, "lMethod", kPagesLeft + 10, 40, 790 - kPagesLeft - 10, 30);
    big.setPointSize(15);
    lMethod->setFont(big);

    // The six method links are spaced 32 pixels apart from y 90. The hangman link follows after a
    // larger gap at y 298, and Play, Help and Close sit lower in a smaller 10-point font, 30
    // pixels apart.
    alMethod1 = Link(pLearn, "alMethod1", 20, 90, kLinkWidth, 24, 11);
    alMethod2 = Link(pLearn, "alMethod2", 20, 122, kLinkWidth, 24, 11);
    alMethod3 = Link(pLearn, "alMethod3", 20, 154, kLinkWidth, 24, 11);
    alMethod4 = Link(pLearn, "alMethod4", 20, 186, kLinkWidth, 24, 11);
    alMethod5 = Link(pLearn, "alMethod5", 20, 218, kLinkWidth, 24, 11);
    alMethod6 = Link(pLearn, "alMethod6", 20, 250, kLinkWidth, 24, 11);
    alHangMan = Link(pLearn, "alHangMan", 20, 298, kLinkWidth, 24, 11);
    alSound = Link(pLearn, "alSound", 20, 420, kLinkWidth, 22, 10);
    alHelp = Link(pLearn, "alHelp", 20, 450, kLinkWidth, 22, 10);
    alExit = Link(pLearn, "alExit", 20, 480, kLinkWidth, 22, 10);
    // Only the six method links get the dynamic property Tag, numbered 1 to 6 in that order.
    // alHangMan, alSound, alHelp and alExit have none.
    int tag = 1;
    for (TMURL* l : {alMethod1, alMethod2, alMethod3, alMethod4, alMethod5, alMethod6})
        l->setProperty("Tag", tag++);

    pcMethods = new QStackedWidget(pLearn);
    pcMethods->setObjectName("pcMethods");
    // Its pages hold their controls within 535 pixels.
    pcMethods->setGeometry(kPagesLeft, 80, 795 - kPagesLeft, 440);
    // Each page is added in turn, so the stack indices follow the order of the calls below:
    // tsMethod1..tsMethod6 are 0..5, tsHome is 6 and tsHangman is 7. The window opens on tsHome.
    auto page = [this](const char* name) {
        auto* w = new QWidget(pcMethods);
        w->setObjectName(name);
        pcMethods->addWidget(w);
        return w;
    };
    tsMethod1 = page("tsMethod1");
    tsMethod2 = page("tsMethod2");
    tsMethod3 = page("tsMethod3");
    tsMethod4 = page("tsMethod4");
    tsMethod5 = page("tsMethod5");
    tsMethod6 = page("tsMethod6");
    tsHome = page("tsHome");
    tsHangman = page("tsHangman");
    pcMethods->setCurrentWidget(tsHome);

    // The keyboard panel spans the panel's width below the pages, 20 pixels in from each side.
    mbChars = new TMBox(pLearn);
    mbChars->setObjectName("mbChars");
    mbChars->setGeometry(20, 540, 760, 34);
    mbChars->SetColor(0xF0E0D0);
    mbChars->SetBorderColor(0x804020);

    // The timer belongs to the window and is only configured here with an 800 ms interval; nothing
    // in this function starts it.
    Timer = new QTimer(this);
    Timer->setObjectName("Timer");
    Timer->setInterval(800);

    BuildCardPages();
    BuildSpellingPages();
    BuildDictationPages();
    BuildHangmanPage();

    // Tab goes down the method links, through the page shown, then to Play, Help and Close.
    setTabOrder(reDescriptionHM, alSound);
    setTabOrder(alSound, alHelp);
    setTabOrder(alHelp, alExit);
}

// Methods 1 and 2 share one layout: gauge on top, word edit at y 40, speed bar on the right at x
// 480, and the three buttons in a row at y 380. Method 2 adds the dDescriptionM2 button and
// shortens its article to 214 pixels, so both articles end at y 334.
void TfLearning::BuildCardPages()
{
    // method 1: flash cards
    GaugeM1 = Gauge(tsMethod1, "GaugeM1");
    eWordM1 = Edit(tsMethod1, "eWordM1", 10, 40, 440, 34, 16);
    reDescriptionM1 = RichEdit(tsMethod1, "reDescriptionM1", 10, 84, 440, 250);
    tbSpeedM1 = Speed(tsMethod1, "tbSpeedM1", "lFastM1", "lSlowM1", lFastM1, lSlowM1);
    ckbSpeakM1 = Check(tsMethod1, "ckbSpeakM1", 10, 344, 300);
    bDecM1 = Button(tsMethod1, "bDecM1", 10, 380, 120, 30);
    bStartM1 = Button(tsMethod1, "bStartM1", 160, 380, 130, 30);
    bIncM1 = Button(tsMethod1, "bIncM1", 320, 380, 120, 30);

    // method 2: words only
    GaugeM2 = Gauge(tsMethod2, "GaugeM2");
    eWordM2 = Edit(tsMethod2, "eWordM2", 10, 40, 440, 34, 16);
    dDescriptionM2 = Button(tsMethod2, "dDescriptionM2", 10, 84, 200, 28);
    reDescriptionM2 = RichEdit(tsMethod2, "reDescriptionM2", 10, 120, 440, 214);
    tbSpeedM2 = Speed(tsMethod2, "tbSpeedM2", "lFastM2", "lSlowM2", lFastM2, lSlowM2);
    ckbSpeakM2 = Check(tsMethod2, "ckbSpeakM2", 10, 344, 300);
    bDecM2 = Button(tsMethod2, "bDecM2", 10, 380, 120, 30);
    bStartM2 = Button(tsMethod2, "bStartM2", 160, 380, 130, 30);
    bIncM2 = Button(tsMethod2, "bIncM2", 320, 380, 120, 30);
}

// Methods 3 and 4 start with only their Start button active among the push buttons; the loops
// below disable the rest. ImageM3 is hidden until a method shows it.
void TfLearning::BuildSpellingPages()
{
    // method 3: timed spelling
    GaugeM3 = Gauge(tsMethod3, "GaugeM3");
    eTestWordM3 = Edit(tsMethod3, "eTestWordM3", 10, 40, 440, 34, 16);
    ImageM3 = Picture(tsMethod3, "ImageM3", 180, 90, 96, 96);
    ImageM3->hide();
    ckbRandomM3 = Check(tsMethod3, "ckbRandomM3", 10, 240, 300);
    tbSpeedM3 = Speed(tsMethod3, "tbSpeedM3", "lFastM3", "lSlowM3", lFastM3, lSlowM3);
    bStartM3 = Button(tsMethod3, "bStartM3", 10, 290, 130, 30);
    bRepeatM3 = Button(tsMethod3, "bRepeatM3", 160, 290, 130, 30);
    bCheckM3 = Button(tsMethod3, "bCheckM3", 310, 290, 130, 30);
    bShowM3 = Button(tsMethod3, "bShowM3", 310, 330, 130, 30);
    bDecM3 = Button(tsMethod3, "bDecM3", 10, 380, 120, 30);
    bIncM3 = Button(tsMethod3, "bIncM3", 320, 380, 120, 30);
    for (QPushButton* b : {bRepeatM3, bCheckM3, bShowM3, bDecM3, bIncM3})
        b->setEnabled(false);

    // method 4: the word from its article
    GaugeM4 = Gauge(tsMethod4, "GaugeM4");
    reDescriptionM4 = RichEdit(tsMethod4, "reDescriptionM4", 10, 34, 440, 200);
    eTestWordM4 = Edit(tsMethod4, "eTestWordM4", 10, 244, 440, 34, 16);
    ckbRandomM4 = Check(tsMethod4, "ckbRandomM4", 10, 286, 200);
    ckbExamenM4 = Check(tsMethod4, "ckbExamenM4", 220, 286, 200);
    // The score label sits right of the answer field, in 14-point bold. It starts at the text "0 -
    // 0".
    lResultM4 = Label(tsMethod4, "lResultM4", 455, 244, 80, 34);
    QFont score = lResultM4->font();
    score.setPointSize(14);
    score.setBold(true);
    lResultM4->setFont(score);
    lResultM4->setText(QStringLiteral("0 - 0"));
    bStartM4 = Button(tsMethod4, "bStartM4", 10, 330, 130, 30);
    bCheckM4 = Button(tsMethod4, "bCheckM4", 160, 330, 130, 30);
    bShowM4 = Button(tsMethod4, "bShowM4", 310, 330, 130, 30);
    bDecM4 = Button(tsMethod4, "bDecM4", 10, 380, 120, 30);
    bIncM4 = Button(tsMethod4, "bIncM4", 320, 380, 120, 30);
    for (QPushButton* b : {bCheckM4, bShowM4, bDecM4, bIncM4})
        b->setEnabled(false);
}

// Like method 3, method 5 disables every push button except Start, but its picture ImageM5 stays
// visible.
void TfLearning::BuildDictationPages()
{
    // method 5: dictation
    GaugeM5 = Gauge(tsMethod5, "GaugeM5");
    ImageM5 = Picture(tsMethod5, "ImageM5", 180, 40, 96, 96);
    eTestWordM5 = Edit(tsMethod5, "eTestWordM5", 10, 150, 440, 34, 16);
    ckbRandomM5 = Check(tsMethod5, "ckbRandomM5", 10, 194, 300);
    bStartM5 = Button(tsMethod5, "bStartM5", 10, 290, 130, 30);
    bCheckM5 = Button(tsMethod5, "bCheckM5", 160, 290, 130, 30);
    bShowM5 = Button(tsMethod5, "bShowM5", 310, 290, 130, 30);
    bDecM5 = Button(tsMethod5, "bDecM5", 10, 380, 120, 30);
    bIncM5 = Button(tsMethod5, "bIncM5", 320, 380, 120, 30);
    for (QPushButton* b : {bCheckM5, bShowM5, bDecM5, bIncM5})
        b->setEnabled(false);

    // method 6: a word every few minutes
    lIntervalM6 = Label(tsMethod6, "lIntervalM6", 10, 40, 250, 24);
    // The interval runs from 1 to 30 and starts at 3.
    UpDown1 = new QSpinBox(tsMethod6);
    UpDown1->setObjectName("UpDown1");
    UpDown1->setGeometry(270, 38, 70, 28);
    UpDown1->setRange(1, 30);
    UpDown1->setValue(3);
    YellowFocusMark(UpDown1);
    // The spin box's inner line edit is looked up and made read-only. Typing is blocked, while the
    // arrows and keys still step the value. The check for null skips this if the style gives the
    // spin box no such child.
    if (auto* edit = UpDown1->findChild<QLineEdit*>()) {
        edit->setObjectName("lIntevalM6");
        edit->setReadOnly(true);
    }
    ckbSpeakM6 = Check(tsMethod6, "ckbSpeakM6", 10, 80, 300);
    bStartM6 = Button(tsMethod6, "bStartM6", 10, 120, 130, 30);
}
