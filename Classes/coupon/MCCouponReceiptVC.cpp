/*
 * Sets up the table of a coupon receipt and the way back to coupon entry. showReceipt() takes the
 * header and footer from the subclass, so tableView_ has to exist before it is called.
 * makeContinueButton() creates and styles continueBtn_ but leaves adding it to a view to the
 * caller. A tap on it ends in backToEntry(), which picks the target by the account's login type.
 */
#include "Classes/coupon/MCCouponReceiptVC.h"

#include "Classes/core/MCAccount.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UINavigationController.h"

void MCCouponReceiptVC::showReceipt() {
    navigationItem()->setHidesBackButton(true);
    navigationItem()->setLeftBarButtonItems({});
    tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    tableView_->setBounces(false);
    tableView_->setDataSource(static_cast<UITableViewDataSource*>(this));
    tableView_->setDelegate(static_cast<UITableViewDelegate*>(this));
    tableView_->setTableHeaderView(headerView());
    tableView_->setTableFooterView(footerView());
    tableView_->reloadData();
}

std::shared_ptr<UIImageView> MCCouponReceiptVC::successMark(double width) {
    auto mark = std::make_shared<UIImageView>(UIImage::imageNamed("send_coupons_success"));
    // The width left beside the 56 pt mark is halved: a width of 320 gives x = 132.
    mark->setFrame(CGRectMake((width - 56) / 2, 16, 56, 56));
    return mark;
}

void MCCouponReceiptVC::makeContinueButton(const CGRect& frame, const std::string& title) {
    continueBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    continueBtn_->setFrame(frame);
    continueBtn_->setTitle(title, UIControlStateNormal);
    continueBtn_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    continueBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(16));
    continueBtn_->setBackgroundColor(rgb(50, 177, 108));
    continueBtn_->addAction(
        KQWhileAlive(this, [](const auto& self, UIControl&) { self->backToEntry(); }),
        UIControlEventTouchUpInside);
}

void MCCouponReceiptVC::backToEntry() {
    auto* nav = navigationController();
    if (!nav) return;
    const auto account = MCAccount::currentAccountForReading();
    if (account && account->loginType == MCLoginTypeEmployee) {
        nav->popToRootViewControllerAnimated(true);
        return;
    }
    // Reached without an account too. Index 0 is the root, so stack[1] is the second screen; with
    // the root alone nothing happens.
    const auto stack = nav->viewControllers();
    if (stack.size() >= 2) nav->popToViewController(stack[1], true);
}
