#pragma once
// Query parameters of scanned desk codes. Keys and values are taken as they
// stand (no percent decoding).

#include <map>
#include <string>

using KTQueryParams = std::map<std::string, std::string>;

// Splits at "&", each field at "="; a field of exactly two parts stores the
// second under the first (a later duplicate wins). Any other field stores
// nothing and, when `errorMsg` is given, puts
// "kay-value parse error! it has no '=' char" there; the walk goes on.
KTQueryParams urlQueryParamWithStr(const std::string& query, std::string* errorMsg = nullptr);
// The same for the query part of a URL (after "?", before "#"); a URL without
// a query gives an empty dictionary.
KTQueryParams urlQueryParamWithErrorMsg(const std::string& url, std::string* errorMsg = nullptr);
