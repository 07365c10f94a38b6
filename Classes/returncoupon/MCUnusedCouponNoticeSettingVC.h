#pragma once
// "短信提醒" (scene "MCUnusedCouponNoticeSettingVC" of the storyboard
// "returncoupon"): sends the holders of unused returned coupons an SMS
// reminder. The list gives the bits of what it holds (noticeType): 1 offers
// "3天内返券将要过期的客户" (scope 1), 2 offers "7天内返券将要过期的客户"
// (scope 2). One choice is sent, so one is ticked: the first starts ticked
// and a tap makes another the only one. "发送" sends the ticked choice's
// scope: "发送成功！" and back to the list, or "发送失败！" and the screen
// stays for another try. The server skips diners reminded within the past
// week, as the footer says.
//
// Nothing the server offers shows whether a reminder went out, so an answer
// lost on the way says that it cannot be told, and the next "发送", here or
// on the screen opened afresh, first asks whether to send again (the outcome
// is kept for the store's reminders, MCRecordOutcome).

#include "Classes/kits/MCBaseVC.h"
#include "Classes/returncoupon/MCUnusedCouponNoticeSettingCell.h"
#include "Classes/returncoupon/MCUnusedCouponNoticeSettingCellData.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UITableView.h"

#include <memory>
#include <string>
#include <vector>

class MCUnusedCouponNoticeSettingVC : public MCBaseVC, public UITableViewDataSource, public UITableViewDelegate {
public:
    static constexpr const char* kStoryboardIdentifier = "MCUnusedCouponNoticeSettingVC";

    void loadView() override;
    void viewDidLoad() override;
    std::string className() const override { return "MCUnusedCouponNoticeSettingVC"; }

    NSInteger noticeType() const { return noticeType_; }
    void setNoticeType(NSInteger t) { noticeType_ = t; }

    void setupTableView();
    // The send button's action.
    void btnClick(UIButton& sender);

    // ---- the table ----
    NSInteger numberOfRowsInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

    // ---- state, for tests ----
    UITableView* tableView() const { return tableView_.lock().get(); }
    const std::vector<std::shared_ptr<MCUnusedCouponNoticeSettingCellData>>& dataSource() const { return dataSource_; }
    UIButton* sendButton() const { return sendButton_.lock().get(); }

private:
    std::weak_ptr<UITableView> tableView_;
    std::weak_ptr<UIButton> sendButton_;
    std::vector<std::shared_ptr<MCUnusedCouponNoticeSettingCellData>> dataSource_;
    NSInteger noticeType_ = 0;
};
