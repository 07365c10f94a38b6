/*
 * Shows the result of a finished reduction or cancellation. The opening screen sets the inputs
 * before the view loads; viewDidLoad reads them once, turns them into the headline texts and fills
 * dataSource_ with one frame per reduced line, and the table callbacks serve only from there.
 * Inputs set later do not change the page. With the back control hidden and the edge swipe off,
 * backToOrder is the page's own way out.
 */
#include "Classes/order/MCMinusDishSuccessVC.h"

#include "Classes/core/MCSimpleTableViewHeaderFooterView.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/NSNumber+KQExtension.h"
#include "Classes/order/MCOrderDetailVC.h"
#include "Classes/order/MCOrderMinusDishConfirmCell.h"
#include "Platform/UIKit/CALayer.h"
#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"

namespace {

constexpr double kTop = 150; // the headline block above the list

} // namespace

void MCMinusDishSuccessVC::loadView() {
    const CGRect screen = UIScreen::mainScreen().bounds();
    const double W = screen.size.width, H = screen.size.height;
    auto root = std::make_shared<UIView>(screen);
    root->setBackgroundColor(rgb(245, 245, 245));

    // Ten points shorter than kTop, so a strip of the grey root shows between the headline and the
    // list.
    auto head = std::make_shared<UIView>(CGRectMake(0, 0, W, kTop - 10));
    head->setBackgroundColor(UIColor::whiteColor());
    head->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    mainTitleLabel_ = std::make_shared<UILabel>(CGRectMake(15, 30, W - 30, 30));
    mainTitleLabel_->setFont(UIFont::boldSystemFontOfSize(20));
    mainTitleLabel_->setTextColor(rgb(50, 177, 108));
    mainTitleLabel_->setTextAlignment(NSTextAlignment::Center);
    mainTitleLabel_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    head->addSubview(mainTitleLabel_);
    subTitleLabel_ = std::make_shared<UILabel>(CGRectMake(15, 75, W - 30, 40));
    subTitleLabel_->setFont(UIFont::systemFontOfSize(14));
    subTitleLabel_->setTextColor(UIColor::colorWithRed(0, 0, 0, 0.56));
    subTitleLabel_->setTextAlignment(NSTextAlignment::Center);
    // Zero means no line limit, which the three-line text of a found reduction needs.
    subTitleLabel_->setNumberOfLines(0);
    subTitleLabel_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    head->addSubview(subTitleLabel_);
    root->addSubview(head);

    // 15 points above the button, 44 for the button and 15 below it make up the 74.
    const double buttonArea = 74;
    tableView_ = std::make_shared<UITableView>(CGRectMake(0, kTop, W, H - kTop - buttonArea));
    tableView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    tableView_->setBackgroundColor(rgb(245, 245, 245));
    root->addSubview(tableView_);

    backBtn_ = std::make_shared<UIButton>(CGRectMake(15, H - buttonArea + 15, W - 30, 44));
    backBtn_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
    backBtn_->setTitle(std::string("返回订单详情"), UIControlStateNormal);
    backBtn_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    backBtn_->setBackgroundColor(rgb(22, 94, 181));
    backBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(17));
    backBtn_->layer()->setCornerRadius(4);
    // The handler captures a bare this, so it is tied to alive_, a token that goes away with the
    // page.
    backBtn_->addTarget(this, KQWhileAlive(alive_, [this](UIControl&) { backToOrder(); }), UIControlEventTouchUpInside);
    root->addSubview(backBtn_);
    setView(root);
}

void MCMinusDishSuccessVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    // Both are needed: one clears custom items on the left, the other hides the back button the
    // navigation controller adds by itself.
    navigationItem()->setLeftBarButtonItems({});
    navigationItem()->setHidesBackButton(true);
    tableView_->setDataSource(static_cast<UITableViewDataSource*>(this));
    tableView_->setDelegate(static_cast<UITableViewDelegate*>(this));
    tableView_->setTableFooterView(std::make_shared<UIView>(CGRectMake(0, 0, 0.1, 0.1)));

    // Dereferences refundMoney_, so it may be called only after a test that the amount is set, as
    // both callers do.
    const auto refundLine = [this] {
        return "餐费" + mc_toCurrencyStringByPowerMH(*refundMoney_) + "将退还至顾客的账户";
    };
    // Any type other than 1 or 2 leaves the title and both labels without text, so setType must
    // come before the view loads.
    if (type_ == 1) {
        setTitle(std::string("退菜"));
        mainTitleLabel_->setText(std::string("退菜成功"));
        NSDecimalNumber total;
        const double W = UIScreen::mainScreen().bounds().size.width;
        // The rows depend on minusedDishes_ alone; a refund amount changes the sentence, not the
        // list.
        if (minusedDishes_) {
            for (const auto& line : *minusedDishes_) {
                // Skipping null lines also keeps null frames out of dataSource_, which
                // heightForRowAtIndexPath relies on when it dereferences a frame.
                if (!line) continue;
                auto frame = KQBaseCellFrame::cellFrameWithWillDisplayContentWidth<MCOrderMinusDishConfirmCellFrame>(W);
                frame->setDish(line);
                dataSource_.push_back(frame);
                // adding returns a new number, so the result must be assigned back. Two portions
                // at 1200 fen and one at 800 fen give 2400 + 800 = 3200 fen.
                total = total.adding(
                    MCOrderMinusDishConfirmCellFrame::portionPriceByFen(*line).multiplying(NSDecimalNumber(line->cancellNum)));
            }
        }
        std::string sub = refundMoney_ ? refundLine()
                                       : "餐费" + mc_toCurrencyStringByPowerMH(NSNumber(total)) + "已从订单中扣除";
        if (foundReduction_) {
            // Three lines in the headline block, below the title.
            sub += "\n订单号：" + foundReduction_->orderNo + "\n退菜时间：" + foundReduction_->time;
            CGRect f = subTitleLabel_->frame();
            // The title ends at 60 and the headline block is 140 high; the label now spans 66 to
            // 128, between the two, instead of 75 to 115.
            f.origin.y = 66;
            f.size.height = 62;
            subTitleLabel_->setFrame(f);
        }
        subTitleLabel_->setText(sub);
    } else if (type_ == 2) {
        setTitle(std::string("取消成功"));
        mainTitleLabel_->setText(std::string("订单已取消"));
        if (refundMoney_) subTitleLabel_->setText(refundLine());
        // Without a refund there is no amount to name, so the empty label is hidden.
        subTitleLabel_->setHidden(!refundMoney_);
    }
    // The rows were added after the table got its data source, so it has to ask again.
    tableView_->reloadData();
}

void MCMinusDishSuccessVC::viewWillAppear(bool animated) {
    MCBaseVC::viewWillAppear(animated);
    // A swipe must not return to the screens of the finished action.
    triggerNaviPan(false);
}

void MCMinusDishSuccessVC::triggerNaviPan(bool enabled) {
    // Does nothing when the page is not in a KQNavigationController or that controller has no pan
    // recognizer.
    if (auto* nav = dynamic_cast<KQNavigationController*>(navigationController()))
        if (const auto& pan = nav->panGestireRecognizer()) pan->setEnabled(enabled);
}

void MCMinusDishSuccessVC::backToOrder() {
    UINavigationController* nav = navigationController();
    if (!nav) return;
    // The recognizer belongs to the navigation controller and outlives this page, so left off it
    // would stay off for the other screens. It is switched on before the pop, while
    // navigationController() still leads to the controller.
    triggerNaviPan(true);
    if (auto detail = MCOrderDetailVC::firstInStack(*nav)) nav->popToViewController(detail, true);
    else nav->popToRootViewControllerAnimated(true); // rather than a page with no way out
}

NSInteger MCMinusDishSuccessVC::numberOfRowsInSection(UITableView&, NSInteger) {
    return static_cast<NSInteger>(dataSource_.size());
}

std::shared_ptr<UITableViewCell> MCMinusDishSuccessVC::cellForRowAtIndexPath(UITableView& tableView,
                                                                            const NSIndexPath& indexPath) {
    auto cell = MCOrderMinusDishConfirmCell::cellWithTable(tableView);
    // A row out of range still gets a cell, just without a frame being set on it, because the
    // table needs a cell for each row it asks about.
    if (indexPath.row >= 0 && static_cast<size_t>(indexPath.row) < dataSource_.size())
        cell->setDataFrame(dataSource_[static_cast<size_t>(indexPath.row)]);
    return cell;
}

std::optional<double> MCMinusDishSuccessVC::heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= dataSource_.size()) return 0.0;
    return dataSource_[static_cast<size_t>(indexPath.row)]->height();
}

std::optional<double> MCMinusDishSuccessVC::heightForHeaderInSection(UITableView&, NSInteger) {
    // Has to agree with viewForHeaderInSection: with no rows there is neither a header height nor
    // a header view, so a cancelled order shows no empty "退菜" strip.
    return dataSource_.empty() ? 0.0 : 30.0;
}

std::shared_ptr<UIView> MCMinusDishSuccessVC::viewForHeaderInSection(UITableView& tableView, NSInteger) {
    if (dataSource_.empty()) return nullptr;
    // The lambda holds only the fixed styling; the text is set afterwards on each call, whether or
    // not the header view was used before.
    auto header = MCSimpleTableViewHeaderFooterView::headerFooterWithTableView<MCSimpleTableViewHeaderFooterView>(
        tableView, [](MCSimpleTableViewHeaderFooterView& v) {
            v.contentView()->setBackgroundColor(UIColor::whiteColor());
            v.setTitleLabelPadding(15);
            v.titleLabel()->setFont(UIFont::systemFontOfSize(14));
            v.titleLabel()->setTextColor(UIColor::colorWithRed(0, 0, 0, 0.56));
        });
    header->titleLabel()->setText(std::string("退菜"));
    return header;
}
