// The word editor's format bar and the formatting of the article's selection.
#include "tools/windows/NewWord.h"

#include "components/InterfaceText.h"
#include "tools/windows/NewWordIcons.h"
#include "tools/windows/NewWordRichEdit.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QToolBar>

namespace {

// The number of rows the font list shows before it scrolls.
constexpr int kFontRows = 26;
// A typed or chosen size above this, or below 1, is ignored by cbSizeChange.
constexpr int kMaxFontSize = 1638;
// The size box's list; 10 matches the article's default size set in the constructor and shown
// first by FillFormatBar.
const char* const kSizes[] = {"8", "9", "10", "11", "12", "14", "16", "18", "22", "24", "26", "28", "36", "48", "72"};

// The colour chooser's colours: the sixteen standard ones, then the extended ones.
const QRgb kColours[] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080,
                         0x808080, 0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF,
                         0x00FFFF, 0xFFFFFF, 0xC0DCC0, 0xA6CAF0, 0xFFFBF0, 0xA0A0A4};

}  // namespace

void TfNewWord::BuildFormatBar()
{
    cbFonts = new QComboBox(Panel1);
    cbFonts->setObjectName("cbFonts");
    cbFonts->setMaxVisibleItems(kFontRows);
    cbFonts->setMinimumWidth(200);
    cbSize = new QComboBox(Panel1);
    cbSize->setObjectName("cbSize");
    cbSize->setEditable(true);
    // Editable, so any size can be typed; NoInsert keeps typed sizes out of the list, so
    // ShowSize's findText can only find these fifteen.
    cbSize->setInsertPolicy(QComboBox::NoInsert);
    cbSize->setMinimumWidth(60);
    for (const char* size : kSizes)
        cbSize->addItem(QString::fromLatin1(size));
    ColorBox1 = new QComboBox(Panel1);
    ColorBox1->setObjectName("ColorBox1");
    ColorBox1->setMinimumWidth(140);
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(cbFonts);
    row->addWidget(cbSize);
    row->addWidget(ColorBox1);
    row->addStretch();
}

void TfNewWord::FillFormatBar()
{
    {
        // Blocked so that loading the font families emits no change signals from the box.
        const QSignalBlocker block(cbFonts);
        cbFonts->addItems(QFontDatabase::families());
    }
    // Must stay in kColours order, because entry i pairs names[i] with kColours[i]; both hold
    // twenty entries.
    const QString names[] = {
        LangText(LangStrings, "NFColourBlack"),      LangText(LangStrings, "NFColourMaroon"),
        LangText(LangStrings, "NFColourGreen"),      LangText(LangStrings, "NFColourOlive"),
        LangText(LangStrings, "NFColourNavy"),       LangText(LangStrings, "NFColourPurple"),
        LangText(LangStrings, "NFColourTeal"),       LangText(LangStrings, "NFColourGray"),
        LangText(LangStrings, "NFColourSilver"),     LangText(LangStrings, "NFColourRed"),
        LangText(LangStrings, "NFColourLime"),       LangText(LangStrings, "NFColourYellow"),
        LangText(LangStrings, "NFColourBlue"),       LangText(LangStrings, "NFColourFuchsia"),
        LangText(LangStrings, "NFColourAqua"),       LangText(LangStrings, "NFColourWhite"),
        LangText(LangStrings, "NFColourMoneyGreen"), LangText(LangStrings, "NFColourSkyBlue"),
        LangText(LangStrings, "NFColourCream"),      LangText(LangStrings, "NFColourMedGray"),
    };
    {
        const QSignalBlocker block(ColorBox1);
        for (std::size_t i = 0; i < std::size(kColours); ++i)
            ColorBox1->addItem(NewWordIcons::Swatch(QColor(kColours[i])), names[i], QColor(kColours[i]));
    }
    ShowSize(QStringLiteral("10"));
}

// The size box shows Size; a listed size is also its current entry, so that leaving the box
// by Tab does not take the text for a new choice.
void TfNewWord::ShowSize(const QString& size)
{
    const QSignalBlocker block(cbSize);
    const int index = cbSize->findText(size);
    if (index >= 0)
        cbSize->setCurrentIndex(index);
    // A size that is not listed, such as 13, keeps the previous index while the edit text reads
    // 13.
    cbSize->setCurrentText(size);
}

void TfNewWord::MergeFormat(const QTextCharFormat& format)
{
    // mergeCurrentCharFormat changes only the properties set in format, on the selection or, with
    // none, on the format for the next typed text.
    reNewDescription->mergeCurrentCharFormat(format);
}

void TfNewWord::cbFontsChange()
{
    QTextCharFormat f;
    // One family, taken from the box's text; the focus then goes back to the article so typing
    // goes on there.
    f.setFontFamilies({cbFonts->currentText()});
    MergeFormat(f);
    reNewDescription->setFocus();
}

void TfNewWord::cbSizeChange(bool focusArticle)
{
    bool ok = false;
    // For example, " 12 " gives 12 and is applied, while "abc", "0" or "2000" returns without a
    // change.
    const int size = cbSize->currentText().trimmed().toInt(&ok);
    if (!ok || size < 1 || size > kMaxFontSize)
        return;  // not a size (yet): typing goes on
    QTextCharFormat f;
    f.setFontPointSize(size);
    MergeFormat(f);
    if (focusArticle)
        reNewDescription->setFocus();
}

void TfNewWord::ColorBox1Change()
{
    const QColor colour = ColorBox1->currentData().value<QColor>();
    // An item without a QColor as its data gives an invalid colour, and nothing changes.
    if (!colour.isValid())
        return;
    QTextCharFormat f;
    f.setForeground(colour);
    MergeFormat(f);
    reNewDescription->setFocus();
}

void TfNewWord::ColorSelect1Execute()
{
    // The dialog opens on the current text colour; Cancel returns an invalid colour, and nothing
    // changes.
    const QColor colour = QColorDialog::getColor(reNewDescription->textColor(), this);
    if (colour.isValid())
        ColorSelect1Accept(colour);
}

void TfNewWord::ColorSelect1Accept(const QColor& colour)
{
    QTextCharFormat f;
    f.setForeground(colour);
    MergeFormat(f);
    // Refreshes the format bar so the colour box shows the chosen colour, or no entry when it is
    // not one of the listed colours.
    reNewDescriptionSelectionChange();
}

void TfNewWord::reNewDescriptionSelectionChange()
{
    const QTextCharFormat f = reNewDescription->currentCharFormat();
    // Text without its own foreground counts as black, the first colour in the list.
    const QColor colour = f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : QColor(Qt::black);
    const QStringList families = f.fontFamilies().toStringList();
    const QString family = families.isEmpty() ? reNewDescription->document()->defaultFont().family() : families.first();
    // A format without its own point size reads 0, so the document's default size applies.
    const double points =
        f.fontPointSize() > 0 ? f.fontPointSize() : reNewDescription->document()->defaultFont().pointSizeF();
    {
        const QSignalBlocker b1(ColorBox1), b2(cbFonts);
        // findData and findText give -1 for a colour or family that is not listed, which leaves
        // the box with no current entry.
        ColorBox1->setCurrentIndex(ColorBox1->findData(colour));
        cbFonts->setCurrentIndex(cbFonts->findText(family));
    }
    // Rounded for display: 10.5 pt shows as 11 and selects that list entry.
    ShowSize(QString::number(qRound(points)));
    const Qt::Alignment align = reNewDescription->alignment() & Qt::AlignHorizontal_Mask;
    RichEditBold1->setChecked(f.fontWeight() >= QFont::Bold);
    RichEditItalic1->setChecked(f.fontItalic());
    RichEditUnderline1->setChecked(f.fontUnderline());
    RichEditStrikeOut1->setChecked(f.fontStrikeOut());
    // Leading and trailing are the layout-direction forms of left and right, so they check those
    // buttons too.
    aLeft->setChecked(align == Qt::AlignLeft || align == Qt::AlignLeading);
    aCenter->setChecked(align == Qt::AlignHCenter);
    aRight->setChecked(align == Qt::AlignRight || align == Qt::AlignTrailing);
    aBullets->setChecked(reNewDescription->textCursor().currentList() != nullptr);
}

// Formatting belongs to the article: its actions rest while the word field has the focus.
void TfNewWord::eNewWordEnter()
{
    for (QAction* a : FormattingActions())
        a->setEnabled(false);
}

void TfNewWord::eNewWordExit()
{
    for (QAction* a : FormattingActions())
        a->setEnabled(true);
}

std::vector<QAction*> TfNewWord::FormattingActions() const
{
    return {ColorSelect1, RichEditBold1, RichEditItalic1, RichEditUnderline1, RichEditStrikeOut1, aLeft,
            aCenter,      aRight,        aBullets};
}
