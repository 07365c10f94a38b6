/*
 * Checks when the crash reporter agrees to start, what it writes and that a crash really leaves a
 * report behind. The reporter is one shared object, so the fixture resets it before and after each
 * test and removes earlier reports from disk. The crash itself happens in a child process, and the
 * parent then reads the file the child left in the shared directory.
 */
#include "Platform/Device/CrashReporter.h"

#include "Tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// A well-formed key: 32 hexadecimal digits in lower case. The rejected keys below each break one
// part of that rule.
constexpr const char* kKey = "3f2a9c7e5b8d41f0a6c2e9b7d4f1a8c3";

std::vector<std::filesystem::path> reports() {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    // With the error code passed in, a directory that does not exist gives an empty list instead
    // of an exception. SetUp removes the directory, so this is the normal case before the first
    // report.
    for (const auto& e : std::filesystem::directory_iterator(CrashReporter::reportsDirectory(), ec))
        out.push_back(e.path());
    return out;
}

std::string contents(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class CrashReporterTest : public ::testing::Test {
protected:
    void SetUp() override {
        CrashReporter::shared().resetForTesting();
        std::filesystem::remove_all(CrashReporter::reportsDirectory());
    }
    void TearDown() override { CrashReporter::shared().resetForTesting(); }
};

TEST_F(CrashReporterTest, OnlyAWellFormedKeyStartsItAndOnlyOnce) {
    const std::pair<std::string, bool> keys[] = {
        {kKey, true},
        {"3F2A9C7E5B8D41F0A6C2E9B7D4F1A8C3", false}, // upper case
        {"3f2a9c7e5b8d41f0a6c2e9b7d4f1a8c", false},  // 31 digits
        {"3f2a9c7e5b8d41f0a6c2e9b7d4f1a8c3f", false}, // 33 digits
        {"3f2a9c7e5b8d41f0a6c2e9b7d4f1a8cg", false},
        {"", false},
    };
    CrashReporterOptions on;
    on.crashReportEnabled = true;
    for (const auto& [key, valid] : keys) {
        SCOPED_TRACE(key);
        // Needed for every key, because a reporter that has already started refuses any further
        // start, valid key or not.
        CrashReporter::shared().resetForTesting();
        EXPECT_EQ(CrashReporter::shared().startWithAppKey(key, on, CrashReporterInvocationEventNone), valid);
        EXPECT_EQ(CrashReporter::shared().isStarted(), valid);
        EXPECT_EQ(CrashReporter::shared().isCrashTrackingOn(), valid);
    }
    // A second start changes nothing.
    CrashReporter::shared().resetForTesting();
    ASSERT_TRUE(CrashReporter::shared().startWithAppKey(kKey, on, CrashReporterInvocationEventNone));
    CrashReporterOptions off;
    // The options here leave crash reports unset. The key, the tracking and the count must all
    // still be those of the first start.
    EXPECT_FALSE(CrashReporter::shared().startWithAppKey("00000000000000000000000000000000", off,
                                                         CrashReporterInvocationEventNone));
    EXPECT_EQ(CrashReporter::shared().appKey(), kKey);
    EXPECT_TRUE(CrashReporter::shared().isCrashTrackingOn());
    EXPECT_EQ(CrashReporter::shared().startCount(), 1);
    EXPECT_FALSE(CrashReporter::shared().showsReportEntry());
}

TEST_F(CrashReporterTest, ReportsStayOnThisMachineWithoutTheWholeKey) {
    CrashReporterOptions on;
    on.crashReportEnabled = true;
    ASSERT_TRUE(CrashReporter::shared().startWithAppKey(kKey, on, CrashReporterInvocationEventNone));
    const auto file = CrashReporter::shared().writeReport("uncaught exception: boom");
    ASSERT_TRUE(file.has_value());
    const std::string text = contents(*file);
    EXPECT_NE(text.find("reason: uncaught exception: boom"), std::string::npos);
    // The report must not contain the key in full.
    EXPECT_EQ(text.find(kKey), std::string::npos);
    EXPECT_EQ(file->parent_path(), CrashReporter::reportsDirectory());
}

TEST_F(CrashReporterTest, AnUncaughtExceptionLeavesAReport) {
    // Forked (the default style), so the child writes into this test's data
    // directory.
    GTEST_FLAG_SET(death_test_style, "fast");
    // The reporter is started inside the statement, so only the child has it running. The empty
    // pattern accepts any output from the child.
    EXPECT_DEATH(
        {
            CrashReporterOptions on;
            on.crashReportEnabled = true;
            CrashReporter::shared().startWithAppKey(kKey, on, CrashReporterInvocationEventNone);
            try {
                throw std::runtime_error("ticket printer gone");
            } catch (...) {
                // Called while the exception is still being handled, so its text is within reach
                // of the terminate handler. An exception that left the statement would be caught
                // by the test framework and fail the death test.
                std::terminate();
            }
        },
        "");
    const auto files = reports();
    // Exactly one report: SetUp cleared the directory and the child crashed once.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(contents(files[0]).find("uncaught exception: ticket printer gone"), std::string::npos);
}

} // namespace
