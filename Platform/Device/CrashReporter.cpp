/*
 * Keeps one process-wide reporter that, once started with tracking enabled, hooks std::terminate
 * and leaves a short text report before the process aborts. startWithAppKey checks the key and
 * event before it changes any state. The terminate handler later reads that state through the
 * shared instance, turns the active exception into text and hands it to writeReport. The abort
 * follows even when the report could not be written.
 */
#include "Platform/Device/CrashReporter.h"

#include "Platform/Foundation/DataDirectory.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <unistd.h>

namespace {

// Holds what std::set_terminate returned; once it is non-null, a later start does not install the
// handler again.
std::terminate_handler previousHandler = nullptr;

// What the uncaught exception said, if there is one.
std::string currentExceptionText() {
    auto ex = std::current_exception();
    if (!ex) return "std::terminate called without an active exception";
    try {
        // An exception_ptr does not expose its type, so it is rethrown and caught here. Something
        // like a thrown int, not derived from std::exception, lands in the second handler.
        std::rethrow_exception(ex);
    } catch (const std::exception& e) {
        return std::string("uncaught exception: ") + e.what();
    } catch (...) {
        return "uncaught exception of unknown type";
    }
}

[[noreturn]] void onTerminate() {
    if (CrashReporter::shared().isCrashTrackingOn()) CrashReporter::shared().writeReport(currentExceptionText());
    std::abort();
}

} // namespace

CrashReporter& CrashReporter::shared() {
    static CrashReporter instance;
    return instance;
}

bool CrashReporter::isValidAppKey(const std::string& key) {
    if (key.size() != 32) return false;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool CrashReporter::startWithAppKey(const std::string& appKey, const CrashReporterOptions& options,
                                    CrashReporterInvocationEvent event) {
    // A refused key or event leaves started_ false, so a later call with valid arguments can still
    // start the client.
    if (started_) return false;
    if (!isValidAppKey(appKey)) {
        std::cerr << "crash report: the application key is not 32 lower-case hexadecimal digits; not started\n";
        return false;
    }
    if (event != CrashReporterInvocationEventNone) {
        std::cerr << "crash report: only invocation event 0 is supported; not started\n";
        return false;
    }
    started_ = true;
    ++startCount_;
    appKey_ = appKey;
    options_ = options;
    if (options_.crashReportEnabled && !previousHandler) previousHandler = std::set_terminate(onTerminate);
    return true;
}

std::filesystem::path CrashReporter::reportsDirectory() { return DataDirectory::path() / "crash-reports"; }

std::optional<std::filesystem::path> CrashReporter::writeReport(const std::string& reason) const {
    std::error_code ec;
    const auto dir = reportsDirectory();
    // The error_code form reports failure without throwing, which matters because this runs inside
    // the terminate handler.
    std::filesystem::create_directories(dir, ec);
    if (ec) return std::nullopt;
    const auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    // The process id keeps two processes that crash in the same millisecond from sharing a file.
    const auto file = dir / ("crash-" + std::to_string(stamp) + "-" + std::to_string(::getpid()) + ".txt");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return std::nullopt;
    // The key names the application; it is no secret, but the report needs
    // only to say which build wrote it.
    out << "time_ms: " << stamp << "\n"
        << "app_key_prefix: " << appKey_.substr(0, 8) << "\n"
        << "reason: " << reason << "\n";
    // Closing flushes the buffered text, so the check after it also catches a write that failed
    // late, such as on a full disk.
    out.close();
    if (!out) return std::nullopt;
    return file;
}

// The terminate handler and previousHandler are left alone; with started_ false, onTerminate skips
// the report and just aborts.
void CrashReporter::resetForTesting() {
    started_ = false;
    startCount_ = 0;
    appKey_.clear();
    options_ = {};
}
