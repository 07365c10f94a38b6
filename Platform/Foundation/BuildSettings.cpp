/*
 * Builds one set of settings from three layers and hands out copies of its values. The table
 * kFields ties each setting's file name and environment variable to its place in Values and to a
 * check, so the file and the environment go through the same apply(). A value that fails its check
 * leaves the layer below in place. The result is kept behind a mutex as an immutable snapshot,
 * made on the first getter call, and the getters read from it.
 */
#include "Platform/Foundation/BuildSettings.h"

#include "Platform/Foundation/DataDirectory.h"
#include "Platform/Foundation/JsonValue.h"
#include "Platform/Foundation/Types.h"

#include <QUrl>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>

namespace {

using Values = BuildSettings::Values;
// Checks a value and gives its normal form, or nullopt with `why` filled in.
using Check = std::optional<std::string> (*)(const std::string& value, std::string& why);

// Accepts an address with a host and an http or https scheme, and returns the text as it was
// given. StrictMode makes QUrl refuse malformed text where its default mode would try to repair
// it.
std::optional<std::string> checkUrl(const std::string& value, std::string& why) {
    QUrl url(QString::fromStdString(value), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https") || url.host().isEmpty()) {
        why = "not an absolute http or https address";
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> checkBaseWithSlash(const std::string& value, std::string& why) {
    auto url = checkUrl(value, why);
    if (url && url->back() != '/') url->push_back('/');
    return url;
}

std::optional<std::string> checkHotline(const std::string& value, std::string& why) {
    // The first form starts and ends with a digit, after an optional plus, so "400-000-0000" fits
    // and "400-" does not. The second form admits a single digit, which the first cannot match.
    static const std::regex pattern(R"(\+?[0-9][0-9 -]*[0-9]|[0-9])");
    if (!std::regex_match(value, pattern)) {
        why = "not a telephone number (digits, spaces and hyphens)";
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> checkKey(const std::string& value, std::string& why) {
    static const std::regex pattern("[0-9a-f]{32}");
    if (!std::regex_match(value, pattern)) {
        why = "not 32 lower-case hexadecimal digits";
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> checkHostPort(const std::string& value, std::string& why) {
    // The host is either a bracketed text of hexadecimal digits, colons and dots, as for IPv6, or
    // a name or IPv4 address. The brackets keep the address's own colons apart from the one before
    // the port.
    static const std::regex pattern(R"((\[[0-9A-Fa-f:.]+\]|[A-Za-z0-9.-]+):([0-9]{1,5}))");
    std::smatch m;
    // The pattern is tried first, so stoi sees one to five digits, at most 99999, and cannot
    // overflow. The range test then drops ports such as 0 and 70000.
    if (!std::regex_match(value, m, pattern) || std::stoi(m[2].str()) < 1 || std::stoi(m[2].str()) > 65535) {
        why = "not host:port";
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> checkBluetoothBackend(const std::string& value, std::string& why) {
    if (value == "auto" || value == "adapter" || value == "simulated") return value;
    why = "not auto, adapter or simulated";
    return std::nullopt;
}

std::optional<std::string> checkPrinterNames(const std::string& value, std::string& why) {
    // Names become folder names of the printers' tickets: no control
    // characters, no path separators, none overly long.
    std::size_t length = 0;
    // The length starts again at each comma, so the limit holds for a single name and not for the
    // list: "ab,cde" counts 1, 2, 0, 1, 2, 3. It counts bytes, so a UTF-8 character may use up
    // several. An empty value passes.
    for (unsigned char c : value) {
        length = c == ',' ? 0 : length + 1;
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || length > 64) {
            why = "printer names are comma-separated texts of at most 64 bytes without control characters or slashes";
            return std::nullopt;
        }
    }
    return value;
}

constexpr std::int64_t kMaxReplyBytesCeiling = std::int64_t(1) << 30;

std::optional<std::string> checkByteCount(const std::string& value, std::string& why) {
    static const std::regex pattern("[0-9]{1,10}");
    // At most ten digits reach stoll, and 9999999999 fits in 64 bits, so the conversion cannot
    // overflow before the range is tested.
    if (!std::regex_match(value, pattern) || std::stoll(value) < 1 || std::stoll(value) > kMaxReplyBytesCeiling) {
        why = "not a whole number of bytes from 1 to " + std::to_string(kMaxReplyBytesCeiling);
        return std::nullopt;
    }
    return std::to_string(std::stoll(value)); // without leading zeros
}

struct Field {
    const char* name;
    const char* env;
    // A pointer to the member of Values that this row fills, which lets apply() write to whichever
    // setting the row names.
    std::string Values::*member;
    Check check;
};

// Both the settings file and the environment are read through this table, so a new setting needs a
// row here to be overridable. File names are matched exactly, including case.
const Field kFields[] = {
    {"serviceRoot", "MERCHANT_SERVICE_ROOT", &Values::serviceRoot, checkUrl},
    {"webHost", "MERCHANT_WEB_HOST", &Values::webHost, checkUrl},
    {"mobileSiteHost", "MERCHANT_MOBILE_SITE_HOST", &Values::mobileSiteHost, checkBaseWithSlash},
    {"hotline", "MERCHANT_HOTLINE", &Values::hotline, checkHotline},
    {"crashReportKey", "MERCHANT_CRASH_REPORT_KEY", &Values::crashReportKey, checkKey},
    {"pushServiceAddress", "MERCHANT_PUSH_SERVICE", &Values::pushServiceAddress, checkHostPort},
    {"appStoreLookupUrl", "MERCHANT_APP_STORE_LOOKUP", &Values::appStoreLookupUrl, checkUrl},
    {"bluetoothBackend", "MERCHANT_BLUETOOTH", &Values::bluetoothBackend, checkBluetoothBackend},
    {"simulatedPrinters", "MERCHANT_SIMULATED_PRINTERS", &Values::simulatedPrinters, checkPrinterNames},
    {"maxReplyBytes", "MERCHANT_MAX_REPLY_BYTES", &Values::maxReplyBytes, checkByteCount},
    {"pictureRoot", "MERCHANT_PICTURE_ROOT", &Values::pictureRoot, checkBaseWithSlash},
};

// Stores the normal form given by the check, not the raw text. On failure nothing is written, so
// the value from the earlier source stays, and the message names the source that was refused.
void apply(Values& values, const Field& field, const std::string& value, const std::string& source) {
    std::string why;
    if (auto normal = field.check(value, why)) {
        values.*field.member = *normal;
    } else {
        std::cerr << "merchant: setting " << field.name << " from " << source << " ignored: " << why << '\n';
    }
}

void applyFile(Values& values, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return; // no settings file: the defaults stand
    const std::string text(std::istreambuf_iterator<char>(in), {});
    const JsonParseResult read = parseJson(text);
    const std::string source = file.string();
    // Text that does not parse, or whose top level is an array or a plain value, changes no
    // setting.
    if (!read.ok() || !read.value->is_object()) {
        std::cerr << "merchant: " << source << " is not a JSON object; its settings are ignored\n";
        return;
    }
    for (const auto& [name, value] : read.value->items()) {
        const Field* field = nullptr;
        // Entries are judged one by one, so an unknown name or a bad value does not stop the
        // others. Numbers must be quoted too: an unquoted 1048576 for maxReplyBytes is reported as
        // not a text.
        for (const auto& f : kFields)
            if (name == f.name) field = &f;
        if (!field) {
            std::cerr << "merchant: unknown setting " << name << " in " << source << " ignored\n";
        } else if (!value.is_string()) {
            std::cerr << "merchant: setting " << name << " in " << source << " ignored: not a text\n";
        } else {
            apply(values, *field, value.get<std::string>(), source);
        }
    }
}

// Guards g_current, which is empty until the first use and again after resetForTesting().
std::mutex g_settingsMutex;
std::shared_ptr<const Values> g_current;

// The lock is held while loading, so threads that arrive together cause one load. Code reached
// from load() must therefore not call the getters below, because std::mutex cannot be locked twice
// by one thread. The returned pointer keeps its snapshot alive even if a reset drops the shared
// one.
std::shared_ptr<const Values> currentValues() {
    std::lock_guard lock(g_settingsMutex);
    if (!g_current)
        g_current = std::make_shared<const Values>(
            BuildSettings::load(DataDirectory::file(BuildSettings::kSettingsFileName)));
    return g_current;
}

} // namespace

// These values do not pass through the checks, so they must already be in normal form, with the
// closing slash where a base needs one. The simulated printers stay empty.
BuildSettings::Values BuildSettings::defaults() {
    Values v;
    v.serviceRoot = "http://127.0.0.1:8090/";
    v.webHost = "http://127.0.0.1:8090";
    v.mobileSiteHost = "http://127.0.0.1:8090/m/";
    v.hotline = "400-000-0000";
    v.crashReportKey = "3f2a9c7e5b8d41f0a6c2e9b7d4f1a8c3";
    v.pushServiceAddress = "127.0.0.1:8091";
    v.appStoreLookupUrl = "http://127.0.0.1:8090/lookup?id=1000000000";
    v.bluetoothBackend = "auto";
    // 16 << 20 is 16777216, kept as decimal text like a value read from a file.
    v.maxReplyBytes = std::to_string(16 << 20);
    v.pictureRoot = "http://127.0.0.1:8090/pictures/";
    return v;
}

BuildSettings::Values BuildSettings::load(const std::filesystem::path& settingsFile) {
    Values values = defaults();
    applyFile(values, settingsFile);
    // The environment comes last, so it overwrites the file's values. If a variable fails its
    // check, the value from the file or the default remains.
    for (const auto& field : kFields) {
        const char* env = std::getenv(field.env);
        if (env && *env) apply(values, field, env, std::string("$") + field.env);
    }
    return values;
}

// Keeps a plus only while nothing has been kept yet: "+86 400-000" gives "+86400000", and
// "400-000-0000" gives "4000000000".
std::string BuildSettings::dialForm(const std::string& hotline) {
    std::string digits;
    for (char c : hotline)
        if ((c >= '0' && c <= '9') || (c == '+' && digits.empty())) digits.push_back(c);
    return digits;
}

BuildSettings::Values BuildSettings::current() { return *currentValues(); }
std::string BuildSettings::serviceRoot() { return currentValues()->serviceRoot; }
std::string BuildSettings::webHost() { return currentValues()->webHost; }
std::string BuildSettings::mobileSiteHost() { return currentValues()->mobileSiteHost; }
std::string BuildSettings::pictureRoot() { return currentValues()->pictureRoot; }
std::string BuildSettings::hotline() { return currentValues()->hotline; }
std::string BuildSettings::hotlineDial() { return dialForm(currentValues()->hotline); }
std::string BuildSettings::crashReportKey() { return currentValues()->crashReportKey; }
std::string BuildSettings::pushServiceAddress() { return currentValues()->pushServiceAddress; }
std::string BuildSettings::appStoreLookupUrl() { return currentValues()->appStoreLookupUrl; }
std::string BuildSettings::bluetoothBackend() { return currentValues()->bluetoothBackend; }
std::string BuildSettings::simulatedPrinters() { return currentValues()->simulatedPrinters; }
// stoll finds digits here because the text is either the default or the output of checkByteCount.
std::int64_t BuildSettings::maxReplyBytes() { return std::stoll(currentValues()->maxReplyBytes); }

void BuildSettings::resetForTesting() {
    std::lock_guard lock(g_settingsMutex);
    g_current.reset();
}
