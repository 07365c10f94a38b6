#pragma once
// The whole JSON value type (Types.h only declares it): for code that makes,
// reads or holds Json values. Headers include it only when they must (a Json
// member, an inline body that uses one); sources include it themselves.

#include "Platform/Foundation/Types.h"

#include <nlohmann/json.hpp>
