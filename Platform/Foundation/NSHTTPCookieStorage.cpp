#include "Platform/Foundation/NSHTTPCookieStorage.h"

#include <QUrl>

#include <algorithm>
#include <string_view>

namespace {
std::string cookieLower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

bool sameSlot(const NSHTTPCookie& a, const NSHTTPCookie& b) {
    return a.name == b.name && cookieLower(a.domain) == cookieLower(b.domain) && a.path == b.path;
}

bool domainMatches(std::string_view host, const std::string& cookieDomain) {
    const std::string domain = cookieLower(cookieDomain);
    if (domain.empty()) return false;
    if (domain[0] != '.') return host == domain;
    const std::string_view dotted(domain);
    if (host == dotted.substr(1)) return true;
    return host.size() > dotted.size() && host.substr(host.size() - dotted.size()) == dotted;
}

bool pathMatches(const std::string& requestPath, const std::string& cookiePath) {
    if (cookiePath.empty() || cookiePath == "/") return true;
    if (requestPath.rfind(cookiePath, 0) != 0) return false;
    return requestPath.size() == cookiePath.size() || cookiePath.back() == '/' ||
           requestPath[cookiePath.size()] == '/' || requestPath[cookiePath.size()] == ';';
}
} // namespace

NSHTTPCookieStorage& NSHTTPCookieStorage::sharedHTTPCookieStorage() {
    static NSHTTPCookieStorage storage;
    return storage;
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
    std::lock_guard lock(mutex_);
    std::vector<NSHTTPCookie> out;
    for (const auto& c : cookies_)
        if (domainMatches(host, c.domain) && pathMatches(path, c.path) && (!c.secure || https)) out.push_back(c);
    return out;
}

void NSHTTPCookieStorage::setCookie(const NSHTTPCookie& cookie) {
    std::lock_guard lock(mutex_);
    for (auto& c : cookies_) {
        if (sameSlot(c, cookie)) {
            c = cookie;
            return;
        }
    }
    cookies_.push_back(cookie);
}

void NSHTTPCookieStorage::deleteCookie(const NSHTTPCookie& cookie) {
    std::lock_guard lock(mutex_);
    cookies_.erase(std::remove_if(cookies_.begin(), cookies_.end(),
                                  [&](const NSHTTPCookie& c) { return sameSlot(c, cookie); }),
                   cookies_.end());
}

void NSHTTPCookieStorage::removeAllCookies() {
    std::lock_guard lock(mutex_);
    cookies_.clear();
}
