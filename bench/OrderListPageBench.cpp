// From the bytes of one 20-order page of the current-order list to laid-out
// order cell frames (parse, map into order records, compute every text,
// colour and rectangle at the table's width), beside the bare JSON parse of
// the same bytes. Target: bytes to frames within 4x of the parse and under
// 1 ms for the page. The page is made from the store simulator's demo orders
// (every status, pay state and price change), repeated up to 20.
//
// BM_OrderPageToCellFrames shows the page for the first time: the measured
// text sizes that the text system remembers are forgotten before each run
// (the advances of single characters stay, as they do once the app has shown
// any text in the font).
// BM_OrderPageReloadToCellFrames is the same page again (a pull-down or a
// push-driven reload), with those sizes remembered. BM_ParseOrderPage is the
// app's parse (parseJson); BM_ParseOrderPageJsonLibrary is the JSON library's
// own reader, for reference.

#include "Platform/Foundation/BuildPaths.h"
#include "Classes/core/MCAccount.h"
#include "Classes/core/MCCompanyFunction.h"
#include "Classes/order/MCOrderIndexCellFrame.h"
#include "Classes/order/MCOrderInfo.h"
#include "Platform/Foundation/JsonValue.h"
#include "Platform/Foundation/Types.h"
#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/UIFont.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kPageSize = 20;
constexpr double kTableWidth = 375;

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
    return s;
}

// The bytes of a reply of 20 orders, as the store server sends them.
const std::string& pageBytes() {
    static const std::string bytes = [] {
        const auto file = std::filesystem::path(buildpaths::sourceDir()) / "tools" / "store-sim" /
                          "fixtures" / "orders" / "E1001.json";
        std::ifstream in(file);
        const Json fixture = Json::parse(in);
        Json orders = Json::array();
        for (int i = 0; orders.size() < kPageSize; ++i) {
            Json o = fixture["orders"][static_cast<size_t>(i) % fixture["orders"].size()];
            o["orderId"] = o.value("orderId", "") + std::to_string(i);
            orders.push_back(o);
        }
        Json reply = {{"returnCode", "00"}, {"returnMsg", ""}, {"orderList", orders}, {"page", 1}, {"totalPage", 3}};
        std::string text = reply.dump();
        text = replaceAll(text, "{today}", "2016-12-14");
        return replaceAll(text, "{yesterday}", "2016-12-13");
    }();
    return bytes;
}

std::shared_ptr<MCCompanyFunction> function(const std::string& type) {
    auto f = std::make_shared<MCCompanyFunction>();
    f->funType = type;
    return f;
}

// A store that prints kitchen tickets and collects payment: every rule of the
// frame runs.
void signIn() {
    auto account = std::make_shared<MCAccount>();
    account->loginType = MCLoginTypeBoss;
    auto order = function("order");
    order->subFunction = std::vector<std::shared_ptr<MCCompanyFunction>>{function("smallTicket")};
    account->companyFunctionsRight =
        std::vector<std::shared_ptr<MCCompanyFunction>>{order, function("electronicMenu"), function("pay")};
    account->save();
}

void BM_ParseOrderPage(benchmark::State& state) {
    const std::string& bytes = pageBytes();
    for (auto _ : state) {
        JsonParseResult reply = parseJson(bytes);
        benchmark::DoNotOptimize(reply);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ParseOrderPage)->Unit(benchmark::kMicrosecond);

void BM_ParseOrderPageJsonLibrary(benchmark::State& state) {
    const std::string& bytes = pageBytes();
    for (auto _ : state) {
        Json reply = Json::parse(bytes);
        benchmark::DoNotOptimize(reply);
    }
}
BENCHMARK(BM_ParseOrderPageJsonLibrary)->Unit(benchmark::kMicrosecond);

double pageToFrames(const std::string& bytes) {
    const Json reply = parseJson(bytes).value.value_or(Json());
    const auto orders = MCOrderInfo::kt_instanceArrayWithArray(reply["orderList"]);
    std::vector<std::shared_ptr<MCOrderIndexCellFrame>> frames;
    frames.reserve(orders->size());
    for (const auto& order : *orders) {
        auto frame = KQBaseCellFrame::cellFrameWithWillDisplayContentWidth<MCOrderIndexCellFrame>(kTableWidth);
        frame->setOrderInfo(order);
        frames.push_back(frame);
    }
    benchmark::DoNotOptimize(frames);
    return frames.back()->height();
}

void BM_OrderPageToCellFrames(benchmark::State& state) {
    const std::string& bytes = pageBytes();
    double height = 0;
    for (auto _ : state) {
        state.PauseTiming();
        forgetMeasuredTextSizes();
        state.ResumeTiming();
        height = pageToFrames(bytes);
    }
    state.counters["frames"] = kPageSize;
    state.counters["last_height"] = height;
}
BENCHMARK(BM_OrderPageToCellFrames)->Unit(benchmark::kMicrosecond);

void BM_OrderPageReloadToCellFrames(benchmark::State& state) {
    const std::string& bytes = pageBytes();
    double height = 0;
    for (auto _ : state) height = pageToFrames(bytes);
    state.counters["frames"] = kPageSize;
    state.counters["last_height"] = height;
}
BENCHMARK(BM_OrderPageReloadToCellFrames)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string dir = (std::filesystem::temp_directory_path() / "orderlist-bench-XXXXXX").string();
    if (mkdtemp(dir.data())) setenv("MERCHANT_DATA_DIR", dir.c_str(), 0);
    QGuiApplication app(argc, argv);
    UIFont::ensureFontLoaded();
    signIn();
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    std::filesystem::remove_all(dir);
    return 0;
}
