// From the bytes of one order-detail reply with 60 dish lines (the first
// order with side dishes, featured dishes, a set meal, staples, seats and
// tableware; two sub-orders, one adding side dishes to earlier dishes; one
// reduced line) to what the order detail's dish sections show: the reply
// parsed and mapped, the lines merged and the later side dishes attached,
// grouped into titled sections with their totals, a laid-out cell frame for
// every row (each main line, each later side dish under its line, the
// reduced line) and the totals footer. Beside it the bare parse of the same
// bytes. Target: bytes to frames within 4x of the parse.
//
// BM_OrderDetailToDishFrames shows the order for the first time (measured
// text sizes forgotten before each run, as in OrderListPageBench);
// BM_OrderDetailReloadToDishFrames is the same reply again (a reload after an
// action), with the sizes remembered.

#include "Platform/Foundation/BuildPaths.h"
#include "Classes/core/MCAccount.h"
#include "Classes/core/MCCompanyFunction.h"
#include "Classes/order/MCGetOrderDetailResult.h"
#include "Classes/order/MCOrderDishCellFrame.h"
#include "Classes/order/MCOrderDishFooterFrame.h"
#include "Classes/order/MCOrderManager.h"
#include "Platform/Foundation/JsonValue.h"
#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/UIFont.h"
#include "Classes/order/MCDishGroupedDataSource.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr double kTableWidth = 375;

const std::string& replyBytes() {
    static const std::string bytes = [] {
        std::ifstream in(std::filesystem::path(buildpaths::sourceDir()) / "bench" / "data" / "order_detail_reply.json");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }();
    return bytes;
}

void signIn() {
    auto account = std::make_shared<MCAccount>();
    account->loginType = MCLoginTypeBoss;
    std::vector<std::shared_ptr<MCCompanyFunction>> functions;
    for (const char* type : {"order", "electronicMenu", "pay"}) {
        auto f = std::make_shared<MCCompanyFunction>();
        f->funType = type;
        functions.push_back(f);
    }
    account->companyFunctionsRight = functions;
    account->save();
}

std::shared_ptr<MCOrderDishCellFrame> rowFrame(const std::shared_ptr<MCOrderDetailDishList>& line, bool cancelled) {
    auto frame = KQBaseCellFrame::cellFrameWithWillDisplayContentWidth<MCOrderDishCellFrame>(kTableWidth);
    frame->setIsCancelDish(cancelled);
    frame->setDish(line, cancelled);
    return frame;
}

struct Shown {
    std::vector<std::vector<std::shared_ptr<MCOrderDishCellFrame>>> sections;
    std::shared_ptr<MCOrderDishFooterFrame> footer;
    NSDecimalNumber total;
    size_t rows = 0;
    double height = 0;
};

Shown bytesToFrames(const std::string& bytes) {
    Shown shown;
    const Json reply = parseJson(bytes).value.value_or(Json());
    const auto result = MCGetOrderDetailResult::kt_instanceWithDictionary(reply);
    auto& manager = *MCOrderManager::sharedInstance();
    const auto lines = manager.allFormatedDishList(result->orderInfo);
    const auto grouped = manager.dishTableGroupForFormated(lines, false, {});
    shown.total = grouped->totalPrice;
    for (const auto& section : grouped->dataSource) {
        std::vector<std::shared_ptr<MCOrderDishCellFrame>> rows;
        for (const auto& line : section->dishLines()) {
            rows.push_back(rowFrame(line, false));
            // A side dish added later shows as a row of its own under its dish.
            for (const auto& side : line->subDishes())
                if (side->orderDishListId && !side->orderDishListId->empty()) rows.push_back(rowFrame(side, false));
        }
        if (!rows.empty()) rows.back()->setShowSeparatorLine(true);
        shown.sections.push_back(std::move(rows));
    }
    if (result->orderInfo->reduceDishList) {
        std::vector<std::shared_ptr<MCOrderDishCellFrame>> rows;
        for (const auto& line : *result->orderInfo->reduceDishList) rows.push_back(rowFrame(line->copy(), true));
        shown.sections.push_back(std::move(rows));
    }
    shown.footer = KQBaseCellFrame::cellFrameWithWillDisplayContentWidth<MCOrderDishFooterFrame>(kTableWidth);
    shown.footer->setOrderDetailResult(result);
    for (const auto& section : shown.sections)
        for (const auto& row : section) {
            shown.height += row->height();
            ++shown.rows;
        }
    shown.height += shown.footer->height();
    return shown;
}

void BM_ParseOrderDetail(benchmark::State& state) {
    const std::string& bytes = replyBytes();
    for (auto _ : state) {
        JsonParseResult reply = parseJson(bytes);
        benchmark::DoNotOptimize(reply);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ParseOrderDetail)->Unit(benchmark::kMicrosecond);

void report(benchmark::State& state, const Shown& shown) {
    state.counters["rows"] = static_cast<double>(shown.rows);
    state.counters["sections"] = static_cast<double>(shown.sections.size());
    state.counters["height"] = shown.height;
    state.counters["total_fen"] = shown.total.doubleValue();
}

void BM_OrderDetailToDishFrames(benchmark::State& state) {
    const std::string& bytes = replyBytes();
    Shown shown;
    for (auto _ : state) {
        state.PauseTiming();
        forgetMeasuredTextSizes();
        state.ResumeTiming();
        shown = bytesToFrames(bytes);
        benchmark::DoNotOptimize(shown);
    }
    report(state, shown);
}
BENCHMARK(BM_OrderDetailToDishFrames)->Unit(benchmark::kMicrosecond);

void BM_OrderDetailReloadToDishFrames(benchmark::State& state) {
    const std::string& bytes = replyBytes();
    Shown shown;
    for (auto _ : state) {
        shown = bytesToFrames(bytes);
        benchmark::DoNotOptimize(shown);
    }
    report(state, shown);
}
BENCHMARK(BM_OrderDetailReloadToDishFrames)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char dir[] = "/tmp/orderdetail-bench-XXXXXX";
    if (mkdtemp(dir)) setenv("MERCHANT_DATA_DIR", dir, 0);
    QGuiApplication app(argc, argv);
    UIFont::ensureFontLoaded();
    signIn();
    if (replyBytes().empty()) return 1;
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    std::filesystem::remove_all(dir);
    return 0;
}
