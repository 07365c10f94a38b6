#pragma once
// A list's new order (the groups, a group's dishes, the special dishes, the
// set meals), sent under the one change call. An order whose answer is lost
// cannot be told from the list, but sending it again only sets the same
// order: its repeat is harmless, so the list stays in its sort mode and says
// so (kOrderUnknown), and 完成 sends it again.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/menu/MCDishManager.h"

#include <functional>
#include <string>

inline const std::string kListOrderUnknown = "网络异常，无法确认排序是否已保存，可再次点击完成";

using MCListOrderRequest = std::function<MCDishManager::Operation(const MCSendPermit& permit, const std::string& order,
                                                                  MCDishManager::CodeCallback done)>;

// Sends `order` through `request` from `screen`; `sorted` ends the sort mode
// once the server took it. False when nothing starts (a change of `outcome`
// is under way).
inline bool MCSendListOrder(MCHarmlessOutcome& outcome, UIViewController& screen, MCListOrderRequest request,
                            const std::string& order, const std::string& successText, std::function<void()> sorted) {
    return outcome.change(
        screen,
        {.busyText = "正在排序，请稍候...",
         .kind = MCChangeKind::RepeatHarmless,
         .content = order,
         .check = MCDeclaredCheck::repeatHarmless(),
         .send = [request = std::move(request), order](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             return request(reply.permit(), order, [reply](const MCDishManager::Code& code) {
                 if (MCHttpUtil::outcomeOfCode(code.value_or("")) == MCRequestOutcome::Unknown)
                     reply.failed(kListOrderUnknown, MCChangeOutcome::kMessageSeconds);
                 else if (code != std::optional<std::string>("00"))
                     reply.failed("排序失败");
                 else
                     reply.happened();
             });
         },
         .successText = successText,
         .happened = [sorted = std::move(sorted)](const MCChangeOutcome::Hud&) { sorted(); }});
}
