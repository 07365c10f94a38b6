/*
 * Checks how the Qt host joins the app to its desktop: window states become life cycle
 * notifications, a runtime directory is provided, emoji get a fallback font and Qt's own texts get
 * translations. Much of this is process-wide state, namely environment variables, the message
 * handler, font substitutions, the default locale and installed translators. The tests therefore
 * save or undo what they change, and the order of setup, check and restore matters in them.
 */
#include "Platform/Qt/QtApplicationHost.h"

#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/QtBridge.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIFont.h"

#include "Tests/support/TestEnvironment.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFont>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QStandardPaths>
#include <QTranslator>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// One run of reported Qt states, with the notifications expected in exact order and the state the
// application ends in.
struct StateCase {
    const char* name;
    std::vector<Qt::ApplicationState> reported;
    std::vector<std::string> posted;
    UIApplicationState end;
};

// The application starts active (as the host makes it after launching);
// Qt then reports the window's states one after another.
TEST(QtApplicationState, WindowActivationDrivesTheLifeCycle) {
    // Hidden reported while active passes through two steps, resigning active and then entering
    // the background; coming back posts the two opposite notifications. In the last case the
    // leading Active and the second Hidden post nothing, since the application is already in that
    // state.
    const std::vector<StateCase> cases = {
        {"another window takes the focus", {Qt::ApplicationInactive},
         {UIApplicationWillResignActiveNotification}, UIApplicationState::Inactive},
        {"and gives it back", {Qt::ApplicationInactive, Qt::ApplicationActive},
         {UIApplicationWillResignActiveNotification, UIApplicationDidBecomeActiveNotification},
         UIApplicationState::Active},
        {"the window is minimised and restored", {Qt::ApplicationHidden, Qt::ApplicationActive},
         {UIApplicationWillResignActiveNotification, UIApplicationDidEnterBackgroundNotification,
          UIApplicationWillEnterForegroundNotification, UIApplicationDidBecomeActiveNotification},
         UIApplicationState::Active},
        {"repeated reports change nothing more", {Qt::ApplicationActive, Qt::ApplicationHidden, Qt::ApplicationHidden},
         {UIApplicationWillResignActiveNotification, UIApplicationDidEnterBackgroundNotification},
         UIApplicationState::Background},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UIApplication& app = UIApplication::sharedApplication();
        app.resetForTesting();
        // Activation comes before the observers are added, so its own notification is not counted
        // in the posted list.
        app.becomeActive();
        std::vector<std::string> posted;
        std::vector<NSNotificationCenter::Token> tokens;
        for (const char* name : {UIApplicationDidBecomeActiveNotification, UIApplicationWillResignActiveNotification,
                                 UIApplicationDidEnterBackgroundNotification,
                                 UIApplicationWillEnterForegroundNotification})
            tokens.push_back(NSNotificationCenter::defaultCenter().addObserverForName(
                name, nullptr, [&posted, name](const auto&) { posted.push_back(name); }));
        for (Qt::ApplicationState s : c.reported) followQtApplicationState(s);
        EXPECT_EQ(posted, c.posted);
        EXPECT_EQ(app.applicationState(), c.end);
        // The observers hold a reference to this pass's list, so they must be gone before the list
        // is destroyed and the next case posts again.
        for (auto& t : tokens) NSNotificationCenter::defaultCenter().removeObserver(t);
    }
}

} // namespace

namespace {
// A Qt message handler is a plain function and cannot capture, so the collected texts live in a
// global that is cleared before each use.
QStringList g_warnings;
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtDebugMsg && type != QtInfoMsg) g_warnings << text;
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // A null value unsets the variable. The old value is copied into a string because the pointer
    // from getenv may stop being valid once the environment changes.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    // The pointer is kept without a copy, so the name must outlive the object; string literals do.
    const char* name_;
    // Empty means the variable was not set before, which differs from being set to an empty text:
    // the destructor unsets it in the first case and writes the empty text back in the second.
    std::optional<std::string> old_;
};
} // namespace

// Without XDG_RUNTIME_DIR (xvfb-run, a bare login) the program starts without
// Qt's "XDG_RUNTIME_DIR not set" warning, in an owner-only directory.
TEST(QtApplicationHostStart, RuntimeDirectoryWithoutWarning) {
    const auto tmp = std::filesystem::path(testenv::dataDirectory()) / "tmp-runtime";
    // Starting from an empty directory means that what the second pass finds inside was made by
    // the first.
    std::filesystem::remove_all(tmp);
    std::filesystem::create_directories(tmp);
    ScopedEnv tmpdir("TMPDIR", tmp.c_str());
    for (const bool existsAlready : {false, true}) {
        SCOPED_TRACE(existsAlready ? "the directory is there, too open" : "no directory yet");
        // Leaving the pass undoes the value ensureRuntimeDirectory has set, so the second pass
        // starts unset again while the directory itself stays on disk.
        ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
        if (existsAlready) {
            for (const auto& e : std::filesystem::directory_iterator(tmp))
                std::filesystem::permissions(e.path(), std::filesystem::perms::all);
        }
        ensureRuntimeDirectory();
        g_warnings.clear();
        const QtMessageHandler old = qInstallMessageHandler(collectWarnings);
        const QString location = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        qInstallMessageHandler(old);
        EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join(QStringLiteral("\n")).toStdString();
        const char* set = std::getenv("XDG_RUNTIME_DIR");
        ASSERT_TRUE(set);
        EXPECT_EQ(location.toStdString(), set);
        EXPECT_EQ(std::filesystem::path(set).parent_path(), tmp);
        // On the second pass the directory was opened to everyone (0777) beforehand, so matching
        // 0700 shows that an existing directory is tightened too.
        EXPECT_EQ(std::filesystem::status(set).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_all);
    }
    // A directory the session names is kept.
    ScopedEnv runtime("XDG_RUNTIME_DIR", tmp.c_str());
    ensureRuntimeDirectory();
    EXPECT_EQ(std::string(std::getenv("XDG_RUNTIME_DIR")), tmp.string());
}

namespace {

// How many pixels of the picture are clearly coloured (not grey).
int colouredPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The gap between the strongest and weakest channel measures colour: (200, 150, 130)
            // gives 70 and counts, while a grey edge pixel such as (128, 128, 128) gives 0.
            if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 60) ++n;
        }
    return n;
}

// A text drawn in black on white in the app's font, as the host draws labels.
QImage drawn(const QString& text) {
    QImage image(120, 40, QImage::Format_ARGB32);
    // A new QImage has undefined contents, so without the fill two drawings of the same text could
    // differ.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(qtbridge::qFont(*UIFont::systemFontOfSize(24)));
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, 120, 40), Qt::AlignLeft | Qt::AlignVCenter, text);
    return image;
}

} // namespace

// The program draws emoji in names from the colour emoji font, behind the
// fixed font; the Chinese characters stay the fixed font's.
TEST(QtApplicationHostStart, EmojiInNamesAreDrawnFromTheColourEmojiFont) {
    const QString fixed = QString::fromStdString(UIFont::fixedFamily());
    ASSERT_TRUE(QFont::substitutes(fixed).isEmpty()) << "tests draw with the fixed font alone";
    // This baseline has to be drawn before the fallback is installed, for the comparison with the
    // later drawing to mean anything.
    const QImage noodles = drawn(QStringLiteral("面食"));
    ASSERT_TRUE(installEmojiFallback()) << "fonts-noto-color-emoji is installed with the other packages";
    const QImage withEmoji = drawn(QStringLiteral("面食🍜"));
    const QImage alone = drawn(QStringLiteral("面食"));
    // Substitutions apply to the whole process, so this one is removed before the checks and later
    // tests draw with the fixed font alone again.
    QFont::removeSubstitutions(fixed);
    EXPECT_GT(colouredPixels(withEmoji), 50) << "the bowl is drawn in colour";
    EXPECT_EQ(colouredPixels(noodles), 0);
    EXPECT_EQ(alone, noodles) << "text without emoji is drawn as before";
}

// The picture chooser is Qt's file dialog: its buttons speak the program's
// language once Qt's translations for its locale are installed.
TEST(QtApplicationHostStart, QtsOwnTextsFollowTheProgramsLocale) {
    // A default-constructed QLocale takes the current default, which is kept here because
    // installing the translations changes it.
    const QLocale before;
    EXPECT_EQ(installQtTranslations(*QCoreApplication::instance(), "en_US_POSIX"), nullptr);
    EXPECT_EQ(installQtTranslations(*QCoreApplication::instance(), "C"), nullptr);
    QTranslator* translator = installQtTranslations(*QCoreApplication::instance(), "zh_Hans_CN");
    ASSERT_NE(translator, nullptr) << "qt6-translations-l10n is installed with the other packages";
    {
        QFileDialog dialog(nullptr, QStringLiteral("选择图片"));
        // A native dialog would have no Qt child widgets to search, so Qt's own is forced to make
        // its button boxes reachable.
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        QStringList buttons;
        for (auto* box : dialog.findChildren<QDialogButtonBox*>())
            for (auto* b : box->buttons()) buttons << b->text();
        EXPECT_TRUE(buttons.contains(QStringLiteral("取消"))) << buttons.join(",").toStdString();
        EXPECT_FALSE(buttons.contains(QStringLiteral("Cancel"))) << buttons.join(",").toStdString();
    }
    EXPECT_EQ(QLocale().language(), QLocale::Chinese) << "Qt's dates and sizes in the dialogs too";
    // The dialog's scope has closed by now, so no widget is left to be retranslated when the
    // translator goes; the test then deletes it and puts the earlier locale back.
    QCoreApplication::removeTranslator(translator);
    delete translator;
    QLocale::setDefault(before);
}
