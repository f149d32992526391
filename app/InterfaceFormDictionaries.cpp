// The settings window's dictionaries page: which dictionaries are shown, installing and
// removing one, and moving a dictionary's sounds between the CD and the data folder.
#include "app/InterfaceForm.h"

#include "app/CopyFolderThread.h"
#include "app/mainwindow/LexDictionary.h"
#include "components/InterfaceText.h"
#include "engine/FolderUtils.h"
#include "platform/FileSystem.h"
#include "platform/Locale.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Column 0 of each dictionary row stores the row's image index under this role; RowImage reads it
// back and gives -1 when it was never set.
constexpr int kImageRole = Qt::UserRole + 1;
// Column 0 also stores the row's dictionary record Id under this role; it indexes EnabledFlags and
// is the key RecordOf searches for.
constexpr int kIdRole = Qt::UserRole + 2;

// A folder name that stays inside the data folder: not empty, no "." or "..", no separator.
bool IsPlainFolderName(const std::string& name)
{
    // "enru" passes, while "", "..", "a/b" and "a\\b" fail. The NUL test catches a std::string
    // with an embedded zero, which would cut the path short once it reaches the file system.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\", 0) == std::string::npos
        && name.find('\0') == std::string::npos;
}

// Folder (inside the data folder) when it is a real folder, not a link to one elsewhere.
bool IsRealFolder(const QString& folder)
{
    // symlink_status does not follow links, so a link to a folder reports a symlink type and gives
    // false. The error_code overload does not throw, and a missing path gives not_found, which is
    // also false.
    std::error_code ec;
    return fs::symlink_status(QFile::encodeName(folder).toStdString(), ec).type() == fs::file_type::directory;
}

QString AnsiText(const std::string& s)
{
    // Converts a narrow catalogue or code string through the platform's ANSI conversion before
    // making the QString.
    return ToQString(Platform::AnsiToWide(s));
}

// Keeps the row that has the focus selected: the keys that move the focus (Home, Down, the
// focus arriving by Tab) select the row they reach, and Ctrl+Space selects the focused row
// (Space alone ticks its box). Nothing is left selected beside the focus, so Remove and the
// sound button act on the row the user sees marked.
class TFocusRowSelected : public QObject {
public:
    // The filter is a child of the view, so it lives exactly as long as the view.
    // KeepFocusRowSelected can therefore create it with new and keep no pointer.
    explicit TFocusRowSelected(QTreeWidget& view)
        : QObject(&view),
          view_(view)
    {
        view.installEventFilter(this);
        QItemSelectionModel* selection = view.selectionModel();
        // Moving the current row and any change of selection both re-run the check. A click that
        // deselects the focused row gets that row selected again.
        connect(selection, &QItemSelectionModel::currentChanged, this, [this] { SelectFocusRow(); });
        connect(selection, &QItemSelectionModel::selectionChanged, this, [this] { SelectFocusRow(); });
    }

protected:
    // FocusIn selects the focused row, and other keys pass through to the view. Ctrl+Space is
    // consumed (true) so that the view's own Ctrl+Space toggling cannot deselect the row
    // afterwards.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn)
            SelectFocusRow();
        if (e->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() != Qt::Key_Space || key->modifiers() != Qt::ControlModifier)
            return false;
        SelectFocusRow();
        return true;
    }

private:
    void SelectFocusRow()
    {
        const QModelIndex focus = view_.currentIndex();
        QItemSelectionModel* selection = view_.selectionModel();
        // Selecting raises selectionChanged again, but on that second pass the row is already
        // selected, so the loop ends. ClearAndSelect with Rows drops every other selected row.
        if (focus.isValid() && !selection->isRowSelected(focus.row(), focus.parent()))
            selection->select(focus, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    QTreeWidget& view_;
};

}  // namespace

void TfInterface::KeepFocusRowSelected()
{
    new TFocusRowSelected(*ListView1);
}

int TfInterface::RowImage(const QTreeWidgetItem* row)
{
    // Gives -1 for a null row as well as for a row that has no image yet.
    return row != nullptr && row->data(0, kImageRole).isValid() ? row->data(0, kImageRole).toInt() : -1;
}

void TfInterface::SetRowImage(QTreeWidgetItem* row, int image)
{
    // The order follows TDictionaryImage: diSoundsOnDisk 0, diSoundsOnCD 1, diUserDictionary 2,
    // diNoSounds 3. The image must be in 0..3 because it indexes this array unchecked.
    static const QStyle::StandardPixmap pictures[] = {QStyle::SP_DriveHDIcon, QStyle::SP_DriveCDIcon,
                                                      QStyle::SP_FileIcon, QStyle::SP_MediaVolumeMuted};
    row->setData(0, kImageRole, image);
    row->setIcon(0, style()->standardIcon(pictures[image]));
}

TDictionaryRecord* TfInterface::RecordOf(std::int32_t id)
{
    // This is a linear search over the catalogue records. It gives null when there is no manager
    // or when no record has the Id.
    if (!main_->DictManager)
        return nullptr;
    for (TDictionaryRecord& r : main_->DictManager->Records)
        if (r.Id == id)
            return &r;
    return nullptr;
}

QString TfInterface::SelectedSourceText() const
{
    const QListWidgetItem* item = lbDictionarys->currentItem();
    return item != nullptr ? item->text() : QString();
}

void TfInterface::SetSoundLocation(std::int32_t recordId, std::uint8_t location)
{
    TDictionaryRecord* r = RecordOf(recordId);
    if (r == nullptr)
        return;
    // As lbDictionarysClick uses it, 1 means the sounds are in the data folder and 0 means on the
    // CD. Location 2 also sets Sounds to 0.
    r->SoundSource = location;
    if (location == 2)
        r->Sounds = 0;
}

QString TfInterface::SoundFolderName() const
{
    // The folder name is the selected source code followed by the row's target code, cut to six
    // characters. For example, "eng" + "rus" gives "engrus" and "en" + "ru" gives "enru". The row
    // is matched to PairEntries by its position in ListView1.
    const int source = lbDictionarys->currentRow();
    QTreeWidgetItem* row = ListView1->currentItem();
    const int index = row != nullptr ? ListView1->indexOfTopLevelItem(row) : -1;
    if (source < 0 || source >= static_cast<int>(SourceCodes.size()) || index < 0
        || index >= static_cast<int>(PairEntries.size()))
        return {};
    return AnsiText(
        (SourceCodes[static_cast<std::size_t>(source)] + PairEntries[static_cast<std::size_t>(index)].TargetCode)
            .substr(0, 6));
}

void TfInterface::tsDictionarysShow()
{
    {
        // Clearing with signals blocked keeps the list's change handlers from running on a list
        // that is being emptied.
        const QSignalBlocker block(lbDictionarys);
        lbDictionarys->clear();
    }
    // Non-administrators, or a window with no catalogue manager, see an empty source list.
    if (!TfLexDictionary::IsUserAdministrator() || !main_->DictManager)
        return;
    lbDictionarys->setFocus();
    SourceCodes = main_->DictManager->GetSourceLanguages();
    const QStringList texts = SourceTexts(SourceCodes);
    // The width is fitted to the captions before they are added.
    FitSourceList(texts);
    {
        const QSignalBlocker block(lbDictionarys);
        lbDictionarys->addItems(texts);
        // Row 0 is chosen silently. The dictionary list is then filled by the explicit call below,
        // but only once EnabledFlags has entries.
        lbDictionarys->setCurrentRow(lbDictionarys->count() > 0 ? 0 : -1);
    }
    if (!EnabledFlags.empty())
        lbDictionarysClick();
}

QStringList TfInterface::SourceTexts(const std::vector<std::string>& codes) const
{
    QStringList texts;
    for (const std::string& code : codes) {
        // Looks up the language's caption by its code and falls back to the code itself when there
        // is no caption.
        const QString text = ToQString(main_->LangStrings.GetValue(Platform::AnsiToWide(code)));
        texts << (text.isEmpty() ? AnsiText(code) : text);
    }
    return texts;
}

void TfInterface::lbDictionarysClick()
{
    const int source = lbDictionarys->currentRow();
    if (source < 0 || source >= static_cast<int>(SourceCodes.size()) || !main_->DictManager)
        return;
    TDictManager& manager = *main_->DictManager;
    // Blocking keeps the check states set during the rebuild from reaching the handlers.
    // PairEntries is replaced on each call, and an entry without a record gets no row.
    const QSignalBlocker block(ListView1);
    ListView1->clear();
    PairEntries = manager.GetDictionaries(SourceCodes[static_cast<std::size_t>(source)], false);
    for (const TDescName& entry : PairEntries) {
        const TDictionaryRecord* record = RecordOf(entry.Id);
        if (record == nullptr)
            continue;
        auto* row = new QTreeWidgetItem(ListView1);
        QString caption = AnsiText(record->Name.Str());
        // Kinds 0 and 2 are captioned with the target language's name. Every other kind uses the
        // record's own name.
        if (entry.Kind == 0 || entry.Kind == 2) {
            caption = ToQString(main_->LangStrings.GetValue(Platform::AnsiToWide(entry.TargetCode)));
            if (caption.isEmpty())
                caption = AnsiText(entry.TargetCode);
        }
        row->setText(0, caption);
        row->setText(1, AnsiText(record->Description.Str()));
        row->setData(0, kIdRole, entry.Id);
        // The box shows the edited flag in EnabledFlags, not the record's stored state. Ids
        // outside that vector show unchecked.
        const bool enabled = entry.Id >= 0 && entry.Id < static_cast<std::int32_t>(EnabledFlags.size())
            && EnabledFlags[static_cast<std::size_t>(entry.Id)] != 0;
        row->setCheckState(0, enabled ? Qt::Checked : Qt::Unchecked);

        // The sounds' place, repaired when the data folder says otherwise.
        const std::string file = record->DictionaryFile.Str();
        const bool onDisk = IsPlainFolderName(file) && IsRealFolder(main_->DataDir + AnsiText(file));
        int image = diNoSounds;
        const std::uint8_t location = record->SoundSource;
        // A location other than 0 or 1 leaves diNoSounds.
        if (location == 0 || location == 1) {
            image = onDisk ? diSoundsOnDisk : diSoundsOnCD;
            // This repairs a stored place that disagrees with the disk. Location 0 with the folder
            // present becomes 1, and location 1 with the folder gone becomes 0. The catalogue is
            // saved and reloaded at once, once for each such row.
            if ((location == 0) == onDisk) {
                SetSoundLocation(entry.Id, onDisk ? 1 : 0);
                manager.SaveAll();
                manager.Reload();
            }
        }
        // User dictionaries get their own image whatever their sound place is, so the sound button
        // is never offered for them.
        if (entry.Kind == 2 || entry.Kind == 3)
            image = diUserDictionary;
        SetRowImage(row, image);
    }
    FitDictionaryColumns();
    ListView1->setToolTip(QString());
    // The sound button stays off until a selected row is clicked.
    bCopy->setEnabled(false);
}

void TfInterface::ListView1Click()
{
    // Check states are only taken while Remove is enabled. Every row's box is then copied into
    // EnabledFlags by Id, so the edits survive a refill of the list.
    if (!bRemove->isEnabled())
        return;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = ListView1->topLevelItem(i);
        const int id = row->data(0, kIdRole).toInt();
        if (id >= 0 && id < static_cast<int>(EnabledFlags.size()))
            EnabledFlags[static_cast<std::size_t>(id)] = row->checkState(0) == Qt::Checked ? 1 : 0;
    }
    QTreeWidgetItem* row = ListView1->currentItem();
    if (row == nullptr || !row->isSelected())
        return;
    // diNoSounds leaves the sound button as it was, and a user dictionary's row turns it off.
    switch (RowImage(row)) {
    case diSoundsOnDisk:
        bCopy->setEnabled(true);
        bCopy->setText(LangText(main_->LangStrings, "UseCDROM"));
        break;
    case diSoundsOnCD:
        bCopy->setEnabled(true);
        bCopy->setText(LangText(main_->LangStrings, "CopyToHDD"));
        break;
    case diNoSounds:
        break;
    default:
        bCopy->setEnabled(false);
        break;
    }
}

void TfInterface::bInstallClick()
{
    // The browser opens in the data folder and accepts one existing file.
    QFileDialog dialog(this, QString(), main_->DataDir);
    dialog.setObjectName("InstallDialog");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({"Tavor data files (*.TDD)", "Custom data files (*.UDD)",
                           "All dictionaries formats (*.TDD *.UDD)", "All files (*)"});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().first();
    // Canonical paths let another spelling of the open dictionary's file path still match. The own
    // path is empty when there is no dictionary or its file does not exist, and then no match is
    // tried.
    const QString own = main_->Dictionary
        ? QFileInfo(QString::fromStdString(main_->Dictionary->FileName)).canonicalFilePath()
        : QString();
    if (!own.isEmpty() && QFileInfo(file).canonicalFilePath() == own) {
        main_->ShowMessageBox(LangText(main_->LangStrings, "MsgDictRedy"), 0, 1);
        return;
    }
    TDictManager& manager = *main_->DictManager;
    const std::int16_t result = manager.InstallDictionary(QFile::encodeName(file).toStdString());
    if (result == irAlreadyInstalled) {
        main_->ShowMessageBox(LangText(main_->LangStrings, "MsgDictExist"), 0, 1);
        return;
    }
    if (result == irCannotOpen) {
        main_->ShowMessageBox(LangText(main_->LangStrings, "MsgDictRedy"), 0, 1);
        return;
    }
    if (result == irWriteError) {
        // The catalogue on disk and in memory stays as it was.
        main_->ShowSaveError(QFile::decodeName(QByteArray::fromStdString(manager.CatalogueFile)),
                             std::runtime_error(""));
        return;
    }
    if (result != irInstalled)
        return;
    // One flag is added for the new record, taken from the Enabled of the last record in the
    // catalogue.
    EnabledFlags.push_back(manager.Records.empty() ? 1 : manager.Records.back().Enabled);
    // The list is refilled before the catalogue is saved. Then the main window's choosers and
    // alphabet panel are rebuilt for the current dictionary.
    tsDictionarysShow();
    manager.SaveAll();
    RefreshMainChoosers(true);
    main_->BuildAlphabetPanel(main_->Dictionary.get());
    main_->BindAlphabetLinks();
}

void TfInterface::bRemoveClick()
{
    QTreeWidgetItem* row = ListView1->currentItem();
    // Nothing is removed unless a row is both current and selected.
    if (row == nullptr || !row->isSelected() || !main_->DictManager) {
        if (lbDictionarys->count() == 0 && ListView1->topLevelItemCount() == 0) {
            lbDictionarys->clear();
            ListView1->clear();
        }
        return;
    }
    // Only a return value of 6 from the question goes on to the removal.
    if (main_->ShowMessageBox(LangText(main_->LangStrings, "MsgRemoveDict"), 1, 0) != 6)
        return;
    TDictManager& manager = *main_->DictManager;
    const std::int32_t id = row->data(0, kIdRole).toInt();
    const TDictionaryRecord* record = RecordOf(id);
    if (record == nullptr)
        return;
    // Only a folder of the data folder itself is ever offered for deletion.
    const std::string file = record->DictionaryFile.Str();
    // The folder path is taken while the record can still be looked up, because DeleteDictionary
    // removes that record.
    const QString folder = IsPlainFolderName(file) ? main_->DataDir + AnsiText(file) : QString();
    if (!manager.DeleteDictionary(id)) {
        main_->ShowMessageBox(LangText(main_->LangStrings, "MsgDictNotRemoved"), 0, 2);
        return;
    }
    // The other records moved up one place; so do their edited states.
    if (id >= 0 && id < static_cast<std::int32_t>(EnabledFlags.size()))
        EnabledFlags.erase(EnabledFlags.begin() + id);
    manager.SaveAll();
    {
        const QSignalBlocker block(ListView1);
        ListView1->clear();
    }
    tsDictionarysShow();
    // The sound folder is offered for deletion only when it is a real folder and not a link, and
    // only after a second question.
    if (!folder.isEmpty() && IsRealFolder(folder)
        && main_->ShowMessageBox(LangText(main_->LangStrings, "MsgRemoveSoundDir"), 1, 0) == 6)
        DeleteFolder(QFile::encodeName(folder).toStdString());
    // When records remain, the choosers and the list are refreshed. With none left and both lists
    // empty, the main window falls back to a TUnknownDictionary on the data folder.
    if (manager.Count() > 0) {
        RefreshMainChoosers(true);
        tsDictionarysShow();
    } else if (lbDictionarys->count() == 0 && ListView1->topLevelItemCount() == 0) {
        // Nothing is left to show: the choosers, the words and the article empty.
        main_->FillDirections();
        main_->FillDictionaries(-1);
        main_->ClearWords();
        main_->reDescription->clear();
        main_->CurrentDictionaryFile.clear();
        main_->Dictionary = std::make_unique<TUnknownDictionary>(QFile::encodeName(main_->DataDir).toStdString());
        main_->UpdateWindowTitle();
    }
}

void TfInterface::bCopyClick()
{
    QTreeWidgetItem* row = ListView1->currentItem();
    // Only one copy runs at a time: while copyThread_ exists, the button does nothing.
    if (row == nullptr || !row->isSelected() || copyThread_ || !main_->DictManager)
        return;
    const QString name = SoundFolderName();
    const std::int32_t id = row->data(0, kIdRole).toInt();
    // The name is tested with its "_T" suffix, and an empty name is refused even though "_T" alone
    // would pass. For example, "enru" gives the folder "enru_T".
    const bool plain = IsPlainFolderName(QFile::encodeName(name + "_T").toStdString()) && name.size() >= 1;
    switch (RowImage(row)) {
    case diSoundsOnDisk: {
        // Going back to the CD deletes the data folder's copy of the sounds, marks the place as 0,
        // and refills the list from the reloaded catalogue.
        const QString folder = main_->DataDir + name + "_T";
        if (plain && IsRealFolder(folder))
            DeleteFolder(QFile::encodeName(folder).toStdString());
        SetSoundLocation(id, 0);
        main_->DictManager->SaveAll();
        main_->DictManager->Reload();
        lbDictionarysClick();
        break;
    }
    case diSoundsOnCD: {
        QString source;
        if (plain)
            for (const std::string& root : Platform::CDDriveRoots()) {
                const QString candidate = QFile::decodeName(QByteArray::fromStdString(root)) + name + "_T";
                if (IsRealFolder(candidate)) {
                    source = candidate;
                    break;
                }
            }
        if (source.isEmpty()) {
            main_->ShowMessageBox(LangText(main_->LangStrings, "MsgCorectCD"), 0, 1);
            return;
        }
        copyRecordId_ = id;
        copyThread_ = std::make_unique<TCopyFolderThread>(main_->DataDir, source);
        TCopyFolderThread* thread = copyThread_.get();
        // Reports of a copy that was stopped are dropped with the thread object.
        connect(thread, &TCopyFolderThread::ShowFileCount, thread, [this](int count) {
            ProgressBar->setVisible(true);
            ProgressBar->setRange(0, count);
            ProgressBar->setValue(0);
        });
        connect(thread, &TCopyFolderThread::ShowProgress, thread, [this](int n) { ProgressBar->setValue(n); });
        connect(thread, &TCopyFolderThread::ReportDone, thread,
                [this](const QStringList& failed, const QString& error) {
                    copyFailed_ = failed;
                    copyError_ = error;
                    Guard([this] { CopyCDOK(); });
                });
        // With the buttons and tabs off and CanClose false, the window stays open until CopyCDOK
        // or CancelCopy gives them back.
        bOk->setEnabled(false);
        bCance->setEnabled(false);
        pcSettings->setEnabled(false);
        CanClose = false;
        break;
    }
    default:
        break;
    }
}

void TfInterface::CopyCDOK()
{
    // The worker has ended; its object goes once this report is handled.
    if (copyThread_) {
        // This runs inside a report from the thread object itself, so the object is released and
        // deleted later instead of now. Parenting it to the window makes the window delete it if
        // it still exists when the window goes.
        copyThread_->setParent(this);
        copyThread_.release()->deleteLater();
    }
    // The copy counts only when no file failed and no error came. Otherwise the record keeps place
    // 0, because SetSoundLocation is skipped.
    const bool copied = copyFailed_.isEmpty() && copyError_.isEmpty();
    if (copied) {
        main_->ShowMessageBox(LangText(main_->LangStrings, "MsgCopySuccess"), 0, 1);
    } else {
        QString text = LangText(main_->LangStrings, "MsgCopyFailed");
        for (const QString& f : copyFailed_)
            text += "\n" + f;
        if (!copyError_.isEmpty())
            text += "\n" + copyError_;
        main_->ShowMessageBox(text, 0, 2);
    }
    setEnabled(true);
    bOk->setEnabled(true);
    bCance->setEnabled(true);
    pcSettings->setEnabled(true);
    if (copied) {
        SetSoundLocation(copyRecordId_, 1);
        main_->DictManager->SaveAll();
        main_->DictManager->Reload();
    }
    lbDictionarysClick();
    CanClose = true;
    // A zero range leaves the hidden bar in its busy state until the next ShowFileCount sets a
    // real range.
    ProgressBar->setRange(0, 0);
    ProgressBar->setVisible(false);
    copyRecordId_ = -1;
}

void TfInterface::CancelCopy()
{
    if (!copyThread_)
        return;
    // Destroying the thread object here also drops any reports it has not yet delivered, so
    // CopyCDOK never runs for this copy.
    copyThread_->Cancel();
    copyThread_.reset();
    copyRecordId_ = -1;
    bOk->setEnabled(true);
    bCance->setEnabled(true);
    pcSettings->setEnabled(true);
    ProgressBar->setRange(0, 0);
    ProgressBar->setVisible(false);
    CanClose = true;
}
