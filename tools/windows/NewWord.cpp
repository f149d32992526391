/*
 * Builds the word editor dialog and runs its three modes: adding a word to the dictionary,
 * changing the article of a dictionary word, and changing the article of a learning-list entry.
 * The constructor lays out the toolbar, the format bar, the word row and the rich-text article,
 * and wires the actions to their handlers. The main window calls one of the Prepare methods before
 * showing the dialog, and each mode shows only its own save button. The save handlers turn the
 * article into text with ArticleText and pass it to the dictionary or learning list held in
 * Context. A refusal is reported through ShowResult or Message, and the dialog closes only on
 * success; editing commands act on the field that EditedField picks from the focus the event
 * filter tracks.
 */
#include "tools/windows/NewWord.h"

#include "components/ButtonKeys.h"
#include "components/FileBusy.h"
#include "components/InterfaceText.h"
#include "components/MBox.h"
#include "components/MessageForm.h"
#include "engine/Dictionary.h"
#include "engine/LearnDictionary.h"
#include "platform/Locale.h"
#include "platform/qt/QtText.h"
#include "platform/qt/RichText.h"
#include "tools/windows/NewWordIcons.h"
#include "tools/windows/NewWordRichEdit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextList>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using NewWordIcons::TGlyph;

// True when the word holds any line or paragraph break: CR, LF, NEL (U+0085), or the Unicode line
// and paragraph separators. For example, "sun\nset" is refused by tbAddWordClick, while a tab or a
// space passes.
bool HasLineBreak(const QString& word)
{
    // Each UTF-16 unit is checked on its own; all five break characters are single units, so
    // surrogate pairs need no special case.
    for (QChar c : word)
        if (c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029) || c == QChar(0x0085))
            return true;
    return false;
}

// An 8-bit file as the rich edit reads it: RTF when it starts so, else plain text (UTF-8 when
// it decodes so, else the system code page).
QString PlainFileText(const QByteArray& bytes)
{
    // The decoder is stateless, so this one call decodes the whole buffer and hasError covers
    // every byte of it; pure ASCII decodes without error and stays on this path.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // Bytes that are not valid UTF-8, such as single-byte accented letters, are read again through
    // the platform's code-page conversion.
    return ToQString(Platform::AnsiToWide(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
}

}  // namespace

TfNewWord::TfNewWord(TWordEditorContext context, QWidget* parent)
    : QDialog(parent),
      Context(std::move(context)),
      LangStrings(*Context.LangStrings)
{
    setObjectName("fNewWord");
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    resize(560, 420);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setIconSize(QSize(20, 20));
    // BuildToolBar creates every action that ConnectHandlers, FormCreate and FormattingActions
    // later use, so it must run before them.
    BuildToolBar();

    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    // Creates cbFonts, cbSize and ColorBox1 empty; FillFormatBar fills them later, from
    // FormCreate.
    BuildFormatBar();

    Panel2 = new QWidget(this);
    Panel2->setObjectName("Panel2");
    lNewWord = new QLabel(Panel2);
    lNewWord->setObjectName("lNewWord");
    eNewWord = new QLineEdit(Panel2);
    eNewWord->setObjectName("eNewWord");
    lDescription = new QLabel(Panel2);
    lDescription->setObjectName("lDescription");
    auto* wordRow = new QHBoxLayout;
    wordRow->setSpacing(5);  // the word field 5 pixels right of its label
    wordRow->addWidget(lNewWord);
    wordRow->addWidget(eNewWord, 1);
    auto* panel2 = new QVBoxLayout(Panel2);
    panel2->setContentsMargins(0, 0, 0, 0);
    panel2->addLayout(wordRow);
    panel2->addWidget(lDescription);

    MBox1 = new TMBox(this);
    MBox1->setObjectName("MBox1");
    MBox1->SetColor(clWhite);
    // The frameless editor sits in MBox1 with a 1-pixel layout margin, so MBox1's edge shows as
    // the article's border.
    reNewDescription = new TNewWordRichEdit(MBox1);
    reNewDescription->setObjectName("reNewDescription");
    reNewDescription->setFrameShape(QFrame::NoFrame);
    reNewDescription->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    reNewDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // reNewDescriptionSelectionChange falls back on this default font's family and size when a
    // character format has none, so text without its own size shows 10 in the size box.
    QFont articleFont = reNewDescription->document()->defaultFont();
    articleFont.setPointSize(10);  // the size the size box shows at first
    reNewDescription->document()->setDefaultFont(articleFont);
    auto* box = new QVBoxLayout(MBox1);
    box->setContentsMargins(1, 1, 1, 1);
    box->addWidget(reNewDescription);

    // Only MBox1 gets a stretch factor, so resizing the dialog grows the article while the
    // toolbar, the format bar and the word row keep their heights.
    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(4, 0, 4, 4);
    all->setSpacing(4);
    all->addWidget(ToolBar1);
    all->addWidget(Panel1);
    all->addWidget(Panel2);
    all->addWidget(MBox1, 1);

    // The filter records which field had the focus for EditedField, switches the formatting
    // actions off and on, and turns Enter in the word into a move to the article.
    eNewWord->installEventFilter(this);
    reNewDescription->installEventFilter(this);
    // Tab leaves the article as it leaves the other fields; Ctrl+Tab writes a tab.
    reNewDescription->setTabChangesFocus(true);
    // Starts on the article, so editing commands have a target before either field has had the
    // focus.
    lastField_ = reNewDescription;
    // Enter in the size box's own line edit is caught by eventFilter to apply the typed size.
    cbSize->lineEdit()->installEventFilter(this);
    UseButtonKeys(*this);
    ConnectHandlers();
    // FormCreate needs every widget and action built above, and it ends in add mode through
    // PrepareAdd.
    FormCreate();
}

TfNewWord::~TfNewWord() = default;

// The action is owned by the dialog and its shortcut works window-wide, so its key acts from any
// field; the glyph arrives as an int and is cast back to TGlyph for the icon.
QAction* TfNewWord::AddButton(const char* name, int glyph, const QKeySequence& keys)
{
    auto* action = new QAction(NewWordIcons::Icon(static_cast<TGlyph>(glyph)), QString(), this);
    action->setObjectName(QStringLiteral("a_") + QString::fromLatin1(name));
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    ToolBar1->addAction(action);
    // widgetForAction returns the button that addAction just created; the button takes the bare
    // name and the action the "a_" prefix, so each can be found by object name.
    QWidget* button = ToolBar1->widgetForAction(action);
    button->setObjectName(QString::fromLatin1(name));
    // In the Tab order after the article, before the format bar; a click leaves the focus
    // in the field being edited.
    button->setFocusPolicy(Qt::TabFocus);
    return action;
}

void TfNewWord::BuildToolBar()
{
    // Only the button of the window's mode is visible, and only its key works.
    aAddWord = AddButton("tbAddWord", int(TGlyph::Add), QKeySequence(Qt::CTRL | Qt::Key_Return));
    // setShortcuts replaces the single key given to AddButton and adds the keypad Enter, so Ctrl
    // with either Enter key adds the word.
    aAddWord->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    aSave = AddButton("tbSave", int(TGlyph::Save), QKeySequence(Qt::CTRL | Qt::Key_S));
    aLearn = AddButton("tbLearn", int(TGlyph::SaveList), QKeySequence(Qt::CTRL | Qt::Key_S));
    FileOpen1 = AddButton("tbOpen", int(TGlyph::Open), QKeySequence(Qt::CTRL | Qt::Key_O));
    ToolBar1->addSeparator();
    aCopy = AddButton("tbCopy", int(TGlyph::Copy), QKeySequence::Copy);
    aCut = AddButton("tbCut", int(TGlyph::Cut), QKeySequence::Cut);
    aPaste = AddButton("tbPaste", int(TGlyph::Paste), QKeySequence::Paste);
    aUndo = AddButton("ToolButton6", int(TGlyph::Undo), QKeySequence::Undo);
    ToolBar1->addSeparator();
    RichEditBold1 = AddButton("tbBold", int(TGlyph::Bold), QKeySequence::Bold);
    RichEditItalic1 = AddButton("tbItalic", int(TGlyph::Italic), QKeySequence::Italic);
    RichEditUnderline1 = AddButton("tbUnderline", int(TGlyph::Underline), QKeySequence::Underline);
    ToolBar1->addSeparator();
    aLeft = AddButton("tbAlignLeft", int(TGlyph::AlignLeft), {});
    aCenter = AddButton("tbCenter", int(TGlyph::Center), {});
    aRight = AddButton("tbAlignRight", int(TGlyph::AlignRight), {});
    aBullets = AddButton("tbBullets", int(TGlyph::Bullets), {});
    ColorSelect1 = AddButton("ToolButton16", int(TGlyph::Colour), {});
    // These are checkable so they can show the format at the cursor;
    // reNewDescriptionSelectionChange sets their checked state.
    for (QAction* a : {RichEditBold1, RichEditItalic1, RichEditUnderline1, aLeft, aCenter, aRight, aBullets})
        a->setCheckable(true);

    tbAddWord = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(aAddWord));
    tbSave = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(aSave));
    tbLearn = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(aLearn));
    ToolButton6 = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(aUndo));
    ToolButton16 = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(ColorSelect1));

    // Actions without a button: select all, delete, strikeout.
    auto* selectAll = new QAction(this);
    selectAll->setShortcut(QKeySequence::SelectAll);
    auto* erase = new QAction(this);
    erase->setShortcut(QKeySequence::Delete);
    RichEditStrikeOut1 = new QAction(this);
    RichEditStrikeOut1->setCheckable(true);
    // Registering them on the dialog makes their shortcuts work from any of its widgets without a
    // visible button; RichEditStrikeOut1 has no key, only a checked state.
    addActions({selectAll, erase, RichEditStrikeOut1});

    // Editing actions work on the field being edited, the word or the article.
    using TLineCall = void (*)(QLineEdit*);
    using TTextCall = void (*)(QTextEdit*);
    // onFocused builds a slot from two plain function pointers, one per field type, and resolves
    // the target only when triggered, through EditedField. Any QLineEdit counts, so with the focus
    // in cbSize's line edit, Copy copies from the size box.
    auto onFocused = [this](TLineCall lineCall, TTextCall textCall) {
        return [this, lineCall, textCall]() {
            QWidget* field = EditedField();
            if (auto* line = qobject_cast<QLineEdit*>(field))
                lineCall(line);
            else if (field == reNewDescription)
                textCall(reNewDescription);
        };
    };
    connect(aCopy, &QAction::triggered, this,
            onFocused([](QLineEdit* e) { e->copy(); }, [](QTextEdit* e) { e->copy(); }));
    connect(aCut, &QAction::triggered, this, onFocused([](QLineEdit* e) { e->cut(); }, [](QTextEdit* e) { e->cut(); }));
    connect(aPaste, &QAction::triggered, this,
            onFocused([](QLineEdit* e) { e->paste(); }, [](QTextEdit* e) { e->paste(); }));
    connect(aUndo, &QAction::triggered, this,
            onFocused([](QLineEdit* e) { e->undo(); }, [](QTextEdit* e) { e->undo(); }));
    connect(selectAll, &QAction::triggered, this,
            onFocused([](QLineEdit* e) { e->selectAll(); }, [](QTextEdit* e) { e->selectAll(); }));
    // Removes the selection, or the character after the cursor, in either field; it dispatches
    // like onFocused but needs a different call for each type.
    connect(erase, &QAction::triggered, this, [this]() {
        QWidget* field = EditedField();
        if (auto* line = qobject_cast<QLineEdit*>(field))
            line->del();
        else if (field == reNewDescription)
            reNewDescription->textCursor().deleteChar();
    });
    // The checked state after the click decides the weight; MergeFormat changes only the weight,
    // on the selection or, when nothing is selected, on the format for the next typed text.
    connect(RichEditBold1, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        MergeFormat(f);
    });
    connect(RichEditItalic1, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontItalic(on);
        MergeFormat(f);
    });
    connect(RichEditUnderline1, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontUnderline(on);
        MergeFormat(f);
    });
    connect(RichEditStrikeOut1, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontStrikeOut(on);
        MergeFormat(f);
    });
    // Each alignment action applies to the paragraph at the cursor, or to the selected paragraphs.
    const std::pair<QAction*, Qt::Alignment> alignments[] = {
        {aLeft, Qt::AlignLeft}, {aCenter, Qt::AlignHCenter}, {aRight, Qt::AlignRight}};
    for (const auto& [action, alignment] : alignments) {
        connect(action, &QAction::triggered, this, [this, alignment = alignment]() {
            reNewDescription->setAlignment(alignment);
            // The refresh is needed because a change of alignment emits neither cursor nor format
            // signals; it also re-checks a button that was already on, which a second click would
            // toggle off.
            reNewDescriptionSelectionChange();
        });
    }
    // on is the checked state after the click: true turns the cursor's paragraph into a disc list
    // item, false takes only the cursor's own block out of its list.
    connect(aBullets, &QAction::triggered, this, [this](bool on) {
        QTextCursor c = reNewDescription->textCursor();
        if (on) {
            c.createList(QTextListFormat::ListDisc);
        } else if (QTextList* list = c.currentList()) {
            // The block format is read before the removal and written back with indent 0 and
            // object index -1, so the paragraph ends as a plain block that refers to no list.
            QTextBlockFormat block = c.blockFormat();
            list->remove(c.block());
            block.setIndent(0);
            block.setObjectIndex(-1);
            c.setBlockFormat(block);
        }
    });
}

void TfNewWord::ConnectHandlers()
{
    connect(aAddWord, &QAction::triggered, this, &TfNewWord::tbAddWordClick);
    connect(aSave, &QAction::triggered, this, &TfNewWord::tbSaveClick);
    connect(aLearn, &QAction::triggered, this, &TfNewWord::tbLearnClick);
    connect(FileOpen1, &QAction::triggered, this, &TfNewWord::FileOpen1Execute);
    connect(ColorSelect1, &QAction::triggered, this, &TfNewWord::ColorSelect1Execute);
    // activated fires only on a user's choice, not on the index changes made in code by
    // reNewDescriptionSelectionChange.
    connect(cbFonts, &QComboBox::activated, this, &TfNewWord::cbFontsChange);
    // A size typed and left by Tab applies without pulling the focus back to the article.
    connect(cbSize, &QComboBox::activated, this, [this]() {
        QWidget* focus = QApplication::focusWidget();
        // The focus is pulled to the article when it is nowhere, still in the size box or its line
        // edit, or in another window. For example, picking 14 from the list moves the focus, while
        // typing 14 and pressing Tab leaves it on the next field.
        cbSizeChange(focus == nullptr || focus == cbSize || cbSize->isAncestorOf(focus) || focus->window() != this);
    });
    // Each edit applies at once without moving the focus: typing 1 and then 2 applies 1 pt and
    // then 12 pt, and text that is not yet a size is ignored by cbSizeChange.
    connect(cbSize->lineEdit(), &QLineEdit::textEdited, this, [this]() { cbSizeChange(false); });
    connect(ColorBox1, &QComboBox::activated, this, &TfNewWord::ColorBox1Change);
    connect(reNewDescription, &QTextEdit::cursorPositionChanged, this, &TfNewWord::reNewDescriptionSelectionChange);
    connect(reNewDescription, &QTextEdit::currentCharFormatChanged, this, &TfNewWord::reNewDescriptionSelectionChange);
    // The undo button follows only the article's undo stack, not the word field's.
    connect(reNewDescription, &QTextEdit::undoAvailable, aUndo, &QAction::setEnabled);
}

void TfNewWord::FormCreate()
{
    MBox1->SetAdvancedDrow(false);
    lNewWord->setText(LangText(LangStrings, "NFWord"));
    lDescription->setText(LangText(LangStrings, "NFDescription"));
    const std::pair<QAction*, QString> hints[] = {
        {aAddWord, LangText(LangStrings, "NFHintAdd")},
        {aSave, LangText(LangStrings, "NFHintSave")},
        {aLearn, LangText(LangStrings, "NFHintSaveList")},
        {FileOpen1, LangText(LangStrings, "NFHintOpen")},
        {aCopy, LangText(LangStrings, "NFHintCopy")},
        {aCut, LangText(LangStrings, "NFHintCut")},
        {aPaste, LangText(LangStrings, "NFHintPaste")},
        {aUndo, LangText(LangStrings, "NFHintUndo")},
        {RichEditBold1, LangText(LangStrings, "NFHintBold")},
        {RichEditItalic1, LangText(LangStrings, "NFHintItalic")},
        {RichEditUnderline1, LangText(LangStrings, "NFHintUnderline")},
        {aLeft, LangText(LangStrings, "NFHintLeft")},
        {aCenter, LangText(LangStrings, "NFHintCenter")},
        {aRight, LangText(LangStrings, "NFHintRight")},
        {aBullets, LangText(LangStrings, "NFHintBullets")},
        {ColorSelect1, LangText(LangStrings, "NFHintColour")},
    };
    for (const auto& [action, hint] : hints)
        action->setToolTip(hint);
    cbFonts->setToolTip(LangText(LangStrings, "NFHintFont"));
    cbSize->setToolTip(LangText(LangStrings, "NFHintSize"));
    ColorBox1->setToolTip(LangText(LangStrings, "NFHintColourBox"));
    // Fills the format bar after the tooltips; the colour names come from the same language
    // strings.
    FillFormatBar();
    // There is nothing to undo yet; undoAvailable enables the button after the first edit of the
    // article.
    aUndo->setEnabled(false);
    PrepareAdd();
}

// Shows only the given save action and hides the other two; FormShow reads the mode back from
// whether aAddWord is visible.
void TfNewWord::SetMode(QAction* visible)
{
    for (QAction* a : {aAddWord, aSave, aLearn})
        a->setVisible(a == visible);
}

void TfNewWord::PrepareAdd()
{
    SetMode(aAddWord);
    eNewWord->setReadOnly(false);
    eNewWord->setEnabled(true);
    eNewWord->clear();
    reNewDescription->clear();
    // EditIndex is 0 in add mode; of the save handlers, only tbLearnClick reads it.
    EditIndex = 0;
}

void TfNewWord::PrepareEdit(std::int32_t index, const QString& word, const std::string& article)
{
    SetMode(aSave);
    EditIndex = index;
    eNewWord->setText(word);
    // The word cannot change in this mode, because tbSaveClick passes this text to EditWord as the
    // entry to change.
    eNewWord->setReadOnly(true);
    eNewWord->setEnabled(false);
    SetArticle(article);
}

void TfNewWord::PrepareListEdit(std::int32_t position, const QString& word, const std::string& article)
{
    SetMode(aLearn);
    // The position is what tbLearnClick passes to ReplaceArticle.
    EditIndex = position;
    eNewWord->setText(word);
    eNewWord->setReadOnly(true);
    SetArticle(article);
}

void TfNewWord::SetArticle(const std::string& article)
{
    RichText::ReadRtf(article, *reNewDescription->document());
    // Clearing the stacks after loading keeps Undo from going back past the loaded article to the
    // previous one.
    reNewDescription->document()->clearUndoRedoStacks();
    reNewDescription->moveCursor(QTextCursor::Start);
}

std::string TfNewWord::ArticleText()
{
    std::string text;
    // Fills text from the editor; the returned string is the article that every save handler
    // passes on.
    RichEditToText(reNewDescription, text);
    return text;
}

void TfNewWord::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The mode is read and the focus set only after the base class has shown the window.
    FormShow();
}

void TfNewWord::FormShow()
{
    // The visible save action tells the mode: add mode gets the new-word caption and starts in the
    // word field, and both edit modes start in the article.
    if (aAddWord->isVisible()) {
        setWindowTitle(LangText(LangStrings, "NFCaption"));
        eNewWord->setFocus();
    } else {
        setWindowTitle(LangText(LangStrings, "NFCaptionEdit"));
        reNewDescription->setFocus();
    }
}

void TfNewWord::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // Only hides made by the program, such as done() after a save, reset the mode; a spontaneous
    // hide from the window system keeps it.
    if (!event->spontaneous())
        FormClose();
}

void TfNewWord::FormClose()
{
    // Restores add mode and an editable word field but leaves the word and article text;
    // PrepareAdd is what empties them.
    SetMode(aAddWord);
    eNewWord->setReadOnly(false);
    eNewWord->setEnabled(true);
}

void TfNewWord::Message(const QString& text)
{
    ShowMessageForm(this, text, LangStrings, 0, 1);
}

// Maps the engine's result code to a message: Done shows nothing, and any code not listed falls to
// the generic not-saved text.
void TfNewWord::ShowResult(std::int16_t result)
{
    switch (result) {
    case WordResult::Done:
        break;
    case WordResult::WordExists:
        Message(LangText(LangStrings, "MsgWordExist"));
        break;
    case WordResult::WrongLanguage:
        Message(LangText(LangStrings, "MsgWrongWord"));
        break;
    case WordResult::SectionsFull:
        Message(LangText(LangStrings, "MsgWordSectionsFull"));
        break;
    case WordResult::InOutError:
        Message(LangText(LangStrings, "MsgWordReadError"));
        break;
    case WordResult::WriteError:
        Message(LangText(LangStrings, "MsgWordWriteError"));
        break;
    case WordResult::FileBusy:
        // The busy notice names the dictionary's edited file, or no file when there is no
        // dictionary.
        ShowFileBusy(this, LangStrings,
                     Context.Dictionary
                         ? QFile::decodeName(QByteArray::fromStdString(EditedFileName(*Context.Dictionary)))
                         : QString());
        break;
    default:
        Message(LangText(LangStrings, "MsgWordNotSaved"));
        break;
    }
}

void TfNewWord::tbAddWordClick()
{
    // Leading and trailing blanks are not part of the word (a leading one would hide its letter).
    const QString word = eNewWord->text().trimmed();
    // An empty or all-blank word is ignored without a message, and the window stays open.
    if (word.isEmpty())
        return;
    if (HasLineBreak(word)) {
        Message(LangText(LangStrings, "MsgWordLineBreak"));
        return;
    }
    // The article is converted only after the word has passed its checks.
    const std::string article = ArticleText();
    // Without a dictionary the add fails as OtherFailure, which ShowResult reports through its
    // default case.
    const AddWordResult result =
        Context.Dictionary ? Context.Dictionary->AddWord(ToU16(word), article) : WordResult::OtherFailure;
    if (result != WordResult::Done) {
        ShowResult(result);
        return;
    }
    // Context.Dictionary is non-null here, since a null dictionary gives OtherFailure and returns
    // above. The main window is told of the new word only when UpCaseLetter of its first character
    // equals the dictionary's CurrentLetter, and only if a callback is set.
    if (UpCaseLetter(word.at(0).unicode()) == Context.Dictionary->CurrentLetter && Context.ShowAddedWord)
        Context.ShowAddedWord(word);
    // Closes only on success; every failure path returns earlier with the typed word and article
    // kept.
    done(QDialog::Accepted);
}

void TfNewWord::tbSaveClick()
{
    const std::string article = ArticleText();
    const AddWordResult result =
        Context.Dictionary ? Context.Dictionary->EditWord(ToU16(eNewWord->text()), article) : WordResult::OtherFailure;
    if (result != WordResult::Done) {
        ShowResult(result);
        return;
    }
    // The callback is optional; the dialog closes after a successful save either way.
    if (Context.ShowEditedArticle)
        Context.ShowEditedArticle();
    done(QDialog::Accepted);
}

void TfNewWord::tbLearnClick()
{
    const std::string article = ArticleText();
    // A missing list and a refused replacement take the same failure path; Busy then chooses the
    // file-busy notice naming the list file over the generic message.
    if (!Context.LearnDictionary || !Context.LearnDictionary->ReplaceArticle(EditIndex, article)) {
        if (Context.LearnDictionary && Context.LearnDictionary->Busy)
            ShowFileBusy(this, LangStrings,
                         QFile::decodeName(QByteArray::fromStdString(Context.LearnDictionary->ListFileName)));
        else
            Message(LangText(LangStrings, "MsgWordNotSaved"));
        return;
    }
    if (Context.ShowEditedListArticle)
        Context.ShowEditedListArticle();
    done(QDialog::Accepted);
}

void TfNewWord::FileOpen1Execute()
{
    const QString fileName =
        QFileDialog::getOpenFileName(this, QString(), QString(), LangText(LangStrings, "NFOpenFilter"));
    // An empty name means the file dialog was cancelled, and the article is left as it is.
    if (!fileName.isEmpty())
        FileOpen1Accept(fileName);
}

void TfNewWord::FileOpen1Accept(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Message(LangText(LangStrings, "MsgWordOpenFailed"));
        return;  // the article keeps its text
    }
    const QByteArray bytes = file.readAll();
    // Only a file whose bytes begin with {\rtf is parsed as RTF; anything else loads as plain text
    // through PlainFileText.
    if (bytes.startsWith("{\\rtf"))
        RichText::ReadRtf(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                          *reNewDescription->document());
    else
        reNewDescription->setPlainText(PlainFileText(bytes));
}

// The field a tool button's editing command works on: the focused one, or the one last
// edited while a tool button has the focus.
QWidget* TfNewWord::EditedField() const
{
    // A focused cbSize line edit counts as a field, but a focused tool button does not. So
    // clicking Copy after Tab has moved from the article to the toolbar still copies from the
    // article, through lastField_.
    QWidget* focus = focusWidget();
    if (qobject_cast<QLineEdit*>(focus) != nullptr || focus == reNewDescription)
        return focus;
    return lastField_;
}

bool TfNewWord::eventFilter(QObject* watched, QEvent* event)
{
    // Focus-in records the field for EditedField; entering the word field also switches the
    // formatting actions off, and leaving it switches them on again.
    if (watched == eNewWord && event->type() == QEvent::FocusIn) {
        lastField_ = eNewWord;
        eNewWordEnter();
    } else if (watched == reNewDescription && event->type() == QEvent::FocusIn) {
        lastField_ = reNewDescription;
    } else if (watched == eNewWord && event->type() == QEvent::FocusOut) {
        eNewWordExit();
    } else if (watched == eNewWord && event->type() == QEvent::KeyPress) {
        // Enter in the word goes on to its description.
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only a plain Enter is taken here: the keypad flag is masked out so the keypad Enter
        // counts too, while Enter with Ctrl or another modifier goes on to the base class.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // TabFocusReason makes the move look like a Tab into the article; the event is
            // consumed, so the line edit never sees it.
            reNewDescription->setFocus(Qt::TabFocusReason);
            return true;
        }
    } else if (watched == cbSize->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter applies the typed size and moves to the article; the key is consumed, so the
            // combo box does not also act on it.
            cbSizeChange(true);  // cbSizeKeyDown
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
