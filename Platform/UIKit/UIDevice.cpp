#include "Platform/UIKit/UIDevice.h"

#include "Platform/Foundation/DataDirectory.h"

#include <QSysInfo>
#include <QUuid>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <sys/utsname.h>

namespace {
std::mutex g_mutex;
std::optional<std::string> g_identifier;

// A UUID text in the upper-case hyphenated form, or nullopt when it is none.
std::optional<std::string> normalisedUuid(std::string text) {
    text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); }),
               text.end());
    const QUuid uuid = QUuid::fromString(QString::fromStdString(text));
    if (!uuid.isNull()) return uuid.toString(QUuid::WithoutBraces).toUpper().toStdString();
    if (text.size() == 32 && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c); })) {
        const std::string dashed = text.substr(0, 8) + "-" + text.substr(8, 4) + "-" + text.substr(12, 4) + "-" +
                                   text.substr(16, 4) + "-" + text.substr(20);
        return normalisedUuid(dashed);
    }
    return std::nullopt;
}

std::string loadIdentifier() {
    if (const char* env = std::getenv("MERCHANT_DEVICE_ID"); env && *env) {
        if (auto id = normalisedUuid(env)) return *id;
        std::cerr << "MERCHANT_DEVICE_ID is no UUID; using the stored identifier\n";
    }
    const auto file = DataDirectory::file("device-identifier");
    {
        std::ifstream in(file);
        std::string text;
        if (in && std::getline(in, text))
            if (auto id = normalisedUuid(text)) return *id;
    }
    const std::string id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
    std::ofstream out(file, std::ios::trunc);
    out << id << "\n";
    if (!out) std::cerr << "cannot store the device identifier; it will change on the next start\n";
    return id;
}
} // namespace

std::shared_ptr<UIDevice> UIDevice::currentDevice() {
    static auto device = std::make_shared<UIDevice>();
    return device;
}

std::string UIDevice::identifierForVendor() const {
    std::lock_guard lock(g_mutex);
    if (!g_identifier) g_identifier = loadIdentifier();
    return *g_identifier;
}

std::string UIDevice::systemName() const { return QSysInfo::productType().toStdString(); }

std::string UIDevice::systemVersion() const { return QSysInfo::productVersion().toStdString(); }

std::string UIDevice::machine() const {
    utsname u{};
    if (uname(&u) != 0) return "unknown";
    return u.machine;
}

void UIDevice::resetForTesting() {
    std::lock_guard lock(g_mutex);
    g_identifier.reset();
}
