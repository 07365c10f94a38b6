/*
 * Keeps a list of cookies in memory, picks those that fit a URL, and mirrors the list to a JSON
 * file when the storage was given one. The constructor reads the file once; from then on the list
 * in memory is what counts, and each change rewrites the whole file before the call returns. The
 * public methods take the storage's mutex, and the lookups return copies, so callers never hold
 * references into the list. A separate global mutex guards only the creation and dropping of the
 * shared instance.
 */
#include "Platform/Foundation/NSHTTPCookieStorage.h"

#include "Platform/Foundation/DataDirectory.h"
#include "Platform/Foundation/JsonValue.h"
#include "Platform/Foundation/PrivateFile.h"

#include <QUrl>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>
#include <string_view>

namespace fs = std::filesystem;

namespace {
// The cast to unsigned char in the lambda matters: tolower() is undefined for negative char
// values.
std::string cookieLower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The identity of a cookie: name and path compare exactly, the domain without regard to case.
// Value, flags and expiry play no part, so a new value lands in the old slot.
bool sameSlot(const NSHTTPCookie& a, const NSHTTPCookie& b) {
    return a.name == b.name && cookieLower(a.domain) == cookieLower(b.domain) && a.path == b.path;
}

// Expects the host in lower case already. A domain without a leading dot matches that host alone.
// ".example.com" matches "example.com" and "shop.example.com" but not "badexample.com", because
// the dot is part of the compared suffix. An empty domain matches nothing.
bool domainMatches(std::string_view host, const std::string& cookieDomain) {
    const std::string domain = cookieLower(cookieDomain);
    if (domain.empty()) return false;
    if (domain[0] != '.') return host == domain;
    const std::string_view dotted(domain);
    if (host == dotted.substr(1)) return true;
    // The size test comes first so that the subtraction cannot wrap below zero.
    return host.size() > dotted.size() && host.substr(host.size() - dotted.size()) == dotted;
}

// A prefix match that ends on a path boundary: "/shop" covers "/shop", "/shop/cart" and "/shop;x",
// but not "/shopping".
bool pathMatches(const std::string& requestPath, const std::string& cookiePath) {
    if (cookiePath.empty() || cookiePath == "/") return true;
    if (requestPath.rfind(cookiePath, 0) != 0) return false;
    // Equal lengths are tested first, so the index into requestPath below is within the string.
    return requestPath.size() == cookiePath.size() || cookiePath.back() == '/' ||
           requestPath[cookiePath.size()] == '/' || requestPath[cookiePath.size()] == ';';
}
long long secondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

constexpr int kCookieFileVersion = 1;

std::mutex g_sharedCookieMutex;
std::unique_ptr<NSHTTPCookieStorage> g_sharedCookies;
} // namespace

NSHTTPCookieStorage& NSHTTPCookieStorage::sharedHTTPCookieStorage() {
    // Held while the storage is built, so two threads asking first at the same time still read the
    // file once. The lock does not cover later use of the returned reference.
    std::lock_guard lock(g_sharedCookieMutex);
    if (!g_sharedCookies) g_sharedCookies = std::make_unique<NSHTTPCookieStorage>(DataDirectory::file(kFileName));
    return *g_sharedCookies;
}

void NSHTTPCookieStorage::resetSharedForTesting(bool deleteFile) {
    std::lock_guard lock(g_sharedCookieMutex);
    g_sharedCookies.reset();
    if (deleteFile) {
        std::error_code ec;
        // The error_code form does not throw, and a file that is already missing is no error.
        fs::remove(DataDirectory::file(kFileName), ec);
    }
}

// No lock is taken here, as no other thread can know the object yet. load() needs file_, which is
// set before the body runs.
NSHTTPCookieStorage::NSHTTPCookieStorage(fs::path file) : file_(std::move(file)) {
    PrivateFile::removeLeftTemporaryFiles(*file_);
    load();
}

void NSHTTPCookieStorage::load() {
    const auto bytes = PrivateFile::read(*file_);
    if (!bytes) {
        // A missing file is the normal first start and stays silent. errno must be looked at
        // before another call can change it.
        if (errno == ENOENT) return;
        std::cerr << "merchant: cannot read the cookie file " << file_->string() << ": " << std::strerror(errno)
                  << "; starting without cookies\n";
        return;
    }
    std::string problem;
    std::vector<NSHTTPCookie> read;
    // The platform's reader: it stops at the nesting limit like every reader of stored data.
    const JsonParseResult parsed = parseJson(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    const Json j = parsed.ok() ? *parsed.value : Json();
    const auto version = j.is_object() ? j.find("version") : j.end();
    // The order of the tests counts: the iterator is used only once j is known to be an object,
    // and the version is read as a number only after its kind is checked, so a version stored as
    // text is reported instead of throwing.
    if (!parsed.ok() || !j.is_object()) {
        problem = "not a JSON object";
    } else if (version == j.end() || !version->is_number_integer() || version->get<long long>() != kCookieFileVersion ||
               !j.contains("cookies") || !j["cookies"].is_array()) {
        problem = "unknown format";
    } else {
        const long long now = secondsNow();
        // True when an optional key is missing or has the right kind. A key present with null
        // counts as the wrong kind. contains() goes first because a const Json must not be indexed
        // with a missing key.
        const auto absentOr = [](const Json& c, const char* key, bool (Json::*is)() const noexcept) {
            return !c.contains(key) || (c[key].*is)();
        };
        for (const auto& c : j["cookies"]) {
            // Every field is checked for its kind before it is read: a reader
            // that met a number where a text belongs would throw.
            const bool wellFormed = c.is_object() && c.contains("name") && c["name"].is_string() &&
                                    c.contains("value") && c["value"].is_string() && c.contains("domain") &&
                                    c["domain"].is_string() && absentOr(c, "path", &Json::is_string) &&
                                    absentOr(c, "secure", &Json::is_boolean) &&
                                    absentOr(c, "httpOnly", &Json::is_boolean) &&
                                    absentOr(c, "expires", &Json::is_number_integer);
            if (!wellFormed) {
                // One bad entry rejects the whole file. The cookies collected so far sit in the
                // local list and are dropped with it.
                problem = "a damaged cookie entry";
                break;
            }
            NSHTTPCookie cookie{c["name"].get<std::string>(), c["value"].get<std::string>(),
                                c["domain"].get<std::string>(), c.value("path", std::string("/")),
                                c.value("secure", false), c.value("httpOnly", false), std::nullopt};
            if (c.contains("expires")) cookie.expiresDate = c["expires"].get<long long>();
            // A cookie expiring exactly now is already gone, the same limit cookiesForURL()
            // applies. The file itself is not rewritten here; the entry leaves it with the next
            // save.
            if (cookie.expiresDate && *cookie.expiresDate <= now) continue; // gone while the program was not running
            read.push_back(std::move(cookie));
        }
    }
    if (!problem.empty()) {
        if (auto aside = PrivateFile::moveAside(*file_, "corrupt"))
            std::cerr << "merchant: the cookie file " << file_->string() << " is unreadable (" << problem
                      << "); it was kept as " << aside->string() << " and the program starts without cookies\n";
        else
            std::cerr << "merchant: the cookie file " << file_->string() << " is unreadable (" << problem
                      << ") and could not be moved aside: " << std::strerror(errno) << '\n';
        return;
    }
    // Reached only when the whole file was accepted, so a partly read list never becomes visible.
    cookies_ = std::move(read);
}

// The caller must hold mutex_; it is not recursive, so locking again here would be an error. A
// failed write is only reported, and the change stays in memory.
void NSHTTPCookieStorage::saveLocked() {
    if (!file_) return;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& c : cookies_) {
        nlohmann::json entry = {{"name", c.name},     {"value", c.value},   {"domain", c.domain},
                                {"path", c.path},     {"secure", c.secure}, {"httpOnly", c.httpOnly}};
        // Left out for session cookies; load() takes the missing key as no expiry.
        if (c.expiresDate) entry["expires"] = *c.expiresDate;
        list.push_back(std::move(entry));
    }
    const std::string text = nlohmann::json{{"version", kCookieFileVersion}, {"cookies", std::move(list)}}.dump();
    if (auto failure = PrivateFile::replace(*file_, text.data(), text.size()))
        std::cerr << "merchant: could not save the cookies to " << file_->string() << " (" << *failure
                  << "); they are kept until the program ends\n";
}

std::vector<NSHTTPCookie> NSHTTPCookieStorage::cookies() const {
    std::lock_guard lock(mutex_);
    return cookies_;
}

std::vector<NSHTTPCookie> NSHTTPCookieStorage::cookiesForURL(const std::string& url) const {
    const QUrl u(QString::fromStdString(url));
    const std::string host = cookieLower(u.host().toStdString());
    const QString qpath = u.path(QUrl::FullyEncoded);
    const std::string path = qpath.isEmpty() ? std::string(1, '/') : qpath.toStdString();
    const bool https = u.scheme() == QLatin1String("https");
    const long long now = secondsNow();
    // Parsing the URL and reading the clock are done before locking; only the walk over the list
    // needs the mutex.
    std::lock_guard lock(mutex_);
    std::vector<NSHTTPCookie> out;
    for (const auto& c : cookies_)
        if (domainMatches(host, c.domain) && pathMatches(path, c.path) && (!c.secure || https) &&
            (!c.expiresDate || *c.expiresDate > now))
            out.push_back(c);
    return out;
}

void NSHTTPCookieStorage::setCookie(const NSHTTPCookie& cookie) {
    std::lock_guard lock(mutex_);
    for (auto& c : cookies_) {
        if (sameSlot(c, cookie)) {
            // Assigning in place keeps the cookie's position in the list. No second entry for the
            // same slot is added.
            c = cookie;
            saveLocked();
            return;
        }
    }
    cookies_.push_back(cookie);
    saveLocked();
}

// Only name, domain and path of the argument matter; its value may be out of date. The file is
// written even when nothing matched.
void NSHTTPCookieStorage::deleteCookie(const NSHTTPCookie& cookie) {
    std::lock_guard lock(mutex_);
    cookies_.erase(std::remove_if(cookies_.begin(), cookies_.end(),
                                  [&](const NSHTTPCookie& c) { return sameSlot(c, cookie); }),
                   cookies_.end());
    saveLocked();
}

void NSHTTPCookieStorage::removeAllCookies() {
    std::lock_guard lock(mutex_);
    cookies_.clear();
    // Writes a file with an empty list rather than deleting it, so a restart finds no cookies
    // either.
    saveLocked();
}
