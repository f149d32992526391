// The list menu of the learning-list panel, the list tool bar, the File menu's preparation
// and the import of files.
#include "app/FileImport.h"
#include "app/mainwindow/LexDictionary.h"
#include "components/FileBusy.h"
#include "components/InterfaceText.h"
#include "platform/Locale.h"
#include "platform/qt/QtText.h"

#if __has_include("tools/windows/NewWord.h")
#include "tools/windows/NewWord.h"
// Defined only when the word-editor header is present; without it ToolButton6Click compiles to an
// empty method.
#define LEXORA_HAS_WORD_EDITOR 1
#endif

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QTextEdit>
#include <QToolButton>

#include <filesystem>
#include <system_error>

namespace {

// miFileClick compares these two edition codes with the result of GetDictionaryKind.
constexpr int kEditionPro = 1;
constexpr int kEditionFree = 2;
// ConfirmReplace in miImport1Click counts a replace as approved only when ShowMessageBox returns
// this value.
constexpr int kMessageYes = 6;

QString LearningFolder(const TfLexDictionary& w)
{
    // AppDir is joined without a separator, so it must already end in one; the result has no
    // trailing slash, and callers add '/' before a file name.
    return w.AppDir + QStringLiteral("Learning");
}

// The 6 bytes a list file of the current dictionary begins with.
QByteArray CurrentPair(const TfLexDictionary& w)
{
    // The name is converted to ANSI and then truncated or padded with '\0' to exactly 6 bytes. For
    // example, a 4-byte result gets two zero bytes, so it can be compared byte for byte with the
    // head of a list file.
    QByteArray pair = QByteArray::fromStdString(Platform::WideToAnsi(ToU16(w.CurrentDictionaryFile.left(6))));
    pair.truncate(6);
    pair.append(6 - pair.size(), '\0');
    return pair;
}

QByteArray PairOfListFile(const QString& fileName)
{
    // Only a plain file is read: opening a pipe would wait for a writer.
    std::error_code ec;
    // A missing path or a directory gives an empty array, and so does a file that cannot be
    // opened. Since CurrentPair is always 6 bytes long, such a result, or a file shorter than 6
    // bytes, never matches.
    if (!std::filesystem::is_regular_file(QFile::encodeName(fileName).toStdString(), ec))
        return {};
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.read(6) : QByteArray();
}

bool IsOpenList(const TfLexDictionary& w, const QString& fileName)
{
    const TLearnDictionary* store = w.LearnDictionary.get();
    // A missing or closed store means no list is open. Paths are compared as QFileInfo objects,
    // not as strings.
    return store != nullptr && !store->Closed
        && QFileInfo(fileName) == QFileInfo(QString::fromStdString(store->ListFileName));
}

// The letter block the word list shows, read again with the user's words merged in.
void RefreshUserWords(TfLexDictionary& w)
{
    // The reload is done only in search mode 0 with a letter block loaded; otherwise the shown
    // list is left as it is.
    if (!w.Dictionary || w.SearchMode != 0 || w.Dictionary->CurrentLetter == u' ')
        return;
    const QString selected = w.SelectedWord();
    // LoadLetterBlock can change the window's CurrentLetter, so it is saved here and restored. The
    // reload also rebuilds the list, so the selection is found again by its text.
    const char16_t windowLetter = w.CurrentLetter;
    w.LoadLetterBlock(w.Dictionary->CurrentLetter);
    w.CurrentLetter = windowLetter;
    w.SelectMatchingWord(selected);
}

// The open dictionary's file was replaced: open the new one and show it from its first letter.
void ReopenCurrentDictionary(TfLexDictionary& w)
{
    w.reDescription->clear();
    w.Dictionary->FileStream.reset();  // still on the replaced file
    // When the new file cannot be opened, the panel shows the unopened state and nothing is
    // rebuilt.
    if (!w.Dictionary->Open((w.DataDir + w.CurrentDictionaryFile).toStdString())) {
        w.ShowUnopenedDictionary();
        return;
    }
    w.BuildAlphabetPanel(w.Dictionary.get());
    w.BindAlphabetLinks();
    w.SetSearchMode(0);
    std::u16string words;
    w.Dictionary->GetLetterWords(u'A', true, words, false);
    w.SetWordsText(std::move(words));
    w.MergeUserWords(w.Dictionary->Sections[0].Letter);
    // The word list is filled from letter 'A', with the user words of the first section merged in,
    // and no letter is marked as current.
    w.CurrentLetter = u' ';
    // The first word and its article are shown only when the list has at least one word.
    if (w.WordCount() > 0) {
        w.SetSelectedIndex(0);
        w.lbWordsClick();
    }
}

// The message of a failed import; empty when there is none to show.
QString ImportMessage(const TWideStrings& strings, FileImport::TImportResult result)
{
    switch (result) {
    case FileImport::TImportResult::UnknownKind:
        return LangText(strings, "MsgImportKind");
    case FileImport::TImportResult::Damaged:
        return LangText(strings, "MsgFileDamaged");
    case FileImport::TImportResult::ReadError:
    case FileImport::TImportResult::WriteError:
        return LangText(strings, "MsgImportFailed");
    // Busy and Imported fall here too; miImport1Click handles Busy before calling this.
    default:
        return QString();
    }
}

}  // namespace

// The menu is rebuilt on each popup. Every action except miOpenCurrList is removed and deleted,
// then one action is added for each .LST file in the Learning folder whose first 6 bytes match the
// current dictionary.
void TfLexDictionary::PopupMenuListPopup()
{
    for (QAction* item : PopupMenuList->actions())
        if (item != miOpenCurrList) {
            PopupMenuList->removeAction(item);
            delete item;
        }
    QDir folder(LearningFolder(*this));
    // Hidden files are included, and the order is by name, ignoring case.
    const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    const QByteArray pair = CurrentPair(*this);
    for (const QFileInfo& entry : entries) {
        // The suffix is upper-cased, so ".lst" and ".Lst" pass as well.
        if (entry.suffix().toUpper() != QLatin1String("LST"))
            continue;
        const QString path = entry.filePath();
        if (PairOfListFile(path) != pair)
            continue;
        // A caption shows "&" only doubled; the file name travels apart from it.
        auto* item = new QAction(entry.fileName().replace(QLatin1Char('&'), QStringLiteral("&&")), PopupMenuList);
        item->setData(entry.fileName());
        // The list that is already open appears in the menu but cannot be chosen.
        item->setEnabled(!IsOpenList(*this, path));
        connect(item, &QAction::triggered, this, [this, item] { Guard([this, item] { miOpenCurrListClick(item); }); });
        PopupMenuList->addAction(item);
    }
}

void TfLexDictionary::miOpenCurrListClick(QAction* item)
{
    if (item == nullptr || !LearnDictionary)
        return;
    // The file name is taken from the action's data; the caption is used only when the data is
    // empty.
    const QString name = item->data().toString().isEmpty() ? item->text() : item->data().toString();
    // Declining to save, or cancelling, leaves the open list untouched.
    if (!AskToSaveList(false))
        return;
    const QString path = LearningFolder(*this) + QLatin1Char('/') + name;
    // The pair is checked before the open list is given up: a list of another pair in the
    // store would let the panel's commands act on words it does not show.
    if (PairOfListFile(path) != CurrentPair(*this)) {
        // A file that vanished since the menu was filled is skipped silently; only an existing
        // file of another pair is reported.
        if (QFileInfo::exists(path))
            ShowMessageBox(LangText(LangStrings, "MsgIncorectList"), 0, 1);
        return;
    }
    try {
        // Loading into a throwaway store first means a damaged file throws before the real store
        // is touched.
        TLearnDictionary probe(LearnDictionary->Folder);
        probe.LoadFromFile(path.toStdString());
        if (probe.Closed)
            return;  // gone since the menu was filled
    } catch (const std::exception&) {
        ShowMessageBox(LangText(LangStrings, "MsgFileDamaged"), 0, 2);
        return;
    }
    // The file was probed successfully, so it now replaces the open list. The panel is shown, the
    // list commands are enabled and the file name goes to status panel 1.
    LearnDictionary->LoadFromFile(path.toStdString());
    lbList->clear();
    RefillList();
    pList->show();
    lbList->show();
    EnableListCommands(true);
    SetStatusPanel(1, name);
}

void TfLexDictionary::bOpenListsClick()
{
    miOpenList1Click();
}

void TfLexDictionary::bDelItemClick()
{
    // currentRow is -1 when nothing is selected.
    const int i = lbList->currentRow();
    if (i < 0 || !LearnDictionary)
        return;
    // Modified is set only when the delete succeeds, but in both cases the list is refilled and
    // the article cleared.
    if (LearnDictionary->DeleteWord(i))
        LearnDictionary->Modified = true;
    else
        ShowListWriteError();
    RefillList();
    ClearArticle();
}

void TfLexDictionary::ToolButton6Click()
{
#ifdef LEXORA_HAS_WORD_EDITOR
    const int i = lbList->currentRow();
    if (i < 0 || !LearnDictionary)
        return;
    TWordEditorContext context;
    context.LangStrings = &LangStrings;
    context.Dictionary = Dictionary;
    context.LearnDictionary = LearnDictionary.get();
    // After an edit, the editor calls back here to refill the list and show the edited article
    // again.
    context.ShowEditedListArticle = [this] {
        RefillList();
        lbListClick();
    };
    TfNewWord editor(std::move(context), this);
    // The editor gets the row index, its shown text and the stored article, so it edits that entry
    // in place.
    editor.PrepareListEdit(i, lbList->item(i)->text(), LearnDictionary->GetArticle(i));
    editor.exec();
#endif
}

void TfLexDictionary::sbSaveAsClick()
{
    // Save As is offered only when the list holds at least one word.
    if (lbList->count() > 0)
        miSaveAsClick();
}

void TfLexDictionary::lbListDblClick()
{
    if (Settings.DBLClickSpeak)
        bSeyWordClick();
}

void TfLexDictionary::miFileClick()
{
    // With no dictionary the edition is -1, which matches neither constant. In that case only
    // miNewList is enabled, and the other actions keep their state.
    const int edition = Dictionary ? Dictionary->GetDictionaryKind() : -1;
    if (SelectedDictionaryKind() == 4 || (edition != kEditionPro && edition != kEditionFree)) {
        miNewList->setEnabled(true);
        return;
    }
    // For the two editions (unless kind 4 is selected) the list buttons, New List, Add to List and
    // Save As are all disabled.
    EnableListButtons(false);
    for (QAction* a : {miNewList, miAddToList, miSaveAs})
        a->setEnabled(false);
}

void TfLexDictionary::miImport1Click()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Only one existing file can be chosen. The filters only help the user pick; FileImport
    // decides what kind of file it is.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Learning list (*.LST *.lst)"),
                           QStringLiteral("User defined words (*.TDE *.tde)"),
                           QStringLiteral("User dictionaries (*.UDD *.udd)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = dialog.selectedFiles().first();

    FileImport::TImportRequest request;
    // Paths go to FileImport in the local 8-bit file-name encoding. DataDir is cleaned first,
    // which drops any trailing separator.
    request.Source = QFile::encodeName(chosen).toStdString();
    request.LearningFolder = QFile::encodeName(LearningFolder(*this)).toStdString();
    request.DataFolder = QFile::encodeName(QDir::cleanPath(DataDir)).toStdString();
    if (DictManager)
        for (const TDictionaryRecord& r : DictManager->Records)
            request.CatalogueNames.push_back(Platform::WideToUtf8(Platform::AnsiToWide(r.DictionaryFile.Str())));
    request.ConfirmReplace = [this](const std::filesystem::path& existing) {
        const QString text = LangText(LangStrings, "MsgReplaceFile") + QStringLiteral("\n")
            + QFile::decodeName(QByteArray::fromStdString(existing.filename().string()));
        // The prompt names the existing file, and only the Yes answer allows it to be replaced.
        return ShowMessageBox(text, 1, 0) == kMessageYes;
    };
    const FileImport::TImportOutcome outcome = FileImport::ImportFile(request);
    // A busy target is reported through ShowFileBusy with the target path, not through
    // ImportMessage.
    if (outcome.Result == FileImport::TImportResult::Busy) {
        ShowFileBusy(this, LangStrings, QFile::decodeName(QByteArray::fromStdString(outcome.Target.string())));
        return;
    }
    if (outcome.Result != FileImport::TImportResult::Imported) {
        const QString message = ImportMessage(LangStrings, outcome.Result);
        // Failures for which ImportMessage gives no text pass without a message.
        if (!message.isEmpty())
            ShowMessageBox(message, 0, 2);
        return;
    }
    const QString target = QFile::decodeName(QByteArray::fromStdString(outcome.Target.string()));
    // Replacing the open dictionary's own file takes priority: the dictionary is reopened and the
    // import kind is not looked at.
    if (Dictionary && QFileInfo(target) == QFileInfo(QString::fromStdString(Dictionary->FileName))) {
        ReopenCurrentDictionary(*this);
        return;
    }
    switch (outcome.Kind) {
    case FileImport::TImportKind::UserWords:
        RefreshUserWords(*this);
        break;
    case FileImport::TImportKind::LearningList:
        // The open list was replaced: the panel shows what the file now holds, or closes when
        // it is a list of another pair (a later change of the open list would undo the import).
        if (IsOpenList(*this, target)) {
            if (PairOfListFile(target) == CurrentPair(*this)) {
                LearnDictionary->LoadFromFile(target.toStdString());
                RefillList();
                ClearArticle();
            } else {
                // Modified is cleared before the list is closed.
                LearnDictionary->Modified = false;
                aCloseListExecute();
            }
        }
        break;
    default:
        break;
    }
}
