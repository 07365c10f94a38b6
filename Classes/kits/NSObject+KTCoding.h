#pragma once
// Archiving of a record's properties by name: kt_encode / kt_decode.
// Declared with the mapping (NSObject+KTKeyValues.h), which explains how a
// record opts in (`static constexpr bool kt_archivable = true;`).
#include "Classes/kits/NSObject+KTKeyValues.h"
