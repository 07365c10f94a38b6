#include "Tests/support/TestEnvironment.h"

#include "Classes/core/MCHttpUtil.h"
#include "Platform/Device/RemoteNotificationService.h"
#include "Platform/Foundation/HTTPClient.h"
#include "Platform/Foundation/NSHTTPCookieStorage.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/UIKitTesting.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define MC_TEST_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MC_TEST_LEAK_CHECK 1
#endif
#endif
#ifdef MC_TEST_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace {
std::string g_dataDir;
std::vector<std::function<void()>>& hooks() {
    static std::vector<std::function<void()>> h;
    return h;
}

class ResetListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        RunLoop::main().resetForTesting();
        RunLoop::main().useManualClock();
        NSNotificationCenter::defaultCenter().resetForTesting();
        // Every test starts with empty user defaults (no session, no flags).
        NSUserDefaults::resetStandardForTesting(true);
        // ... and no cookies (the shared storage is kept in the data directory).
        NSHTTPCookieStorage::resetSharedForTesting(true);
        // Every test starts with a fresh application, screen and HUD log.
        UIKitTesting::reset();
        testenv::resetSingletons();
        for (auto& h : hooks()) h();
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        // A request refused before sending (a path the program does not
        // list, a change without its permit) is a fault of the program.
        for (const auto& refused : MCHttpUtil::takeRefusedForTesting())
            ADD_FAILURE() << "request refused, nothing sent: " << refused;
        RunLoop::main().resetForTesting();
    }
};
} // namespace

namespace testenv {
const std::string& dataDirectory() { return g_dataDir; }
void addResetHook(std::function<void()> hook) { hooks().push_back(std::move(hook)); }
void advance(double seconds) { RunLoop::main().advance(seconds); }
void runUntilIdle() { RunLoop::main().runUntilIdle(); }
// Between two looks at the condition the main thread sleeps in Qt's event
// dispatcher until an event comes (a reply, a socket, a posted call) or a
// pause has passed (for work a worker thread put on the main queue, or the
// simulator's own state), instead of looking again at once: a wait for the
// simulator took a core for as long as it lasted, the larger part of the
// suites' CPU time on a loaded machine (docs/figures.md). The pause starts at
// a millisecond and doubles up to 8 while the condition stays false.
bool runUntil(const std::function<bool()>& cond, double bound) {
    auto* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return RunLoop::main().runUntil(cond, bound);
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(bound));
    QTimer pause;
    pause.setSingleShot(true);
    pause.setTimerType(Qt::PreciseTimer);
    for (int pauseMs = 1;; pauseMs = std::min(pauseMs * 2, 8)) {
        RunLoop::main().runUntilIdle();
        if (cond()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        pause.start(pauseMs);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

bool runNetworkUntilQuiet(double bound) {
    auto quiet = [] {
        auto& loop = RunLoop::main();
        if (loop.hasPendingAsync()) return false;
        if (auto due = loop.secondsUntilNextDue(); due && *due <= 0) return false;
        for (const auto& path : HTTPClient::pathsInFlightForTesting())
            if (path != RemoteNotificationService::kPollPath) return false;
        return true;
    };
    // Quiet twice, with Qt's events handled in between: a reply already read
    // but not yet delivered shows up in the second look.
    return runUntil(
        [&] {
            if (!quiet()) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            RunLoop::main().runUntilIdle();
            return quiet();
        },
        bound);
}
namespace {
std::map<std::string, ChildMain>& children() {
    static std::map<std::string, ChildMain> registered;
    return registered;
}
constexpr const char* kChildVariable = "MC_TEST_CHILD";
constexpr const char* kChildArgVariable = "MC_TEST_CHILD_ARG";
} // namespace

bool registerChild(const char* name, ChildMain main) {
    return children().emplace(name, main).second;
}

int runChild(const std::string& name, const std::string& arg) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view v(*e);
        if (!v.starts_with(kChildVariable)) env.emplace_back(v);
    }
    env.push_back(std::string(kChildVariable) + "=" + name);
    env.push_back(std::string(kChildArgVariable) + "=" + arg);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    char* argv[] = {self.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, envp.data()) != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) == -1) {
        if (errno != EINTR) return -1;
    }
    return status;
}
} // namespace testenv

int main(int argc, char** argv) {
    // A child started by testenv::runChild: the parent's environment (its
    // data directory among it), one registered piece, no tests.
    if (const char* child = std::getenv(testenv::kChildVariable)) {
        const auto found = testenv::children().find(child);
        if (found == testenv::children().end()) {
            std::fprintf(stderr, "no test child named %s\n", child);
            std::_Exit(2);
        }
        QApplication app(argc, argv);
        const char* arg = std::getenv(testenv::kChildArgVariable);
        const int rc = found->second(arg ? arg : "");
        std::fflush(nullptr);
        std::_Exit(rc);
    }
    ::testing::InitGoogleTest(&argc, argv);

    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
    setenv("LANG", "zh_CN.UTF-8", 1);
    setenv("MERCHANT_LOCALE", "zh_Hans_CN", 1);
    setenv("MERCHANT_TIME_ZONE", "Asia/Shanghai", 1);

    // Under $TMPDIR (else /tmp).
    std::string tmpl = (std::filesystem::temp_directory_path() / "merchant-test-XXXXXX").string();
    const char* dir = mkdtemp(tmpl.data());
    if (!dir) {
        perror("mkdtemp");
        return 2;
    }
    g_dataDir = dir;
    setenv("MERCHANT_DATA_DIR", dir, 1);

    QApplication app(argc, argv);
    QFontDatabase::addApplicationFont(QStringLiteral(MC_TEST_FONT));

    RunLoop::main().useManualClock();
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetListener);
    int rc = RUN_ALL_TESTS();

    std::error_code ec;
    std::filesystem::remove_all(g_dataDir, ec);

    // The process ends here, without running static destructors or the
    // application's: Qt's network thread and the process-long singletons
    // would otherwise be torn down in whatever order the C++ runtime picks,
    // racing a request a test left cancelled, and a test that passed could
    // end in a crash. Leaks are checked first where the sanitizer is built in.
    std::fflush(nullptr);
#ifdef MC_TEST_LEAK_CHECK
    if (__lsan_do_recoverable_leak_check() != 0 && rc == 0) rc = 1;
#endif
    std::_Exit(rc);
}
