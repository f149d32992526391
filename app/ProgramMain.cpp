/*
 * Runs the program's start. A second start forwards its first argument to the running one and
 * returns 0. The first start clears leftover temporaries, builds the main window, routes session
 * end and second-start requests to it, and runs the event loop. SetHolding(true) is set before the
 * window is made and cleared only after the second-start connections exist.
 */
#include "app/ProgramMain.h"

#include "app/LexApplication.h"
#include "app/SessionEnd.h"
#include "app/mainwindow/LexDictionary.h"
#include "components/TrayIcon.h"
#include "platform/FileSystem.h"
#include "platform/TemporaryFiles.h"
#include "platform/qt/Autostart.h"
#include "platform/qt/Registry.h"
#include "platform/qt/SingleInstance.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

void RemoveLeftoverTemporaries(const QString& appDir)
{
    // With no appDir the program's folder is used. For appDir "/opt/x" the folders are "/opt/x/"
    // itself (the empty name), then "/opt/x/Data", "/opt/x/Learning" and so on, then the folders
    // of the registry store file and the autostart entry.
    QString folder = appDir.isEmpty() ? QString::fromStdString(Platform::ProgramFolder()) : appDir;
    if (!folder.endsWith('/'))
        folder += '/';
    QStringList folders;
    for (const char* name : {"", "Data", "Learning", "History", "Updates"})
        folders << folder + name;
    folders << QFileInfo(QString::fromStdString(TRegistry::StoreFile(TRootKey::CurrentUser))).path()
            << QFileInfo(Autostart::EntryFile()).path();
    for (const QString& f : folders)
        Platform::RemoveStaleTemporaries(QFile::encodeName(f).toStdString());
}

// Each request is posted to the window as an event rather than calling it, so it is handled from
// the window's event loop.
void ConnectSecondStarts(TSingleInstance& instance, TfLexDictionary& window)
{
    TfLexDictionary* w = &window;
    QObject::connect(&instance, &TSingleInstance::RestoreRequested, w,
                     [w] { QCoreApplication::postEvent(w, new QEvent(LexEvents::RestoreWindow)); });
    QObject::connect(&instance, &TSingleInstance::SpeakRequested, w,
                     [w] { QCoreApplication::postEvent(w, new QEvent(LexEvents::SpeakWord)); });
    QObject::connect(&instance, &TSingleInstance::ReverseRequested, w,
                     [w] { QCoreApplication::postEvent(w, new QEvent(LexEvents::ReverseDirection)); });
    QObject::connect(&instance, &TSingleInstance::InstallRequested, w,
                     [w](const QString& path) { QCoreApplication::postEvent(w, new LexEvents::TInstallEvent(path)); });
    // Released only after all four connections exist, so no forwarded request arrives with nothing
    // connected.
    instance.SetHolding(false);
}

int ProgramMain(QStringList args, const QString& appDir, const QString& instanceFolder)
{
    TSingleInstance instance(QString::fromLatin1(kProgramInstanceKey), instanceFolder);
    if (!instance.IsFirst()) {
        QString error;
        if (!instance.Forward(args.value(0), &error))
            std::fprintf(stderr, "LexoraApp: %s\n", error.toLocal8Bit().constData());
        return 0;
    }
    if (!instance.LockWarning().isEmpty())
        std::fprintf(stderr, "LexoraApp: %s\n", instance.LockWarning().toLocal8Bit().constData());
    // A later start may call while the window is being made (its creation can show messages).
    instance.SetHolding(true);
    // Runs only once this start knows it is the first.
    RemoveLeftoverTemporaries(appDir);

    // The switches for other programs mean nothing to a first start.
    if (!args.isEmpty()
        && (args.first() == QLatin1String(TSingleInstance::SpeakSwitch)
            || args.first() == QLatin1String(TSingleInstance::ReverseSwitch)))
        args.removeFirst();
    // Caught from here on: a session that ends while the window is made ends it unsaved no
    // more than the window's own creation allows.
    TSessionEnd sessionEnd;
    // Until the window exists a session end can only be recorded, and it is acted on after
    // creation at the check below.
    bool endRequested = false;
    const QMetaObject::Connection early =
        QObject::connect(&sessionEnd, &TSessionEnd::EndRequested, [&endRequested] { endRequested = true; });
    TfLexDictionary window(appDir, args);
    // Creation asked to stop: the program returns 1 before quit-on-close is set.
    if (window.TerminateRequested)
        return 1;
    window.QuitOnClose = true;
    auto* app = qobject_cast<TLexApplication*>(QCoreApplication::instance());
    // The application keeps a pointer to the window's strings, and it is cleared before the
    // window, a local, is destroyed on return.
    if (app != nullptr)
        app->SetInterfaceStrings(&window.LangStrings);
    // The recording connection is swapped for one that ends the session on the window directly.
    QObject::disconnect(early);
    QObject::connect(&sessionEnd, &TSessionEnd::EndRequested, &window, [&window] { window.EndSession(); });
    ConnectSecondStarts(instance, window);
    int result = 0;
    // A session that ended during creation is ended at once, without showing the window or
    // entering the event loop.
    if (endRequested) {
        window.EndSession();
    } else {
        window.ShowAtStart(TTrayIcon::TrayAvailable());
        result = QApplication::exec();
    }
    if (app != nullptr)
        app->SetInterfaceStrings(nullptr);
    return result;
}
