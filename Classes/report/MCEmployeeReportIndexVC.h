#pragma once
// "今日汇总": today's figures for the staff: the order total and count in the
// green panel, returned coupons handed out and verified, the store's coupons
// handed out and verified. Each figure is a control (tags 0 to 4) that opens
// its list; a figure of 0, or one not loaded yet, opens nothing.
//
// The initial screen of the storyboard "EmployeeReport", which also holds the
// five lists and the verification detail (registerStoryboard()).

#include "Classes/kits/MCBaseVC.h"
#include "Classes/report/MCTodaySumCouponDetail.h"
#include "Classes/report/MCTodaySummaryOrderDetail.h"
#include "Classes/report/MCTodaySummaryReturnCouponDetail.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCEmployeeReportIndexVC : public MCBaseVC {
public:
    static constexpr const char* kStoryboardIdentifier = "MCEmployeeReportIndexVC";

    // Registers the screens and segues of "EmployeeReport" (once).
    static void registerStoryboard();

    std::weak_ptr<UILabel> returnCoupouSendLabel, returnCouponCheckLabel, checkCouponSendLabel, checkCouponCheckLabel,
        orderCountLabel, orderAmountLabel;
    std::shared_ptr<MCTodaySummaryReturnCouponDetail> returnCoupon;
    std::shared_ptr<MCTodaySumCouponDetail> couponDetail;
    std::shared_ptr<MCTodaySummaryOrderDetail> orderDetail;

    // The segue of each control, by its tag.
    const std::vector<std::string>& segueIds();
    // The five controls, by tag.
    UIButton* control(NSInteger tag) const;

    void loadView() override;
    void viewDidLoad() override;
    void loadData();
    void toDetailList(UIButton& sender);

    // The order total label's text: 1234 fen -> "12." (bold 25) and "34" (bold 14).
    static NSAttributedStringPtr orderAmountText(const std::optional<NSDecimalNumber>& fen);

    std::string className() const override { return "MCEmployeeReportIndexVC"; }

private:
    std::optional<std::vector<std::string>> segueIds_;
    std::vector<std::weak_ptr<UIButton>> controls_;
};
