#pragma once
// What the servers are told about the application.

// The application's short version ("CFBundleShortVersionString").
inline constexpr const char* kMCAppShortVersion = "2.3.0";
// The product word of every request that names the application.
inline constexpr const char* kMCProduct = "lhmc";
// The operating-system type the servers know this application by.
inline constexpr const char* kMCOsType = "2";
