#pragma once
// User defaults: a small persistent dictionary of Json values by key.
//
// Values are texts, numbers, bools, data (Json binary), arrays and
// dictionaries; setting null removes the key. Every change is written through
// to one file in the data directory, so nothing is lost when the process ends
// right after a set.
//
// The file, "user-defaults.cbor", holds the session and is created with mode
// 0600. Its layout: the four bytes "MCUD", one version byte (1), then the whole
// dictionary as one CBOR map (RFC 8949; data values are CBOR byte strings, so
// they come back as data). It is replaced atomically: written to a temporary
// file in the same folder, flushed with fsync, renamed over the old one, and
// the folder is synced.
//
// Failures lose nothing and never crash:
// - a missing file starts empty;
// - a file that cannot be read or decoded starts empty, is reported on stderr
//   and is moved aside as "user-defaults.cbor.corrupt-<n>"; that includes
//   contents nested deeper than kMaxNestingDepth and arrays or maps that
//   claim more entries than the file holds;
// - temporary files of writes that were interrupted
//   (".user-defaults.cbor.tmp-<pid>-<n>", whose writer no longer runs) are
//   removed when the file is opened;
// - a write that fails (full disk, read-only folder) leaves the old file as it
//   was, is reported on stderr, and keeps the values in memory; the next change
//   or synchronize() tries again.
//
// All operations are thread-safe.

#include "Platform/Foundation/Types.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class NSUserDefaults {
public:
    static constexpr const char* kFileName = "user-defaults.cbor";

    // The process-wide instance, loaded from the data directory on first use.
    static std::shared_ptr<NSUserDefaults> standardUserDefaults();
    // Test-only: drops the process-wide instance so that the next
    // standardUserDefaults() reads the file again; with deleteFile the file is
    // removed first, so the next instance starts empty.
    static void resetStandardForTesting(bool deleteFile = false);

    // Defaults kept in the given file (its folder must exist).
    explicit NSUserDefaults(std::filesystem::path file);
    ~NSUserDefaults();

    // --- reading ---------------------------------------------------------
    // The stored value, or null when there is none.
    Json objectForKey(const std::string& key) const;
    // A text; a stored number is given as its text form.
    std::optional<std::string> stringForKey(const std::string& key) const;
    // Numbers are truncated, bools are 0/1, texts are read for a leading
    // integer; anything else (or nothing) is 0.
    std::int64_t integerForKey(const std::string& key) const;
    // Texts "yes"/"true" (any case) or a non-zero number are true.
    bool boolForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    std::optional<Bytes> dataForKey(const std::string& key) const;
    std::optional<Json> arrayForKey(const std::string& key) const;
    std::optional<Json> dictionaryForKey(const std::string& key) const;
    // Every key and value, as one Json dictionary.
    Json dictionaryRepresentation() const;

    // --- writing (each change is written to the file at once) -------------
    void setObject(Json value, const std::string& key);
    void setString(const std::string& value, const std::string& key);
    void setInteger(std::int64_t value, const std::string& key);
    void setBool(bool value, const std::string& key);
    void setDouble(double value, const std::string& key);
    void setData(const Bytes& value, const std::string& key);
    void removeObjectForKey(const std::string& key);
    // Writes the values if the last write failed. True when the file holds
    // what is in memory.
    bool synchronize();

    const std::filesystem::path& filePath() const { return file_; }

private:
    void load();
    bool writeLocked();
    void setLocked(const std::string& key, Json value);

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    std::unique_ptr<Json> values_; // a dictionary
    bool dirty_ = false;
};
