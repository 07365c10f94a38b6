#pragma once
// "返券": the coupons a typed consumption amount earns, the diner's mobile
// number typed on the keypad (type "3"), and the send.
//
// The amount is split greedily over the rules' thresholds, largest first
// whatever the stored order: each threshold takes as many whole coupons as
// fit in what is left of the amount (480 over thresholds 100, 200 and 50
// gives 2 of the threshold 200, then 1 of 50; the last 30 earn nothing).
// Thresholds and amounts are whole yuan compared as numbers, so "0100" is
// 100; of two rules with the same threshold the one stored first gives the
// coupons. A threshold that is no whole number earns nothing.
//
// Each line lists the rule's coupon value, the validity of the stored
// activity in days ("0" when none is stored) and its period, from tomorrow to
// that many days from now, by the device clock. Without a line the screen
// says "金额太少，没有可返券" and shows no keypad.
//
// The send carries one new send id for all lines, the diner's number and the
// time ("yyyy-MM-dd HH:mm:ss", 24-hour clock) in every line, the lines as
// {"data":[...]} (written by the JSON library), the amount as typed and
// isReturnCouponActivity "1". On "00" the returned-coupon download restarts
// from its first page and the receipt opens; on anything else
// "发送返券失败" shows for 1 s and the lines stay for another try.
//
// An answer lost on the way (a time-out, a cut connection, or the staff gave
// up waiting) is not taken for a failure: the server's returned-coupon
// records newer than those stored when the send went out are asked for, as
// the record download asks, and a record for this diner, amount and lines
// means the coupons were returned: the receipt, once (a record of the same
// amount and lines to another number is not this send). None: "not found",
// the lines stay, the number sent is back in the keypad's entry line, and the
// next send asks once more first. After the staff stopped waiting, the send
// may still arrive: not found says so, and the next send, while the records
// still hold nothing, asks whether to send again (取消 keeps the number and
// sends nothing). Found while another number was typed: the screen names the
// number the coupons went to and sends nothing; a further tap returns coupons
// to the new number. The unknown outcome belongs to the diner's number
// (MCRecordKey::returnCoupon), not to this screen: after
// 不再等待 and back to the entry, a send screen opened afresh for the same
// number checks the earlier send first in the same way (the check reads the
// records by itself). From just before it goes until its outcome is known
// the send is kept on disk as well (MCKeptCreations, kind kKeptKind, with the
// records version it is measured against), so that a program ended
// meanwhile finds it out at its next start.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/core/MCRecordKey.h"
#include "Classes/coupon/MCCouponKeyBoard.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/returncoupon/MCCouponRuleInfo.h"
#include "Classes/returncoupon/MCSendCouponInfo.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSDateFormatter.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ProgressHud;

class MCSendCouponVC : public MCBaseVC,
                       public KeyBoardDelegate,
                       public UITableViewDataSource,
                       public UITableViewDelegate {
public:
    using Rules = std::vector<std::shared_ptr<MCCouponRuleInfo>>;

    // One line of the split: the rule, its threshold text and how many
    // coupons of it the amount earns (at least 1).
    struct Line {
        std::shared_ptr<MCCouponRuleInfo> rule;
        std::string threshold;
        std::int64_t count = 0;
    };
    // The greedy split of a typed amount over the rules (see above). An
    // amount that is no whole number earns nothing.
    static std::vector<Line> splitAmount(const std::string& amount, const Rules& rules);
    // The count as a row shows it: "x2", or "99+" from 100 on.
    static std::string countTitle(const std::string& count);
    // The kind of creation kept on disk for a send, and the check of one kept
    // (nullptr: what is kept cannot be read).
    static constexpr const char* kKeptKind = "returncoupon";
    static MCChangeOutcome::Check keptCheck(const Json& check);

    std::string input; // the consumption amount as typed
    Rules rules;       // the rules handed over by the entry screen

    // The working state, index-aligned: the thresholds in working order; the
    // count, threshold and rule of each line; the upload lines.
    std::vector<std::string> amountArray;
    std::vector<std::string> couponCountArray;
    std::vector<std::string> sendAmountArray;
    Rules canSendCouponArray;
    std::vector<std::shared_ptr<MCSendCouponInfo>> sendCouponArray;
    std::string deadLineDay; // validity days of the stored activity

    void loadView() override;
    void viewDidLoad() override;
    std::string className() const override { return "MCSendCouponVC"; }

    // Works out the lines, then reads the validity and builds the view.
    void initData();
    void initView();

    // KeyBoardDelegate: the diner's mobile number.
    void nextClick(MCCouponKeyBoard& view, UIButton& btn, const std::string& amount) override;
    bool implementsBtnClick() const override { return false; }

    NSInteger numberOfRowsInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return 103.0; }

    // ---- state, for tests ----
    // Tomorrow (now plus one day), taken at first use.
    NSDate tomorrow();
    bool isViewBuilt() const { return viewBuilt_; }
    MCCouponKeyBoard* keyBoard() const { return keyBoard_.get(); }
    UITableView* tableView() const { return tableView_.get(); }
    UIView* bottomLine() const { return line_.get(); }
    UIImageView* tooLowImageView() const { return tooLowImage_.get(); }
    UILabel* tooLowLabel() const { return tooLowLabel_.get(); }
    bool isSending() const;

private:
    // The send is on the server: the download starts again, the receipt.
    void sent(const std::shared_ptr<ProgressHud>& hud, const std::string& phone);
    // What a send to `phone` carries (the number, the amount, the lines), as
    // Json text: the change's content.
    std::string sentContent(const std::string& phone) const;

    std::optional<NSDate> tomorrow_;
    NSDateFormatter fomatter{"yyyy.MM.dd"};
    bool viewBuilt_ = false;
    std::shared_ptr<MCCouponKeyBoard> keyBoard_;
    std::shared_ptr<UITableView> tableView_;
    std::shared_ptr<UIView> line_;
    std::shared_ptr<UIImageView> tooLowImage_;
    std::shared_ptr<UILabel> tooLowLabel_;
    // The record the last send went under (MCRecordOutcome): the diner's
    // number it was sent to.
    std::optional<MCRecordKey> record_;
    bool refused_ = false; // the last send's answer was a refusal
};
