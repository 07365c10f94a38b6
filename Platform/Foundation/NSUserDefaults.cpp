/*
 * Keeps a dictionary of Json values in memory and mirrors it to one private file. The constructor
 * sweeps left-over temporary files and then loads; after that, each setter ends in setLocked(),
 * which edits values_ and lets writeLocked() encode the whole dictionary and hand it to
 * PrivateFile. The typed getters fetch a copy through objectForKey() and convert it once the lock
 * is released. mutex_ guards values_ and dirty_; it is not recursive, so the two Locked methods
 * expect the caller to hold it and must not take it themselves.
 */
#include "Platform/Foundation/NSUserDefaults.h"

#include "Platform/Foundation/DataDirectory.h"
#include "Platform/Foundation/JsonValue.h"
#include "Platform/Foundation/PrivateFile.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::uint8_t kMagic[4] = {'M', 'C', 'U', 'D'};
// Stored right after the magic. load() moves a file with any other value aside, so raising this
// makes existing files start empty unless load() also learns the old layout.
constexpr std::uint8_t kVersion = 1;

std::mutex g_standardMutex;
// Ownership is shared, so an instance handed out before a reset stays alive until its last holder
// releases it.
std::shared_ptr<NSUserDefaults> g_standard;

// The lambda takes unsigned char because std::tolower is undefined for the negative values a plain
// char can hold.
std::string lowercase(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Truncates toward zero and clamps, because casting an out-of-range double is undefined: 2.9 gives
// 2, -2.9 gives -2, 1e30 gives the largest integer, and NaN or infinity gives 0.
std::int64_t toInteger(double d) {
    if (!std::isfinite(d)) return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<std::int64_t>::min());
    // The largest int64 has no exact double and rounds up to 2^63, so the test below must be >=: a
    // d equal to hi would already overflow the cast.
    constexpr double hi = static_cast<double>(std::numeric_limits<std::int64_t>::max());
    if (d <= lo) return std::numeric_limits<std::int64_t>::min();
    if (d >= hi) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(d);
}

// Caps instead of wrapping: 2^63 becomes 2^63 - 1, not a negative number.
std::int64_t unsignedToInteger(std::uint64_t u) {
    return u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
               ? std::numeric_limits<std::int64_t>::max()
               : static_cast<std::int64_t>(u);
}

std::optional<Bytes> readFile(const fs::path& path) {
    auto data = PrivateFile::read(path);
    if (!data) return std::nullopt;
    return Bytes(data->begin(), data->end());
}

// Keeps an unreadable file for inspection (never overwritten by the next save).
void moveAside(const fs::path& file) {
    if (auto aside = PrivateFile::moveAside(file, "corrupt"))
        std::cerr << "merchant: the unreadable user defaults file was kept as " << aside->string() << '\n';
    else
        std::cerr << "merchant: could not move the unreadable user defaults file aside: " << std::strerror(errno)
                  << '\n';
}

} // namespace

std::shared_ptr<NSUserDefaults> NSUserDefaults::standardUserDefaults() {
    // Held during the load as well, so two threads making the first call get the same instance.
    std::lock_guard lock(g_standardMutex);
    if (!g_standard) g_standard = std::make_shared<NSUserDefaults>(DataDirectory::file(kFileName));
    return g_standard;
}

void NSUserDefaults::resetStandardForTesting(bool deleteFile) {
    std::lock_guard lock(g_standardMutex);
    g_standard.reset();
    if (deleteFile) {
        std::error_code ec;
        fs::remove(DataDirectory::file(kFileName), ec);
    }
}

// values_ starts as an empty object, so every early return in load() still leaves a usable
// dictionary.
NSUserDefaults::NSUserDefaults(fs::path file) : file_(std::move(file)), values_(std::make_unique<Json>(Json::object())) {
    PrivateFile::removeLeftTemporaryFiles(file_);
    load();
}

NSUserDefaults::~NSUserDefaults() = default;

void NSUserDefaults::load() {
    std::optional<Bytes> data = readFile(file_);
    if (!data) {
        // errno still comes from the failed read, so it has to be tested before other calls change
        // it. A missing file is the normal first run and is not reported.
        if (errno == ENOENT) return;
        std::cerr << "merchant: cannot read the user defaults file " << file_.string() << ": "
                  << std::strerror(errno) << "; starting with empty defaults\n";
        moveAside(file_);
        return;
    }
    std::string problem;
    // The size is tested first, so the magic comparison and the version byte at index 4 stay
    // inside the data; the minimum is 4 + 1 = 5 bytes.
    if (data->size() < sizeof kMagic + 1 || !std::equal(kMagic, kMagic + 4, data->begin())) {
        problem = "not a user defaults file";
    } else if ((*data)[4] != kVersion) {
        problem = "unknown format version " + std::to_string((*data)[4]);
    } else {
        // values_ is replaced only after a successful parse that yields an object, because the
        // lookups and erasures elsewhere rely on it being a dictionary.
        JsonParseResult parsed = parseCbor(data->data() + 5, data->data() + data->size());
        if (!parsed.ok()) problem = "damaged contents: " + parsed.error;
        else if (!parsed.value->is_object()) problem = "contents are not a dictionary";
        else (*values_) = std::move(*parsed.value);
    }
    if (!problem.empty()) {
        std::cerr << "merchant: the user defaults file " << file_.string() << " is unreadable (" << problem
                  << "); starting with empty defaults\n";
        // Without this the next set would rename a new file over the unreadable one.
        moveAside(file_);
    }
}

// Encodes into memory first, so a failed encoding never touches the file. dirty_ means the file
// lags behind memory: both failures set it and only a completed replace clears it.
bool NSUserDefaults::writeLocked() {
    Bytes out(kMagic, kMagic + 4);
    out.push_back(kVersion);
    try {
        Json::to_cbor((*values_), out);
    } catch (const std::exception& e) {
        std::cerr << "merchant: could not encode the user defaults: " << e.what() << '\n';
        dirty_ = true;
        return false;
    }

    if (auto failure = PrivateFile::replace(file_, out.data(), out.size())) {
        std::cerr << "merchant: could not save the user defaults to " << file_.string() << " (" << *failure
                  << "); the previous file is unchanged\n";
        dirty_ = true;
        return false;
    }
    dirty_ = false;
    return true;
}

// Skips the disk write when nothing changes, unless dirty_ is set: then even repeating the same
// value retries the failed save.
void NSUserDefaults::setLocked(const std::string& key, Json value) {
    if (value.is_null() || value.is_discarded()) {
        // erase() returns the number of removed entries, so 0 means the key was not there.
        if (values_->erase(key) == 0 && !dirty_) return;
    } else {
        auto it = values_->find(key);
        if (it != values_->end() && *it == value && !dirty_) return;
        (*values_)[key] = std::move(value);
    }
    writeLocked();
}

// --- reading -------------------------------------------------------------

Json NSUserDefaults::objectForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_->find(key);
    // Returns a copy, so callers can work on it after the lock is gone.
    return it == values_->end() ? Json() : *it;
}

std::optional<std::string> NSUserDefaults::stringForKey(const std::string& key) const {
    Json v = objectForKey(key);
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return std::string(v.get<bool>() ? "1" : "0");
    // The number's JSON text: 42 gives "42" and 1.5 gives "1.5".
    if (v.is_number()) return v.dump();
    return std::nullopt;
}

std::int64_t NSUserDefaults::integerForKey(const std::string& key) const {
    Json v = objectForKey(key);
    // Must come before the next test, since is_number_integer() is also true for unsigned values
    // and a large one would come out negative.
    if (v.is_number_unsigned()) return unsignedToInteger(v.get<std::uint64_t>());
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (v.is_number_float()) return toInteger(v.get<double>());
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    // Parsing stops at the first character that does not fit: "12abc" gives 12, "abc" gives 0.
    if (v.is_string()) return std::strtoll(v.get_ref<const std::string&>().c_str(), nullptr, 10);
    return 0;
}

bool NSUserDefaults::boolForKey(const std::string& key) const {
    Json v = objectForKey(key);
    if (v.is_boolean()) return v.get<bool>();
    // Tested apart from the integers because integerForKey() truncates: 0.5 is true here but would
    // become 0 there.
    if (v.is_number_float()) return v.get<double>() != 0.0;
    // integerForKey() takes mutex_ itself, which works because objectForKey() has already released
    // it.
    if (v.is_number()) return integerForKey(key) != 0;
    if (v.is_string()) {
        std::string s = lowercase(v.get<std::string>());
        if (s == "yes" || s == "true") return true;
        // Other texts count by their leading integer: "1" is true, while "0" and "no" are false.
        return std::strtoll(s.c_str(), nullptr, 10) != 0;
    }
    return false;
}

double NSUserDefaults::doubleForKey(const std::string& key) const {
    Json v = objectForKey(key);
    if (v.is_number()) return v.get<double>();
    if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
    if (v.is_string()) return std::strtod(v.get_ref<const std::string&>().c_str(), nullptr);
    return 0.0;
}

std::optional<Bytes> NSUserDefaults::dataForKey(const std::string& key) const {
    Json v = objectForKey(key);
    // get_binary() throws on any other type, so this test must come first; texts are not converted
    // to data.
    if (!v.is_binary()) return std::nullopt;
    const auto& bin = v.get_binary();
    return Bytes(bin.begin(), bin.end());
}

std::optional<Json> NSUserDefaults::arrayForKey(const std::string& key) const {
    Json v = objectForKey(key);
    if (!v.is_array()) return std::nullopt;
    return v;
}

std::optional<Json> NSUserDefaults::dictionaryForKey(const std::string& key) const {
    Json v = objectForKey(key);
    if (!v.is_object()) return std::nullopt;
    return v;
}

Json NSUserDefaults::dictionaryRepresentation() const {
    std::lock_guard lock(mutex_);
    return (*values_);
}

// --- writing -------------------------------------------------------------

void NSUserDefaults::setObject(Json value, const std::string& key) {
    std::lock_guard lock(mutex_);
    setLocked(key, std::move(value));
}

void NSUserDefaults::setString(const std::string& value, const std::string& key) { setObject(Json(value), key); }
void NSUserDefaults::setInteger(std::int64_t value, const std::string& key) { setObject(Json(value), key); }
void NSUserDefaults::setBool(bool value, const std::string& key) { setObject(Json(value), key); }
void NSUserDefaults::setDouble(double value, const std::string& key) { setObject(Json(value), key); }
// Json::binary marks the bytes as data, which is what dataForKey() tests for.
void NSUserDefaults::setData(const Bytes& value, const std::string& key) { setObject(Json::binary(value), key); }

void NSUserDefaults::removeObjectForKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    // A null value takes the erasing branch of setLocked().
    setLocked(key, Json());
}

bool NSUserDefaults::synchronize() {
    std::lock_guard lock(mutex_);
    // With no failed write outstanding, the disk is not touched.
    if (!dirty_) return true;
    return writeLocked();
}
