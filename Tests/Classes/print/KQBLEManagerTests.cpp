/*
 * Runs KQBLEManager and KQBLEConnection against simulated Bluetooth printers, on a run loop clock
 * that the tests move forward by hand. The fixture adds one printer, gives the manager a recording
 * delegate and observes the connect and disconnect notifications; both feed one list of text
 * lines, so their order can be compared as a whole. Connecting, discovery and the answers to
 * written slices need the clock to move, while a refused write reports inside the call. A test
 * therefore asks for something, checks what holds at once, advances the clock and checks the rest.
 */
#include "Classes/print/KQBLEManager.h"

#include "Platform/Device/CBSimulatedCentral.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/TextEncoding.h"
#include "Tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <list>

#include <QImage>

#include <filesystem>

namespace {

const CBUUID kPrinterService = CBUUID::UUIDWith16Bits(0x18F0);
const CBUUID kWriteCharacteristic = CBUUID::UUIDWith16Bits(0x2AF1);

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }
// Gives the bytes as they go to the printer. The length differs from the UTF-8 literal: a common
// Chinese character takes two bytes here and three in UTF-8, so expected slice sizes must be
// worked out from this form.
Bytes gb(const std::string& utf8) { return bytesOf(TextEncoding::fromUtf8(utf8, "GB18030").value()); }
// Repeats the 26 letters, a period that does not divide into slices of 20: the first slice starts
// with 'a', the second with 'u' and the third with 'o'. A lost, doubled or swapped slice therefore
// shows when the joined bytes are compared.
Bytes filled(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>('a' + i % 26);
    return b;
}

// Remembers every delegate call as a line of text, and what the manager
// held at the moment of each.
struct Recorder : KQBLEDelegate {
    std::vector<std::string> calls;
    std::vector<std::shared_ptr<CBPeripheral>> found;
    // Starts at a number other than the 0 that the power-off test expects, so a 0 can come only
    // from a state callback that really ran.
    std::size_t heldAtLastState = 99;
    std::shared_ptr<KQBLEConnection> lastConnected;
    std::function<void(KQBLEManager&, const std::shared_ptr<KQBLEConnection>&)> onConnect;

    void bleManagerDidFoundPeripheral(KQBLEManager&, const std::shared_ptr<CBPeripheral>& p, const Json& adv,
                                      int) override {
        found.push_back(p);
        // A missing local name becomes "?", so a nameless peripheral still leaves a line and the
        // order of the log stays complete.
        calls.push_back("found " + adv.value(CBAdvertisementDataLocalNameKey, std::string("?")));
    }
    void bleManagerDidConnect(KQBLEManager& m, const std::shared_ptr<KQBLEConnection>& c) override {
        lastConnected = c;
        calls.push_back(std::string("connect ") + (c ? "held" : "none"));
        // Runs inside the delegate call, after the line is recorded. A test can use it to act at
        // the very moment when the connection is up but its services are not yet discovered.
        if (onConnect) onConnect(m, c);
    }
    void bleManagerDidFailToConnect(KQBLEManager&, const std::shared_ptr<KQBLEConnection>& c,
                                    const std::shared_ptr<NSError>& e) override {
        calls.push_back(std::string("fail ") + (c ? "held" : "none") + " " + (e ? std::to_string(e->code()) : "-"));
    }
    void bleManagerDidDisconnect(KQBLEManager&, const std::shared_ptr<KQBLEConnection>& c) override {
        calls.push_back(std::string("disconnect ") + (c ? "held" : "none"));
    }
    void bleManagerDidUpdateState(KQBLEManager& m, int state) override {
        // The table is read inside the callback because its size afterwards would not tell whether
        // it was emptied before or after the delegate heard of the new state.
        heldAtLastState = m.connections().size();
        calls.push_back("state " + std::to_string(state));
    }
};

struct SendResult {
    std::vector<std::shared_ptr<NSError>> errors;   // one per call, none when written
    // The returned handler keeps the address of this object. The SendResult must stay where it is
    // until the last answer has come: it may not be copied elsewhere, moved or destroyed while
    // slices are still unanswered.
    KQBLEConnection::SendMsgHandler handler() {
        return [this](const std::shared_ptr<KQBLEConnection>&, const std::shared_ptr<NSError>& e) { errors.push_back(e); };
    }
};

class KQBLEManagerTest : public ::testing::Test {
protected:
    // The delegate is set before the clock first moves; otherwise the opening state report would
    // pass unrecorded, and the exact call lists that begin with "state 5" would not match.
    void SetUp() override {
        printer = CBSimulatedWorld::shared().addPrinter("厨房打印机");
        manager = std::make_shared<KQBLEManager>();
        recorder = std::make_shared<Recorder>();
        manager->setDelegate(recorder);
        for (const auto& name : {KQBLEConnectionDidConnectedNotification, KQBLEConnectionDidDisconnectedNotification})
            tokens.push_back(NSNotificationCenter::defaultCenter().addObserverForName(
                name, nullptr, [this](const NSNotification& n) {
                    notes.push_back(n.name + " " + n.userInfo().value(KVBLEConnectionUUIDKey, std::string("?")));
                    // The notification also goes into the delegate's list. Two separate lists
                    // would show that both happened but not which came first.
                    recorder->calls.push_back("note " + n.name);
                }));
        EXPECT_EQ(manager->state(), 0);   // the real state comes later
        testenv::advance(0.01);
        // State 5 is powered on in Core Bluetooth. If it has not arrived, the connects in the
        // tests have no meaning, so this check stops the test while the one on state 0 lets it go
        // on.
        ASSERT_EQ(manager->state(), 5);
    }
    // The observer blocks capture this fixture, while the notification center is shared by the
    // whole process. They have to be removed here, or a notification in a later test would reach a
    // destroyed object.
    void TearDown() override {
        for (const auto& t : tokens) NSNotificationCenter::defaultCenter().removeObserver(t);
    }

    // Connects the printer and lets discovery find its characteristics.
    std::shared_ptr<KQBLEConnection> connectReady(const std::shared_ptr<CBSimulatedPeripheral>& p) {
        std::shared_ptr<KQBLEConnection> result;
        // The handler writes to a local variable by reference, so it has to run within the one
        // second that follows. That second also covers discovery, which a write needs. The check
        // is an EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
        manager->connectPeripheral(p, [&](const std::shared_ptr<KQBLEConnection>& c) { result = c; });
        testenv::advance(1);
        EXPECT_TRUE(result && result->isConnected());
        // Without a target characteristic a write is refused with code 2, so a connection is ready
        // for sending only after this line. A test that wants the refusal changes the target again
        // itself.
        if (result) result->setTargetCharacteristicUUID(kWriteCharacteristic);
        return result;
    }

    // Looks at the fixture's printer alone. Writes that reach a second peripheral have to be read
    // from that peripheral.
    std::vector<std::size_t> sliceSizes() const {
        std::vector<std::size_t> sizes;
        for (const auto& w : printer->receivedWrites()) sizes.push_back(w.value.size());
        return sizes;
    }

    std::shared_ptr<CBSimulatedPeripheral> printer;
    std::shared_ptr<KQBLEManager> manager;
    std::shared_ptr<Recorder> recorder;
    std::vector<NSNotificationCenter::Token> tokens;
    std::vector<std::string> notes;
};

TEST_F(KQBLEManagerTest, WritesInTwentyByteSlicesPausingAfterEveryThirdOnTheRunLoopClock) {
    struct Case {
        const char* name;
        std::size_t command, data;
        std::vector<std::size_t> slices;
        std::vector<double> offsets;   // when each slice went out, from the call
        double blocked;                // how long the call held the main thread
    };
    // Command and data are joined before they are cut: 3 + 17 bytes make one slice of 20, not two
    // slices. With 61 bytes, three slices leave at 0, a pause of 20 ms follows and the last byte
    // leaves at 0.020. With 60 bytes the pause still follows the third slice though nothing is
    // left to send, so the call blocks for 0.020 as well. 130 bytes make seven slices and two
    // pauses, 0.040 in all.
    const Case cases[] = {
        {"3+17: one slice, no pause", 3, 17, {20}, {0}, 0},
        {"61: 20 20 20 pause 1", 3, 58, {20, 20, 20, 1}, {0, 0, 0, 0.020}, 0.020},
        {"60: three slices, then the pause", 0, 60, {20, 20, 20}, {0, 0, 0}, 0.020},
        {"130: pauses after the 3rd and 6th", 3, 127, {20, 20, 20, 20, 20, 20, 10}, {0, 0, 0, 0.02, 0.02, 0.02, 0.04}, 0.040},
        {"command only", 3, 0, {3}, {0}, 0},
    };
    auto connection = connectReady(printer);
    ASSERT_TRUE(connection);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The printer collects writes over all cases, so the list is emptied before each call;
        // otherwise the sizes and offsets of the previous case would be counted again.
        printer->clearReceivedWrites();
        SendResult result;
        const Bytes command = filled(c.command), data = filled(c.data);
        const double start = RunLoop::main().now();
        connection->sendCommond(command, data, result.handler());
        // The clock has moved although the test did not advance it: the pauses are spent inside
        // the call. The small tolerance covers the rounding of added fractions.
        EXPECT_NEAR(RunLoop::main().now() - start, c.blocked, 1e-9);
        EXPECT_EQ(sliceSizes(), c.slices);
        Bytes joined;
        std::vector<double> offsets;
        for (const auto& w : printer->receivedWrites()) {
            joined.insert(joined.end(), w.value.begin(), w.value.end());
            offsets.push_back(w.at - start);
            EXPECT_EQ(w.characteristic, "2AF1");
            // The slices go out as writes with response, which is why the handler later gets one
            // answer for each of them.
            EXPECT_TRUE(w.withResponse);
        }
        Bytes expected = command;
        expected.insert(expected.end(), data.begin(), data.end());
        EXPECT_EQ(joined, expected);
        // This has to stop the test on a mismatch, because the loop below uses the index into both
        // lists.
        ASSERT_EQ(offsets.size(), c.offsets.size());
        for (std::size_t i = 0; i < offsets.size(); ++i) EXPECT_NEAR(offsets[i], c.offsets[i], 1e-9) << "slice " << i;
        // The answers come later, one per slice, none an error.
        EXPECT_TRUE(result.errors.empty());
        // The result is a local of this loop pass, so the answers must all arrive before the pass
        // ends. A tenth of a second is enough for the seven of the longest case.
        testenv::advance(0.1);
        EXPECT_EQ(result.errors.size(), c.slices.size());
        for (const auto& e : result.errors) EXPECT_EQ(e, nullptr);
    }
}

TEST_F(KQBLEManagerTest, WritesThatCannotStartFailAtOnceWithTheirCodeAndSendNothing) {
    auto ready = connectReady(printer);
    ASSERT_TRUE(ready);

    // Not held by the manager: a connection made by hand.
    auto stranger = KQBLEConnection::initWithPeripheral(CBSimulatedWorld::shared().addPrinter("前台打印机"));
    stranger->setTargetCharacteristicUUID(kWriteCharacteristic);

    // The connection is given as a function so that its changes to the shared connection happen
    // when the case runs, not while the table is built. Each case breaks one condition and keeps
    // the others good: the stranger, for example, has a target and data, so its code 1 can come
    // only from the manager not holding it.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<KQBLEConnection>()> connection;
        Bytes command, data;
        long code;
    };
    const Case cases[] = {
        {"empty command and data", [&] { return ready; }, {}, {}, 3},
        {"connection the manager does not hold", [&] { return stranger; }, {0x1B, 0x40, 0x00}, gb("x"), 1},
        {"no target characteristic",
         [&] {
             ready->setTargetCharacteristicUUID(std::nullopt);
             return ready;
         },
         {0x1B, 0x40, 0x00}, {}, 2},
        {"target characteristic the printer lacks",
         [&] {
             ready->setTargetCharacteristicUUID(CBUUID::UUIDWith16Bits(0x2AF9));
             return ready;
         },
         {0x1B, 0x40, 0x00}, {}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        printer->clearReceivedWrites();
        SendResult result;
        c.connection()->sendCommond(c.command, c.data, result.handler());
        ASSERT_EQ(result.errors.size(), 1u);   // reported before the call returns
        ASSERT_TRUE(result.errors[0]);
        EXPECT_EQ(result.errors[0]->domain(), "com.keqiong.ble");
        EXPECT_EQ(result.errors[0]->code(), c.code);
        EXPECT_TRUE(result.errors[0]->userInfo().empty());
        // A refused write must not be answered a second time once the clock moves, so the count is
        // checked again after the wait.
        testenv::advance(0.1);
        EXPECT_EQ(result.errors.size(), 1u);
        EXPECT_TRUE(printer->receivedWrites().empty());
        // Two of the cases alter the target of the connection they share. Putting it back keeps a
        // later case, and the write after the loop, from failing with 2 for the wrong reason.
        ready->setTargetCharacteristicUUID(kWriteCharacteristic);
    }
    // A write without a handler fails silently.
    ready->sendCommond({}, {}, nullptr);
    EXPECT_TRUE(printer->receivedWrites().empty());
}

TEST_F(KQBLEManagerTest, AWriteBeforeTheWriteCharacteristicIsFoundFailsWithTwo) {
    // These collect the answers from two moments of one connect: inside the connection handler,
    // and in the delegate call that follows it. The same write gives code 1 in the first and code
    // 2 in the second.
    SendResult insideHandler, afterConnect;
    recorder->onConnect = [&](KQBLEManager&, const std::shared_ptr<KQBLEConnection>& c) {
        // The manager holds the connection, discovery has not run yet.
        c->setTargetCharacteristicUUID(kWriteCharacteristic);
        c->sendCommond({0x1B, 0x40, 0x00}, gb("测试"), afterConnect.handler());
    };
    manager->connectPeripheral(printer, [&](const std::shared_ptr<KQBLEConnection>& c) {
        // Inside the connection handler the manager is not yet the
        // connection's manager: not connected.
        c->setTargetCharacteristicUUID(kWriteCharacteristic);
        c->sendCommond({0x1B, 0x40, 0x00}, gb("测试"), insideHandler.handler());
    });
    testenv::advance(0.2);
    ASSERT_EQ(insideHandler.errors.size(), 1u);
    EXPECT_EQ(insideHandler.errors[0]->code(), 1);
    ASSERT_EQ(afterConnect.errors.size(), 1u);
    EXPECT_EQ(afterConnect.errors[0]->code(), 2);
    EXPECT_TRUE(printer->receivedWrites().empty());

    // Once discovery is done the same connection writes.
    testenv::advance(1);
    auto connection = manager->currentConnection(printer->identifier());
    ASSERT_TRUE(connection);
    EXPECT_EQ(connection->services().size(), 2u);
    ASSERT_TRUE(connection->characteristics().count("2AF1"));
    SendResult later;
    connection->sendCommond({0x1B, 0x40, 0x00}, gb("测试"), later.handler());
    // Three command bytes and two characters of two bytes each make 7, which fit into a single
    // slice.
    EXPECT_EQ(sliceSizes(), std::vector<std::size_t>{7});
}

TEST_F(KQBLEManagerTest, ADropInTheMiddleOfAWriteFailsWithOneAndSendsNoFurtherSlice) {
    auto connection = connectReady(printer);
    ASSERT_TRUE(connection);
    printer->dropAfterWrites(2);
    SendResult result;
    // 3 + 97 = 100 bytes would make five slices. The link breaks after the second, so 40 bytes
    // arrive and the remaining 60 are never sent.
    connection->sendCommond({0x1B, 0x40, 0x00}, filled(97), result.handler());
    EXPECT_EQ(sliceSizes(), (std::vector<std::size_t>{20, 20}));
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0]->domain(), "com.keqiong.ble");
    EXPECT_EQ(result.errors[0]->code(), 1);

    // The failure is known inside the call, but the connection's removal from the table and the
    // notification are checked after the clock has moved.
    testenv::advance(1);
    EXPECT_EQ(sliceSizes(), (std::vector<std::size_t>{20, 20}));
    EXPECT_FALSE(connection->isConnected());
    EXPECT_TRUE(manager->connections().empty());
    EXPECT_EQ(notes.back(), "KQBLEConnection_did_disconnected " + printer->identifier());
    // What got through before the drop is on the paper.
    ASSERT_EQ(printer->printerDevice().jobs().size(), 1u);
    EXPECT_EQ(printer->printerDevice().jobs()[0].bytes.size(), 40u);
}

TEST_F(KQBLEManagerTest, ConnectAndDisconnectAreAnnouncedAfterTheDelegateWithTheUUIDText) {
    std::vector<std::string> handled;
    manager->connectPeripheral(printer, [&](const std::shared_ptr<KQBLEConnection>& c) {
        handled.push_back(c->isConnected() ? "connected" : "not connected");
        EXPECT_EQ(c->manager(), nullptr);   // set only after the handler
    });
    // Both questions are answered from what the manager holds, so they are true while the request
    // is still pending. To learn whether the link is really up, ask the connection itself.
    EXPECT_TRUE(manager->isConnectedWithPeripheral(printer));   // held from the request on
    EXPECT_TRUE(manager->isConnected());
    EXPECT_TRUE(handled.empty());   // never synchronously
    testenv::advance(0.2);
    EXPECT_EQ(handled, std::vector<std::string>{"connected"});
    const std::string uuid = printer->identifier();
    // A UUID in text form has 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(uuid.size(), 36u);
    EXPECT_EQ(notes, std::vector<std::string>{"KQBLEConnection_did_connected " + uuid});
    // The first two lines come from the scan that starts when the power is reported on, not from
    // this connect. The last two show the delegate being told before the notification is posted.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"state 5", "found 厨房打印机", "connect held",
                                                         "note KQBLEConnection_did_connected"}));
    auto connection = manager->currentConnection(uuid);
    ASSERT_TRUE(connection);
    EXPECT_EQ(connection->manager(), manager);
    EXPECT_EQ(connection->peripheralName(), std::optional<std::string>("厨房打印机"));
    EXPECT_TRUE(manager->isConnected(*connection));
    // A missing identifier and an unknown one both give null, so callers have to test the result
    // before using it.
    EXPECT_EQ(manager->currentConnection(std::nullopt), nullptr);
    EXPECT_EQ(manager->currentConnection(std::string("nope")), nullptr);

    // Asking again for a connected printer answers at once with the same
    // connection and starts nothing.
    std::shared_ptr<KQBLEConnection> again;
    manager->connectPeripheral(printer, [&](const std::shared_ptr<KQBLEConnection>& c) { again = c; });
    EXPECT_EQ(again, connection);
    testenv::advance(0.5);
    // Still the single notification of the first connect: the repeated request has announced
    // nothing.
    ASSERT_EQ(notes.size(), 1u);

    recorder->calls.clear();
    connection->disconnect();
    testenv::advance(0.5);
    EXPECT_EQ(recorder->calls,
              (std::vector<std::string>{"disconnect held", "note KQBLEConnection_did_disconnected"}));
    EXPECT_EQ(notes.back(), "KQBLEConnection_did_disconnected " + uuid);
    EXPECT_FALSE(connection->isConnected());
    EXPECT_FALSE(manager->isConnected());
    EXPECT_FALSE(manager->isConnected(*connection));
}

TEST_F(KQBLEManagerTest, AFailedConnectCallsTheHandlerNotConnectedAndPostsNothing) {
    printer->setRefusesConnections(true);
    std::vector<bool> handled;
    // The handler receives a connection even when the attempt failed. Callers must ask it whether
    // it is connected; a test for null would take the failure for a success.
    manager->connectPeripheral(printer, [&](const std::shared_ptr<KQBLEConnection>& c) { handled.push_back(c->isConnected()); });
    testenv::advance(0.5);
    EXPECT_EQ(handled, std::vector<bool>{false});
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(recorder->calls.back(), "fail held 10");
    EXPECT_TRUE(manager->connections().empty());
}

TEST_F(KQBLEManagerTest, PowerOffFailsPendingHandlersAndEmptiesTheTableBeforeTheDelegateHears) {
    auto connected = connectReady(printer);
    ASSERT_TRUE(connected);
    auto away = CBSimulatedWorld::shared().addPrinter("前台打印机");
    // Out of range, the printer neither accepts nor refuses, which leaves the request pending for
    // as long as the test needs.
    away->setInRange(false);
    std::vector<bool> pending;
    manager->connectPeripheral(away, [&](const std::shared_ptr<KQBLEConnection>& c) { pending.push_back(c->isConnected()); });
    testenv::advance(1);
    EXPECT_TRUE(pending.empty());   // waits for the printer to come in range
    // One connection is up and one is only requested; the table counts both.
    EXPECT_EQ(manager->connections().size(), 2u);

    recorder->calls.clear();
    CBSimulatedWorld::shared().setPoweredOn(false);
    testenv::advance(0.1);
    EXPECT_EQ(pending, std::vector<bool>{false});
    EXPECT_FALSE(connected->isConnected());
    EXPECT_TRUE(manager->connections().empty());
    // Zero, although two were held before the power went off: a delegate that reads the table in
    // this callback already finds it empty.
    EXPECT_EQ(recorder->heldAtLastState, 0u);
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"state 4"});   // no disconnect calls, no notes
    EXPECT_EQ(manager->state(), 4);

    // A write now is refused as not connected.
    SendResult result;
    // The test's own pointer keeps the connection object alive after the manager has dropped it.
    // Sending through it is allowed and ends in code 1.
    connected->sendCommond({0x1B, 0x40, 0x00}, {}, result.handler());
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0]->code(), 1);

    // A filtered scan needs the power on.
    manager->startScanningForUUIDString({kPrinterService});
    EXPECT_FALSE(manager->isStartAutoLinkBLEScan());
}

TEST_F(KQBLEManagerTest, PoweringOnScansForEveryPeripheralAndFilteredScansFindOnlyPrinters) {
    auto watch = CBSimulatedPeripheral::device(CBNameBasedIdentifier("watch"), "手环",
                                               {{CBUUID::UUIDWith16Bits(0x180D), {CBUUID::UUIDWith16Bits(0x2A37)}}},
                                               {CBUUID::UUIDWith16Bits(0x180D)});
    CBSimulatedWorld::shared().addPeripheral(watch);
    // The watch was added after the first scan had begun. Turning the power off and on again
    // starts a fresh scan, which reports both peripherals in the order they were added.
    CBSimulatedWorld::shared().setPoweredOn(false);
    testenv::advance(0.1);
    recorder->calls.clear();
    CBSimulatedWorld::shared().setPoweredOn(true);
    testenv::advance(0.5);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"state 5", "found 厨房打印机", "found 手环"}));
    EXPECT_FALSE(manager->isStartAutoLinkBLEScan());   // the unfiltered scan leaves the flag alone

    recorder->calls.clear();
    manager->startScanningForUUIDString({kPrinterService});
    EXPECT_TRUE(manager->isStartAutoLinkBLEScan());
    // Added while the filtered scan is running, and found all the same. The first printer is
    // reported again because this is a new scan, while the watch stays out since it advertises
    // another service.
    CBSimulatedWorld::shared().addPrinter("前台打印机");
    testenv::advance(0.5);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"found 厨房打印机", "found 前台打印机"}));
    manager->stopScanning();
    EXPECT_FALSE(manager->isStartAutoLinkBLEScan());
}

TEST_F(KQBLEManagerTest, TheFirstServiceToReportACharacteristicWinsAndNotificationStateReplacesIt) {
    const CBUUID other = CBUUID::UUIDWithString("49535343-FE7D-4AE5-8FA9-9FAFD205E455");
    // Three service entries with two different UUIDs. Two of them offer the write characteristic,
    // and the third repeats the first UUID with a characteristic of its own, which tests the
    // handling of duplicates in both maps.
    auto twin = CBSimulatedPeripheral::device(CBNameBasedIdentifier("twin"), "双口打印机",
                                              {{other, {kWriteCharacteristic}}, {kPrinterService, {kWriteCharacteristic}},
                                               {other, {CBUUID::UUIDWith16Bits(0x2A00)}}},
                                              {kPrinterService});
    CBSimulatedWorld::shared().addPeripheral(twin);
    auto connection = connectReady(twin);
    ASSERT_TRUE(connection);
    ASSERT_EQ(connection->services().size(), 2u);   // the second service under a known UUID is ignored
    // One, not two: the repeated service is not merged into the one already known, so its
    // characteristic cannot be found on the connection either.
    EXPECT_EQ(connection->services().at(other.UUIDString())->characteristics().size(), 1u);
    auto chosen = connection->characteristics().at("2AF1");
    EXPECT_EQ(chosen->service()->UUID(), other);
    EXPECT_FALSE(connection->characteristics().count("2A00"));

    // A notification-state answer replaces the entry.
    auto printerService = connection->services().at("18F0");
    auto replacement = std::make_shared<CBCharacteristic>(kWriteCharacteristic, printerService);
    // Called by hand, so the change is visible as soon as the call returns, without advancing the
    // clock. The entry now belongs to the other service, which means the rule that the first one
    // wins holds for discovery only.
    connection->peripheralDidUpdateNotificationStateForCharacteristic(twin, replacement, nullptr);
    EXPECT_EQ(connection->characteristics().at("2AF1"), replacement);
    // Answers with an error change nothing.
    connection->peripheralDidUpdateNotificationStateForCharacteristic(
        twin, std::make_shared<CBCharacteristic>(kWriteCharacteristic, printerService),
        NSError::errorWithDomain(CBErrorDomain, 0, "x"));
    EXPECT_EQ(connection->characteristics().at("2AF1"), replacement);
}

TEST_F(KQBLEManagerTest, ThePrinterDecodesWhatIsSentIntoTheTicketTextAndAPictureOfIt) {
    const auto folder = std::filesystem::path(testenv::dataDirectory()) / "printer-tickets-kq";
    // Tickets of an earlier run would be left here, and the check for the file name with number
    // 0001 counts on an empty folder.
    std::filesystem::remove_all(folder);
    CBSimulatedWorld::shared().setTicketsFolder(folder);
    auto connection = connectReady(printer);
    ASSERT_TRUE(connection);

    // A kitchen ticket as the print manager sends it: each piece its own
    // write of a command and GB 18030 text.
    const Bytes plain = {0x1B, 0x40, 0x00}, large = {0x1D, 0x21, 0x01};
    const std::vector<std::pair<Bytes, std::string>> pieces = {
        {plain, "             点菜单\r\n"},
        {plain, "--------------------------------"},
        {large, "大厅 - 07\r\n"},
        {plain, "下单时间：2026-12-14 12:30\r\n"},
        {large, "宫保鸡丁（微辣）\r\n"},
        {large, "                            2\r\n"},
        {large, "Coca-Cola 330ml\r\n"},
        {plain, "备注：少放盐，不要香菜。这是一段很长的备注，会被打印机在三十二列处折行。\r\n"},
    };
    std::string sent;
    // The handlers answer while the clock moves on: the results outlive the loop.
    std::list<SendResult> results;
    for (const auto& [command, text] : pieces) {
        SendResult& result = results.emplace_back();
        connection->sendCommond(command, gb(text), result.handler());
        // A write that cannot start reports before it returns, so an empty list here means the
        // slices went out.
        EXPECT_TRUE(result.errors.empty());
        sent += text;
    }
    auto& device = printer->printerDevice();
    EXPECT_TRUE(device.jobs().empty());   // the job is open until the printer falls idle
    testenv::advance(device.jobIdleSeconds() + 0.1);
    for (const auto& result : results)
        for (const auto& e : result.errors) EXPECT_EQ(e, nullptr);
    // The eight writes follow one another without an idle gap, so the printer takes them as one
    // ticket.
    ASSERT_EQ(device.jobs().size(), 1u);
    const PrintJob& job = device.jobs()[0];
    EXPECT_EQ(job.decoded.text, sent);
    EXPECT_EQ(job.decoded.undecodableCharacters, 0);
    EXPECT_EQ(job.decoded.unknownCommands, 0);
    // Eight pieces, of which the long remark at the end wraps onto at least one more line.
    ASSERT_GE(job.decoded.lines.size(), 9u);
    EXPECT_EQ(job.decoded.lines[2].text(), "大厅 - 07");
    EXPECT_EQ(job.decoded.lines[2].heightScale(), 2);
    EXPECT_EQ(job.decoded.lines[3].heightScale(), 1);

    // The three paths are optional and are dereferenced below, so the test stops here if one of
    // them was not written.
    ASSERT_TRUE(job.pngFile && job.textFile && job.bytesFile);
    EXPECT_EQ(job.pngFile->parent_path(), folder / "厨房打印机");
    EXPECT_EQ(job.pngFile->filename(), "ticket-0001.png");
    QImage png(QString::fromStdString(job.pngFile->string()));
    ASSERT_FALSE(png.isNull());
    EXPECT_GT(png.height(), png.width());
}

} // namespace
