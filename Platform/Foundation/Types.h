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
