#pragma once
// What a start or a sign-in finds of the changes an earlier run or session
// left unknown and kept (MCKeptCreations: a new order or 加菜, named by
// MCCartSubmitSession; a 退菜 with its refund, a 返券, a 企业资料 save, a
// cloud print),
// found made, not found or not to be
// told, is named on a card that stays until the person has read it: the
// title 上次结果未知, one line per finding, 知道了. Nobody waits for these
// outcomes, so a passing message would go unread. Findings that come while
// the card shows join it (one card lists them all), over whatever screen the
// start opened, once the window is free.
//
// A finding that sends the person to the order list (identical orders at a
// desk) gives the card a second button, 查看订单列表, which opens the list
// where the person is and tells the finding (`listOpened`).

#include <functional>
#include <memory>
#include <string>

class UIAlertView;

class MCFoundAtStart {
public:
    static inline const std::string kOpenList = "查看订单列表";

    // Names `text` on the card once the window is free. A line told again
    // under the same `key` replaces the one not yet read. `listOpened`: the
    // finding asks the person to look at the order list, and hears when
    // they open it from the card.
    static void tell(const std::string& key, const std::string& text, std::function<void()> listOpened = nullptr);
    // The card showing now (nullptr: none).
    static std::shared_ptr<UIAlertView> card();
};
