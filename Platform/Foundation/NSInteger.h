#pragma once
// The platform's signed integer of a pointer's width, as the app's code
// names it (tags, rows and sections, counts).

using NSInteger = long;
