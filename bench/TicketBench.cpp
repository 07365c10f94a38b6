// Building the two tickets of a 40-line order (main order and two sub-orders,
// one paid and one not; side dishes, a side dish sent as its own line and a
// set meal whose members have side dishes): the kitchen ticket and the
// customer bill, every write turned into its printer bytes. Beside it the
// bare GB 18030 encoding (the platform's converter) of the same ticket texts.
// Target: both tickets within 3x of the bare encoding.

#include "Classes/order/MCGetOrderDetailResult.h"
#include "Classes/print/MCPrintCommand.h"
#include "Classes/print/MCPrintManager.h"
#include "Platform/Foundation/TextEncoding.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Takes the place of a printer: it adds up the bytes it is given and sends them nowhere.
struct CountingConnection : MCPrintConnection {
    std::size_t bytes = 0;
    std::string text;   // the texts written, when asked for
    // Off by default, so the timed ticket run does not pay for decoding the text again.
    bool keepText = false;
    void sendCommond(const Bytes& command, const Bytes& data) override {
        bytes += command.size() + data.size();
        // Only the data is decoded, never the command bytes. Data that can't be decoded adds
        // nothing to the text.
        if (keepText) text += MCPrintEncoding::textFromGB18030(data).value_or("");
    }
};

// The price is in fen, hundredths of a yuan, so 1800 is 18.00 yuan.
std::shared_ptr<MCOrderDetailDishList> line(const std::string& name, NSInteger num, long long fen, NSInteger group = 0) {
    auto l = std::make_shared<MCOrderDetailDishList>();
    l->dishName = name;
    l->num = num;
    l->dishPriceByFen = NSNumber(fen);
    l->groupType = group;
    return l;
}

// The 40 lines are 20 in the main order (16 from the loop, the meal and three more) and 10 in each
// sub-order. Side dishes nested in a line and members of the meal are not counted.
std::shared_ptr<MCGetOrderDetailResult> makeOrder() {
    const char* names[] = {"宫保鸡丁", "鱼香肉丝", "水煮牛肉片加豆芽和青笋", "麻婆豆腐", "回锅肉", "酸菜鱼",
                           "清炒时蔬", "红烧狮子头", "干煸四季豆", "蒜蓉西兰花", "糖醋里脊", "毛血旺"};
    auto order = std::make_shared<MCOrderInfo>();
    order->orderId = "20261214100";
    order->payFlag = "01";
    order->print = "0";
    order->deskType = "2";
    order->deskNo = "8";
    order->arrivedTime = "2026-12-14 12:00:00";
    order->receiveOrderTime = "2026-12-14 11:58:00";
    order->userPhone = "13912345678";
    order->remark = "不要香菜";
    order->servingInfo = "先上凉菜";
    order->summaryPriceByFen = NSNumber(128800);
    order->payAmount = NSNumber(100000);
    order->payDiscount = NSNumber(800);
    MCOrderDetailDishListArray mainLines;
    for (int i = 0; i < 16; ++i) {
        auto l = line(names[i % 12], 1 + i % 3, 1800 + 100 * i, i % 5 == 4 ? 1 : 0);
        l->dishListId = "M" + std::to_string(i);
        if (i % 4 == 1) l->attrCombo = "微辣|大份";
        if (i % 6 == 2) l->subDishList = MCOrderDetailDishListArray{line("加蛋", 1, 200), line("加饭", 2, 100)};
        mainLines.push_back(l);
    }
    auto meal = line("双人商务午餐套餐", 1, 9900);
    meal->dishType = 1;
    auto burger = line("香辣鸡腿堡", 2, 0);
    burger->attrCombo = "微辣|去冰";
    // The members cost 0 because the meal line carries the whole price of 9900 fen.
    burger->subDishList = MCOrderDetailDishListArray{line("芝士片", 2, 0), line("生菜", 1, 0), line("番茄酱", 3, 0)};
    meal->setMealDishList = MCOrderDetailDishListArray{burger, line("薯条", 1, 0), line("冰柠檬红茶饮品大杯", 2, 0)};
    mainLines.push_back(meal);
    mainLines.push_back(line("米饭", 4, 200, 1));
    // The only line of group 2, so removing it would leave that group out of the measured order.
    mainLines.push_back(line("餐位费", 4, 300, 2));
    mainLines.push_back(line("纸巾", 1, 100, 0));
    order->dishList = mainLines;

    auto paidSub = std::make_shared<MCOrderInfo>();
    paidSub->payFlag = "01";
    paidSub->print = "1";
    MCOrderDetailDishListArray paidLines;
    // 5 and 12 share no factor, so the ten lines get ten different names. The factor 7 does the
    // same for the unpaid lines below.
    for (int i = 0; i < 10; ++i) paidLines.push_back(line(names[(i * 5) % 12], 1, 2200 + 50 * i));
    paidSub->dishList = paidLines;

    auto unpaidSub = std::make_shared<MCOrderInfo>();
    unpaidSub->payFlag = "03";
    unpaidSub->print = "0";
    MCOrderDetailDishListArray unpaidLines;
    for (int i = 0; i < 8; ++i) unpaidLines.push_back(line(names[(i * 7) % 12], 1 + i % 2, 2600));
    auto side = line("加面", 1, 500);
    // "M2" is the dishListId of the third main line, so this side dish refers to a line in another
    // order, one that already has two side dishes of its own.
    side->orderDishListId = "M2";
    unpaidLines.push_back(side);
    unpaidLines.push_back(line("啤酒", 6, 800));
    unpaidSub->dishList = unpaidLines;
    order->subOrderList = std::vector<std::shared_ptr<MCOrderInfo>>{paidSub, unpaidSub};

    auto detail = std::make_shared<MCGetOrderDetailResult>();
    detail->entName = "鹭禾小馆";
    detail->entAddress = "云泽市临溪区枫桥路18号";
    detail->entPhone = "0591-87654321";
    detail->orderInfo = order;
    return detail;
}

MCTicketSettings settings() {
    MCTicketSettings s;
    // A fixed time keeps the printed text, and so the byte count, from changing between runs.
    s.printTime = NSDate::dateWithTimeIntervalSince1970(1796000000);
    return s;
}

// Both tickets go to the same connection, so its byte count is their sum. The settings are made
// anew on each call and are part of the measured time.
void buildBoth(const MCGetOrderDetailResult& detail, CountingConnection& conn) {
    const MCTicketSettings s = settings();
    MCPrintManager::printCookingTicketForOrder(detail.orderInfo, conn, "all", s);
    MCPrintManager::printORderTicker(detail, conn, s);
}

void BM_KitchenTicketAndBill(benchmark::State& state) {
    const auto detail = makeOrder();
    std::size_t bytes = 0;
    for (auto _ : state) {
        // A new connection for each iteration starts the count at zero, so the reported bytes are
        // those of one pair of tickets, not a running total.
        CountingConnection conn;
        buildBoth(*detail, conn);
        bytes = conn.bytes;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_KitchenTicketAndBill);

void BM_BareGB18030OfTheTicketTexts(benchmark::State& state) {
    const auto detail = makeOrder();
    CountingConnection conn;
    conn.keepText = true;
    // Runs once, before the timing, to collect the ticket texts. The loop then encodes them joined
    // together in a single call, without any ticket building.
    buildBoth(*detail, conn);
    const std::string text = conn.text;
    for (auto _ : state) {
        auto bytes = TextEncoding::fromUtf8(text, "GB18030");
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["characters"] = static_cast<double>(text.size());
}
BENCHMARK(BM_BareGB18030OfTheTicketTexts);

} // namespace

BENCHMARK_MAIN();
