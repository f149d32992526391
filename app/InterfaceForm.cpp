// The settings window: creation, showing, Apply and closing, and the pages of appearance,
// translation and updates. The dictionaries page lives in InterfaceFormDictionaries.cpp.
#include "app/InterfaceForm.h"

#include "app/CopyFolderThread.h"
#include "app/InterfaceLanguage.h"
#include "app/ShortCutKeys.h"
#include "app/mainwindow/LexDictionary.h"
#include "components/ButtonKeys.h"
#include "components/InterfaceText.h"
#include "components/MURL.h"
#include "components/WindowPlacement.h"
#include "platform/FileSystem.h"
#include "platform/qt/Autostart.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeySequenceEdit>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>

// BuildWidgets must run first: ConnectHandlers and FormCreate use the widget pointers it sets.
TfInterface::TfInterface(TfLexDictionary* main)
    : QDialog(main),
      main_(main)
{
    BuildWidgets();
    ConnectHandlers();
    FormCreate();
}

TfInterface::~TfInterface()
{
    // Stops any folder copy still under way before the dialog and its widgets are destroyed.
    CancelCopy();
}

void TfInterface::ShowError(const char* what)
{
    main_->ShowMessageBox(QString::fromLocal8Bit(what), 0, 2);
}

void TfInterface::ConnectHandlers()
{
    // Connects a signal to a member handler that takes no arguments and runs it through Guard; the
    // signal's own arguments are dropped, and the member pointer is captured by value so the
    // connection outlives this lambda.
    auto on = [this](auto* sender, auto signal, void (TfInterface::*handler)()) {
        connect(sender, signal, this, [this, handler] { Guard([&] { (this->*handler)(); }); });
    };
    on(bOk, &QPushButton::clicked, &TfInterface::bOkClick);
    on(bCance, &QPushButton::clicked, &TfInterface::bCanceClick);
    on(cbTransparent, &QCheckBox::clicked, &TfInterface::cbTransparentClick);
    // A press and a keyboard or page step both start the opacity preview, so the main window
    // reacts however the slider is moved.
    on(tbTransparent, &QSlider::sliderPressed, &TfInterface::tbTransparentEnter);
    on(tbTransparent, &QSlider::actionTriggered, &TfInterface::tbTransparentEnter);
    // Value changes have their own connection because tbTransparentChange previews only while the
    // slider is enabled.
    connect(tbTransparent, &QSlider::valueChanged, this, [this] { Guard([this] { tbTransparentChange(); }); });
    on(cbInTranslate, &QCheckBox::clicked, &TfInterface::cbInTranslateClick);
    on(cbClipTranslate, &QCheckBox::clicked, &TfInterface::cbClipTranslateClick);
    on(ckbEnableUpd, &QCheckBox::clicked, &TfInterface::ckbEnableUpdClick);
    on(ckbUseProxy, &QCheckBox::clicked, &TfInterface::ckbUseProxyClick);
    on(rbOne, &QRadioButton::clicked, &TfInterface::rbOneClick);
    on(rbTwo, &QRadioButton::clicked, &TfInterface::rbTwoClick);
    on(urlHelp, &TMURL::clicked, &TfInterface::urlHelpClick);
    // Only a switch to the dictionaries page runs its show handler; the other pages need nothing
    // on being chosen.
    connect(pcSettings, &QTabWidget::currentChanged, this, [this](int index) {
        if (pcSettings->widget(index) == tsDictionarys)
            Guard([this] { tsDictionarysShow(); });
    });
    on(lbDictionarys, &QListWidget::itemClicked, &TfInterface::lbDictionarysClick);
    // A row change by keyboard updates the page as a click does.
    connect(lbDictionarys, &QListWidget::currentRowChanged, this, [this] { Guard([this] { lbDictionarysClick(); }); });
    on(ListView1, &QTreeWidget::itemClicked, &TfInterface::ListView1Click);
    on(ListView1, &QTreeWidget::itemChanged, &TfInterface::ListView1Click);
    // A selection change runs both handlers, the click one first.
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, [this] {
        Guard([this] {
            ListView1Click();
            ListView1SelectItem();
        });
    });
    on(bInstall, &QPushButton::clicked, &TfInterface::bInstallClick);
    on(bRemove, &QPushButton::clicked, &TfInterface::bRemoveClick);
    on(bCopy, &QPushButton::clicked, &TfInterface::bCopyClick);
    // The keys of a number box come to its spin box, which hands them to its edit without
    // the edit's filters; keys sent to the edit itself come there.
    for (QObject* o : std::initializer_list<QObject*>{eDelicateTime, UpDown1, eDays, UpDownDays, ePort,
                                                      ListView1->viewport(), HotKey, hkSpeak})
        o->installEventFilter(this);
    UseButtonKeys(*this, bOk);
    InstallKeyPreview();
    // Exit from the tray while the window is open (a copy may run): the copy stops and the
    // window closes first; the program then ends with the main window.
    connect(main_, &TfLexDictionary::ExitRequested, this, [this] {
        CancelCopy();
        // CanClose must be true before reject, since reject and done do nothing while it is false.
        CanClose = true;
        reject();
    });
}

void TfInterface::ApplyCaptions()
{
    // Every caption is read from the main window's current language strings, so calling this again
    // after a language change relabels the whole window.
    const TWideStrings& s = main_->LangStrings;
    setWindowTitle(LangText(s, "Caption"));
    pcSettings->setTabText(pcSettings->indexOf(tsGeneral), LangText(s, "General"));
    lSelectLang->setText(LangText(s, "SelectLang"));
    lHotKey->setText(LangText(s, "HotKey"));
    cbTransparent->setText(LangText(s, "Transparency"));
    cbStayOnTop->setText(LangText(s, "StayOnTop"));
    cbWinStart->setText(LangText(s, "WinStart"));
    cbStartMin->setText(LangText(s, "StartMin"));
    cbPublisher->setText(LangText(s, "ShowPublisher"));
    cbInTranslate->setText(LangText(s, "InTranslate"));
    cbAddToHistory->setText(LangText(s, "AddToHistory"));
    cbClipTranslate->setText(LangText(s, "ClipTranslate"));
    cbDelicate->setText(LangText(s, "Delicate"));
    cbEveryKey->setText(LangText(s, "EveryKey"));
    gbAppearance->setTitle(LangText(s, "Appearance"));
    gbSystem->setTitle(LangText(s, "System"));
    lDelicateTime->setText(LangText(s, "DelicateTime"));
    pcSettings->setTabText(pcSettings->indexOf(tsDictionarys), LangText(s, "DictPage"));
    bInstall->setText(LangText(s, "Install"));
    bRemove->setText(LangText(s, "Remove"));
    ListView1->setHeaderLabels({LangText(s, "Description"), LangText(s, "Publisher")});
    pcSettings->setTabText(pcSettings->indexOf(tsTranslation), LangText(s, "Translation"));
    gbTranslation->setTitle(LangText(s, "TranslationGB"));
    lClickSay->setText(LangText(s, "ClickSay"));
    lSpeakKey->setText(LangText(s, "SpeakKey"));
    lCDDrive->setText(LangText(s, "CDDrive"));
    pcSettings->setTabText(pcSettings->indexOf(tsUpdates), LangText(s, "AutomaticUpdate"));
    UpdLabel1->setText(LangText(s, "UpdateLine1"));
    UpdLabel2->setText(LangText(s, "UpdateLine2"));
    urlHelp->setText(LangText(s, "UpdateLine3"));
    ckbEnableUpd->setText(LangText(s, "UpdateLine5"));
    UpdDays->setText(LangText(s, "UpdateLine6"));
    gbUpdate->setTitle(LangText(s, "UpdateSettings"));
    rbOne->setText(LangText(s, "UpdateSett1"));
    rbTwo->setText(LangText(s, "UpdateSett2"));
    ckbUseProxy->setText(LangText(s, "UpdateProxy"));
    bOk->setText(LangText(s, "OK"));
    bCance->setText(LangText(s, "Cancel"));
    bCopy->setText(LangText(s, "UseCDROM"));
}

void TfInterface::FormCreate()
{
    CanClose = true;
    ApplyCaptions();
    FitCaptions();
    // cbLangs and cbCDROM follow their labels at 5 pixels through their rows' layouts.
    HotKey->setKeySequence(ShortCutToSequence(main_->Settings.HotKey));
    hkSpeak->setKeySequence(ShortCutToSequence(main_->Settings.hkSpeak));
    // The boxes show their shortcut or nothing: Qt's own prompt is not in the user's language.
    for (QKeySequenceEdit* box : {HotKey, hkSpeak}) {
        auto clearPrompt = [box] {
            if (auto* edit = box->findChild<QLineEdit*>())
                edit->setPlaceholderText(QString());
        };
        clearPrompt();
        // The prompt is cleared again after every change of sequence; the connection uses the box
        // as context, so it ends with the box.
        connect(box, &QKeySequenceEdit::keySequenceChanged, box, clearPrompt);
    }
}

void TfInterface::showEvent(QShowEvent* e)
{
    // shown_ makes FormShow load the settings on the first show only, so a later show keeps what
    // the user has edited.
    if (!shown_) {
        shown_ = true;
        Guard([this] { FormShow(); });
    }
    // Centred on the main window by the frames, the title bar inside the work area, at the
    // size the shown settings give it (the toolkit's own placement guesses the frame and pins
    // the inside of the window to the edge of the work area).
    if (!e->spontaneous()) {
        // Activating the layout first gives the window its final size, so the placement centres
        // the real frame.
        if (layout() != nullptr)
            layout()->activate();
        PlaceOnOwner(*this, parentWidget());
    }
    QDialog::showEvent(e);
}

void TfInterface::FormShow()
{
    const TSettings& s = main_->Settings;
    {
        // Blocked so that selecting page 0 does not emit currentChanged and run the dictionaries
        // page handler.
        const QSignalBlocker block(pcSettings);
        pcSettings->setCurrentIndex(0);
    }
    cbEveryKey->setChecked(s.EveryKey);
    cbPublisher->setChecked(s.Publisher);
    cbInTranslate->setChecked(s.DblClickTranslate);
    cbAddToHistory->setChecked(s.AddToHistory);
    cbClipTranslate->setChecked(s.ClipTranslate);
    cbDelicate->setChecked(s.Delicate);
    cbStayOnTop->setChecked(s.StayOnTop);
    cbStartMin->setChecked(s.StartMin);
    cbWinStart->setChecked(s.WinStart);
    cbTransparent->setChecked(s.Transparent);
    lClickSay->setChecked(s.DBLClickSpeak);
    ckbEnableUpd->setChecked(s.UpdEnbl);
    ckbUseProxy->setChecked(s.UpdPrx);

    for (QWidget* w : std::initializer_list<QWidget*>{lDelicateTime, UpDown1, cbDelicate})
        w->setEnabled(cbClipTranslate->isChecked());
    cbAddToHistory->setEnabled(cbInTranslate->isChecked());
    tbTransparent->setEnabled(s.Transparent);
    {
        // Blocked so that loading the stored value does not preview an opacity before the user
        // touches the slider.
        const QSignalBlocker block(tbTransparent);
        tbTransparent->setValue(s.TranValue);
    }

    // The main window's chooser positions are saved here and restored by RefreshMainChoosers once
    // Apply has refilled the choosers.
    SavedFromIndex = main_->cbFrom->currentIndex();
    SavedToIndex = main_->cbTo->currentIndex();
    LoadInterfaceLanguages();
    CollectEnabledFlags();

    UpDown1->setValue(s.DelicateTime);
    UpDownDays->setValue(s.UpdCnt);
    // A stored UpdStt other than 0 or 1 leaves both radio buttons as they were.
    if (s.UpdStt == 0)
        rbOne->setChecked(true);
    else if (s.UpdStt == 1)
        rbTwo->setChecked(true);
    eProxyServer->setText(ToQString(s.UpdPrxSrv));
    eUserName->setText(ToQString(s.UpdPrxUsNa));
    ePassword->setText(ToQString(s.UpdPrxPss));
    // Port 0 shows as an empty box, and bOkClick reads an empty box back as 0.
    ePort->setText(s.UpdPrxPrt == 0 ? QString() : QString::number(s.UpdPrxPrt));

    for (QWidget* w : std::initializer_list<QWidget*>{eDays, UpDownDays, rbOne, rbTwo, ckbUseProxy})
        w->setEnabled(s.UpdEnbl);
    EnableProxyFields(s.UpdEnbl && s.UpdPrx);

    FillCDDrives();

    // Without administrator rights the dictionary buttons stay off, and bOkClick likewise skips
    // writing the enabled flags.
    if (!TfLexDictionary::IsUserAdministrator()) {
        bCopy->setEnabled(false);
        bInstall->setEnabled(false);
        bRemove->setEnabled(false);
    }
}

void TfInterface::FillCDDrives()
{
    cbCDROM->clear();
    const QIcon cd = style()->standardIcon(QStyle::SP_DriveCDIcon);
    for (const std::string& root : Platform::CDDriveRoots())
        cbCDROM->addItem(cd, QFile::decodeName(QByteArray::fromStdString(root)));
    // findText gives -1 when the stored drive is not among the found drives, which leaves the box
    // with no selection.
    cbCDROM->setCurrentIndex(cbCDROM->findText(ToQString(main_->Settings.CDROM)));
}

void TfInterface::LoadInterfaceLanguages()
{
    // A missing or damaged file lists no language; Apply then keeps the language as it is.
    LangIds.clear();
    cbLangs->clear();
    for (const TInterfaceLanguage& language :
         ListInterfaceLanguages(QFile::encodeName(main_->LangFile).toStdString())) {
        LangIds.push_back(language.Id);
        cbLangs->addItem(ToQString(language.Name));
    }
    // With no match the box stays at -1, and bOkClick then leaves the interface language
    // unchanged.
    cbLangs->setCurrentIndex(-1);
    for (std::size_t i = 0; i < LangIds.size(); ++i)
        if (LangIds[i] == main_->InterfaceLanguage) {
            cbLangs->setCurrentIndex(static_cast<int>(i));
            break;
        }
}

void TfInterface::CollectEnabledFlags()
{
    EnabledFlags.clear();
    // Without a dictionary manager the list stays empty; otherwise it holds one flag per record,
    // in the order of Records.
    if (!main_->DictManager)
        return;
    for (const TDictionaryRecord& r : main_->DictManager->Records)
        EnabledFlags.push_back(r.Enabled);
}

void TfInterface::bOkClick()
{
    // A port that is no number stops Apply before anything changes.
    bool portOk = true;
    const QString portText = ePort->text().trimmed();
    // Examples: "" gives 0, " 8080 " gives 8080, while "abc" (portOk false), "-1" and "70000" are
    // all refused by the test below.
    const int port = portText.isEmpty() ? 0 : portText.toInt(&portOk);
    if (!portOk || port < 0 || port > 65535) {
        main_->ShowMessageBox(LangText(main_->LangStrings, "MsgWrongPort"), 0, 1);
        pcSettings->setCurrentWidget(tsUpdates);
        ePort->setFocus();
        return;
    }
    TSettings& s = main_->Settings;
    s.EveryKey = cbEveryKey->isChecked();
    s.Publisher = cbPublisher->isChecked();
    s.DblClickTranslate = cbInTranslate->isChecked();
    s.AddToHistory = cbAddToHistory->isChecked();
    s.ClipTranslate = cbClipTranslate->isChecked();
    s.Delicate = cbDelicate->isChecked();
    s.StayOnTop = cbStayOnTop->isChecked();
    s.StartMin = cbStartMin->isChecked();
    s.WinStart = cbWinStart->isChecked();
    s.DelicateTime = UpDown1->value();
    s.DBLClickSpeak = lClickSay->isChecked();
    s.Transparent = cbTransparent->isChecked();
    s.TranValue = tbTransparent->value();
    // Only the low 8 bits of TranValue count: 200 gives 200/255, about 0.78, and 300 gives 44/255;
    // with transparency off the window is opaque.
    main_->setWindowOpacity(s.Transparent ? (s.TranValue & 0xFF) / 255.0 : 1.0);

    s.HotKey = SequenceToShortCut(HotKey->keySequence());
    s.hkSpeak = SequenceToShortCut(hkSpeak->keySequence());
    main_->miClipTran->setChecked(s.ClipTranslate);

    s.UpdEnbl = ckbEnableUpd->isChecked();
    s.UpdCnt = static_cast<std::int16_t>(UpDownDays->value());
    if (rbOne->isChecked())
        s.UpdStt = 0;
    else if (rbTwo->isChecked())
        s.UpdStt = 1;
    s.UpdPrx = ckbUseProxy->isChecked();
    s.UpdPrxSrv = ToU16(eProxyServer->text());
    s.UpdPrxUsNa = ToU16(eUserName->text());
    s.UpdPrxPss = ToU16(ePassword->text());
    s.UpdPrxPrt = port;

    const int language = cbLangs->currentIndex();
    if (language >= 0 && language < static_cast<int>(LangIds.size())) {
        const std::int16_t id = LangIds[static_cast<std::size_t>(language)];
        // The strings are reloaded before ApplyInterfaceLanguage, so the main window relabels
        // itself with the new texts.
        LoadInterfaceLanguage(QFile::encodeName(main_->LangFile).toStdString(), id, main_->LangStrings);
        main_->InterfaceLanguage = id;
        s.Language = id;
        main_->ApplyInterfaceLanguage();
    }

    if (TfLexDictionary::IsUserAdministrator() && main_->DictManager) {
        // A record whose Id falls outside EnabledFlags keeps its current Enabled state.
        for (TDictionaryRecord& r : main_->DictManager->Records)
            if (r.Id >= 0 && r.Id < static_cast<std::int32_t>(EnabledFlags.size()))
                r.Enabled = EnabledFlags[static_cast<std::size_t>(r.Id)];
        main_->DictManager->SaveAll();
    }

    RefreshMainChoosers(true);
    main_->UpdateWindowTitle();

    const bool onTop = main_->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    // Changing a window flag hides a visible top-level window in Qt, so the main window is shown
    // again only if it was visible before.
    if (onTop != s.StayOnTop) {
        const bool visible = main_->isVisible();
        main_->setWindowFlag(Qt::WindowStaysOnTopHint, s.StayOnTop);
        if (visible)
            main_->show();
    }
    SetAutostart(s.WinStart);
    // An empty drive box keeps the stored drive, and an unchanged one skips the write.
    if (!cbCDROM->currentText().isEmpty() && cbCDROM->currentText() != ToQString(s.CDROM))
        s.CDROM = ToU16(cbCDROM->currentText());
    SaveSettings(s, main_->SelectedDictionaryKind());

    // The help file name is built from the language's HelpFile text; when that file is missing,
    // the English file is used.
    main_->HelpFile = main_->AppDir + "Help/Help" + LangText(main_->LangStrings, "HelpFile") + ".chm";
    if (!QFileInfo::exists(main_->HelpFile))
        main_->HelpFile = main_->AppDir + "Help/HelpENG.chm";
    main_->ShowBanner();
    // accept goes through done, which also restores the main window's opacity.
    accept();
}

void TfInterface::RefreshMainChoosers(bool fromHandlerToo)
{
    TfLexDictionary& m = *main_;
    m.FillDirections();
    {
        const QSignalBlocker block(m.cbFrom);
        // The saved direction is restored only if it is still in range after the refill, with
        // signals blocked so its change handler does not fire here.
        if (SavedFromIndex >= 0 && SavedFromIndex < m.cbFrom->count())
            m.cbFrom->setCurrentIndex(SavedFromIndex);
    }
    // The direction shown stays the one chosen: its change handler must not reset the
    // dictionary chooser to its first item.
    m.PreviousFromIndex = m.cbFrom->currentIndex();
    m.FillDictionaries(m.cbFrom->currentIndex());
    if (SavedToIndex < m.cbTo->count()) {
        const QSignalBlocker block(m.cbTo);
        // A saved index of -1 selects the first dictionary if there is one; with 3 items, -1 gives
        // 0. An index of 3 or more skips the block and leaves what FillDictionaries chose.
        m.cbTo->setCurrentIndex(SavedToIndex < 0 ? (m.cbTo->count() > 0 ? 0 : -1) : SavedToIndex);
    }
    // With fromHandlerToo the direction's change handler runs once, after both choosers hold their
    // restored positions.
    if (fromHandlerToo)
        m.cbFrom1Change();
    // Also with no direction left: the dictionary that was switched off or removed goes.
    m.cbToChange(m.cbTo);
}

void TfInterface::SetAutostart(bool enable)
{
    // The autostart entry is the program folder joined with the running executable's file name.
    Autostart::SetAutostart(enable,
                            QFile::decodeName(QByteArray::fromStdString(Platform::ProgramFolder()))
                                + QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

void TfInterface::bCanceClick()
{
    reject();
}

void TfInterface::FormClose()
{
    // The main window is opaque while it is active; translucency returns when it is left.
    main_->setWindowOpacity(1.0);
}

void TfInterface::done(int result)
{
    // While CanClose is false, accept and reject both end here and the window stays open;
    // closeEvent and reject check the same flag.
    if (!CanClose)
        return;
    // FormClose runs before the base done, so OK and Cancel both restore full opacity.
    FormClose();
    QDialog::done(result);
}

void TfInterface::reject()
{
    if (CanClose)
        QDialog::reject();
}

void TfInterface::closeEvent(QCloseEvent* e)
{
    if (!CanClose) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void TfInterface::cbTransparentClick()
{
    tbTransparent->setEnabled(cbTransparent->isChecked());
}

void TfInterface::tbTransparentEnter()
{
    // Blending on: the preview shows the track bar's value.
    main_->setWindowOpacity((tbTransparent->value() & 0xFF) / 255.0);
}

void TfInterface::tbTransparentChange()
{
    if (tbTransparent->isEnabled())
        main_->setWindowOpacity((tbTransparent->value() & 0xFF) / 255.0);
}

void TfInterface::cbInTranslateClick()
{
    cbAddToHistory->setEnabled(cbInTranslate->isChecked());
}

void TfInterface::cbClipTranslateClick()
{
    const bool on = cbClipTranslate->isChecked();
    // All four controls of delayed clipboard translation follow the check box.
    for (QWidget* w : std::initializer_list<QWidget*>{cbDelicate, lDelicateTime, eDelicateTime, UpDown1})
        w->setEnabled(on);
}

void TfInterface::ckbEnableUpdClick()
{
    const bool on = ckbEnableUpd->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{UpdDays, eDays, UpDownDays, rbOne, rbTwo, ckbUseProxy})
        w->setEnabled(on);
    // The proxy fields turn on only when updates and the proxy are both checked, so turning
    // updates back on does not enable them while the proxy box is off.
    EnableProxyFields(on && ckbUseProxy->isChecked());
}

void TfInterface::ckbUseProxyClick()
{
    EnableProxyFields(ckbUseProxy->isChecked());
}

void TfInterface::rbOneClick()
{
    eDays->setEnabled(false);
}

void TfInterface::rbTwoClick()
{
    eDays->setEnabled(false);
}

void TfInterface::EnableProxyFields(bool enable)
{
    // All eight proxy labels and edits are switched together.
    for (QWidget* w :
         std::initializer_list<QWidget*>{Label1, Label2, Label3, Label4, eProxyServer, eUserName, ePort, ePassword})
        w->setEnabled(enable);
}

void TfInterface::urlHelpClick()
{
    main_->ShowHelpTopic(124);
}
