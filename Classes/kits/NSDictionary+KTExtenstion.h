#pragma once
// The reply envelope's code.

#include "Platform/Foundation/Types.h"

// The value under "returnCode", whatever it is; JSON null when it is missing
// or the reply is no dictionary.
Json kt_returnCode(const Json& reply);
