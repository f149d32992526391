// Dictionary and direction choice: the two choosers, the dictionary class for the chosen
// kind, reversal of the direction and the fallback to the first dictionary.
#include "app/mainwindow/LexDictionary.h"
#include "components/MBox.h"
#include "app/mainwindow/WordListModel.h"
#include "components/InterfaceText.h"
#include "platform/Locale.h"
#include "platform/qt/QtText.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTextEdit>

#include <stdexcept>

namespace {

// The catalogue description of the one database whose name the window title carries
// ("<Title> - Morvaine database"); every other dictionary leaves the title plain.
constexpr const char* kTitledDatabaseDescription = "Morvaine";

// Reads the bytes as text in the platform's ANSI code page and carries them through a wide string
// into a QString.
QString AnsiText(const std::string& s)
{
    return ToQString(Platform::AnsiToWide(s));
}

// Matches on each record's Id field rather than its place in Records; no manager, a negative id or
// no match gives null.
const TDictionaryRecord* RecordById(const TDictManager* manager, std::int32_t id)
{
    if (manager == nullptr || id < 0)
        return nullptr;
    for (const TDictionaryRecord& r : manager->Records)
        if (r.Id == id)
            return &r;
    return nullptr;
}

}  // namespace

void TfLexDictionary::FillDirections()
{
    // With cbFrom's signals blocked, clearing and refilling it never reaches cbFrom1Change, so no
    // dictionary is opened while the rows are rebuilt.
    const QSignalBlocker block(cbFrom);
    DirectionItems.clear();
    cbFrom->clear();
    if (!DictManager)
        return;
    for (const std::string& code : DictManager->GetSourceLanguages()) {
        auto item = std::make_unique<TComboItem>(code);
        item->Dictionaries = DictManager->GetDictionaries(code, true);
        // Only languages with at least one dictionary get a row, so rows of cbFrom and entries of
        // DirectionItems stay one for one; SelectedCatalogueId, FillDictionaries and the reverse
        // lookup all index DirectionItems by cbFrom's row.
        if (item->Dictionaries.empty())
            continue;
        // The language's name from the interface strings; its code when the language lacks it.
        QString caption = ToQString(LangStrings.GetValue(Platform::Utf8ToWide(item->Code)));
        if (caption.isEmpty())
            caption = AnsiText(item->Code);
        item->Caption = ToU16(caption);
        cbFrom->addItem(caption);
        DirectionItems.push_back(std::move(item));
    }
    cbFrom->setCurrentIndex(cbFrom->count() > 0 ? 0 : -1);
    // The row was set with signals blocked, so the remembered index must match it; otherwise the
    // next real change would be compared with a stale row.
    PreviousFromIndex = cbFrom->currentIndex();
}

void TfLexDictionary::FillDictionaries(int fromIndex)
{
    // Blocked for the same reason as in FillDirections: callers that need the dictionary opened
    // call cbToChange themselves.
    const QSignalBlocker block(cbTo);
    cbTo->clear();
    // An out-of-range or negative direction leaves cbTo empty, and SelectedCatalogueId then reads
    // with row -1.
    if (cbFrom->count() == 0 || fromIndex < 0 || fromIndex >= static_cast<int>(DirectionItems.size()))
        return;
    for (const TDescName& d : DirectionItems[static_cast<std::size_t>(fromIndex)]->Dictionaries) {
        QString text;
        // Kinds 0 and 2 are captioned by the target language's name, falling back to its code;
        // every other kind shows the dictionary's own text.
        if (d.Kind == 0 || d.Kind == 2) {
            text = ToQString(LangStrings.GetValue(Platform::Utf8ToWide(d.TargetCode)));
            if (text.isEmpty())
                text = AnsiText(d.TargetCode);
        } else {
            text = AnsiText(d.Text);
        }
        // With the publisher setting on, a row reads as the caption, " - ", and the record's
        // description, for example "German - Acme".
        if (Settings.Publisher) {
            // The publisher is the information block's description field in the record.
            if (const TDictionaryRecord* r = RecordById(DictManager.get(), d.Id))
                text += " - " + AnsiText(r->Description.Str());
        }
        cbTo->addItem(text);
    }
    cbTo->setCurrentIndex(cbTo->count() > 0 ? 0 : -1);
}

const TDictionaryRecord* TfLexDictionary::SelectedRecord() const
{
    return RecordById(DictManager.get(), SelectedCatalogueId());
}

QString TfLexDictionary::GetDictionaryFileName() const
{
    const TDictionaryRecord* r = SelectedRecord();
    return r != nullptr ? AnsiText(r->DictionaryFile.Str()) : QString();
}

int TfLexDictionary::SelectedDictionaryKind() const
{
    const TDictionaryRecord* r = SelectedRecord();
    // Kind 4 stands for no record chosen; ShowUnopenedDictionary and the edition label rely on
    // that value.
    return r != nullptr ? static_cast<int>(DictKindFromInt(r->Kind)) : 4;
}

std::int32_t TfLexDictionary::SelectedCatalogueId() const
{
    const int from = cbFrom->currentIndex();
    if (from < 0 || from >= static_cast<int>(DirectionItems.size()))
        return -1;
    // cbTo's rows were added one per entry of this direction's Dictionaries, so its row picks the
    // matching catalogue id.
    return DirectionItems[static_cast<std::size_t>(from)]->GetId(cbTo->currentIndex());
}

QString TfLexDictionary::GetDictionaryPath() const
{
    return Dictionary ? QString::fromStdString(Dictionary->FileName) : QString();
}

void TfLexDictionary::SwitchDictionaryClass()
{
    // An empty file name leaves the path as the data folder alone.
    const std::string path = (DataDir + GetDictionaryFileName()).toStdString();
    std::u16string words;
    switch (SelectedDictionaryKind()) {
    case 0:
    case 1:  // the maker's general dictionaries share the maker's file layout
        // The object is replaced only when its class does not fit the kind; a fitting one is kept,
        // and the caller's Open then loads the new file into it.
        if (dynamic_cast<TTavorDictionary*>(Dictionary.get()) == nullptr) {
            Dictionary = std::make_unique<TTavorDictionary>(path);
            Dictionary->GetLetterWords(u'A', true, words, false);
            SetWordsText(std::move(words));
            // User words are merged only into the maker's kinds; kinds 2 and 3 get their letter-A
            // list without them.
            MergeUserWords(Dictionary->Sections[0].Letter);
        }
        break;
    case 2:
    case 3:
        if (dynamic_cast<TUserDictionary*>(Dictionary.get()) == nullptr) {
            Dictionary = std::make_unique<TUserDictionary>(path);
            Dictionary->GetLetterWords(u'A', true, words, false);
            SetWordsText(std::move(words));
        }
        break;
    default:
        // Unlike the other cases, an unknown kind always gets a fresh object, even if one of that
        // class is already open.
        Dictionary = std::make_unique<TUnknownDictionary>(path);
        break;
    }
}

void TfLexDictionary::cbFromDropDown()
{
    // Taken when the drop-down opens, so cbFrom1Change can tell whether the choice really moved.
    PreviousFromIndex = cbFrom->currentIndex();
}

void TfLexDictionary::ShowEditionLabel()
{
    // With no dictionary, 5 falls to the default: empty edition panel and no banner; only kind 2
    // shows the banner.
    switch (Dictionary ? Dictionary->GetDictionaryKind() : 5) {
    case 0:
        SetStatusPanel(2, QStringLiteral("Talking"));
        pBanner->hide();
        break;
    case 1:
        SetStatusPanel(2, QStringLiteral("Pro"));
        pBanner->hide();
        break;
    case 2:
        SetStatusPanel(2, QStringLiteral("Free"));
        pBanner->show();
        break;
    default:
        SetStatusPanel(2, QString());
        pBanner->hide();
        break;
    }
}

void TfLexDictionary::cbFrom1Change()
{
    const int index = cbFrom->currentIndex();
    if (index == PreviousFromIndex)
        return;
    // The shown direction is the one compared next time, also after keyboard moves.
    const int previous = PreviousFromIndex;
    PreviousFromIndex = index;
    // History is saved before the list is closed, while the old dictionary is still the current
    // one.
    SaveHistory();
    if (!aCloseListExecute()) {
        // The list stays, and with it the dictionary it belongs to.
        if (!ShowCurrentDictionaryInChoosers()) {
            const QSignalBlocker block(cbFrom);
            cbFrom->setCurrentIndex(previous);
            PreviousFromIndex = previous;
        }
        return;
    }
    // The new direction's first dictionary becomes the selection, and the open file follows it.
    FillDictionaries(index);
    SetSearchMode(0);
    CurrentDictionaryFile = GetDictionaryFileName();
    // The first six characters of the file name are passed to the learning store as its language
    // pair.
    LearnDictionary->SetLanguagePair(CurrentDictionaryFile.left(6).toStdString());
    SwitchDictionaryClass();
    // A file that fails to open leaves the window cleared, with no alphabet, list or history built
    // for it.
    if (!Dictionary->Open((DataDir + CurrentDictionaryFile).toStdString())) {
        ShowUnopenedDictionary();
        return;
    }
    EnableLearningCommands();
    reDescription->clear();
    cbFind->setEditText(QString());
    cbFind->setFocus();
    BuildAlphabetPanel(Dictionary.get());
    BindAlphabetLinks();
    std::u16string words;
    Dictionary->GetLetterWords(u'A', true, words, false);
    SetWordsText(std::move(words));
    MergeUserWords(Dictionary->Sections[0].Letter);
    CurrentLetter = u' ';
    LoadHistory(false);
    UpdateWindowTitle();
    // An empty word list leaves nothing selected; otherwise the first word is selected and its
    // article shown through lbWordsClick.
    if (WordCount() == 0) {
        SetStatusPanel(0, QString());
        SetStatusPanel(2, QString());
        pBanner->hide();
        return;
    }
    SetSelectedIndex(0);
    lbWordsClick();
    ShowEditionLabel();
}

// Returns false only when the learning list stays open; aReverseExecute rebuilds the alphabet only
// on true.
bool TfLexDictionary::cbToChange(QObject*)
{
    SaveHistory();
    // The open dictionary chosen again, or the choosers filled again around it: its list
    // stays open.
    if (GetDictionaryFileName() == CurrentDictionaryFile)
        return true;
    if (!aCloseListExecute()) {
        ShowCurrentDictionaryInChoosers();
        return false;
    }
    CurrentDictionaryFile = GetDictionaryFileName();
    LearnDictionary->SetLanguagePair(CurrentDictionaryFile.left(6).toStdString());
    SwitchDictionaryClass();
    // A failed open still counts as a change: the history is loaded, the title stays plain, and
    // true is returned.
    if (!Dictionary->Open((DataDir + CurrentDictionaryFile).toStdString())) {
        ShowUnopenedDictionary();
        LoadHistory(true);
        setWindowTitle(LangText(LangStrings, "Title"));
        return true;
    }
    BuildAlphabetPanel(Dictionary.get());
    BindAlphabetLinks();
    EnableLearningCommands();
    reDescription->clear();
    cbFind->setFocus();
    // Outside search mode 0 the list of results stays; only the plain mode reloads the letter-A
    // list.
    if (SearchMode == 0) {
        std::u16string words;
        Dictionary->GetLetterWords(u'A', true, words, false);
        SetWordsText(std::move(words));
        MergeUserWords(Dictionary->Sections[0].Letter);
        SetSearchMode(0);
    }
    CurrentLetter = u' ';
    LoadHistory(true);
    UpdateWindowTitle();
    const int kind = SelectedDictionaryKind();
    if (kind == 1 || kind == 3) {
        BuildAlphabetPanel(Dictionary.get());
        BindAlphabetLinks();
    }
    // Text already in the find box leaves the list unselected, so the article pane stays as
    // cleared above.
    if (WordCount() == 0 || !cbFind->currentText().isEmpty()) {
        SetStatusPanel(0, QString());
        SetStatusPanel(2, QString());
        pBanner->hide();
    } else {
        SetSelectedIndex(0);
        lbWordsClick();
    }
    ShowEditionLabel();
    return true;
}

bool TfLexDictionary::ShowCurrentDictionaryInChoosers()
{
    if (!DictManager)
        return false;
    const std::int32_t id = DictManager->FindIdByFileName(Platform::WideToAnsi(ToU16(CurrentDictionaryFile)));
    // A file unknown to the catalogue (id -1) skips the search, and the function returns false.
    for (std::size_t d = 0; id >= 0 && d < DirectionItems.size(); ++d) {
        for (int k = 0; k < DirectionItems[d]->Count(); ++k) {
            if (DirectionItems[d]->GetId(k) != id)
                continue;
            {
                const QSignalBlocker block(cbFrom);
                cbFrom->setCurrentIndex(static_cast<int>(d));
            }
            PreviousFromIndex = static_cast<int>(d);
            // cbTo is refilled for direction d before row k is chosen, so k indexes that
            // direction's rows.
            FillDictionaries(static_cast<int>(d));
            const QSignalBlocker block(cbTo);
            cbTo->setCurrentIndex(k);
            return true;
        }
    }
    return false;
}

void TfLexDictionary::aReverseExecute()
{
    const int kind = SelectedDictionaryKind();
    const TDictionaryRecord* selected = SelectedRecord();
    // Kinds 1 and 3 have no reverse, and neither does an empty chooser or a missing record.
    if (cbFrom->count() == 0 || kind == 1 || kind == 3 || selected == nullptr)
        return;
    const std::string newSource = selected->TargetCode.Str();
    const std::string newTarget = selected->SourceCode.Str();
    // The direction of the first enabled record of the reversed pair, when there is one.
    int direction = -1;
    // Example: with EN→DE chosen, the first enabled DE→EN record is found, then the row whose code
    // is DE; the loop stops after that first record, whether or not a row matched.
    for (const TDictionaryRecord& r : DictManager->Records) {
        if (r.Enabled != 1 || r.SourceCode.Str() != newSource || r.TargetCode.Str() != newTarget)
            continue;
        for (std::size_t d = 0; d < DirectionItems.size() && direction < 0; ++d)
            if (DirectionItems[d]->Code == newSource)
                direction = static_cast<int>(d);
        break;
    }
    // A list that stays open (its save cancelled or failed) keeps everything as it is.
    if (direction >= 0 && !aCloseListExecute())
        return;
    SaveHistory();
    if (SearchMode == 1)
        SetSearchMode(0);
    cbFind->setEditText(QString());
    // With no reversed pair, history is saved and the search cleared but the dictionary stays.
    if (direction < 0)
        return;
    {
        const QSignalBlocker block(cbFrom);
        cbFrom->setCurrentIndex(direction);
    }
    PreviousFromIndex = direction;
    FillDictionaries(direction);
    // A target not found leaves cbTo on row 0, as FillDictionaries set it.
    const int to = DirectionItems[static_cast<std::size_t>(direction)]->IndexOfName(newTarget);
    if (to >= 0) {
        const QSignalBlocker block(cbTo);
        cbTo->setCurrentIndex(to);
    }
    // The choosers were moved with signals blocked, so the dictionary is opened by calling the
    // handler directly.
    if (cbToChange(aReverse)) {
        BuildAlphabetPanel(Dictionary.get());
        BindAlphabetLinks();
    }
}

bool TfLexDictionary::SelectFirstDictionary()
{
    // Returns false only when no dictionary is enabled; an empty first direction or a missing
    // record throws instead, and FormCreate's handler catches std::exception.
    if (!DictManager || DictManager->CountEnabled() == 0)
        return false;
    {
        const QSignalBlocker a(cbFrom), b(cbTo);
        cbFrom->clear();
        cbTo->clear();
    }
    // Dropped before anything can throw, so a throw leaves no dictionary and FormCreate builds a
    // TUnknownDictionary.
    Dictionary.reset();
    FillDirections();
    if (cbFrom->count() > 0)
        FillDictionaries(0);
    if (DirectionItems.empty() || DirectionItems[0]->Count() == 0)
        throw std::out_of_range("no dictionary in the first direction");
    const TDictionaryRecord* r = RecordById(DictManager.get(), DirectionItems[0]->GetId(0));
    if (r == nullptr)
        throw std::out_of_range("no catalogue record for the first dictionary");
    CurrentDictionaryFile = AnsiText(r->DictionaryFile.Str());
    // Kind 1 is read like kind 0 (the maker's layout); every kind gets an object.
    Dictionary = CreateDictionary(DictKindFromInt(r->Kind), (DataDir + CurrentDictionaryFile).toStdString());
    std::u16string words;
    Dictionary->GetLetterWords(u'A', true, words, false);
    SetWordsText(std::move(words));
    BuildAlphabetPanel(Dictionary.get());
    BindAlphabetLinks();
    PreviousFromIndex = cbFrom->currentIndex();
    return true;
}

void TfLexDictionary::ShowUnopenedDictionary()
{
    // Nothing of the last dictionary stays on screen, nor its commands.
    reDescription->clear();
    ClearWords();
    FreeAlphabetLinks();
    CurrentLetter = u' ';
    EnableLearningCommands();
    UpdateWordCommands(false);
    SetStatusPanel(0, QString());
    ShowEditionLabel();
    // A file that is there but cannot be read (damaged, or another account's) is reported;
    // a missing one, or no selection, leaves the window empty as it is.
    if (SelectedDictionaryKind() != 4 && Dictionary && ::Dictionary::FileExists(Dictionary->FileName))
        ShowMessageBox(LangText(LangStrings, "MsgDictRedy"), 0, 2);
}

void TfLexDictionary::ReverseToOtherSide()
{
    const int kind = SelectedDictionaryKind();
    if (cbFrom->count() == 0 || kind == 1 || kind == 3)
        return;
    // Uses the same guard as aReverseExecute, then refreshes the edition label for whichever
    // dictionary ends up open.
    aReverseExecute();
    ShowEditionLabel();
}

void TfLexDictionary::UpdateWindowTitle()
{
    QString caption = LangText(LangStrings, "Title");
    if (const TDictionaryRecord* r = SelectedRecord()) {
        const std::string description = r->Description.Str();
        // The match is exact, so a description that only contains the name leaves the title plain.
        if (description == kTitledDatabaseDescription)
            caption += " - " + AnsiText(description) + " database";
    }
    setWindowTitle(caption);
}
