#include "Classes/order/MCOrderReadBack.h"

#include "Classes/order/MCOrderManager.h"

bool MCReadOrderBack(const std::optional<std::string>& orderId,
                     std::function<MCOrderJudgement(const MCOrderInfo& now)> judge, MCChangeOutcome::Found found) {
    auto sent = MCOrderManager::sharedInstance()->orderDetailWithId(
        orderId, [judge = std::move(judge), found = std::move(found)](
                     const std::string& code, const std::shared_ptr<MCGetOrderDetailResult>& result) {
            if (code != "00" || !result || !result->orderInfo) {
                found(MCFound::CannotTell, "");
                return;
            }
            const MCOrderJudgement judged = judge(*result->orderInfo);
            found(judged.found, judged.report);
        });
    return !sent.nothingSent();
}
