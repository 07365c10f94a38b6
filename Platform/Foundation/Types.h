#pragma once
// Value types shared by the whole platform layer.
//
// - Json: the dynamic value of the app (dictionaries, arrays, texts, numbers,
//   bools, null; binary for data). Server replies, notification user info and
//   user-defaults values are Json.
// - Bytes: raw data (NSData).
//
// Json is only declared here (nlohmann/json_fwd.hpp): a header that names it
// in a declaration needs no more. Code that makes, reads or holds a Json value
// (a member, a default argument, an inline body) includes
// Platform/Foundation/Json.h, the whole type, which costs every file that
// includes it about two seconds of compiling.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <vector>

using Json = nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

// How deep every reader of outside or stored data (JSON texts, CBOR, keyed
// archives, the mapping of records) follows nesting. Real replies and stored
// values nest a handful of levels; past this a reader fails as it does for
// any other damaged input instead of recursing until the stack runs out.
inline constexpr int kMaxNestingDepth = 256;
