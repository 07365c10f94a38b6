#include "Platform/Foundation/NSUserDefaults.h"

#include "Platform/Foundation/DataDirectory.h"
#include "Platform/Foundation/JsonValue.h"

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
constexpr std::uint8_t kVersion = 1;

std::mutex g_standardMutex;
std::shared_ptr<NSUserDefaults> g_standard;

std::string lowercase(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

std::int64_t toInteger(double d) {
    if (!std::isfinite(d)) return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<std::int64_t>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<std::int64_t>::max());
    if (d <= lo) return std::numeric_limits<std::int64_t>::min();
    if (d >= hi) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(d);
}

std::int64_t unsignedToInteger(std::uint64_t u) {
    return u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
               ? std::numeric_limits<std::int64_t>::max()
               : static_cast<std::int64_t>(u);
}

// Reads the whole file. nullopt with errno set when it cannot be read.
std::optional<Bytes> readFile(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    Bytes data;
    std::uint8_t buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int saved = errno;
            ::close(fd);
            errno = saved;
            return std::nullopt;
        }
        if (n == 0) break;
        data.insert(data.end(), buf, buf + n);
    }
    ::close(fd);
    return data;
}

bool writeAll(int fd, const Bytes& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void syncDirectory(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Moves an unreadable file out of the way under the first free
// "<name>.corrupt-<n>", so that it is kept for inspection and never
// overwritten by the next save.
void moveAside(const fs::path& file) {
    for (int n = 1; n < 10000; ++n) {
        fs::path aside = file;
        aside += ".corrupt-" + std::to_string(n);
        std::error_code ec;
        if (fs::exists(aside, ec) || ec) continue;
        if (::rename(file.c_str(), aside.c_str()) == 0) {
            std::cerr << "merchant: the unreadable user defaults file was kept as " << aside.string() << '\n';
        } else {
            std::cerr << "merchant: could not move the unreadable user defaults file aside: "
                      << std::strerror(errno) << '\n';
        }
        return;
    }
}

// The temporary file of a write: ".<name>.tmp-<pid>-<n>".
std::string temporaryPrefix(const fs::path& file) { return "." + file.filename().string() + ".tmp-"; }

// Removes what interrupted writes left behind (the temporary files hold the
// session too). A file whose writer is still running (another process on the
// same folder, or another instance in this one) is left to it.
void removeLeftTemporaryFiles(const fs::path& file) {
    const std::string prefix = temporaryPrefix(file);
    std::error_code ec;
    for (fs::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string rest = name.substr(prefix.size());
        char* stop = nullptr;
        const long pid = std::strtol(rest.c_str(), &stop, 10);
        const bool writerRuns = pid > 0 && pid <= std::numeric_limits<pid_t>::max() && *stop == '-' &&
                                (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
        if (writerRuns) continue;
        std::error_code removeError;
        if (!fs::remove(it->path(), removeError) && removeError)
            std::cerr << "merchant: could not remove the left-over file " << it->path().string() << ": "
                      << removeError.message() << '\n';
    }
}

} // namespace

std::shared_ptr<NSUserDefaults> NSUserDefaults::standardUserDefaults() {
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

NSUserDefaults::NSUserDefaults(fs::path file) : file_(std::move(file)) {
    removeLeftTemporaryFiles(file_);
    load();
}

void NSUserDefaults::load() {
    std::optional<Bytes> data = readFile(file_);
    if (!data) {
        if (errno == ENOENT) return;
        std::cerr << "merchant: cannot read the user defaults file " << file_.string() << ": "
                  << std::strerror(errno) << "; starting with empty defaults\n";
        moveAside(file_);
        return;
    }
    std::string problem;
    if (data->size() < sizeof kMagic + 1 || !std::equal(kMagic, kMagic + 4, data->begin())) {
        problem = "not a user defaults file";
    } else if ((*data)[4] != kVersion) {
        problem = "unknown format version " + std::to_string((*data)[4]);
    } else {
        JsonParseResult parsed = parseCbor(data->data() + 5, data->data() + data->size());
        if (!parsed.ok()) problem = "damaged contents: " + parsed.error;
        else if (!parsed.value->is_object()) problem = "contents are not a dictionary";
        else values_ = std::move(*parsed.value);
    }
    if (!problem.empty()) {
        std::cerr << "merchant: the user defaults file " << file_.string() << " is unreadable (" << problem
                  << "); starting with empty defaults\n";
        moveAside(file_);
    }
}

bool NSUserDefaults::writeLocked() {
    Bytes out(kMagic, kMagic + 4);
    out.push_back(kVersion);
    try {
        Json::to_cbor(values_, out);
    } catch (const std::exception& e) {
        std::cerr << "merchant: could not encode the user defaults: " << e.what() << '\n';
        dirty_ = true;
        return false;
    }

    static std::atomic<unsigned> counter{0};
    fs::path tmp = file_.parent_path() /
                   (temporaryPrefix(file_) + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    const char* step = "create";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    if (ok) {
        ::fchmod(fd, 0600); // whatever the umask left
        if (!writeAll(fd, out)) ok = false, step = "write";
        else if (::fsync(fd) != 0) ok = false, step = "flush";
        int saved = errno;
        if (::close(fd) != 0 && ok) ok = false, step = "close";
        else errno = saved;
        if (ok && ::rename(tmp.c_str(), file_.c_str()) != 0) ok = false, step = "replace";
        if (!ok) {
            saved = errno;
            ::unlink(tmp.c_str());
            errno = saved;
        }
    }
    if (!ok) {
        std::cerr << "merchant: could not save the user defaults to " << file_.string() << " (" << step
                  << "): " << std::strerror(errno) << "; the previous file is unchanged\n";
        dirty_ = true;
        return false;
    }
    syncDirectory(file_.parent_path());
    dirty_ = false;
    return true;
}

void NSUserDefaults::setLocked(const std::string& key, Json value) {
    if (value.is_null() || value.is_discarded()) {
        if (values_.erase(key) == 0 && !dirty_) return;
    } else {
        auto it = values_.find(key);
        if (it != values_.end() && *it == value && !dirty_) return;
        values_[key] = std::move(value);
    }
    writeLocked();
}

// --- reading -------------------------------------------------------------

Json NSUserDefaults::objectForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    return it == values_.end() ? Json() : *it;
}

std::optional<std::string> NSUserDefaults::stringForKey(const std::string& key) const {
    Json v = objectForKey(key);
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return std::string(v.get<bool>() ? "1" : "0");
    if (v.is_number()) return v.dump();
    return std::nullopt;
}

std::int64_t NSUserDefaults::integerForKey(const std::string& key) const {
    Json v = objectForKey(key);
    if (v.is_number_unsigned()) return unsignedToInteger(v.get<std::uint64_t>());
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (v.is_number_float()) return toInteger(v.get<double>());
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    if (v.is_string()) return std::strtoll(v.get_ref<const std::string&>().c_str(), nullptr, 10);
    return 0;
}

bool NSUserDefaults::boolForKey(const std::string& key) const {
    Json v = objectForKey(key);
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number_float()) return v.get<double>() != 0.0;
    if (v.is_number()) return integerForKey(key) != 0;
    if (v.is_string()) {
        std::string s = lowercase(v.get<std::string>());
        if (s == "yes" || s == "true") return true;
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
    return values_;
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
void NSUserDefaults::setData(const Bytes& value, const std::string& key) { setObject(Json::binary(value), key); }

void NSUserDefaults::removeObjectForKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    setLocked(key, Json());
}

bool NSUserDefaults::synchronize() {
    std::lock_guard lock(mutex_);
    if (!dirty_) return true;
    return writeLocked();
}
