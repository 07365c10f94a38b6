/*
 * Checks how settings are put together from environment variables, a JSON file and built-in
 * defaults, in that order of preference, and how bad values are refused. load() reads the given
 * file and the environment afresh, while the accessors keep what they first read until
 * resetForTesting(). The fixture clears variables and file before each test, and the tests then
 * fill in the sources they need. Refusals are checked through the messages on standard error.
 */
#include "Platform/Foundation/BuildSettings.h"
#include "Platform/Foundation/DataDirectory.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/Types.h"
#include "Tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace {

constexpr const char* kEnv[] = {"MERCHANT_SERVICE_ROOT", "MERCHANT_WEB_HOST", "MERCHANT_MOBILE_SITE_HOST",
                                "MERCHANT_HOTLINE", "MERCHANT_CRASH_REPORT_KEY", "MERCHANT_PUSH_SERVICE",
                                "MERCHANT_APP_STORE_LOOKUP", "MERCHANT_BLUETOOTH", "MERCHANT_SIMULATED_PRINTERS",
                                "MERCHANT_MAX_REPLY_BYTES"};

// Clears the settings' variables (the run script may have set some) and the
// settings file, and puts both back afterwards.
class BuildSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kEnv) {
            const char* v = std::getenv(name);
            // nullopt marks a variable that was not set, as distinct from one set to empty, so
            // that TearDown() can unset it again. The value is copied before unsetenv() makes the
            // pointer from getenv() unreliable.
            saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
            unsetenv(name);
        }
        file_ = DataDirectory::file(BuildSettings::kSettingsFileName);
        fs::remove(file_);
        // The reset comes after the sources are cleared, so that values read before this test are
        // not used in it.
        BuildSettings::resetForTesting();
    }
    void TearDown() override {
        for (const auto& [name, v] : saved_) {
            if (v) setenv(name.c_str(), v->c_str(), 1);
            else unsetenv(name.c_str());
        }
        fs::remove(file_);
        BuildSettings::resetForTesting();
    }
    // The stream is a temporary that closes at the end of the statement, so the text is complete
    // on disk before the next load(). Opening it truncates the file, so each call replaces the
    // earlier text.
    void writeFile(const std::string& text) { std::ofstream(file_) << text; }

    fs::path file_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(BuildSettingsTest, EnvironmentBeatsFileBeatsDefault) {
    struct Row {
        const char* name;
        const char* env;
        // A pointer to member lets one loop read a different field for each row.
        std::string BuildSettings::Values::*member;
        std::string fromFile, fromEnv;
    };
    const Row rows[] = {
        {"serviceRoot", "MERCHANT_SERVICE_ROOT", &BuildSettings::Values::serviceRoot, "http://file.test/root/",
         "http://127.0.0.1:9001/"},
        {"webHost", "MERCHANT_WEB_HOST", &BuildSettings::Values::webHost, "https://file.test", "http://127.0.0.1:9002"},
        {"mobileSiteHost", "MERCHANT_MOBILE_SITE_HOST", &BuildSettings::Values::mobileSiteHost,
         "http://file.test/m/", "http://127.0.0.1:9003/site/"},
        {"hotline", "MERCHANT_HOTLINE", &BuildSettings::Values::hotline, "400-111-2222", "021-5555 6666"},
        {"crashReportKey", "MERCHANT_CRASH_REPORT_KEY", &BuildSettings::Values::crashReportKey,
         "0123456789abcdef0123456789abcdef", "ffffffffffffffffffffffffffffffff"},
        {"pushServiceAddress", "MERCHANT_PUSH_SERVICE", &BuildSettings::Values::pushServiceAddress,
         "127.0.0.1:7000", "[::1]:7001"},
        {"appStoreLookupUrl", "MERCHANT_APP_STORE_LOOKUP", &BuildSettings::Values::appStoreLookupUrl,
         "http://file.test/lookup?id=1", "http://127.0.0.1:9004/lookup?id=2"},
        {"bluetoothBackend", "MERCHANT_BLUETOOTH", &BuildSettings::Values::bluetoothBackend, "adapter", "simulated"},
        {"simulatedPrinters", "MERCHANT_SIMULATED_PRINTERS", &BuildSettings::Values::simulatedPrinters,
         "Printer-1", "前台打印机,厨房打印机"},
        {"maxReplyBytes", "MERCHANT_MAX_REPLY_BYTES", &BuildSettings::Values::maxReplyBytes, "1048576", "4096"},
        {"pictureRoot", "MERCHANT_PICTURE_ROOT", &BuildSettings::Values::pictureRoot, "http://file.test/pictures/",
         "http://127.0.0.1:9005/img/"},
    };
    const BuildSettings::Values defaults = BuildSettings::defaults();
    EXPECT_EQ(BuildSettings::current().*rows[0].member, defaults.*rows[0].member);

    // One key at a time from the file, so the others show their defaults.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Writes an object with a single key, replacing the file of the row before.
        writeFile(Json{{r.name, r.fromFile}}.dump());
        auto fromFile = BuildSettings::load(file_);
        EXPECT_EQ(fromFile.*r.member, r.fromFile);
        // A key must reach its own field and no other, so the remaining rows have to show their
        // defaults.
        for (const auto& other : rows)
            if (other.member != r.member) {
                EXPECT_EQ(fromFile.*other.member, defaults.*other.member) << other.name;
            }

        // With both sources set, the environment must win; the file still holds this row's value
        // for the fallback checked next.
        setenv(r.env, r.fromEnv.c_str(), 1);
        EXPECT_EQ(BuildSettings::load(file_).*r.member, r.fromEnv);
        setenv(r.env, "", 1); // empty counts as unset
        EXPECT_EQ(BuildSettings::load(file_).*r.member, r.fromFile);
        // Unset before the next row, which expects this setting at its default again.
        unsetenv(r.env);
    }

    // The accessors read the data directory's file once and the environment.
    writeFile(R"({"webHost": "https://file.test", "hotline": "400-111-2222"})");
    setenv("MERCHANT_SERVICE_ROOT", "http://127.0.0.1:9001/", 1);
    // The reset follows both the file and the variable, so the first accessor below reads the two
    // together.
    BuildSettings::resetForTesting();
    EXPECT_EQ(BuildSettings::serviceRoot(), "http://127.0.0.1:9001/");
    EXPECT_EQ(BuildSettings::webHost(), "https://file.test");
    EXPECT_EQ(BuildSettings::hotline(), "400-111-2222");
    EXPECT_EQ(BuildSettings::hotlineDial(), "4001112222");
    EXPECT_EQ(BuildSettings::crashReportKey(), defaults.crashReportKey);
    // Neither source names this setting, so the default shows: 16 x 1024 x 1024 = 16777216, as a
    // number here and as text in Values.
    EXPECT_EQ(BuildSettings::maxReplyBytes(), 16 * 1024 * 1024);
    // The file changes without a reset, so the accessor must go on giving the value it has kept.
    writeFile(R"({"webHost": "https://changed.test"})");
    EXPECT_EQ(BuildSettings::webHost(), "https://file.test");
}

TEST_F(BuildSettingsTest, DefaultsAreValidSettings) {
    // Loading with every default given back through the environment changes
    // nothing and reports nothing: the built-in values pass their own checks.
    const auto d = BuildSettings::defaults();
    const std::pair<const char*, std::string> env[] = {
        {"MERCHANT_SERVICE_ROOT", d.serviceRoot},   {"MERCHANT_WEB_HOST", d.webHost},
        {"MERCHANT_MOBILE_SITE_HOST", d.mobileSiteHost}, {"MERCHANT_HOTLINE", d.hotline},
        {"MERCHANT_CRASH_REPORT_KEY", d.crashReportKey}, {"MERCHANT_PUSH_SERVICE", d.pushServiceAddress},
        {"MERCHANT_APP_STORE_LOOKUP", d.appStoreLookupUrl}, {"MERCHANT_MAX_REPLY_BYTES", d.maxReplyBytes}};
    for (const auto& [name, value] : env) setenv(name, value.c_str(), 1);
    ::testing::internal::CaptureStderr();
    // Standard error is captured around this one call, so a complaint about a default would make
    // the captured text non-empty.
    const auto loaded = BuildSettings::load(file_);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(loaded.serviceRoot, d.serviceRoot);
    EXPECT_EQ(loaded.mobileSiteHost.back(), '/');
    EXPECT_EQ(loaded.pushServiceAddress, d.pushServiceAddress);
    EXPECT_EQ(loaded.maxReplyBytes, "16777216");
}

TEST_F(BuildSettingsTest, BadValuesAreReportedAndFallBack) {
    // The file mixes good and bad entries: serviceRoot is usable, mobileSiteHost only lacks its
    // final slash, crashReportKey is a number instead of text, the hotline has no digits, colour
    // is no known setting and a size of 0 is refused.
    writeFile(R"({"serviceRoot": "http://file.test/", "crashReportKey": 12, "mobileSiteHost": "http://file.test/m",
                  "hotline": "call us", "colour": "red", "maxReplyBytes": "0"})");
    struct Bad { const char* env; const char* value; };
    // Each value breaks a rule of its own setting: a file scheme, no scheme at all, upper-case hex
    // digits where lower-case ones are accepted, a port above 65535, an unknown backend name, or a
    // size that is not plain digits.
    const Bad bad[] = {
        {"MERCHANT_SERVICE_ROOT", "file:///etc/passwd"},
        {"MERCHANT_WEB_HOST", "127.0.0.1:8090"},
        {"MERCHANT_CRASH_REPORT_KEY", "0123456789ABCDEF0123456789ABCDEF"},
        {"MERCHANT_PUSH_SERVICE", "127.0.0.1:99999"},
        {"MERCHANT_APP_STORE_LOOKUP", "not a url"},
        {"MERCHANT_BLUETOOTH", "bluez"},
        {"MERCHANT_SIMULATED_PRINTERS", "a,../../etc"},
        {"MERCHANT_MAX_REPLY_BYTES", "16M"},
    };
    for (const auto& b : bad) setenv(b.env, b.value, 1);
    // Only 4096 is accepted. 1073741825 is one more than 1024 x 1024 x 1024, and the fifth text
    // differs from the last by its leading space. When the variable is refused, the file's 0 is
    // refused too and the default 16777216 comes back, so a refused text never equals the result.
    for (const char* count : {"0", "-5", "1073741825", "99999999999", " 4096", "4096"}) {
        setenv("MERCHANT_MAX_REPLY_BYTES", count, 1);
        ::testing::internal::CaptureStderr();
        const bool taken = BuildSettings::load(file_).maxReplyBytes == count;
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(taken, std::string(count) == "4096") << count;
    }
    // The loop left a good value in the variable, so a bad one is put back for the messages
    // checked below.
    setenv("MERCHANT_MAX_REPLY_BYTES", "16M", 1);

    ::testing::internal::CaptureStderr();
    const auto v = BuildSettings::load(file_);
    const std::string err = ::testing::internal::GetCapturedStderr();
    const auto d = BuildSettings::defaults();
    EXPECT_EQ(v.serviceRoot, "http://file.test/"); // bad env falls back to the file
    EXPECT_EQ(v.webHost, d.webHost);
    EXPECT_EQ(v.crashReportKey, d.crashReportKey);
    EXPECT_EQ(v.pushServiceAddress, d.pushServiceAddress);
    EXPECT_EQ(v.appStoreLookupUrl, d.appStoreLookupUrl);
    EXPECT_EQ(v.hotline, d.hotline);
    EXPECT_EQ(v.mobileSiteHost, "http://file.test/m/"); // the missing slash is added
    EXPECT_EQ(v.bluetoothBackend, "auto");
    EXPECT_EQ(v.simulatedPrinters, "");   // names become folder names: no slashes
    EXPECT_EQ(v.maxReplyBytes, d.maxReplyBytes);
    // Each refused setting has to be named. The entry ending in a dollar sign looks for the
    // complaint about the variable, and the check after the loop for the one about the file, so
    // both refusals must be reported.
    for (const char* word : {"serviceRoot", "webHost", "crashReportKey", "pushServiceAddress", "appStoreLookupUrl",
                             "hotline", "unknown setting colour", "bluetoothBackend", "simulatedPrinters",
                             "maxReplyBytes from $"})
        EXPECT_NE(err.find(word), std::string::npos) << word << " in:\n" << err;
    EXPECT_NE(err.find("maxReplyBytes from " + file_.string()), std::string::npos) << err;
}

TEST_F(BuildSettingsTest, DamagedSettingsFileLeavesDefaults) {
    // Three kinds of damage: JSON that breaks off, valid JSON that is an array, and bytes that are
    // not UTF-8. The message must be the same for each.
    for (const char* text : {"{\"webHost\": ", "[\"http://x.test\"]", "\xff\xfe"}) {
        SCOPED_TRACE(text);
        writeFile(text);
        ::testing::internal::CaptureStderr();
        const auto v = BuildSettings::load(file_);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(v.webHost, BuildSettings::defaults().webHost);
        EXPECT_NE(err.find("not a JSON object"), std::string::npos) << err;
    }
}

// A plus sign survives only at the front: +86 21-5555 6666 becomes +862155556666, while 12+3
// becomes 123.
TEST(BuildSettings, DialFormKeepsDigitsOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"400-000-0000", "4000000000"}, {"+86 21-5555 6666", "+862155556666"}, {"12+3", "123"}};
    for (const auto& [display, dial] : cases) EXPECT_EQ(BuildSettings::dialForm(display), dial) << display;
}

} // namespace
