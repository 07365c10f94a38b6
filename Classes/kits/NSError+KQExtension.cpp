/*
 * Turns error codes into text, narrowing the code to 32 bits before it is printed.
 */
#include "Classes/kits/NSError+KQExtension.h"

#include <cstdint>

std::string kq_codeStr(const NSError& error) { return std::to_string(static_cast<std::int32_t>(error.code())); }

std::string kq_codeStr(const std::shared_ptr<NSError>& error) { return error ? kq_codeStr(*error) : std::string(); }
