/*
 * Replaces, reads, sets aside and sweeps up single files with plain POSIX calls. replace() writes
 * a uniquely named temporary file, flushes it and renames it over the target, so a reader sees
 * either the old or the new contents. Failures are reported through errno or a text built from it,
 * which is why errno is saved around clean-up calls. removeLeftTemporaryFiles() recognises the
 * names that replace() builds, so both take their prefix from temporaryPrefix().
 */
#include "Platform/Foundation/PrivateFile.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// write() may accept only part of the data, so the loop goes on from done; an interrupted call is
// repeated, and a result of 0 counts as failure so that the loop cannot spin.
bool writeAllBytes(int fd, const unsigned char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the rename itself durable. Errors are ignored because the new file is already in place by
// then.
void syncFolder(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The temporary file of a write: ".<name>.tmp-<pid>-<n>".
std::string temporaryPrefix(const fs::path& file) { return "." + file.filename().string() + ".tmp-"; }

} // namespace

namespace PrivateFile {

std::optional<std::string> replace(const fs::path& file, const void* bytes, std::size_t size) {
    // Together with the process id this keeps the names of simultaneous writes apart; it is atomic
    // because threads may write at once.
    static std::atomic<unsigned> counter{0};
    const fs::path tmp = file.parent_path() /
                         (temporaryPrefix(file) + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    const char* step = "create";
    // O_EXCL makes the call fail if the name already exists, instead of writing into that file.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    if (ok) {
        ::fchmod(fd, 0600); // whatever the umask left
        if (!writeAllBytes(fd, static_cast<const unsigned char*>(bytes), size)) ok = false, step = "write";
        else if (::fsync(fd) != 0) ok = false, step = "flush";
        // close() may change errno, so the reason for a failed write or flush is carried across
        // it.
        int saved = errno;
        if (::close(fd) != 0 && ok) ok = false, step = "close";
        else errno = saved;
        // Comes only after the flush, so the target's name never points at contents that were not
        // flushed.
        if (ok && ::rename(tmp.c_str(), file.c_str()) != 0) ok = false, step = "replace";
        if (!ok) {
            saved = errno;
            ::unlink(tmp.c_str());
            errno = saved;
        }
    }
    if (!ok) return std::string(step) + ": " + std::strerror(errno);
    syncFolder(file.parent_path());
    return std::nullopt;
}

std::optional<std::vector<unsigned char>> read(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::vector<unsigned char> data;
    unsigned char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int saved = errno;
            ::close(fd);
            errno = saved;
            return std::nullopt;
        }
        // End of file; an empty file gives an empty vector, not nullopt.
        if (n == 0) break;
        data.insert(data.end(), buf, buf + n);
    }
    ::close(fd);
    return data;
}

std::optional<fs::path> moveAside(const fs::path& file, std::string_view word) {
    for (int n = 1; n < 10000; ++n) {
        fs::path aside = file;
        aside += "." + std::string(word) + "-" + std::to_string(n);
        std::error_code ec;
        // A name that cannot be checked is skipped just like one that is taken.
        if (fs::exists(aside, ec) || ec) continue;
        if (::rename(file.c_str(), aside.c_str()) == 0) return aside;
        return std::nullopt;
    }
    // Reached when all 9999 names were skipped; callers read the reason from errno.
    errno = EEXIST;
    return std::nullopt;
}

void removeLeftTemporaryFiles(const fs::path& file) {
    const std::string prefix = temporaryPrefix(file);
    std::error_code ec;
    for (fs::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string rest = name.substr(prefix.size());
        char* stop = nullptr;
        const long pid = std::strtol(rest.c_str(), &stop, 10);
        // Signal 0 only tests whether the process exists, and EPERM means it does but belongs to
        // another user. "4321-7" yields pid 4321 with stop at the dash; a name without that shape
        // counts as having no writer.
        const bool writerRuns = pid > 0 && pid <= std::numeric_limits<pid_t>::max() && *stop == '-' &&
                                (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
        if (writerRuns) continue;
        std::error_code removeError;
        // False without an error means the file was already gone, which needs no message.
        if (!fs::remove(it->path(), removeError) && removeError)
            std::cerr << "merchant: could not remove the left-over file " << it->path().string() << ": "
                      << removeError.message() << '\n';
    }
}

} // namespace PrivateFile
