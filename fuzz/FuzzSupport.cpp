/*
 * Gives the process a fixed environment and a temporary data directory, whose path also marks that
 * the setup has run. An exit handler deletes the directory, but a failed check ends in abort,
 * which runs no exit handlers, so the directory then stays on disk.
 */
#include "fuzz/FuzzSupport.h"

#include "Platform/UIKit/UIFont.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace fuzz {
namespace {
std::filesystem::path g_dataDir;

void removeDataDirectory() {
    std::error_code ec;
    std::filesystem::remove_all(g_dataDir, ec);
}
} // namespace

void start(bool gui) {
    if (!g_dataDir.empty()) return;
    // The 0 keeps a platform already set in the environment; the 1s below overwrite.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
    setenv("MERCHANT_LOCALE", "zh_Hans_CN", 1);
    setenv("MERCHANT_TIME_ZONE", "Asia/Shanghai", 1);
    char tmpl[] = "/tmp/merchant-fuzz-XXXXXX";
    if (!mkdtemp(tmpl)) {
        perror("mkdtemp");
        std::abort();
    }
    g_dataDir = tmpl;
    setenv("MERCHANT_DATA_DIR", tmpl, 1);
    std::atexit(removeDataDirectory);
    if (gui) {
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv); // lives as long as the process
        UIFont::ensureFontLoaded();
    }
}

const std::filesystem::path& dataDirectory() { return g_dataDir; }

void fail(const std::string& what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::abort();
}

} // namespace fuzz
