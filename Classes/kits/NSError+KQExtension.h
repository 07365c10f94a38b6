#pragma once
// An error's code as text, the form in which failures reach the callbacks.

#include "Platform/Foundation/NSError.h"

#include <memory>
#include <string>

// The code as 32-bit signed decimal text ("-1001").
std::string kq_codeStr(const NSError& error);
// nil gives "".
std::string kq_codeStr(const std::shared_ptr<NSError>& error);
