/*
 * Supplies a persistent random identifier and the kernel's machine name. The identifier is looked
 * up in memory, then in its file, and is generated only when both fail. Resetting clears just the
 * memory copy, so the next call goes back to the file.
 */
#include "Platform/Device/DeviceIdentity.h"

#include "Platform/Foundation/DataDirectory.h"

#include <QUuid>

#include <sys/utsname.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <system_error>

namespace {

std::mutex g_identityMutex;
std::optional<std::string> g_identifier;

// Checks the 8-4-4-4-12 shape with upper-case digits; the UUID's version is not examined.
bool isUuidText(const std::string& s) {
    if (s.size() != 36) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (s[i] != '-') return false;
        } else if (!std::isxdigit(static_cast<unsigned char>(s[i])) ||
                   std::islower(static_cast<unsigned char>(s[i]))) {
            return false;
        }
    }
    return true;
}

std::string newUuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
}

} // namespace

namespace DeviceIdentity {

std::string identifierForVendor() {
    // Held through the file work too, so threads racing on the first call cannot generate
    // different identifiers.
    std::lock_guard lock(g_identityMutex);
    if (g_identifier) return *g_identifier;
    const auto path = DataDirectory::file("device_identifier");
    {
        std::ifstream in(path);
        std::string stored;
        if (in && std::getline(in, stored) && isUuidText(stored)) {
            g_identifier = stored;
            return stored;
        }
    }
    const std::string id = newUuid();
    // Cached before the write, so the failure paths below still give the same identifier for the
    // rest of the run.
    g_identifier = id;
    // Write to a temporary file and rename, so a crash never leaves half an id.
    auto tmp = path;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << id << '\n';
        out.flush();
        // Returning here skips the rename, so an incomplete temporary file never replaces the
        // stored one.
        if (!out) {
            std::fprintf(stderr, "device identifier: cannot write %s\n", tmp.c_str());
            return id;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) std::fprintf(stderr, "device identifier: cannot store it: %s\n", ec.message().c_str());
    return id;
}

std::string machineIdentifier() {
    struct utsname u {};
    if (uname(&u) != 0) return "";
    return u.machine;
}

void resetForTesting() {
    std::lock_guard lock(g_identityMutex);
    g_identifier.reset();
}

} // namespace DeviceIdentity
