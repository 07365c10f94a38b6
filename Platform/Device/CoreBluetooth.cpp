/*
 * Converts Bluetooth UUIDs between bytes, text and one 16-byte form, derives repeatable
 * identifiers from names, and picks the backend that supplies a central. Text and 16-bit values
 * both end in UUIDWithData, so a UUID compares equal whether it was given in short or full form.
 * For the backend, a forced test value outranks the setting, and the adapter is probed only when
 * neither names one.
 */
#include "Platform/Device/CoreBluetooth.h"

#include "Platform/Device/CBSimulatedCentral.h"
#include "Platform/Foundation/BuildSettings.h"
#include "Platform/Foundation/Json.h"

#include <QUuid>

#include <cctype>
#include <cstdio>

namespace {

// The Bluetooth base UUID 00000000-0000-1000-8000-00805F9B34FB.
constexpr std::array<std::uint8_t, 16> kBase = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                                0x80, 0x00, 0x00, 0x80, 0x5F, 0x9B, 0x34, 0xFB};

// Gives -1 for a character that is not a hex digit, which UUIDWithString turns into the empty
// UUID.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<CBBackend> g_testBackend;

} // namespace

CBUUID CBUUID::UUIDWithData(const Bytes& data) {
    CBUUID uuid;
    if (data.size() == 2 || data.size() == 4) {
        uuid.bytes_ = kBase;
        // Short values are right-aligned in the first four bytes of the base. Two bytes start at
        // offset 2, so 2A F1 becomes 00002AF1-0000-1000-8000-00805F9B34FB; four bytes start at
        // offset 0 and fill the whole group.
        const std::size_t offset = 4 - data.size();
        for (std::size_t i = 0; i < data.size(); ++i) uuid.bytes_[offset + i] = data[i];
        uuid.empty_ = false;
    } else if (data.size() == 16) {
        std::copy(data.begin(), data.end(), uuid.bytes_.begin());
        uuid.empty_ = false;
    }
    return uuid;
}

CBUUID CBUUID::UUIDWith16Bits(std::uint16_t value) {
    return UUIDWithData({static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value & 0xFF)});
}

CBUUID CBUUID::UUIDWithString(const std::string& text) {
    Bytes bytes;
    std::string hex;
    for (char c : text)
        if (c != '-') hex.push_back(c);
    // The hyphens are already gone from hex, so the original text is searched as well; otherwise
    // "2A-F1" would pass as four digits.
    const bool shortForm = (hex.size() == 4 || hex.size() == 8) && text.find('-') == std::string::npos;
    // With 36 characters of which 32 are not hyphens, exactly four hyphens remain, so finding them
    // at these positions rules out any elsewhere. The size test must come first to keep the
    // indexing in range.
    const bool longForm = hex.size() == 32 && text.size() == 36 && text[8] == '-' && text[13] == '-' &&
                          text[18] == '-' && text[23] == '-';
    if (!shortForm && !longForm) return {};
    // Both accepted forms have an even number of digits, so hex[i + 1] exists on every pass.
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = hexValue(hex[i]), lo = hexValue(hex[i + 1]);
        if (hi < 0 || lo < 0) return {};
        bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    return UUIDWithData(bytes);
}

std::string CBUUID::UUIDString() const {
    if (empty_) return {};
    char buf[40];
    const auto& b = bytes_;
    // Only the bytes decide the form, not how the UUID was made: a full text with the base's last
    // twelve bytes also prints short. 00002AF1 gives "2AF1", while 12345678 keeps all eight
    // digits.
    if (std::equal(b.begin() + 4, b.end(), kBase.begin() + 4)) {
        if (b[0] == 0 && b[1] == 0) {
            std::snprintf(buf, sizeof buf, "%02X%02X", b[2], b[3]);
        } else {
            std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", b[0], b[1], b[2], b[3]);
        }
        return buf;
    }
    std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return buf;
}

std::string CBNameBasedIdentifier(const std::string& name) {
    // This platform's own namespace for peripheral identifiers.
    static const QUuid ns(QStringLiteral("{6f1c2b8e-3d4a-5e7f-9a0b-1c2d3e4f5a6b}"));
    // Version 5 hashes the namespace with the exact bytes of the name, so a difference in letter
    // case gives another identifier, and changing the namespace would change them all.
    const QUuid uuid = QUuid::createUuidV5(ns, QByteArray::fromStdString(name));
    return uuid.toString(QUuid::WithoutBraces).toUpper().toStdString();
}

// --- choosing the backend -------------------------------------------------------

CBBackend CBCentralManager::requestedBackend() {
    if (g_testBackend) return *g_testBackend;
    const std::string setting = BuildSettings::bluetoothBackend();
    if (setting == "adapter") return CBBackend::Adapter;
    if (setting == "simulated") return CBBackend::Simulated;
    // Any other setting text, a misspelled one included, counts as Automatic.
    return CBBackend::Automatic;
}

CBBackend CBCentralManager::effectiveBackend() {
    const CBBackend requested = requestedBackend();
    // An explicit choice is returned without probing, so Adapter can come back on a machine that
    // has none.
    if (requested != CBBackend::Automatic) return requested;
    return qtBluetoothAdapterPresent() ? CBBackend::Adapter : CBBackend::Simulated;
}

void CBCentralManager::setBackendForTesting(std::optional<CBBackend> backend) { g_testBackend = backend; }

void CBCentralManager::scanForPeripheralsWithServices(const std::optional<std::vector<CBUUID>>& serviceUUIDs) {
    scanForPeripheralsWithServices(serviceUUIDs, Json::object());
}

void CBCentralManager::connectPeripheral(const std::shared_ptr<CBPeripheral>& peripheral) {
    connectPeripheral(peripheral, Json::object());
}

std::shared_ptr<CBCentralManager> CBCentralManager::centralManager(std::weak_ptr<CBCentralManagerDelegate> delegate) {
    std::shared_ptr<CBCentralManager> central;
    if (effectiveBackend() == CBBackend::Adapter) {
        central = makeQtCentralManager();
    } else {
        auto& world = CBSimulatedWorld::shared();
        world.populateFromSettings();
        central = world.makeCentral();
    }
    central->setDelegate(std::move(delegate));
    return central;
}
