// The print manager's two store requests: printing an order on the store's
// cloud terminal, and storing the kitchen font for the store.

#include "CoreTestFixture.h"
#include "Tests/support/SendPermitForTesting.h"

namespace {

// Drives the print manager against the store simulator and checks both ends: the parameters of the
// latest request, and the code handed to the callback. Each request answers later, so a test
// starts it, runs the loop until the callback has filled a local optional, and only then reads the
// simulator. The signed-in account and the shared print manager supply the values that the calls
// don't take as arguments, so tests set these up first.
class PrintCloudTest : public CoreTest {};

TEST_F(PrintCloudTest, AnOrderIsPrintedOnTheCloudTerminalWithTheSessionsDevice) {
    ASSERT_TRUE(signInOneStoreBoss());
    auto printer = MCPrintManager::sharedInstance();
    // The count isn't an argument of the print call; it comes from this shared manager and must
    // arrive as the text "3" in every case below.
    printer->setPrintCount(3);
    struct Case {
        const char* name;
        std::optional<std::string> orderId, deviceNo;
        // Selects the print type: 2 is sent as "1" and 1 as "0", while 3 is sent as an empty type
        // and ends in "01".
        int role;
        bool all;
        std::string code, printType;
    };
    // The order matters: the checks after the loop expect the first two cases, and no others, to
    // have left a print.
    const Case cases[] = {
        {"kitchen ticket, whole order", "O100", "R7-前台", 2, true, "00", "1"},
        {"customer bill", "O100", "R7-前台", 1, false, "00", "0"},
        {"another role", "O100", "R7-前台", 3, true, "01", ""},
        {"unknown terminal", "O100", "R7-后厨", 1, true, "04", "0"},
        {"no order id", std::nullopt, std::nullopt, 1, true, "01", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<std::string> code;
        // The callback writes to a local of this pass by reference, so the wait below must finish
        // before the pass ends.
        printer->printUseR7(MCSendPermitForTesting::permit(), c.orderId, c.deviceNo, c.role, c.all, [&](const std::string& r) { code = r; });
        ASSERT_TRUE(testenv::runUntil([&] { return code.has_value(); }));
        EXPECT_EQ(code, c.code);
        const auto sent = sim->requestsTo("/order/orderPrint.action").back()["params"];
        const Json expected = {
            {"orderId", c.orderId.value_or("")},
            {"deviceNo", c.deviceNo.value_or("")},
            {"printType", c.printType},
            {"isPrintAll", c.all ? "1" : "0"},
            {"printNum", "3"},
            {"authDeviceName", "老板终端"},
            {"authDeviceModel", MCAccount::currentAccount()->deviceModel()},
        };
        // A missing key reads as null, which differs from "". A null order id must therefore still
        // be sent, as an empty string.
        for (const auto& [key, value] : expected.items()) EXPECT_EQ(sent.value(key, Json()), value) << key;
    }
    // Only the two good jobs reached the terminal.
    const auto prints = sim->state("/cloudPrints");
    // Stops here on a wrong count, so the indexing below stays in range.
    ASSERT_EQ(prints.size(), 2u);
    EXPECT_EQ(prints[0]["printType"], "1");
    EXPECT_EQ(prints[1]["isPrintAll"], "0");
}

// The terminal's job names the device that asked for it: the boss's phone is
// "老板终端" whatever it is called; a staff device goes by the name the boss
// gave it, and the model travels beside it.
TEST_F(PrintCloudTest, TheJobNamesTheStaffDeviceByItsGivenName) {
    ASSERT_TRUE(signInOneStoreBoss());
    struct Case {
        const char* name;
        NSInteger loginType;
        std::optional<std::string> deviceName;
        std::string sentName;
    };
    const Case cases[] = {
        {"boss", MCLoginTypeBoss, "前台收银", "老板终端"},
        {"staff device", MCLoginTypeEmployee, "前台收银", "前台收银"},
        {"staff device without a name", MCLoginTypeEmployee, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto account = MCAccount::currentAccount();
        account->loginType = c.loginType;
        account->deviceName = c.deviceName;
        // Saved before printing, because the name is not passed to the call but comes from the
        // current account.
        ASSERT_TRUE(account->save());
        std::optional<std::string> code;
        MCPrintManager::sharedInstance()->printUseR7(MCSendPermitForTesting::permit(), std::string("O100"), std::string("R7-前台"), 2, true,
                                                     [&](const std::string& r) { code = r; });
        ASSERT_TRUE(testenv::runUntil([&] { return code.has_value(); }));
        const auto sent = sim->requestsTo("/order/orderPrint.action").back()["params"];
        EXPECT_EQ(sent.value("authDeviceName", Json()), c.sentName);
        EXPECT_EQ(sent.value("authDeviceModel", Json()), MCAccount::currentAccount()->deviceModel());
    }
}

TEST_F(PrintCloudTest, TheKitchenFontIsStoredForTheStoreButNotOnThePhone) {
    ASSERT_TRUE(signInOneStoreBoss());
    auto printer = MCPrintManager::sharedInstance();
    // Ending on 0 tells the two places apart: the store must read back 0 while the phone's own
    // font is still 1.
    for (std::int64_t font : {0, 1, 0}) {
        std::optional<std::string> code;
        auto op = printer->updatePrintFont(MCSendPermitForTesting::permit(), font, [&](const std::string& r) { code = r; });
        EXPECT_TRUE(op);
        ASSERT_TRUE(testenv::runUntil([&] { return code.has_value(); }));
        EXPECT_EQ(code, "00");
        const auto sent = sim->requestsTo("/order/updatePrintFont.action").back()["params"];
        EXPECT_EQ(sent["entId"], "E1001");
        EXPECT_EQ(sent["businessParamKey"], "fontSize");
        EXPECT_EQ(sent["businessParamValue"], std::to_string(font));
    }
    // Read back through the account manager, so the check rests on what the store kept and not on
    // the print manager's state.
    std::optional<std::int64_t> stored;
    MCAccountManager::sharedInstance()->getPrintFontSetting(
        std::string("E1001"), [&](const std::string&, std::int64_t size) { stored = size; });
    ASSERT_TRUE(testenv::runUntil([&] { return stored.has_value(); }));
    EXPECT_EQ(stored, 0);
    EXPECT_EQ(printer->printFont(), 1);   // the caller stores it after "00"

    std::optional<std::string> code;
    // A font of 2, outside the 0 and 1 stored above, still reaches the callback, with "01".
    printer->updatePrintFont(MCSendPermitForTesting::permit(), 2, [&](const std::string& r) { code = r; });
    ASSERT_TRUE(testenv::runUntil([&] { return code.has_value(); }));
    EXPECT_EQ(code, "01");
}

TEST_F(PrintCloudTest, PrintingIsPossibleWithOnlyACloudTerminal) {
    auto printer = MCPrintManager::sharedInstance();
    auto account = MCAccount::currentAccount();
    // With an empty terminal name the answer must be no, which shows that nothing else enables
    // printing and that the name set below makes the difference.
    account->r7PrintName = "";
    account->save();
    EXPECT_FALSE(printer->isPrintConnectionEnable());
    account->r7PrintName = "R7-前台";
    account->save();
    EXPECT_TRUE(printer->isPrintConnectionEnable());
}

} // namespace
