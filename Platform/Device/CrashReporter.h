#pragma once
// The crash-report client. It is started once, early in the launch, with the
// application's key (a build setting) and its options. This client sends
// nothing anywhere: with crash tracking on, a crash (an uncaught exception or
// std::terminate) writes one local report into "crash-reports/" of the data
// directory before the program ends. The invocation event decides whether the
// program offers an in-app report entry; event 0 (none) offers none, and no
// other event is supported on this machine.

#include <filesystem>
#include <optional>
#include <string>

struct CrashReporterOptions {
    bool crashReportEnabled = false;
};

enum CrashReporterInvocationEvent : int {
    CrashReporterInvocationEventNone = 0,
};

class CrashReporter {
public:
    static CrashReporter& shared();

    // Starts the client. Only the first start counts (later calls change
    // nothing and answer false). A key that is not 32 lower-case hexadecimal
    // digits is refused: reported on stderr, the client stays off.
    bool startWithAppKey(const std::string& appKey, const CrashReporterOptions& options,
                         CrashReporterInvocationEvent event);

    bool isStarted() const { return started_; }
    bool isCrashTrackingOn() const { return started_ && options_.crashReportEnabled; }
    // Whether the program shows an entry for sending a report by hand.
    bool showsReportEntry() const { return false; }
    const std::string& appKey() const { return appKey_; }
    int startCount() const { return startCount_; }

    // Writes the report of a crash with the reason into the reports folder;
    // returns its path (nullopt when it could not be written).
    std::optional<std::filesystem::path> writeReport(const std::string& reason) const;
    static std::filesystem::path reportsDirectory();

    static bool isValidAppKey(const std::string& key);

    // Test-only: back to not started (the terminate handler stays installed
    // only while tracking is on).
    void resetForTesting();

private:
    CrashReporter() = default;
    bool started_ = false;
    int startCount_ = 0;
    std::string appKey_;
    CrashReporterOptions options_;
};
