#pragma once
// The content of the member price-change popup: the request's title, the
// order's total before the discount, the same choice rows as the price-change
// screen in a table 280 points wide, and four buttons: decline (tag 1),
// confirm (tag 2), close (tag 3, withdraws the request) and details (tag 4,
// opens the price-change screen). It sends nothing itself: every button is
// reported through btnAction to its owner, the push notification manager,
// which answers the request.
//
// The view keeps itself centred in the popup that holds it (viewY is the
// centred top) and, while the custom amount is typed, moves up to a top that
// depends on the phone's screen (320 x 480: 0, 320 x 568: 20, 375 x 667: 50,
// 414 x 736: 100; any other size: it stays), back to viewY when editing ends.

#include "Classes/order/MCChangePriceCell.h"
#include "Classes/order/MCGetEntMemberPrivilegeResult.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"

#include <functional>
#include <memory>
#include <vector>

class MCChangePriceView : public UIView,
                          public UITableViewDataSource,
                          public UITableViewDelegate,
                          public MCChangePriceCellDelegate {
public:
    using BtnAction = std::function<void(MCChangePriceView& view, UIButton& button, NSInteger tag)>;

    static constexpr double kWidth = 300;
    static constexpr double kHeight = 420;
    static constexpr double kTableWidth = 280;

    MCChangePriceView();
    ~MCChangePriceView() override;
    // A new view, set up (the phone loaded it from its nib).
    static std::shared_ptr<MCChangePriceView> initView();

    UILabel* title() const { return title_.get(); }
    UILabel* amount() const { return amount_.get(); }
    UITableView* tableView() const { return tableView_.get(); }
    UIButton* noBtn() const { return noBtn_.get(); }
    UIButton* sureBtn() const { return sureBtn_.get(); }
    UIButton* closeBtn() const { return closeBtn_.get(); }
    UIButton* detailBtn() const { return detailBtn_.get(); }

    BtnAction btnAction;
    // Fills the view from the request: title, total, one row per privilege
    // and the custom row. Replaces every row of an earlier request.
    void setResultInfo(const std::shared_ptr<MCGetEntMemberPrivilegeResult>& resultInfo);
    const std::vector<std::shared_ptr<MCChangePriceCellFrame>>& dataSource() const { return dataSource_; }
    double viewY() const { return viewY_; }

    // The top the view moves to while the amount is typed, for a screen of
    // that size in points; nullopt: it stays.
    static std::optional<double> editingTopForScreen(const CGSize& screen);

    void btnClick(UIButton& button);

    // ---- table ----
    NSInteger numberOfRowsInSection(UITableView&, NSInteger) override {
        return static_cast<NSInteger>(dataSource_.size());
    }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override;
    std::optional<NSIndexPath> willSelectRowAtIndexPath(UITableView&, const NSIndexPath&) override {
        return std::nullopt;
    }

    // ---- rows ----
    void changePriceCellDidClickBtn(MCChangePriceCell& cell, UIButton& btn, NSInteger type) override;
    void changePriceCellDidEdite(MCChangePriceCell& cell, UITextField& field, NSInteger type) override;

    void willMoveToSuperview(UIView* newSuperview) override;
    void layoutSubviews() override;
    std::string className() const override { return "MCChangePriceView"; }

private:
    void setup();
    void centreIn(const CGRect& frame);

    std::shared_ptr<UIView> header_;
    std::shared_ptr<UILabel> title_, amount_;
    std::shared_ptr<UITableView> tableView_;
    std::shared_ptr<UIButton> noBtn_, sureBtn_, closeBtn_, detailBtn_;
    std::vector<std::shared_ptr<MCChangePriceCellFrame>> dataSource_;
    double viewY_ = 0;
};
