/*
 * Drives a central against the simulated Bluetooth world and compares what its delegates hear, and
 * when, with exact texts. The fixture gives the world fixed delays and one printer, then creates
 * the central with a log that writes each delegate call down with the run loop's time. Time moves
 * only through testenv::advance, so a test makes a request, advances the clock and reads the log.
 * Calls from a peripheral reach the same log once a test has made it the printer's delegate.
 */
#include "Platform/Device/CBSimulatedCentral.h"

#include "Platform/Foundation/BuildSettings.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/RunLoop.h"
#include "Tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Records the central's and the peripherals' delegate calls with the clock.
struct Log : CBCentralManagerDelegate, CBPeripheralDelegate {
    std::vector<std::string> calls;
    // Puts the run loop's time in front, to two decimals, so a connect after 0.1 s reads "@0.10
    // connect 58mm". The expected texts below therefore check the moment of a call as well as its
    // order.
    void add(const std::string& s) {
        char at[32];
        std::snprintf(at, sizeof at, "@%.2f ", RunLoop::main().now());
        calls.push_back(at + s);
    }
    static std::string name(const std::shared_ptr<CBPeripheral>& p) { return p->name().value_or("?"); }

    void centralManagerDidUpdateState(const std::shared_ptr<CBCentralManager>& c) override {
        add("state " + std::to_string(static_cast<int>(c->state())));
    }
    void centralManagerDidDiscoverPeripheral(const std::shared_ptr<CBCentralManager>&, const std::shared_ptr<CBPeripheral>& p,
                                             const Json& adv, int rssi) override {
        add("found " + name(p) + " " + adv.dump() + " " + std::to_string(rssi));
    }
    void centralManagerDidConnectPeripheral(const std::shared_ptr<CBCentralManager>&,
                                            const std::shared_ptr<CBPeripheral>& p) override {
        add("connect " + name(p));
    }
    void centralManagerDidFailToConnectPeripheral(const std::shared_ptr<CBCentralManager>&,
                                                  const std::shared_ptr<CBPeripheral>& p,
                                                  const std::shared_ptr<NSError>& e) override {
        // A failure that comes without an error would show as -1, which keeps it apart from a real
        // code such as 10.
        add("fail " + name(p) + " " + std::to_string(e ? e->code() : -1));
    }
    void centralManagerDidDisconnectPeripheral(const std::shared_ptr<CBCentralManager>&,
                                               const std::shared_ptr<CBPeripheral>& p,
                                               const std::shared_ptr<NSError>& e) override {
        // A dash stands for no error. That is how the log tells a cancelled link ("-") from a lost
        // one (6).
        add("disconnect " + name(p) + " " + (e ? std::to_string(e->code()) : "-"));
    }
    void peripheralDidDiscoverServices(const std::shared_ptr<CBPeripheral>& p, const std::shared_ptr<NSError>&) override {
        std::string s = "services";
        // The order of the services is kept in the text, since the tests pick the printing service
        // by its index.
        for (const auto& service : p->services()) s += " " + service->UUID().UUIDString();
        add(s);
    }
    void peripheralDidDiscoverCharacteristicsForService(const std::shared_ptr<CBPeripheral>&,
                                                        const std::shared_ptr<CBService>& service,
                                                        const std::shared_ptr<NSError>&) override {
        std::string s = "characteristics " + service->UUID().UUIDString() + ":";
        for (const auto& c : service->characteristics()) s += " " + c->UUID().UUIDString();
        add(s);
    }
    void peripheralDidWriteValueForCharacteristic(const std::shared_ptr<CBPeripheral>&,
                                                  const std::shared_ptr<CBCharacteristic>& c,
                                                  const std::shared_ptr<NSError>& e) override {
        // A write without an error is logged as "ok", any other with its code, so "written 2AF1 3"
        // is a write to 2AF1 that failed with 3.
        add("written " + (c ? c->UUID().UUIDString() : std::string("?")) + " " + (e ? std::to_string(e->code()) : "ok"));
    }
};

class CBSimulatedCentralTest : public ::testing::Test {
protected:
    // The delays are set before the central exists, so they already hold for its first state call.
    // The last advance lets what is due at time 0 run, and each test then starts with "@0.00 state
    // 5" as the only entry in its log. The delays seen in the tests are 0.05 s for a sighting, 0.1
    // s for a connect, 0.05 s for each discovery and 0.01 s for the answer to a write.
    void SetUp() override {
        world.delays() = {0, 0.05, 0.1, 0.05, 0.05, 0.01};
        printer = world.addPrinter("58mm");
        central = CBCentralManager::centralManager(log);
        testenv::advance(0);
    }
    CBSimulatedWorld& world = CBSimulatedWorld::shared();
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::shared_ptr<CBSimulatedPeripheral> printer;
    std::shared_ptr<CBCentralManager> central;
};

TEST_F(CBSimulatedCentralTest, ScansSeeWhatIsInRangeOnceEachUnlessDuplicatesAreAsked) {
    EXPECT_EQ(log->calls, std::vector<std::string>{"@0.00 state 5"});
    // The band is in range but offers 180D, so the scan for 18F0 has to pass over it. The far
    // printer does match but starts out of range, which leaves 58mm as the one device to be found.
    auto band = CBSimulatedPeripheral::device(CBNameBasedIdentifier("band"), "band", {}, {CBUUID::UUIDWith16Bits(0x180D)});
    world.addPeripheral(band);
    auto far = world.addPrinter("far");
    far->setInRange(false);
    log->calls.clear();

    central->scanForPeripheralsWithServices(std::vector<CBUUID>{CBUUID::UUIDWith16Bits(0x18F0)});
    EXPECT_TRUE(central->isScanning());
    testenv::advance(1);
    EXPECT_EQ(log->calls, std::vector<std::string>{
                              R"(@0.05 found 58mm {"kCBAdvDataLocalName":"58mm","kCBAdvDataServiceUUIDs":["18F0"]} -55)"});
    // Coming into range during the scan is seen; a second sighting is not
    // reported without duplicates.
    far->setInRange(true);
    // Adding the printer again stands for a second sighting of it. Only the far printer may add an
    // entry, so the log grows from one to two.
    world.addPeripheral(printer);
    testenv::advance(1);
    ASSERT_EQ(log->calls.size(), 2u);
    EXPECT_NE(log->calls.back().find("found far"), std::string::npos);

    log->calls.clear();
    // Without a service filter the band is reported too. The new scan also starts afresh and
    // reports devices the earlier one had already found.
    central->scanForPeripheralsWithServices(std::nullopt, Json{{CBCentralManagerScanOptionAllowDuplicatesKey, true}});
    far->setInRange(false);
    far->setInRange(true);
    testenv::advance(1);
    EXPECT_EQ(log->calls.size(), 4u);   // 58mm, band, far, and far again

    log->calls.clear();
    // Once the scan has stopped, a device coming back into range must leave the log empty.
    central->stopScan();
    far->setInRange(false);
    far->setInRange(true);
    testenv::advance(1);
    EXPECT_TRUE(log->calls.empty());
}

TEST_F(CBSimulatedCentralTest, ConnectsDiscoversAndAnswersWritesAfterTheirDelays) {
    printer->setDelegate(log);
    central->connectPeripheral(printer);
    EXPECT_EQ(printer->state(), CBPeripheralState::Connecting);
    // Stops just short of the 0.1 s a connect takes; the next 0.01 s completes it.
    testenv::advance(0.09);
    EXPECT_EQ(printer->state(), CBPeripheralState::Connecting);
    testenv::advance(0.01);
    EXPECT_EQ(printer->state(), CBPeripheralState::Connected);
    printer->discoverServices(std::nullopt);
    testenv::advance(0.05);
    ASSERT_EQ(printer->services().size(), 2u);
    // Index 1 is 18F0, as the printer lists 180A first. The first characteristic of 18F0 is 2AF1,
    // the one written to below.
    printer->discoverCharacteristics(std::nullopt, printer->services()[1]);
    testenv::advance(0.05);
    auto characteristic = printer->services()[1]->characteristics().at(0);
    printer->writeValue({'h', 'i'}, characteristic, CBCharacteristicWriteType::WithResponse);
    EXPECT_EQ(printer->receivedWrites().size(), 1u);   // in the air at once
    testenv::advance(0.01);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"@0.00 state 5", "@0.10 connect 58mm", "@0.15 services 180A 18F0",
                                                    "@0.20 characteristics 18F0: 2AF1 2AF0", "@0.21 written 2AF1 ok"}));
}

// Runs through the ways a link can end, all on one clock, so every expected time depends on the
// advances before it. The refused connect leaves the clock at 0.2, the wait out of range takes it
// to 5.2, and the connect then completes at 5.30. Adding or changing an advance shifts all the
// times after it.
TEST_F(CBSimulatedCentralTest, LinksEndByRefusalRangeDropCancelAndPower) {
    printer->setDelegate(log);
    // Advances 0.2 s, twice the connect delay, so the outcome has been logged by the time it
    // returns.
    auto connect = [&] {
        central->connectPeripheral(printer);
        testenv::advance(0.2);
    };
    printer->setRefusesConnections(true);
    connect();
    EXPECT_EQ(log->calls.back(), "@0.10 fail 58mm 10");
    printer->setRefusesConnections(false);

    // Out of range: the connect waits, then completes when it is back.
    printer->setInRange(false);
    // The request stays pending with no time-out: after 5 s the state is still Connecting. The 0.1
    // s delay counts from the return into range, 5.2 + 0.1 = 5.30.
    central->connectPeripheral(printer);
    testenv::advance(5);
    EXPECT_EQ(printer->state(), CBPeripheralState::Connecting);
    printer->setInRange(true);
    testenv::advance(0.2);
    EXPECT_EQ(log->calls.back(), "@5.30 connect 58mm");

    // Leaving range drops the link with a time-out.
    printer->setInRange(false);
    // The state changes at once, while the delegate hears of it 0.1 s later, at 5.50.
    EXPECT_EQ(printer->state(), CBPeripheralState::Disconnected);
    testenv::advance(0.2);
    EXPECT_EQ(log->calls.back(), "@5.50 disconnect 58mm 6");
    printer->setInRange(true);

    // A drop after writes; the answer of the last write reports the loss.
    connect();
    printer->discoverServices(std::nullopt);
    testenv::advance(0.1);
    printer->discoverCharacteristics(std::nullopt, printer->services()[1]);
    testenv::advance(0.1);
    auto characteristic = printer->services()[1]->characteristics().at(0);
    // Has to be set before the writes: the first one is received and takes the link down, so the
    // second finds no connection.
    printer->dropAfterWrites(1);
    printer->writeValue({'a'}, characteristic, CBCharacteristicWriteType::WithResponse);
    printer->writeValue({'b'}, characteristic, CBCharacteristicWriteType::WithResponse);   // dropped: not connected
    EXPECT_EQ(printer->receivedWrites().size(), 1u);
    testenv::advance(0.2);
    // The writes start at 6.0. The answer is due after 0.01 s and the disconnect after 0.1 s, so
    // the failed write is logged before the disconnect, although the printer did receive its
    // bytes.
    EXPECT_EQ(log->calls[log->calls.size() - 2], "@6.01 written 2AF1 3");
    EXPECT_EQ(log->calls.back(), "@6.10 disconnect 58mm 6");

    // Cancelling: a disconnect without error.
    connect();
    central->cancelPeripheralConnection(printer);
    testenv::advance(0.2);
    EXPECT_EQ(log->calls.back(), "@6.50 disconnect 58mm -");

    // Power off: the link is gone without a disconnect call; scans stop.
    connect();
    central->scanForPeripheralsWithServices(std::nullopt);
    log->calls.clear();
    world.setPoweredOn(false);
    EXPECT_EQ(printer->state(), CBPeripheralState::Disconnected);
    testenv::advance(0.5);
    // Compares the whole log, so a disconnect call for the lost link would fail the test. State 4
    // is powered off.
    EXPECT_EQ(log->calls, std::vector<std::string>{"@6.80 state 4"});
    EXPECT_FALSE(central->isScanning());
    central->connectPeripheral(printer);   // ignored while off
    EXPECT_EQ(printer->state(), CBPeripheralState::Disconnected);
    world.setPoweredOn(true);
    testenv::advance(0);
    EXPECT_EQ(central->state(), CBManagerState::PoweredOn);
}

TEST_F(CBSimulatedCentralTest, TheSettingNamesThePrintersAndTheirTicketsGoToTheDataDirectory) {
    // Removes the printer added by SetUp, so that the two named in the setting are the only
    // peripherals.
    world.resetForTesting();
    // Blanks around a name are trimmed and empty entries dropped, so this text gives two printers,
    // not four. The settings are reset after each change of the environment, so that this value is
    // the one read and does not reach later tests.
    setenv("MERCHANT_SIMULATED_PRINTERS", " 58mm-Printer-1 , 厨房,,", 1);
    BuildSettings::resetForTesting();
    world.addPrintersFromSettings();
    unsetenv("MERCHANT_SIMULATED_PRINTERS");
    BuildSettings::resetForTesting();
    ASSERT_EQ(world.peripherals().size(), 2u);
    EXPECT_EQ(world.peripherals()[0]->name(), std::optional<std::string>("58mm-Printer-1"));
    EXPECT_EQ(world.peripherals()[1]->name(), std::optional<std::string>("厨房"));
    // The same name is the same printer in every run.
    EXPECT_EQ(world.peripherals()[0]->identifier(), CBSimulatedPeripheral::printer("58mm-Printer-1")->identifier());
    // The printer's name, non-ASCII characters included, is used unchanged as the name of its
    // ticket folder.
    EXPECT_EQ(world.peripherals()[1]->printerDevice().printerFolder(),
              std::filesystem::path(testenv::dataDirectory()) / "printer-tickets" / "厨房");
}

} // namespace
