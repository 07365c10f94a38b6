/*
 * Checks the parts of the Bluetooth layer that need no radio: the text forms of UUIDs, the
 * conversions between Qt's types and the central's, the queue that sends writes one after another,
 * and the setting that picks a backend. The queue is driven through a small harness whose two
 * callbacks stand for the radio and for the receiver of the results. The backend test changes the
 * environment and a process-wide override, and puts the override back to the simulated backend
 * when it ends.
 */
#include "Platform/Device/CBQtCentralManager.h"
#include "Platform/Device/CBWriteQueue.h"
#include "Platform/Device/CoreBluetooth.h"
#include "Platform/Foundation/BuildSettings.h"
#include "Tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(CBUUIDTests, TextsAreFourDigitsForSixteenBitUUIDsAndCanonicalOtherwise) {
    struct Case {
        CBUUID uuid;
        std::string text;
    };
    // The long form of a 16-bit UUID shrinks to its four digits, and lower case becomes upper
    // case. Four bytes stay as eight digits. The last four rows are malformed (three digits, a
    // digit that is not hexadecimal, missing hyphens, three bytes) and give an empty UUID, not an
    // error.
    const Case cases[] = {
        {CBUUID::UUIDWithData({0x2A, 0xF1}), "2AF1"},
        {CBUUID::UUIDWith16Bits(0x18F0), "18F0"},
        {CBUUID::UUIDWithString("18f0"), "18F0"},
        {CBUUID::UUIDWithString("00002AF1-0000-1000-8000-00805F9B34FB"), "2AF1"},
        {CBUUID::UUIDWithString("0000af30-0000-1000-8000-00805f9b34fb"), "AF30"},
        {CBUUID::UUIDWithData({0x12, 0x34, 0x56, 0x78}), "12345678"},
        {CBUUID::UUIDWithString("49535343-fe7d-4ae5-8fa9-9fafd205e455"), "49535343-FE7D-4AE5-8FA9-9FAFD205E455"},
        {CBUUID::UUIDWithString("2AF"), ""},
        {CBUUID::UUIDWithString("2AFG"), ""},
        {CBUUID::UUIDWithString("49535343fe7d4ae58fa99fafd205e455"), ""},
        {CBUUID::UUIDWithData({0x01, 0x02, 0x03}), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.uuid.UUIDString(), c.text);
    EXPECT_EQ(CBUUID::UUIDWithString("2af1"), CBUUID::UUIDWith16Bits(0x2AF1));
    EXPECT_FALSE(CBUUID::UUIDWith16Bits(0x2AF1) == CBUUID::UUIDWith16Bits(0x18F0));
    EXPECT_TRUE(CBUUID::UUIDWithString("").isEmpty());
}

TEST(CBQtBackendTests, APeripheralIsNamedByTheNameBasedUUIDOfItsAddress) {
    // The case of the address text makes no difference. The identifier is built from the
    // upper-case form with colons, so the same device gets the same identifier each time.
    const std::string a = CBQtPeripheralIdentifier(QBluetoothAddress(QStringLiteral("aa:bb:cc:dd:ee:01")));
    EXPECT_EQ(a, CBQtPeripheralIdentifier(QBluetoothAddress(QStringLiteral("AA:BB:CC:DD:EE:01"))));
    EXPECT_EQ(a, CBNameBasedIdentifier("AA:BB:CC:DD:EE:01"));
    EXPECT_NE(a, CBQtPeripheralIdentifier(QBluetoothAddress(QStringLiteral("AA:BB:CC:DD:EE:02"))));
    // Canonical upper-case text of a version 5 UUID, usable as a CBUUID.
    ASSERT_EQ(a.size(), 36u);
    // Character 14 is the first of the third group (8 digits, a hyphen, 4 digits, a hyphen), where
    // a UUID carries its version.
    EXPECT_EQ(a[14], '5');
    EXPECT_EQ(a, CBUUID::UUIDWithString(a).UUIDString());
    for (char c : a) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || c == '-') << a;
}

TEST(CBQtBackendTests, AdapterStatesMapToTheCentralsStates) {
    // Without an adapter the host mode does not count: even a connectable one gives Unsupported.
    EXPECT_EQ(CBQtStateForAdapter(false, QBluetoothLocalDevice::HostConnectable), CBManagerState::Unsupported);
    EXPECT_EQ(CBQtStateForAdapter(true, QBluetoothLocalDevice::HostPoweredOff), CBManagerState::PoweredOff);
    EXPECT_EQ(CBQtStateForAdapter(true, QBluetoothLocalDevice::HostConnectable), CBManagerState::PoweredOn);
    EXPECT_EQ(CBQtStateForAdapter(true, QBluetoothLocalDevice::HostDiscoverable), CBManagerState::PoweredOn);
    EXPECT_EQ(CBQtStateForAdapter(true, QBluetoothLocalDevice::HostDiscoverableLimitedInquiry), CBManagerState::PoweredOn);
}

TEST(CBQtBackendTests, UUIDsCrossToQtAndBack) {
    // The cast to quint16 picks Qt's constructor for 16-bit UUIDs.
    EXPECT_EQ(CBUUIDFromQt(QBluetoothUuid(quint16(0x2AF1))).UUIDString(), "2AF1");
    EXPECT_EQ(CBUUIDToQt(CBUUID::UUIDWith16Bits(0x18F0)), QBluetoothUuid(quint16(0x18F0)));
    const CBUUID custom = CBUUID::UUIDWithString("49535343-FE7D-4AE5-8FA9-9FAFD205E455");
    EXPECT_EQ(CBUUIDFromQt(CBUUIDToQt(custom)), custom);
    EXPECT_EQ(CBUUIDToQt(custom).toString(QUuid::WithoutBraces).toUpper().toStdString(), custom.UUIDString());
}

namespace {

// Records what the queue sends and how each write ends. With radio off the send callback returns
// false, which tells the queue that the value did not go out. Results read "a ok" or "b 0", the
// number being the error code. The callbacks hold this, so a harness must not be copied or moved.
struct QueueHarness {
    std::vector<std::string> sent, done;
    bool radio = true;
    CBWriteQueue queue{[this](const CBWriteQueue::Write& w) {
                           if (!radio) return false;
                           sent.emplace_back(w.value.begin(), w.value.end());
                           return true;
                       },
                       [this](const CBWriteQueue::Write& w, const std::shared_ptr<NSError>& e) {
                           done.push_back(std::string(w.value.begin(), w.value.end()) + (e ? " " + std::to_string(e->code()) : " ok"));
                       }};
    void push(const std::string& s) { queue.push({Bytes(s.begin(), s.end()), nullptr}); }
};

} // namespace

TEST(CBWriteQueueTests, OneWriteIsOnTheAirAtATimeAndAnswersGoToTheOldest) {
    QueueHarness h;
    h.push("a");
    h.push("b");
    h.push("c");
    EXPECT_EQ(h.sent, std::vector<std::string>{"a"});
    EXPECT_TRUE(h.queue.isWriting());
    // An answer finishes the write on the air and sends the next one from within the same call.
    h.queue.answered();
    EXPECT_EQ(h.sent, (std::vector<std::string>{"a", "b"}));
    // A refused write does not hold up the queue: b ends with code 0 and c is sent all the same.
    h.queue.answered(NSError::errorWithDomain(CBErrorDomain, CBErrorUnknown, "refused"));
    h.queue.answered();
    EXPECT_EQ(h.sent, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(h.done, (std::vector<std::string>{"a ok", "b 0", "c ok"}));
    EXPECT_FALSE(h.queue.isWriting());
    h.queue.answered();   // a stray answer is ignored
    EXPECT_EQ(h.done.size(), 3u);
}

TEST(CBWriteQueueTests, ALostConnectionFailsEveryWriteNotYetAnswered) {
    QueueHarness h;
    h.push("a");
    h.push("b");
    // Only a was on the air, yet b fails with it. Both get the error passed in, oldest first, and
    // the queue is left empty.
    h.queue.failAll(NSError::errorWithDomain(CBErrorDomain, CBErrorPeripheralDisconnected, "gone"));
    EXPECT_EQ(h.done, (std::vector<std::string>{"a 7", "b 7"}));
    EXPECT_EQ(h.queue.size(), 0u);
    // A value that cannot be put on the air fails at once; the next one
    // still goes out.
    h.radio = false;
    h.push("c");
    h.radio = true;
    // Shows that the failed c does not stay at the head of the queue, where it would block d.
    h.push("d");
    EXPECT_EQ(h.done.back(), "c 3");
    EXPECT_EQ(h.sent.back(), "d");
}

TEST(CBBackendTests, TheSettingChoosesTheBackend) {
    // Clears the override, so that the environment setting decides.
    CBCentralManager::setBackendForTesting(std::nullopt);
    struct Case {
        const char* value;
        CBBackend backend;
    };
    // An unknown value falls back to the automatic choice, just as "auto" does.
    const Case cases[] = {{"simulated", CBBackend::Simulated}, {"adapter", CBBackend::Adapter}, {"auto", CBBackend::Automatic},
                          {"bogus", CBBackend::Automatic}};
    for (const auto& c : cases) {
        setenv("MERCHANT_BLUETOOTH", c.value, 1);
        BuildSettings::resetForTesting();
        EXPECT_EQ(CBCentralManager::requestedBackend(), c.backend) << c.value;
    }
    setenv("MERCHANT_BLUETOOTH", "simulated", 1);
    BuildSettings::resetForTesting();
    EXPECT_EQ(CBCentralManager::effectiveBackend(), CBBackend::Simulated);
    unsetenv("MERCHANT_BLUETOOTH");
    BuildSettings::resetForTesting();
    // Restores the simulated backend for the tests that run after this one in the same process.
    CBCentralManager::setBackendForTesting(CBBackend::Simulated);
}
