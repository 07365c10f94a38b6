#pragma once
// Text operations of the utility kit.

#include "Platform/Foundation/Types.h"

#include <optional>
#include <string>

// The reply envelope's success code.
inline constexpr const char* kMCHttpSuccessCode = "00";
// The code of a request refused for want of a network.
inline constexpr const char* kMCHttpNoNetworkCode = "-501";

// Whether the text is exactly "00".
inline bool isMCHttpSucces(const std::string& code) { return code == kMCHttpSuccessCode; }
inline bool isMCHttpSucces(const std::optional<std::string>& code) { return code && isMCHttpSucces(*code); }
// A reply's returnCode value: only the text "00" succeeds.
inline bool isMCHttpSucces(const Json& code) { return code.is_string() && isMCHttpSucces(code.get<std::string>()); }
