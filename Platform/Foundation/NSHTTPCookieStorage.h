#pragma once
// The shared HTTP cookie storage: cookies the servers set, kept per domain and
// path, sent back with later requests to matching URLs.
//
// The HTTP client stores every Set-Cookie of a reply here and reads the Cookie
// header of each request from here, so the sign-in code can clear all cookies
// before a login and read the session cookie afterwards.
//
// As on the phone, the shared storage outlives the process: it is kept in
// "cookies.json" of the data directory and every change is written through,
// so a program started again on the same data directory sends the cookies of
// the session it signed in with. Session cookies (no expiry) are kept as well;
// a cookie whose expiry has passed is dropped when read back. The file is
// owner-only (0600) and replaced atomically, like the user defaults that hold
// the session id; an unreadable file is moved aside
// ("cookies.json.corrupt-<n>") and the storage starts empty.
//
// Cookie values are secrets (the session id travels as one): nothing here
// writes them anywhere but that file, and no message names a value.

#include <filesystem>
#include <mutex>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct NSHTTPCookie {
    std::string name;
    std::string value;
    std::string domain; // a host ("127.0.0.1") or a domain (".example.com")
    std::string path = "/";
    bool secure = false;
    bool httpOnly = false;
    // Seconds since 1970 (UTC) after which the cookie is gone; none for a
    // session cookie.
    std::optional<long long> expiresDate = std::nullopt;
};

class NSHTTPCookieStorage {
public:
    static constexpr const char* kFileName = "cookies.json";

    // The process-wide storage, read from the data directory on first use.
    static NSHTTPCookieStorage& sharedHTTPCookieStorage();
    // Test-only: drops the process-wide storage, so that the next
    // sharedHTTPCookieStorage() reads the file again (a restart of the
    // program); with deleteFile the file is removed first and it starts
    // empty. References to the old storage must not be used afterwards.
    static void resetSharedForTesting(bool deleteFile = false);

    // A storage in memory only.
    NSHTTPCookieStorage() = default;
    // A storage kept in the given file (its folder must exist).
    explicit NSHTTPCookieStorage(std::filesystem::path file);

    // Every cookie, oldest first (a replaced cookie keeps its place).
    std::vector<NSHTTPCookie> cookies() const;
    // Cookies to send to the URL: domain, path and secure flag match.
    std::vector<NSHTTPCookie> cookiesForURL(const std::string& url) const;
    // Adds a cookie or replaces the one with the same name, domain and path.
    void setCookie(const NSHTTPCookie& cookie);
    void deleteCookie(const NSHTTPCookie& cookie);
    void removeAllCookies();

private:
    void load();
    void saveLocked();

    mutable std::mutex mutex_;
    std::vector<NSHTTPCookie> cookies_;
    std::optional<std::filesystem::path> file_;
};
