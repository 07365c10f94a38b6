#pragma once
// The shared HTTP cookie storage: cookies the servers set, kept per domain and
// path, sent back with later requests to matching URLs.
//
// The HTTP client stores every Set-Cookie of a reply here and reads the Cookie
// header of each request from here, so the sign-in code can clear all cookies
// before a login and read the session cookie afterwards. Cookies live in memory
// only (a session ends with the process).
//
// Cookie values are secrets (the session id travels as one): nothing here
// writes them anywhere.

#include <mutex>
#include <memory>
#include <string>
#include <vector>

struct NSHTTPCookie {
    std::string name;
    std::string value;
    std::string domain; // a host ("127.0.0.1") or a domain (".example.com")
    std::string path = "/";
    bool secure = false;
    bool httpOnly = false;
};

class NSHTTPCookieStorage {
public:
    static NSHTTPCookieStorage& sharedHTTPCookieStorage();

    // Every cookie, oldest first (a replaced cookie keeps its place).
    std::vector<NSHTTPCookie> cookies() const;
    // Cookies to send to the URL: domain, path and secure flag match.
    std::vector<NSHTTPCookie> cookiesForURL(const std::string& url) const;
    // Adds a cookie or replaces the one with the same name, domain and path.
    void setCookie(const NSHTTPCookie& cookie);
    void deleteCookie(const NSHTTPCookie& cookie);
    void removeAllCookies();

private:
    mutable std::mutex mutex_;
    std::vector<NSHTTPCookie> cookies_;
};
