/*
 * Declares a screen that shows data its caller puts into public fields and that implements the
 * data source and delegate calls of a coupon table itself. The fields near the top are the input;
 * the views and the measured heights further down are private state, exposed through getters. Each
 * layout pass is forwarded to updateViewConstraints(), the one hook visible here where sizes can
 * follow the view's current bounds.
 */
#pragma once
// "验券详情" (scene "MCVerifyCouponDetailVC" of the storyboard
// "checkcoupon"): one verification of the records, as the list hands it
// over: the desk with "共使用N张券", the diners' phones (one line each), the
// time ("yyyy-MM-dd HH:mm") and the coupon lines with their kind markers. It
// sends nothing.

#include "Classes/coupon/MCCheckCouponTableCell.h"
#include "Classes/coupon/MCVertifyRuleInfo.h"
#include "Classes/kits/MCBaseVC.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIScrollView.h"
#include "Platform/UIKit/UITableView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCVerifyCouponDetailVC : public MCBaseVC, public UITableViewDataSource, public UITableViewDelegate {
public:
    static constexpr const char* kStoryboardName = "checkcoupon";
    static constexpr const char* kStoryboardIdentifier = "MCVerifyCouponDetailVC";
    static constexpr double kPhoneLineHeight = 30;

    static void registerStoryboard();

    // These are plain fields without setters: assigning one only stores the value, and no label or
    // table hears of it.
    std::optional<std::string> deskNo;
    std::optional<std::string> count;
    std::vector<std::shared_ptr<MCVertifyRuleInfo>> rules;
    std::optional<std::string> phoneNumber;
    std::optional<std::string> verifyTime;
    std::vector<std::string> phones;

    void loadView() override;
    void viewDidLoad() override;
    // UIKit may repeat layout passes, for instance after a size change, so updateViewConstraints()
    // has to stand being called any number of times.
    void viewDidLayoutSubviews() override { updateViewConstraints(); }
    std::string className() const override { return "MCVerifyCouponDetailVC"; }

    NSInteger numberOfRowsInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    // The index path is ignored: n rows take n times the cell class's kRowHeight.
    std::optional<double> heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override {
        return MCCheckCouponTableCell::kRowHeight;
    }

    // ---- state, for tests ----
    UILabel* desk() const { return desk_.get(); }
    UILabel* phone() const { return phone_.get(); }
    UILabel* time() const { return time_.get(); }
    UIView* customerView() const { return customerView_.get(); }
    UIImageView* dropDowmArrowImageView() const { return arrow_.get(); }
    UITableView* tableview() const { return tableview_.get(); }
    // The further phone lines (the second phone on).
    const std::vector<std::shared_ptr<UILabel>>& morePhones() const { return morePhones_; }
    double tableViewHeight() const { return tableViewHeight_; }
    double scrollerViewHeight() const { return scrollerViewHeight_; }
    double customerPhonesCellHeight() const { return customerPhonesCellHeight_; }
    double customerPhonesTrailing() const { return customerPhonesTrailing_; }

private:
    void setTitleView();
    void setContentView();
    void showMorePhones();
    void updateViewConstraints();

    // The view members are null until assigned, and so are the raw pointers the getters return;
    // those pointers own nothing.
    std::shared_ptr<UIScrollView> scroll_;
    std::shared_ptr<UILabel> desk_, phone_, time_, customerPhoneLabel_, timeCaption_;
    std::shared_ptr<UIView> customerView_, timeView_;
    std::shared_ptr<UIImageView> arrow_;
    std::shared_ptr<UITableView> tableview_;
    std::vector<std::shared_ptr<UILabel>> morePhones_;
    // The getters report 42 and 30 for the phone cell until something writes these members.
    double tableViewHeight_ = 0, scrollerViewHeight_ = 0, customerPhonesCellHeight_ = 42,
           customerPhonesTrailing_ = 30;
};
