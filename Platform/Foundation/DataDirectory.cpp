/*
 * Picks the data directory from the environment or the user's home, creates it when missing and
 * narrows its access. Each call to path() repeats the choice and looks at the disk again, so no
 * result is cached. file() goes through path(), which means that asking for a file name also
 * prepares the folder.
 */
#include "Platform/Foundation/DataDirectory.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char* nonEmptyEnv(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v) ? v : nullptr;
}

fs::path homeDirectory() {
    if (const char* home = nonEmptyEnv("HOME")) return home;
    // Without HOME, the home folder comes from the account record of the real user id.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

fs::path chosenDirectory() {
    if (const char* dir = nonEmptyEnv("MERCHANT_DATA_DIR")) return dir;
    if (const char* xdg = nonEmptyEnv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return fs::path(xdg) / "merchant";
    return homeDirectory() / ".local" / "share" / "merchant";
}

// mkdir -p with mode 0700 for every folder it makes.
bool makeDirectories(const fs::path& dir, std::string& error) {
    fs::path partial;
    for (const auto& part : dir) {
        if (part.empty()) continue;
        partial /= part;
        // An existing entry is accepted here even if it is a plain file; the stat() after the loop
        // finds that out for the last part.
        if (::mkdir(partial.c_str(), 0700) == 0 || errno == EEXIST) continue;
        error = partial.string() + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = dir.string() + ": not a directory";
        return false;
    }
    return true;
}

} // namespace

namespace DataDirectory {

fs::path path() {
    // Normalising works on the text alone, so "/a/b/../c" becomes "/a/c" before the disk is
    // touched.
    fs::path dir = chosenDirectory().lexically_normal();
    struct stat st {};
    // For mode 0755, the bits 0755 & 077 give 055, so the folder is open to others and is set to
    // 0755 & 0700, which is 0700. A failed chmod is reported and the path is still returned.
    if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        // A folder made by someone else (or an older version) may be open to
        // the group or everyone: it holds the session, so it is closed.
        if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), st.st_mode & 0700) != 0)
            std::cerr << "merchant: cannot make the data directory " << dir.string()
                      << " owner-only: " << std::strerror(errno) << '\n';
        return dir;
    }
    std::string error;
    if (!makeDirectories(dir, error)) std::cerr << "merchant: cannot create the data directory " << error << '\n';
    return dir;
}

fs::path file(std::string_view name) { return path() / fs::path(name); }

} // namespace DataDirectory
