#pragma once
// The program's data directory: user defaults, settings, the device identifier
// and the local database live here.
//
// Chosen, in this order, from $MERCHANT_DATA_DIR, $XDG_DATA_HOME/merchant and
// ~/.local/share/merchant (empty or relative XDG_DATA_HOME is ignored, as the
// XDG rules ask). The folder, and any missing parent, is created on first use
// with mode 0700: what it holds includes the session. An existing folder that
// is open to its group or to others is tightened to owner-only (the owner's
// own bits stay); its parents are left as they are. The choice is made anew
// on each call, so a changed environment is followed.

#include <filesystem>
#include <string_view>

namespace DataDirectory {

// The directory, created when missing. When it cannot be created the reason
// goes to stderr and the path is still returned; writes into it then fail and
// are reported by the writer.
std::filesystem::path path();

// A file inside the data directory (the directory is created when missing).
std::filesystem::path file(std::string_view name);

} // namespace DataDirectory
