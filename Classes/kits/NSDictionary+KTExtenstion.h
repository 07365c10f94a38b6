#pragma once
// Reading replies: the envelope's code and the values under its keys.

#include "Platform/Foundation/Types.h"

// The value under `key` where `dictionary` is a dictionary that holds it,
// JSON null otherwise (nullptr too); read where it lies, never copied (a
// menu's dish list is megabytes).
const Json& kt_valueForKey(const Json& dictionary, const char* key);
const Json& kt_valueForKey(const Json* dictionary, const char* key);

// The value under "returnCode", whatever it is; JSON null when it is missing
// or the reply is no dictionary.
Json kt_returnCode(const Json& reply);
