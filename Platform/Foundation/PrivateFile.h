#pragma once
// Owner-only files of the data directory that hold secrets (the user
// defaults with the session, the cookie storage): replaced whole and
// atomically, read whole, and moved aside when unreadable.
//
// A write goes to ".<name>.tmp-<pid>-<n>" in the same folder (mode 0600,
// whatever the umask), is flushed with fsync, renamed over the file, and the
// folder is synced; on failure the old file is left as it was.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace PrivateFile {

// Replaces the file with bytes. nullopt on success, else the failed step and
// the system's reason ("write: No space left on device"); the old file is
// then unchanged.
std::optional<std::string> replace(const std::filesystem::path& file, const void* bytes, std::size_t size);

// The whole file; nullopt with errno set when it cannot be read (ENOENT when
// it does not exist).
std::optional<std::vector<unsigned char>> read(const std::filesystem::path& file);

// Moves an unreadable file to the first free "<file>.<word>-<n>", so that it
// is kept for inspection and never overwritten by the next save. The new
// path, or nullopt (errno set) when it could not be moved.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file, std::string_view word);

// Removes the temporary files of writes that were interrupted (they may hold
// secrets too). A file whose writer still runs is left to it.
void removeLeftTemporaryFiles(const std::filesystem::path& file);

} // namespace PrivateFile
