#pragma once
// What the two coupon receipts share ("验券凭证" after a verification,
// "返券成功" after coupons were returned): the coupon rows in a table
// between the receipt's own header and footer, the screen as the table's data
// source and delegate, no back button, the success mark, and the green
// button at the end ("继续验券", "继续返券") that goes back to where coupons
// are entered: the root of an employee's tab, the second screen of the
// boss's stack.

#include "Classes/kits/MCBaseVC.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"

#include <memory>
#include <string>

class MCCouponReceiptVC : public MCBaseVC, public UITableViewDataSource, public UITableViewDelegate {
public:
    // Back to the screen where coupons are entered.
    void backToEntry();

    // ---- state, for tests ----
    UITableView* tableView() const { return tableView_.get(); }
    UILabel* phoneLabel() const { return phoneLabel_.get(); }
    UILabel* timeLabel() const { return timeLabel_.get(); }
    UIButton* continueBtn() const { return continueBtn_.get(); }

protected:
    // Hides the back button, and shows the rows without separators or
    // bouncing between headerView() and footerView().
    void showReceipt();
    virtual std::shared_ptr<UIView> headerView() = 0;
    virtual std::shared_ptr<UIView> footerView() = 0;

    // The success mark, centred in a header of the width.
    static std::shared_ptr<UIImageView> successMark(double width);
    // continueBtn_: white on green, 16 pt, going back to the entry screen.
    void makeContinueButton(const CGRect& frame, const std::string& title);

    std::shared_ptr<UITableView> tableView_;
    std::shared_ptr<UILabel> phoneLabel_, timeLabel_;
    std::shared_ptr<UIButton> continueBtn_;
};
