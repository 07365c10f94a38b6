/*
 * Starts the Qt application, shows the UIKit-style application in one fixed-size window and runs
 * the event loop until something quits it. The environment and the web engine are prepared before
 * the QApplication exists, fonts and translations after it. The launch itself is queued on the
 * main run loop, and only once it has happened do Qt's activation changes drive the application's
 * life cycle. Signals and the first-frame switch end the same event loop, so termination is
 * reported in one place after it returns.
 */
#include "Platform/Qt/QtApplicationHost.h"
#include "Platform/UIKit/UIApplicationMain.h"

#include "Platform/Foundation/NSLocale.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/RunLoopQtDriver.h"
#include "Platform/Qt/QtImageLibraryChooser.h"
#include "Platform/Qt/QtNativeWindows.h"
#include "Platform/Qt/QtViewHost.h"
#include "Platform/Qt/QtWebEngineHost.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The desktop's browser opens web links; other schemes (files, local
// programs' handlers) are not handed to the desktop.
bool openInBrowser(const std::string& url) {
    // Strict parsing makes a malformed address invalid instead of having Qt repair it into
    // something else.
    const QUrl u(QString::fromStdString(url), QUrl::StrictMode);
    if (!u.isValid()) return false;
    const QString scheme = u.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return false;
    return QDesktopServices::openUrl(u);
}

// SIGINT and SIGTERM (a terminal's Ctrl-C, the session ending) quit the
// event loop like closing the window does, so the application hears that it
// will terminate. The handler only writes a byte to a pipe.
int g_quitPipe[2] = {-1, -1};

// Runs in signal context, where few calls are allowed; write() is one of them, while Qt's quit()
// is not.
void quitOnSignal(int) {
    const char byte = 1;
    // The result can be ignored: if the pipe is full, bytes are already waiting and the notifier
    // fires anyway.
    [[maybe_unused]] const ssize_t n = ::write(g_quitPipe[1], &byte, 1);
}

// The pipe and its notifier are ready before the handlers are installed, so a handler never writes
// to descriptor -1. If the pipe cannot be made, the signals keep the handling they had.
void quitOnSignals(QObject* owner) {
    // Non-blocking mode keeps the handler from stalling on a full pipe and lets the draining loop
    // below stop at an empty one. Close-on-exec keeps the pipe out of programs started from here.
    if (::pipe2(g_quitPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(g_quitPipe[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [] {
        char buffer[16];
        // Empties the pipe, since the notifier would fire again while bytes remain; several
        // signals in a row thus become one quit.
        while (::read(g_quitPipe[0], buffer, sizeof buffer) > 0) {
        }
        QCoreApplication::quit();
    });
    struct sigaction sa {};
    sa.sa_handler = quitOnSignal;
    sigemptyset(&sa.sa_mask);
    // System calls interrupted by the signal are resumed where possible instead of failing with
    // EINTR.
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
}

} // namespace

// Makes only the transitions still needed, so a repeated report of the same state calls nothing.
// The state is read again before the second step because the first call may have changed it.
void followQtApplicationState(Qt::ApplicationState qtState) {
    UIApplication& app = UIApplication::sharedApplication();
    const UIApplicationState state = app.applicationState();
    switch (qtState) {
    case Qt::ApplicationActive:
        // Coming back from the background takes two steps in order: into the foreground, then
        // active.
        if (state == UIApplicationState::Background) app.enterForeground();
        if (app.applicationState() != UIApplicationState::Active) app.becomeActive();
        break;
    case Qt::ApplicationInactive:
        // An application in the background stays there: this report alone does not bring it to the
        // foreground.
        if (state == UIApplicationState::Active) app.resignActive();
        break;
    case Qt::ApplicationHidden:
    case Qt::ApplicationSuspended:
        // An active application resigns before it enters the background; one already inactive goes
        // straight to the second step.
        if (state == UIApplicationState::Active) app.resignActive();
        if (app.applicationState() != UIApplicationState::Background) app.enterBackground();
        break;
    }
}

void ensureRuntimeDirectory() {
    // A variable set to the empty text counts as unset.
    if (const char* set = std::getenv("XDG_RUNTIME_DIR"); set && *set) return;
    const uid_t uid = ::getuid();
    std::string user = std::to_string(uid);
    // Without a usable account name the numeric user id names the directory.
    if (const passwd* pw = ::getpwuid(uid); pw && pw->pw_name && *pw->pw_name) user = pw->pw_name;
    const char* tmp = std::getenv("TMPDIR");
    // A relative TMPDIR is ignored, and trailing slashes are dropped below: "/var/tmp//" and user
    // id 1000 give "/var/tmp/runtime-1000".
    std::string dir = (tmp && *tmp == '/') ? tmp : "/tmp";
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    dir += "/runtime-" + user;
    // An existing entry is no failure yet; the checks below decide whether it can be used.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return;
    struct stat st {};
    // lstat does not follow a symbolic link, so a link in this place fails the directory test even
    // when it points to a directory of the user.
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid) return;
    // An existing directory may have wider permissions, so they are narrowed to the owner; if that
    // fails, the variable stays unset.
    if ((st.st_mode & 0777) != 0700 && ::chmod(dir.c_str(), 0700) != 0) return;
    ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
}

bool installEmojiFallback() {
    UIFont::ensureFontLoaded();
    static const QString kEmojiFamily = QStringLiteral("Noto Color Emoji");
    if (!QFontDatabase::families().contains(kEmojiFamily)) return false;
    const QString fixed = QString::fromStdString(UIFont::fixedFamily());
    // The check keeps repeated calls from listing the emoji family twice.
    if (!QFont::substitutes(fixed).contains(kEmojiFamily)) QFont::insertSubstitution(fixed, kEmojiFamily);
    return true;
}

QTranslator* installQtTranslations(QCoreApplication& app, const std::string& localeId) {
    // ICU writes "zh_Hans_CN", Qt reads the same form.
    const QLocale locale(QString::fromStdString(localeId));
    // QLocale falls back to C for a name it cannot read, and Qt's own texts are already English;
    // in both cases the default locale stays as it was.
    if (locale.language() == QLocale::C || locale.language() == QLocale::English) return nullptr;
    auto* translator = new QTranslator(&app);
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        // Its parent is the application, so a translator that was not installed would otherwise
        // live until exit.
        delete translator;
        return nullptr;
    }
    QLocale::setDefault(locale); // the dialogs' dates and sizes too
    return translator;
}

int UIApplicationMain(int argc, char** argv, UIApplicationDelegateFactory makeDelegate) {
    ensureRuntimeDirectory();
    prepareQtWebEngine();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("merchant"));
    QApplication::setApplicationDisplayName(QString::fromUtf8(kApplicationDisplayName));
    // One font with the Chinese characters for every text, the Qt inputs' too.
    UIFont::ensureFontLoaded();
    installEmojiFallback();
    QApplication::setFont(QFont(QString::fromStdString(UIFont::fixedFamily())));
    installQtTranslations(app, NSLocale::currentLocaleIdentifier());
    // Declared after the application and before the window, so it is destroyed after the window
    // and before the application.
    RunLoopQtDriver driver;
    quitOnSignals(&app);

    QtViewHost window;
    window.setWindowTitle(QString::fromUtf8(kApplicationDisplayName));
    const CGRect screen = UIScreen::mainScreen().bounds();
    window.setFixedSize(static_cast<int>(std::lround(screen.size.width)),
                        static_cast<int>(std::lround(screen.size.height)));
    // The window finds its root view by itself at each sync, from the application's key window, so
    // none is set here.
    window.setFollowsKeyWindow(true);
    window.setShowsStatusBar(true);
    window.show();
    window.activateWindow();

    // MERCHANT_SCREENSHOT=<path>: saves a picture of the window shortly after
    // the first screen is shown (the program keeps running).
    if (const char* shot = std::getenv("MERCHANT_SCREENSHOT"); shot && *shot) {
        const QString path = QString::fromLocal8Bit(shot);
        // The slot must disconnect itself, but its connection exists only after connect() returns;
        // the shared holder is captured first and filled afterwards.
        auto conn = std::make_shared<QMetaObject::Connection>();
        *conn = QObject::connect(&window, &QtViewHost::synced, &window, [&window, path, conn] {
            // Syncs are also reported while there is no root view; those are skipped and the slot
            // stays connected.
            if (!window.rootView()) return;
            QObject::disconnect(*conn);
            QTimer::singleShot(500, &window, [&window, path] {
                // Brings the widgets up to date with the views, so the picture shows the state at
                // this moment.
                window.syncNow();
                const bool ok = window.grab().save(path);
                std::fprintf(stderr, ok ? "merchant: window picture saved to %s\n" : "merchant: cannot save %s\n",
                             path.toLocal8Bit().constData());
            });
        });
    }

    // MERCHANT_QUIT_AFTER_FIRST_FRAME=1: quits once the first screen has been
    // drawn (tools/cold-start.sh times the start this way). With
    // MERCHANT_LAUNCHED_AT (the launch time, nanoseconds since the epoch, as
    // `date +%s%N` gives it) it also says how long after the launch the
    // first screen was drawn, so the time is that of the start alone, not of
    // the work queued meanwhile or of quitting.
    if (const char* quit = std::getenv("MERCHANT_QUIT_AFTER_FIRST_FRAME"); quit && *quit == '1') {
        auto conn = std::make_shared<QMetaObject::Connection>();
        *conn = QObject::connect(&window, &QtViewHost::synced, &window, [&window, conn] {
            if (!window.rootView()) return;
            QObject::disconnect(*conn);
            // Paints at once instead of queueing an update, so the time measured below includes
            // the drawing.
            window.repaint();
            if (const char* at = std::getenv("MERCHANT_LAUNCHED_AT"); at && *at) {
                const long long launched = std::strtoll(at, nullptr, 10);
                const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count();
                // Nanoseconds become milliseconds: a difference of 250000000 prints 250.0. Text
                // that is not a number reads as 0 and prints nothing.
                if (launched > 0) std::fprintf(stderr, "merchant: first screen %.1f ms after launch\n", (now - launched) / 1e6);
            }
            // Queued rather than called directly, so the sync that emitted this signal can finish
            // first.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        });
    }

    // Qt may report the window's activation before the delegate is set; until this flag is true
    // such reports are dropped.
    bool launched = false;
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &window, [&launched](Qt::ApplicationState s) {
        if (launched) followQtApplicationState(s);
    });

    // The window and the flag are captured by reference: they live in this function's frame, which
    // lasts until exec() returns.
    RunLoop::main().async([makeDelegate, &window, &launched] {
        UIApplication& application = UIApplication::sharedApplication();
        // These hooks are installed before the delegate is made and launched, so its start code
        // already finds them in place.
        application.setURLOpener(openInBrowser);
        installQtImageLibraryChooser(&window);
        installQtNativeWindowsTeardown(&window);
        installQtWebEngine();
        if (makeDelegate) application.setDelegate(makeDelegate());
        application.launch();
        launched = true;
        // Called directly because an activation that Qt reported before the flag was set has been
        // dropped and may not come again.
        application.becomeActive();
        window.syncNow();
    });
    const int rc = app.exec();
    // Runs after every return of the event loop, while the window and the run loop driver still
    // exist.
    UIApplication::sharedApplication().terminate();
    return rc;
}
