/*
 * Prints orders loaded from JSON records into an in-memory connection and compares the commands,
 * texts and raw bytes with what a kitchen ticket and a customer bill should hold. A test loads an
 * order with fixture(), calls MCPrintManager and reads the writes back from RecordingConnection.
 * The static print calls take their settings as an argument, while those on the shared manager
 * work from the saved account, the stored font and the current time, so a test of that path sets
 * these up first. The last tests compare whole tickets with golden files and send one through a
 * simulated Bluetooth printer.
 */
#include "Platform/Foundation/BuildPaths.h"
#include "Classes/core/MCAccount.h"
#include "Classes/order/MCGetOrderDetailResult.h"
#include "Classes/print/KQBLEManager.h"
#include "Classes/print/MCPrintCommand.h"
#include "Classes/print/MCPrintManager.h"
#include "Classes/print/MCPrintUtil.h"
#include "Platform/Device/CBSimulatedCentral.h"
#include "Platform/Foundation/JsonValue.h"
#include "Platform/Foundation/NSDateFormatter.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// JSON records and golden files share this directory, and the path starts from the source root so
// that the working directory of the test run does not matter.
std::filesystem::path ticketsDir() {
    return std::filesystem::path(buildpaths::sourceDir()) / "Tests/Classes/print/tickets";
}

// Binary mode keeps the 0D 0A pairs and command bytes as they are on platforms that translate line
// ends. A file that cannot be opened gives an empty string and no error, which is why the golden
// file test asserts that the content is not empty.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// A parse error is recorded as a failure, but the function goes on with an empty object: gtest's
// ASSERT macros cannot be used in a function that returns a value.
std::shared_ptr<MCGetOrderDetailResult> fixture(const std::string& name) {
    auto parsed = parseJson(readFile(ticketsDir() / name));
    EXPECT_TRUE(parsed.ok()) << name << ": " << parsed.error;
    return MCGetOrderDetailResult::kt_instanceWithDictionary(parsed.value.value_or(Json::object()));
}

// The seconds are there to show that they are dropped: 16:05:09 must print as 16:05.
NSDate printTime() { return *NSDateFormatter("yyyy-MM-dd HH:mm:ss").dateFromString("2026-12-14 16:05:09"); }

// Font 1 puts the tall font command on the dish parts, font 0 does not. Fields left alone keep
// their defaults, and the tests rely on two of them: the terminal prints as 老板终端 and the bill has
// its online payment line.
MCTicketSettings settings(std::int64_t font = 1) {
    MCTicketSettings s;
    s.printFont = font;
    s.printTime = printTime();
    return s;
}

// Keeps each call as one command and data pair in call order, so a test can check how a ticket is
// split into writes as well as what it says.
struct RecordingConnection : MCPrintConnection {
    std::vector<std::pair<Bytes, Bytes>> writes;
    void sendCommond(const Bytes& command, const Bytes& data) override { writes.emplace_back(command, data); }

    // Command before data for each write, in the order sent: the same byte stream that the golden
    // files hold.
    Bytes all() const {
        Bytes out;
        for (const auto& [c, d] : writes) {
            out.insert(out.end(), c.begin(), c.end());
            out.insert(out.end(), d.begin(), d.end());
        }
        return out;
    }
    // Table positions are easier to compare than bytes. A command that is not in the table shows
    // up as -1.
    std::vector<int> commands() const {
        std::vector<int> out;
        for (const auto& w : writes) out.push_back(MCPrintCommand::indexOf(w.first));
        return out;
    }
    // Decodes the data without its command. An index past the last write throws from at(), so
    // tests assert the number of writes first where it could vary; bytes that do not decode become
    // "?".
    std::string text(std::size_t i) const { return MCPrintEncoding::textFromGB18030(writes.at(i).second).value_or("?"); }
};

// Makes the byte stream legible in failure messages: a known three-byte command becomes its name
// in brackets, and the bytes between commands are decoded as text.
std::string readable(const Bytes& bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
        if (i + 3 <= bytes.size()) {
            const int index = MCPrintCommand::indexOf(Bytes(bytes.begin() + i, bytes.begin() + i + 3));
            if (index >= 0) {
                out += std::string("[") + MCPrintCommand::name(index) + "]";
                i += 3;
                continue;
            }
        }
        // Text runs up to the next 1B or 1D. Neither value occurs inside a GB18030 multi-byte
        // character, so the cut cannot split one.
        std::size_t j = i;
        while (j < bytes.size() && bytes[j] != 0x1B && bytes[j] != 0x1D) ++j;
        out += MCPrintEncoding::textFromGB18030(Bytes(bytes.begin() + i, bytes.begin() + j)).value_or("<?>");
        // When a 1B or 1D starts no known command, j equals i and the text is empty. Stepping over
        // that one byte keeps the loop from running forever.
        i = j == i ? i + 1 : j;
    }
    return out;
}

// Kitchen tickets end the rule with a line end, while the bill puts its next text straight after
// kMCPrintThinRule, so the two forms cannot be swapped.
const std::string kThinLine = kMCPrintThinRule + "\r\n";

} // namespace

// Counted from 0, the writes checked here are the title (0), desk (1), order details (2), table
// head (4), dishes (6), rule (7), remark (8) and footer (10).
TEST(KitchenTicket, ElevenWritesWithTheFontCommandOnTheDishParts) {
    const auto sample = fixture("sample-order.json");
    RecordingConnection large, standard;
    MCPrintManager::printCookingTicketForOrder(sample->orderInfo, large, "all", settings(1));
    MCPrintManager::printCookingTicketForOrder(sample->orderInfo, standard, "all", settings(0));
    // Command 4 is 1D 21 01, double height, and command 0 is the reset 1B 40 00. The font setting
    // switches writes 4, 6 and 8 between them; the desk in write 1 stays tall with either font.
    EXPECT_EQ(large.commands(), (std::vector<int>{0, 4, 0, 0, 4, 0, 4, 0, 4, 0, 0}));
    EXPECT_EQ(standard.commands(), (std::vector<int>{0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(large.writes.size(), 11u);
    EXPECT_EQ(large.text(0), "点菜单\r\n\r\n");
    // Centring pads with 16 minus the number of characters: "大厅 - 08" has 7, so 9 spaces go before
    // it.
    EXPECT_EQ(large.text(1), std::string(9, ' ') + "大厅 - 08\r\n\r\n");
    EXPECT_EQ(large.text(2), "订单号：8888888888888\r\n入座时间：2015-08-08 17:20:00\r\n");
    EXPECT_EQ(large.text(4), "项目                     数量\r\n");
    EXPECT_EQ(large.text(7), kThinLine);   // the body ends with a plain dish
    EXPECT_EQ(large.text(8), "备注：不吃辣\r\n");
    EXPECT_EQ(large.text(10), "印单时间：2026-12-14 16:05\r\n印单：老板终端\r\n" + kMCPrintThickRule +
                                  "\r\n\r\n\r\n.\r\n\r\n");
}

TEST(KitchenTicket, RuleAndRemarkWritesOnlyWhenNeeded) {
    // Ends with a set meal (its own rule) and has no remark: no write 8, 9, 10.
    RecordingConnection meal;
    MCPrintManager::printCookingTicketForOrder(fixture("set-meal.json")->orderInfo, meal, "all", settings(1));
    // Counted from one, as in the comment above, writes 8 to 10 are the rule, the remark and the
    // write that follows the remark. Without them 11 - 3 = 8 writes are left, and later positions
    // move up.
    EXPECT_EQ(meal.commands(), (std::vector<int>{0, 4, 0, 0, 4, 0, 4, 0}));
    EXPECT_TRUE(meal.text(6).ends_with(kThinLine));

    // No lines at all: the font command alone, then the rule.
    auto empty = std::make_shared<MCOrderInfo>();
    empty->note = "靠窗";
    RecordingConnection none;
    MCPrintManager::printCookingTicketForOrder(empty, none, "add", settings(0));
    ASSERT_EQ(none.writes.size(), 11u);
    EXPECT_EQ(none.text(0), "加菜单\r\n\r\n");
    // No desk text leaves the full 16 spaces of padding, so the write is still sent.
    EXPECT_EQ(none.text(1), std::string(16, ' ') + "\r\n\r\n");
    // The dish write goes out with its command and no data, which keeps the positions of the
    // writes after it unchanged.
    EXPECT_TRUE(none.writes[6].second.empty());
    EXPECT_EQ(none.text(7), kThinLine);
    EXPECT_EQ(none.text(8), "备注：靠窗\r\n");

    // Remark texts: remark, then the label and the note joined by a space.
    struct Case {
        // A null field and an empty one are separate inputs with the same result: neither adds a
        // blank line or a stray space. An empty line means that no remark is expected.
        std::optional<std::string> remark, serving, note;
        std::string line;
    };
    // In the first row the remark has its own line and "少放盐" and "靠窗" share the next. In the last
    // row both fields hold nothing but control characters, so they are empty once cleaned and the
    // remark is left out altogether.
    const std::vector<Case> cases = {
        {"不吃辣", "少放盐", "靠窗", "备注：不吃辣\r\n少放盐 靠窗\r\n"},
        {std::nullopt, "少放盐", std::nullopt, "备注：少放盐\r\n"},
        {"", std::nullopt, "靠窗", "备注：靠窗\r\n"},
        {"不吃辣", "", "", "备注：不吃辣\r\n"},
        {"\x1B", "\x01", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        auto order = std::make_shared<MCOrderInfo>();
        order->remark = c.remark;
        order->servingInfo = c.serving;
        order->note = c.note;
        RecordingConnection conn;
        MCPrintManager::printCookingTicketForOrder(order, conn, "all", settings(1));
        const bool hasRemark = !c.line.empty();
        // These orders have no dishes, so the rule is written in every case. A missing remark
        // takes two writes with it: 11 - 2 = 9.
        ASSERT_EQ(conn.writes.size(), hasRemark ? 11u : 9u) << c.line;
        if (hasRemark) {
            EXPECT_EQ(conn.text(8), c.line);
        }
    }
}

TEST(KitchenTicket, ThePaidPartComesFirstWithAnEmptyLineBeforeTheUnpaid) {
    RecordingConnection conn;
    MCPrintManager::printCookingTicketForOrder(fixture("paid-sub-orders.json")->orderInfo, conn, "add", settings(1));
    const std::string body = conn.text(6);
    const auto paid = body.find("以下菜品已支付\r\n");
    // The heading is searched for together with the two line ends before it, so the test also
    // fails when the empty line is missing.
    const auto unpaid = body.find("\r\n\r\n以下菜品未支付\r\n");
    EXPECT_EQ(paid, 0u);
    // npos is the largest size_t, so the comparison below would pass for a missing unpaid heading
    // if this did not stop the test first.
    ASSERT_NE(unpaid, std::string::npos);
    EXPECT_LT(paid, unpaid);
    // This order also has a source line, which comes between the order number and the seating
    // time; sample-order.json prints without one.
    EXPECT_EQ(conn.text(2), "订单号：20261214001\r\n来自糯米\r\n入座时间：2026-12-14 11:30:00\r\n");
}

TEST(KitchenTicket, TheTerminalNameAndFontComeFromTheSessionAndSettings) {
    const auto sample = fixture("sample-order.json");
    auto manager = MCPrintManager::sharedInstance();
    // The shared manager reads the time itself instead of taking it from settings, so the clock is
    // set to the time that the footer check expects.
    NSDate::setNowForTesting(printTime());
    struct Case {
        NSInteger loginType;
        std::optional<std::string> deviceName;
        std::optional<std::int64_t> font;   // none: nothing stored
        std::string terminal;
        int fontCommand;
    };
    // A boss prints under the fixed name whatever the device is called. An employee prints under
    // the device name, or under 全功能终端 when that is null or empty. With no stored font the tall one
    // is used, and in the last row the 1B is removed while the "@" after it stays.
    const std::vector<Case> cases = {
        {MCLoginTypeBoss, "收银台", std::nullopt, "老板终端", 4},
        {MCLoginTypeEmployee, "收银台", 0, "收银台", 0},
        {MCLoginTypeEmployee, "", 1, "全功能终端", 4},
        {MCLoginTypeEmployee, std::nullopt, 0, "全功能终端", 0},
        {MCLoginTypeEmployee, "前台\x1B@", 0, "前台@", 0},
    };
    for (const auto& c : cases) {
        auto account = std::make_shared<MCAccount>();
        account->loginType = c.loginType;
        account->deviceName = c.deviceName;
        ASSERT_TRUE(account->save());
        // The stored font outlives an iteration, so it is removed first; otherwise a case without
        // a font would print with an earlier one.
        NSUserDefaults::standardUserDefaults()->removeObjectForKey(kMCPrinterFontKey);
        if (c.font) manager->setPrintFont(*c.font);
        auto conn = std::make_shared<RecordingConnection>();
        manager->printCookingTicketForOrder(sample->orderInfo, conn, "all");
        ASSERT_EQ(conn->writes.size(), 11u);
        EXPECT_EQ(conn->text(10), "印单时间：2026-12-14 16:05\r\n印单：" + c.terminal + "\r\n" + kMCPrintThickRule +
                                      "\r\n\r\n\r\n.\r\n\r\n");
        // Write 6 carries the dishes, where the font setting shows.
        EXPECT_EQ(conn->commands()[6], c.fontCommand) << c.terminal;
    }
    // The clock override is static state that would otherwise carry over into later tests.
    NSDate::clearNowForTesting();
}

TEST(CustomerBill, OneWriteWithThePayTotalsOfTheStoresFunctions) {
    const auto sample = fixture("sample-order.json");
    RecordingConnection conn;
    MCPrintManager::printORderTicker(*sample, conn, settings());
    ASSERT_EQ(conn.writes.size(), 1u);
    EXPECT_EQ(conn.commands(), std::vector<int>{0});
    const std::string text = conn.text(0);
    // rfind with start position 0 can match only at the beginning, so this is a prefix check. The
    // indents follow the centring rule: 16 - 8 = 8 spaces for the greeting and 16 - 3 = 13 for
    // 消费单.
    EXPECT_EQ(text.rfind(std::string(8, ' ') + "欢迎光临可穹饭店\r\n" + std::string(13, ' ') + "消费单\r\n订单号：8888888888888\r\n" +
                             kMCPrintThinRule + "项目",
                         0),
              0u);
    EXPECT_NE(text.find("在线支付：￥0.00\r\n"), std::string::npos);
    EXPECT_NE(text.find("手机号码：139-1234-5678\r\n入座时间：2015-08-08 08:08\r\n印单时间：2026-12-14 16:05\r\n桌号：大厅 - 08\r\n"),
              std::string::npos);
    EXPECT_TRUE(text.ends_with(kMCPrintThickRule + std::string(12, ' ') + "谢谢惠顾\r\n\r\n\r\n.\r\n\r\n"));

    // Through the manager, the store's functions decide.
    auto account = std::make_shared<MCAccount>();
    account->loginType = MCLoginTypeBoss;
    ASSERT_TRUE(account->save());
    auto recorded = std::make_shared<RecordingConnection>();
    MCPrintManager::sharedInstance()->printORderTicker(sample, recorded);
    ASSERT_EQ(recorded->writes.size(), 1u);
    // The account was saved without store functions, so the manager leaves out the payment line
    // that the default settings printed above.
    EXPECT_EQ(recorded->text(0).find("在线支付"), std::string::npos);

    // No order, no connection: nothing written, nothing breaks.
    RecordingConnection nothing;
    MCPrintManager::printORderTicker(MCGetOrderDetailResult(), nothing, settings());
    MCPrintManager::printCookingTicketForOrder(nullptr, nothing, "all", settings());
    // No recorder can observe a null connection; this call passes by returning.
    MCPrintManager::sharedInstance()->printORderTicker(sample, nullptr);
    EXPECT_TRUE(nothing.writes.empty());
}

TEST(CustomerBill, ControlCharactersOfTheStoreAndOrderNeverReachThePrinter) {
    auto detail = fixture("sample-order.json");
    // The literal is split because a hex escape takes as many hex digits as follow: "\x1BE" would
    // be read as one escape instead of 1B and the letter E.
    detail->entName = std::string("可穹\x1B" "E饭店");
    detail->entAddress = std::string("枫桥路\x1D" "V1号");
    detail->entPhone = std::string("0591\x0C-8765");
    detail->orderInfo->userPhone = std::string("1391234\x1B" "5678");   // 11 digits once cleaned
    detail->orderInfo->orderId = std::string("88\x7F" "88");
    RecordingConnection conn;
    MCPrintManager::printORderTicker(*detail, conn, settings());
    const Bytes& data = conn.writes.at(0).second;
    for (std::size_t i = 0; i < data.size(); ++i) {
        // CR and LF are accepted only as a pair, so a lone one left over from a field fails too.
        // GB18030 trail bytes are never below 0x20 or equal to 0x7F, so such a byte is a real
        // control character.
        const bool lineEnd = (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ||
                             (data[i] == '\n' && i > 0 && data[i - 1] == '\r');
        EXPECT_TRUE(lineEnd || (data[i] >= 0x20 && data[i] != 0x7F)) << "byte " << int(data[i]) << " at " << i;
    }
    const std::string text = conn.text(0);
    EXPECT_NE(text.find("欢迎光临可穹E饭店"), std::string::npos);
    EXPECT_NE(text.find("本店地址：枫桥路V1号\r\n电话号码：0591-8765\r\n"), std::string::npos);
    // The number is grouped only if cleaning comes before the length check, since the raw field
    // has 12 characters.
    EXPECT_NE(text.find("手机号码：139-1234-5678\r\n"), std::string::npos);
    EXPECT_NE(text.find("订单号：8888\r\n"), std::string::npos);
}

// The order with side dishes (the golden side-dishes.*.bin), stated here: a
// side dish's count is per portion of its main dish, so in the kitchen and on
// the bill each side dish counts the main dish's portions times its own (two
// bowls with two eggs each: four eggs); the side dish added later prints
// under "配菜:" with its main dish's name; on the bill each side dish has its
// own number row, and the rows add up to 合计金额.
TEST(SideDishTickets, KitchenAndBillLinesOfTheSideDishOrder) {
    const auto detail = fixture("side-dishes.json");
    // Dish names are padded with 29 minus twice their character count: 配菜:加面 has 5 characters and
    // gets 19 spaces, and the main dish name has 11 and gets 7. The count itself ends in column
    // 29.
    const std::string added = "配菜:加面                   \r\n"
                              "牛肉拉面（大碗 加辣）       \r\n"
                              "                            1\r\n";
    struct Case {
        const char* sub;
        std::string title, body;
    };
    const Case cases[] = {
        {"all", "点菜单\r\n\r\n",
         "以下菜品未支付\r\n" + kThinLine +
             "牛肉拉面（大碗 加辣）       \r\n"
             "                            2\r\n"
             "配菜:\r\n"
             "  卤蛋                     \r\n"
             "                            4\r\n"
             "  牛肉                     \r\n"
             "                            2\r\n" +
             kThinLine + added},
        {"add", "加菜单\r\n\r\n", "以下菜品未支付\r\n" + kThinLine + added},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sub);
        RecordingConnection kitchen;
        MCPrintManager::printCookingTicketForOrder(detail->orderInfo, kitchen, c.sub, settings(1));
        ASSERT_EQ(kitchen.writes.size(), 11u);
        EXPECT_EQ(kitchen.text(0), c.title);
        EXPECT_EQ(kitchen.text(1), std::string(9, ' ') + "大厅 - 12\r\n\r\n");
        EXPECT_EQ(kitchen.text(6), c.body);
        EXPECT_EQ(kitchen.text(8), "备注：面要软一点\r\n");
    }

    RecordingConnection bill;
    MCPrintManager::printORderTicker(*detail, bill, settings());
    ASSERT_EQ(bill.writes.size(), 1u);
    // Searched for as one string, so the order of the rows and the absence of anything between
    // them are checked too. The sum is 44.00 + 12.00 + 16.00 + 5.00 = 77.00.
    const std::string lines = "以下菜品未支付\r\n" + kMCPrintThinRule +
                              "牛肉拉面（大碗 加辣）\r\n"
                              "               2   22.00   44.00\r\n"
                              "配菜:\r\n"
                              "  卤蛋\r\n"
                              "               4    3.00   12.00\r\n"
                              "  牛肉\r\n"
                              "               2    8.00   16.00\r\n"
                              "配菜:加面\r\n"
                              "牛肉拉面（大碗 加辣）\r\n"
                              "               1    5.00    5.00\r\n" +
                              kMCPrintThinRule + "合计金额：￥77.00\r\n";
    EXPECT_NE(bill.text(0).find(lines), std::string::npos) << bill.text(0);
}

// Whole tickets, byte for byte. The files were made by build/ticket with the
// same settings (tools/ticket) and read back as text by a person.
TEST(TicketBytes, WholeTicketsMatchTheirGoldenFiles) {
    struct Case {
        std::string fixture, kind, sub;
        std::int64_t font;
        std::optional<std::string> employee;
        bool pay;
        std::string golden;
    };
    const std::vector<Case> cases = {
        {"sample-order.json", "kitchen", "all", 1, std::nullopt, true, "sample-order.kitchen-large.bin"},
        {"sample-order.json", "kitchen", "all", 0, std::nullopt, true, "sample-order.kitchen-standard.bin"},
        {"sample-order.json", "bill", "all", 1, std::nullopt, true, "sample-order.bill.bin"},
        {"sample-order.json", "bill", "all", 1, std::nullopt, false, "sample-order.bill-no-pay.bin"},
        {"paid-sub-orders.json", "kitchen", "add", 1, std::nullopt, true, "paid-sub-orders.kitchen-add.bin"},
        {"paid-sub-orders.json", "kitchen", "all", 1, "收银台", true, "paid-sub-orders.kitchen-all-employee.bin"},
        {"paid-sub-orders.json", "bill", "all", 1, std::nullopt, true, "paid-sub-orders.bill.bin"},
        {"paid-sub-orders.json", "bill", "all", 1, std::nullopt, false, "paid-sub-orders.bill-no-pay.bin"},
        {"set-meal.json", "kitchen", "all", 0, std::nullopt, true, "set-meal.kitchen-standard.bin"},
        {"set-meal.json", "bill", "all", 1, std::nullopt, true, "set-meal.bill.bin"},
        {"side-dishes.json", "kitchen", "all", 1, std::nullopt, true, "side-dishes.kitchen-all.bin"},
        {"side-dishes.json", "kitchen", "add", 1, std::nullopt, true, "side-dishes.kitchen-add.bin"},
        {"side-dishes.json", "bill", "all", 1, std::nullopt, true, "side-dishes.bill.bin"},
        {"merged-lines.json", "kitchen", "all", 1, std::nullopt, true, "merged-lines.kitchen.bin"},
        {"merged-lines.json", "bill", "all", 1, std::nullopt, true, "merged-lines.bill.bin"},
    };
    for (const auto& c : cases) {
        const auto detail = fixture(c.fixture);
        MCTicketSettings s = settings(c.font);
        s.hasPayFunction = c.pay;
        if (c.employee) s.terminalName = MCTicketSettings::terminalNameFor(MCLoginTypeEmployee, c.employee);
        RecordingConnection conn;
        // A bill has no part to choose, so sub has an effect only for kitchen cases.
        if (c.kind == "kitchen") MCPrintManager::printCookingTicketForOrder(detail->orderInfo, conn, c.sub, s);
        else MCPrintManager::printORderTicker(*detail, conn, s);
        const std::string golden = readFile(ticketsDir() / c.golden);
        // Stops on a missing golden file and names it, instead of reporting a difference from
        // nothing.
        ASSERT_FALSE(golden.empty()) << c.golden;
        const Bytes expected(golden.begin(), golden.end());
        EXPECT_EQ(conn.all(), expected) << c.golden << "\n--- written:\n" << readable(conn.all()) << "\n--- golden:\n"
                                        << readable(expected);
    }
}

// The ticket goes out over a Bluetooth LE printer connection unchanged.
TEST(TicketBytes, AKitchenTicketReachesASimulatedPrinterThroughItsConnection) {
    auto printer = CBSimulatedWorld::shared().addPrinter("厨房打印机");
    auto manager = std::make_shared<KQBLEManager>();
    manager->centralManager();
    testenv::advance(0.01);
    std::shared_ptr<KQBLEConnection> connection;
    // The connection arrives through this callback by the end of the simulated second below, and
    // the assert must hold before it is used.
    manager->connectPeripheral(printer, [&](const std::shared_ptr<KQBLEConnection>& c) { connection = c; });
    testenv::advance(1);
    ASSERT_TRUE(connection && connection->isConnected());
    connection->setTargetCharacteristicUUID(CBUUID::UUIDWith16Bits(0x2AF1));

    MCPrintManager::printCookingTicketForOrder(fixture("sample-order.json")->orderInfo, *connection, "all", settings(1));
    testenv::advance(3);   // the printer ends the job after its idle gap
    // The separate writes reach the printer close enough together to count as one job.
    ASSERT_EQ(printer->printerDevice().jobs().size(), 1u);
    const std::string golden = readFile(ticketsDir() / "sample-order.kitchen-large.bin");
    EXPECT_EQ(printer->printerDevice().jobs()[0].bytes, Bytes(golden.begin(), golden.end()));
    const auto& lines = printer->printerDevice().jobs()[0].decoded.lines;
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines[0].text(), "点菜单");
    EXPECT_EQ(lines[2].heightScale(), 2);   // the desk line is double height
}
