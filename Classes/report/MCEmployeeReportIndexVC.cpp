/*
 * Shows a day's summary as five tappable figures and opens the list behind a figure when its count
 * is at least 1. A control's tag ties the parts together: it is the index into controls_ and
 * segueIds(), and it selects the count checked in toDetailList. loadView builds the controls and
 * fills the label outlets, then viewDidLoad starts loadData, which stores three records and writes
 * their figures into the labels. registerStoryboard must have run before a tap can follow a segue,
 * since it registers the segue names that segueIds() returns.
 */
#include "Classes/report/MCEmployeeReportIndexVC.h"

#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/MCFigure.h"

#include "Classes/kits/NSNumber+KQExtension.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/report/MCReportManager.h"
#include "Classes/report/MCTodaySummaryCheckDetailVC.h"
#include "Classes/report/MCTodaySummaryCouponCheckVC.h"
#include "Classes/report/MCTodaySummaryCouponSendVC.h"
#include "Classes/report/MCTodaySummaryListVC.h"
#include "Classes/report/MCTodaySummaryOrderVC.h"
#include "Classes/report/MCTodaySummaryReturnCheckVC.h"
#include "Classes/report/MCTodaySummaryReturnSendVC.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"

namespace {


// Adds a centred label to the parent and returns it so that callers can change the alignment or
// keep a weak outlet. Interaction is switched off so that a touch on the text reaches the button
// beneath it.
std::shared_ptr<UILabel> label(UIView& parent, const CGRect& frame, const std::string& text, const UIFontPtr& font,
                               const UIColorPtr& colour) {
    auto l = std::make_shared<UILabel>(frame);
    l->setText(text);
    l->setFont(font);
    l->setTextColor(colour);
    l->setTextAlignment(NSTextAlignment::Center);
    l->setUserInteractionEnabled(false);
    parent.addSubview(l);
    return l;
}

} // namespace

void MCEmployeeReportIndexVC::registerStoryboard() {
    auto sb = UIStoryboard::storyboardWithName(kMCEmployeeReportStoryboard);
    // The presence of the index screen stands for the whole set of registrations below, so a
    // repeated call returns here without adding anything twice.
    if (sb->hasViewController(kStoryboardIdentifier)) return;
    sb->registerViewController(kStoryboardIdentifier, [] { return std::make_shared<MCEmployeeReportIndexVC>(); });
    sb->setInitialViewControllerIdentifier(kStoryboardIdentifier);
    struct List {
        const char* identifier;
        const char* segue;
        UIStoryboard::Factory factory;
    };
    // The segue names must match those in segueIds(), because toDetailList performs them by name.
    // Each factory makes a new controller, so a list does not carry state over from an earlier
    // visit.
    const List lists[] = {
        {"MCTodaySummaryReturnSendVC", "toReturnSendList", [] { return std::make_shared<MCTodaySummaryReturnSendVC>(); }},
        {"MCTodaySummaryReturnCheckVC", "toReturnCheckList", [] { return std::make_shared<MCTodaySummaryReturnCheckVC>(); }},
        {"MCTodaySummaryCouponSendVC", "toCouponSendList", [] { return std::make_shared<MCTodaySummaryCouponSendVC>(); }},
        {"MCTodaySummaryCouponCheckVC", "toCouponCheckList", [] { return std::make_shared<MCTodaySummaryCouponCheckVC>(); }},
        {"MCTodaySummaryOrderVC", "toOrderList", [] { return std::make_shared<MCTodaySummaryOrderVC>(); }},
    };
    for (const auto& l : lists) {
        sb->registerViewController(l.identifier, l.factory);
        sb->registerSegue(kStoryboardIdentifier, l.segue, l.identifier);
    }
    // Both verification lists lead to the same detail screen. They can share the segue name
    // "toCheckDetail" because a segue is registered together with its source screen.
    sb->registerViewController("MCTodaySummaryCheckDetailVC", [] { return std::make_shared<MCTodaySummaryCheckDetailVC>(); });
    sb->registerSegue("MCTodaySummaryReturnCheckVC", "toCheckDetail", "MCTodaySummaryCheckDetailVC");
    sb->registerSegue("MCTodaySummaryCouponCheckVC", "toCheckDetail", "MCTodaySummaryCheckDetailVC");
}

// Built on the first call and kept for later ones. The order is the tag order, so tag 2 gives
// "toCouponSendList"; moving an entry would make a control open the wrong list.
const std::vector<std::string>& MCEmployeeReportIndexVC::segueIds() {
    if (!segueIds_)
        segueIds_ = std::vector<std::string>{"toReturnSendList", "toReturnCheckList", "toCouponSendList",
                                             "toCouponCheckList", "toOrderList"};
    return *segueIds_;
}

UIButton* MCEmployeeReportIndexVC::control(NSInteger tag) const {
    // The negative test comes before the cast, which would turn -1 into a huge index. Before
    // loadView the list is empty, so every tag gives null.
    if (tag < 0 || static_cast<std::size_t>(tag) >= controls_.size()) return nullptr;
    return controls_[static_cast<std::size_t>(tag)].lock().get();
}

void MCEmployeeReportIndexVC::loadView() {
    auto root = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    root->setBackgroundColor(rgb(244, 244, 244));
    const double w = root->bounds().size.width;
    const auto white = UIColor::whiteColor();
    const auto dark = rgb(50, 50, 50), dim = UIColor::colorWithWhite(0, 0.56);
    // Makes room for tags 0 to 4 before makeControl writes by index, and drops the entries of an
    // earlier load.
    controls_.assign(5, {});
    auto makeControl = [&](NSInteger tag, const CGRect& frame, const UIColorPtr& background) {
        auto b = UIButton::buttonWithType(UIButtonType::Custom);
        b->setFrame(frame);
        b->setBackgroundColor(background);
        b->setTag(tag);
        // The downcast holds because this action is attached only to the UIButton created here.
        b->addAction(
            KQWhileAlive(this, [](const auto& self, UIControl& sender) { self->toDetailList(static_cast<UIButton&>(sender)); }),
            UIControlEventTouchUpInside);
        root->addSubview(b);
        controls_[static_cast<std::size_t>(tag)] = b;
        return b;
    };

    // The orders: the day's total in yuan and the number of orders.
    auto orders = makeControl(4, CGRectMake(0, 0, w, 150), rgb(50, 177, 108));
    label(*orders, CGRectMake(0, 18, w, 20), "今日餐费（元）", UIFont::systemFontOfSize(14), white);
    orderAmountLabel = label(*orders, CGRectMake(0, 44, w, 40), "0.00", UIFont::boldSystemFontOfSize(25), white);
    // The caption is right-aligned up to 2 points before the middle and the count starts 2 points
    // after it, so the pair stays together around the centre whatever the number's length.
    label(*orders, CGRectMake(0, 100, w / 2 - 2, 30), "订单数", UIFont::systemFontOfSize(14), white)
        ->setTextAlignment(NSTextAlignment::Right);
    auto count = label(*orders, CGRectMake(w / 2 + 2, 100, w / 2 - 2, 30), "0", UIFont::boldSystemFontOfSize(18), white);
    count->setTextAlignment(NSTextAlignment::Left);
    orderCountLabel = count;

    // Two rows of two figures: returned coupons, then the store's coupons.
    struct Figure {
        NSInteger tag;
        const char* caption;
        // Points at the outlet member itself, so that the loop below can store each new label in
        // the right one.
        std::weak_ptr<UILabel>* slot;
    };
    // The entries are read as s * 2 + i, so they must stay in row order: the second row's left
    // tile is entry 2, "优惠券发放".
    const Figure figures[] = {{0, "返券发放", &returnCoupouSendLabel},
                              {1, "返券验证", &returnCouponCheckLabel},
                              {2, "优惠券发放", &checkCouponSendLabel},
                              {3, "优惠券验证", &checkCouponCheckLabel}};
    const char* sections[] = {"返券", "优惠券"};
    for (int s = 0; s < 2; ++s) {
        // The sections start at 160 and 290. Each has a heading of 24 and, 28 below its top, tiles
        // 90 high, so the first row of tiles ends at 278.
        const double top = 160 + s * 130;
        auto heading = label(*root, CGRectMake(15, top, w - 30, 24), sections[s], UIFont::systemFontOfSize(13), dim);
        heading->setTextAlignment(NSTextAlignment::Left);
        for (int i = 0; i < 2; ++i) {
            const Figure& f = figures[s * 2 + i];
            // The left tile stops half a point before the middle and the right one starts half a
            // point after it, leaving a one-point gap where the root's grey shows as a divider.
            auto tile = makeControl(f.tag, CGRectMake(i * (w / 2 + 0.5), top + 28, w / 2 - 0.5, 90), white);
            *f.slot = label(*tile, CGRectMake(0, 16, w / 2, 34), "0", UIFont::boldSystemFontOfSize(26), dark);
            label(*tile, CGRectMake(0, 56, w / 2, 20), f.caption, UIFont::systemFontOfSize(13), dim);
        }
    }
    setView(root);
}

void MCEmployeeReportIndexVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("今日汇总"));
    loadData();
}

NSAttributedStringPtr MCEmployeeReportIndexVC::orderAmountText(const std::optional<NSDecimalNumber>& fen) {
    // Moves the decimal point two places, so 1230 fen become 12.3 yuan and, with at least two
    // fraction digits, read "12.30". Staying in decimal avoids binary rounding of money, and an
    // absent total counts as zero.
    const NSDecimalNumber yuan = fen.value_or(NSDecimalNumber()).multiplyingByPowerOf10(-2);
    const std::string text = kq_toDecimalStringMinFloatCount(NSNumber(yuan), 2);
    const auto point = text.find('.');
    // Splits at the point so that the two parts can have different font sizes. If the text has no
    // point, all of it is the whole part and the fraction is empty.
    const std::string whole = point == std::string::npos ? text : text.substr(0, point);
    const std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    NSTextAttributes big, small;
    big.font = UIFont::boldSystemFontOfSize(25);
    big.foregroundColor = UIColor::whiteColor();
    small.font = UIFont::boldSystemFontOfSize(14);
    small.foregroundColor = UIColor::whiteColor();
    auto out = NSAttributedString::make(whole + ".", big);
    out->appendString(fraction, small);
    return out;
}

// Requests the three summaries in one call. The callback holds the controller and the progress
// display, so both last until the reply has been handled.
void MCEmployeeReportIndexVC::loadData() {
    auto hud = showHud("正在获取汇总数据，请稍候...", view());
    auto self = std::static_pointer_cast<MCEmployeeReportIndexVC>(shared_from_this());
    MCReportManager::sharedInstance()->loadToadySummary(
        [self, hud](const std::string& code, const std::shared_ptr<MCTodaySummaryReturnCouponDetail>& ret,
                    const std::shared_ptr<MCTodaySumCouponDetail>& coupons,
                    const std::shared_ptr<MCTodaySummaryOrderDetail>& orders) {
            // A failed request returns before any assignment, so records and figures from an
            // earlier load stay in place.
            if (!isMCHttpSucces(code)) {
                hideWithError(hud, "获取汇总数据失败！");
                return;
            }
            if (hud) hud->hide(true);
            // The records are kept as well as shown, because toDetailList takes its counts from
            // them. A missing record replaces the earlier one, shows 0 and makes its control open
            // nothing.
            self->returnCoupon = ret;
            self->couponDetail = coupons;
            self->orderDetail = orders;
            auto set = [](const std::weak_ptr<UILabel>& l, NSInteger n) {
                if (auto label = l.lock()) label->setText(figureText(n));
            };
            set(self->returnCoupouSendLabel, ret ? ret->sendNum : 0);
            set(self->returnCouponCheckLabel, ret ? ret->verifyNum : 0);
            set(self->checkCouponSendLabel, coupons ? coupons->sendNum : 0);
            set(self->checkCouponCheckLabel, coupons ? coupons->verifyNum : 0);
            set(self->orderCountLabel, orders ? orders->orderCount : 0);
            // An absent order record and an absent total both arrive as nullopt, which
            // orderAmountText treats as zero.
            if (auto amount = self->orderAmountLabel.lock())
                amount->setAttributedText(orderAmountText(orders ? orders->totalExpanseByFen : std::nullopt));
        });
}

void MCEmployeeReportIndexVC::toDetailList(UIButton& sender) {
    // The button is disabled while the tap is handled and enabled again at the end, which is
    // reached whether or not a list opens.
    sender.setEnabled(false);
    const NSInteger tag = sender.tag();
    // Stays empty when the record is not loaded or the tag is unknown, which the check below
    // treats like a count of 0.
    std::optional<NSInteger> count;
    switch (tag) {
    case 0: if (returnCoupon) count = returnCoupon->sendNum; break;
    case 1: if (returnCoupon) count = returnCoupon->verifyNum; break;
    case 2: if (couponDetail) count = couponDetail->sendNum; break;
    case 3: if (couponDetail) count = couponDetail->verifyNum; break;
    case 4: if (orderDetail) count = orderDetail->orderCount; break;
    default: break;
    }
    // With tag 3 and a verifyNum of 5 this performs "toCouponCheckList"; with a verifyNum of 0
    // nothing opens. The range check on the tag guards the index into segueIds().
    if (count && *count >= 1 && tag >= 0 && static_cast<std::size_t>(tag) < segueIds().size())
        performSegueWithIdentifier(segueIds()[static_cast<std::size_t>(tag)], std::any());
    sender.setEnabled(true);
}
