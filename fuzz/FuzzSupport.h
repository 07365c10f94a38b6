#pragma once
// What the fuzz targets share: a process set up as the program is (offscreen
// Qt, the fixed font, the app's locale and time zone) with a data directory of
// its own, made once in LLVMFuzzerInitialize.

#include "Platform/Foundation/Types.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz {

// Sets the process up once. With `gui`, a QGuiApplication is made and the
// fixed font loaded (for targets that measure text).
void start(bool gui);

// The data directory of this process (MERCHANT_DATA_DIR).
const std::filesystem::path& dataDirectory();

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}
inline Bytes bytes(const std::uint8_t* data, std::size_t size) {
    return Bytes(data, data + size);
}

// Stops the process with a message: a finding of the target's own check.
[[noreturn]] void fail(const std::string& what);

// The targets of the one fuzz program (generated with it: every
// fuzz/*Fuzzer.cpp, by its name), with their two functions; `initialize` is
// null for a target that needs no setting up.
struct Target {
    const char* name;
    int (*initialize)(int* argc, char*** argv);
    int (*testOneInput)(const std::uint8_t* data, std::size_t size);
};
extern const Target kTargets[];
extern const std::size_t kTargetCount;

} // namespace fuzz
