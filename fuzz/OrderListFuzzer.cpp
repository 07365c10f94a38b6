// An order-list reply from bytes to the cells the list shows: read as the
// HTTP client reads a reply, mapped into order records by MCOrderManager as
// the three list calls do, and every order laid out as an order cell frame at
// the table's width, for a store that prints kitchen tickets and collects
// payment (every rule of the frame runs).

#include "fuzz/FuzzSupport.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCCompanyFunction.h"
#include "Classes/order/MCOrderIndexCellFrame.h"
#include "Classes/order/MCOrderManager.h"
#include "Platform/Foundation/JsonValue.h"

#include <cmath>

namespace {

std::shared_ptr<MCCompanyFunction> function(const std::string& type) {
    auto f = std::make_shared<MCCompanyFunction>();
    f->funType = type;
    return f;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start(true);
    auto account = std::make_shared<MCAccount>();
    account->loginType = MCLoginTypeBoss;
    auto order = function("order");
    order->subFunction = std::vector<std::shared_ptr<MCCompanyFunction>>{function("smallTicket")};
    account->companyFunctionsRight =
        std::vector<std::shared_ptr<MCCompanyFunction>>{order, function("electronicMenu"), function("pay")};
    if (!account->save()) fuzz::fail("the session cannot be stored");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const JsonParseResult reply = parseJson(fuzz::text(data, size));
    if (!reply.ok()) return 0;
    const MCOrderInfoList orders = MCOrderManager::orderListOfReply(*reply.value);
    if (!orders) return 0;
    for (const auto& order : *orders) {
        if (!order) fuzz::fail("the list holds no record");
        auto frame = KQBaseCellFrame::cellFrameWithWillDisplayContentWidth<MCOrderIndexCellFrame>(375);
        frame->setOrderInfo(order);
        const double h = frame->height();
        if (!std::isfinite(h) || h < 0) fuzz::fail("a cell frame of no sensible height");
    }
    return 0;
}
