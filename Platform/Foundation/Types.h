#pragma once
// Value types shared by the whole platform layer.
//
// - Json: the dynamic value of the app (dictionaries, arrays, texts, numbers,
//   bools, null; binary for data). Server replies, notification user info and
//   user-defaults values are Json.
// - Bytes: raw data (NSData).

#include <nlohmann/json.hpp>

#include <cstdint>
#include <vector>

using Json = nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

// How deep every reader of outside or stored data (JSON texts, CBOR, keyed
// archives, the mapping of records) follows nesting. Real replies and stored
// values nest a handful of levels; past this a reader fails as it does for
// any other damaged input instead of recursing until the stack runs out.
inline constexpr int kMaxNestingDepth = 256;
