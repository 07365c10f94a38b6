/*
 * Takes the text between a URL's first "?" and the next "#" and splits it at "&" and then "=" into
 * a map of parameters.
 */
#include "Classes/kits/NSURL+KTExtenstion.h"

#include <vector>

namespace {
// Empty parts are kept: "k=" gives "k" and "", which counts as a pair, while "a=b=c" gives three
// parts and does not.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = s.find(sep, start);
        parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}
} // namespace

KTQueryParams urlQueryParamWithStr(const std::string& query, std::string* errorMsg) {
    KTQueryParams out;
    for (const auto& field : split(query, '&')) {
        const auto kv = split(field, '=');
        if (kv.size() == 2) {
            out[kv[0]] = kv[1];
        } else if (errorMsg) {
            *errorMsg = "kay-value parse error! it has no '=' char";
        }
    }
    return out;
}

KTQueryParams urlQueryParamWithErrorMsg(const std::string& url, std::string* errorMsg) {
    const std::size_t q = url.find('?');
    if (q == std::string::npos) return {};
    const std::size_t hash = url.find('#', q);
    const std::string query = url.substr(q + 1, hash == std::string::npos ? std::string::npos : hash - q - 1);
    // An empty query would split into one empty field and be reported as an error, so it leaves
    // here.
    if (query.empty()) return {};
    return urlQueryParamWithStr(query, errorMsg);
}
