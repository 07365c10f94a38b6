/*
 * Shows the coupons chosen for verification in a foldable list and sends them to the server on
 * confirmation. A submission is tied to the coupons' own records, and MCRecordOutcome runs it with
 * the callbacks given here: one sends the request, one asks for the coupons again when the answer
 * was lost, and one shows the receipt. A refusal leads back to the coupon list, any other failure
 * leaves the screen standing. The input has to be in place before the view loads, because title,
 * list and request are all built from it.
 */
#include "Classes/coupon/MCCheckCouponTableVC.h"
#include "Platform/Foundation/JsonValue.h"

#include "Classes/core/MCContentKey.h"
#include "Classes/core/MCHttpUtil.h"
#include "Classes/coupon/MCCheckCouponSuccessVC.h"
#include "Classes/coupon/MCCouponManager.h"
#include "Classes/core/MCRecordOutcome.h"
#include "Classes/coupon/MCTableCouponVC.h"
#include "Classes/kits/KQChangeRequest.h"
#include "Classes/kits/MCDateUtil.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"

#include <nlohmann/json.hpp>

#include <map>
#include <set>

namespace {


nlohmann::ordered_json actkey(const MCCouponQueryResultBean& coupon, const char* couponsType, const std::string& time) {
    nlohmann::ordered_json entry = nlohmann::ordered_json::object();
    entry["actkeyId"] = coupon.id.value_or("");
    entry["verifyType"] = coupon.verifyType.value_or("");
    entry["couponsType"] = couponsType;
    entry["rockoverTime"] = time;
    return entry;
}

// The set sorts the ids and drops duplicates, so "b", "a", "b" gives "a", "b". The order in which
// coupons were chosen therefore changes neither the records looked up nor the content key made
// from them.
std::vector<std::string> couponIds(const MCCouponChoice::Coupons& coupons) {
    std::set<std::string> ids;
    for (const auto& coupon : coupons)
        if (coupon) ids.insert(coupon->id.value_or(""));
    return {ids.begin(), ids.end()};
}

// Did a verification of `verifyBeans` land? The coupons are asked for again,
// as the coupon list asked for them (`query`). It holds no screen: the
// outcome belongs to the coupons, and a screen that verifies them later asks
// it.
MCChangeOutcome::Check verified(std::optional<std::string> query, MCCouponChoice::Coupons verifyBeans) {
    return [query = std::move(query), verifyBeans = std::move(verifyBeans)](MCChangeOutcome::Found found) {
        // False means that nothing was asked and `found` will not be called, as there is no query
        // to repeat. After true the finding arrives through `found`, and a failed query reports
        // CannotTell, since it proves neither outcome.
        if (!query) return false;
        MCCouponManager::sharedInstance()->queryCouponsByPhoneOrKeyValue(
            query, [found = std::move(found), verifyBeans](const std::shared_ptr<MCAllCouponsFromQuery>& now,
                                                           const std::string& code) {
                if (code != "00" || !now) {
                    found(MCFound::CannotTell, "");
                    return;
                }
                std::string report;
                const MCFound finding = MCCouponVerifyFinding(*now, verifyBeans, report);
                found(finding, report);
            });
        return true;
    };
}

} // namespace

// Builds the request text: an entry with couponsType "2" for each coupon to verify, then one with
// "4" for each net coupon of the backup list that is not being verified. With A to verify and net
// coupons A and B plus a plain C as backup, A gets "2", B gets "4" and C is left out. `now` is
// called for each entry, so the times within one text can differ.
std::string MCCouponVerifyText(const MCCouponChoice::Coupons& verifyBeans,
                               const MCCouponChoice::Coupons& backupInfoList,
                               const std::function<std::string()>& now) {
    nlohmann::ordered_json actkeys = nlohmann::ordered_json::array();
    for (const auto& coupon : verifyBeans)
        if (coupon) actkeys.push_back(actkey(*coupon, "2", now()));
    for (const auto& coupon : backupInfoList) {
        if (!coupon || !coupon->isNetCoupon()) continue;
        bool usedNow = false;
        for (const auto& used : verifyBeans)
            if (used && used->id == coupon->id) usedNow = true;
        if (!usedNow) actkeys.push_back(actkey(*coupon, "4", now()));
    }
    nlohmann::ordered_json text = nlohmann::ordered_json::object();
    text["actkeys"] = std::move(actkeys);
    // The text is dumped on one line with its keys in insertion order. The replace handler
    // substitutes invalid UTF-8, where the default handler would throw and the request could not
    // be built.
    return text.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

MCCheckCouponTableVC::~MCCheckCouponTableVC() = default;

void MCCheckCouponTableVC::registerStoryboard() {
    // Each identifier is registered only if it is still free, so repeated calls do no harm. The
    // desk screen and the receipt are registered here too, as the receipt is instantiated from
    // this storyboard by its identifier.
    auto sb = UIStoryboard::storyboardWithName(kStoryboardName);
    if (!sb->hasViewController(kStoryboardIdentifier))
        sb->registerViewController(kStoryboardIdentifier, [] { return std::make_shared<MCCheckCouponTableVC>(); });
    if (!sb->hasViewController(MCTableCouponVC::kDeskStoryboardIdentifier))
        sb->registerViewController(MCTableCouponVC::kDeskStoryboardIdentifier,
                                   [] { return std::make_shared<MCTableCouponVC>(); });
    MCCheckCouponSuccessVC::registerStoryboard();
}

void MCCheckCouponTableVC::loadView() {
    auto root = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    root->setBackgroundColor(rgb(244, 244, 244));
    scrollView_ = std::make_shared<UIScrollView>(root->bounds());
    scrollView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    root->addSubview(scrollView_);

    // Title and arrow share this action, so a tap on either folds or unfolds the list.
    auto fold = KQWhileAlive(this, [](const auto& self, UIControl&) { self->showTableView(); });
    titleText_ = UIButton::buttonWithType(UIButtonType::Custom);
    titleText_->setBackgroundColor(UIColor::whiteColor());
    titleText_->setTitleColor(rgb(50, 177, 108), UIControlStateNormal);
    titleText_->titleLabel()->setFont(UIFont::systemFontOfSize(13));
    titleText_->addAction(fold, UIControlEventTouchUpInside);
    scrollView_->addSubview(titleText_);
    arrowBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    arrowBtn_->setImage(UIImage::imageNamed("down_arrow_blue"), UIControlStateNormal);
    arrowBtn_->addAction(fold, UIControlEventTouchUpInside);
    scrollView_->addSubview(arrowBtn_);

    tableView_ = std::make_shared<UITableView>(CGRectZero, UITableViewStyle::Plain);
    tableView_->setBounces(false);
    tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    scrollView_->addSubview(tableView_);

    confirmBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    confirmBtn_->setTitle(std::string("确认验券"), UIControlStateNormal);
    confirmBtn_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    confirmBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(16));
    confirmBtn_->setBackgroundColor(rgb(50, 177, 108));
    confirmBtn_->addAction(
        KQWhileAlive(this, [](const auto& self, UIControl&) { self->confirmTapped(); }),
        UIControlEventTouchUpInside);
    scrollView_->addSubview(confirmBtn_);
    setView(root);
}

void MCCheckCouponTableVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("验券"));
    const std::string title = "共" + std::to_string(input_.couponCount) + "张优惠券";
    titleText_->setTitle(title, UIControlStateNormal);
    // Half of what remains beside the text and the 18 wide arrow. For a text 82 wide on a 320 wide
    // screen this is 110, which puts the arrow at 210, 9 behind the centred text ending at 201. It
    // has to be computed before layoutContent(), which places the arrow with it.
    titleLeft_ = (UIScreen::mainScreen().bounds().size.width - 18 -
                  kt_sizeWithFont(title, UIFont::systemFontOfSize(13)).width) /
                 2;
    tableView_->setDataSource(static_cast<UITableViewDataSource*>(this));
    tableView_->setDelegate(static_cast<UITableViewDelegate*>(this));
    layoutContent();
}

void MCCheckCouponTableVC::layoutContent() {
    const double W = view()->bounds().size.width;
    titleText_->setFrame(CGRectMake(0, 0, W, kHeaderHeight));
    arrowBtn_->setFrame(CGRectMake(W - titleLeft_, 0, 18, kHeaderHeight));
    tableView_->setFrame(CGRectMake(0, kHeaderHeight, W, tableViewHeight_));
    // The button hangs below contentTop() and the scroll height is taken from the button's frame,
    // so the button has to be placed before the content size is set.
    confirmBtn_->setFrame(CGRectMake(20, contentTop() + 30, W - 40, 44));
    scrollView_->setContentSize(CGSizeMake(W, CGRectGetMaxY(confirmBtn_->frame()) + 20));
}

void MCCheckCouponTableVC::showTableView() {
    // The flag is flipped first because everything after it depends on the new state: the arrow,
    // the height, and the row count the table asks for during reloadData().
    isShow_ = !isShow_;
    foldChanged();
    arrowBtn_->setImage(UIImage::imageNamed(isShow_ ? "up_arrow_blue" : "down_arrow_blue"), UIControlStateNormal);
    // The table gets the full height of its rows, 132 for three of them, so that the outer scroll
    // view does the scrolling. layoutContent() then moves the button down or up accordingly.
    tableViewHeight_ = isShow_ ? MCCheckCouponTableCell::kRowHeight * static_cast<double>(input_.showBeans.size()) : 0;
    tableView_->reloadData();
    layoutContent();
}

NSInteger MCCheckCouponTableVC::numberOfRowsInSection(UITableView&, NSInteger) {
    return isShow_ ? static_cast<NSInteger>(input_.showBeans.size()) : 0;
}

std::shared_ptr<UITableViewCell> MCCheckCouponTableVC::cellForRowAtIndexPath(UITableView& tableView,
                                                                            const NSIndexPath& indexPath) {
    auto cell = MCCheckCouponTableCell::cellWithTabelView(tableView);
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < input_.showBeans.size()) {
        if (const auto& coupon = input_.showBeans[static_cast<std::size_t>(indexPath.row)]) {
            const MCCouponLine line = MCCouponLineOf(*coupon);
            // The image is assigned even when there is none, because a pooled cell may still carry
            // the marker of another row.
            cell->type()->setImage(line.marker ? UIImage::imageNamed(*line.marker) : nullptr);
            cell->content()->setText(line.content);
            cell->count()->setText(line.count);
        }
    }
    return cell;
}

// Without a desk the request carries no desk fields, and the receipt gets an empty desk name and
// shows only the number of coupons.
void MCCheckCouponTableVC::checkCoupon() { submit(std::nullopt, std::nullopt); }

// Judges a verification by the state its coupons have now. All distinct ids at "2" mean it
// happened, all at "1" that it did not; everything else, including an empty choice, is CannotTell.
// For one used coupon and one the query no longer names, the report reads "优惠券现在：已使用1张，未查到1张". In
// the two clear cases the report stays empty.
MCFound MCCouponVerifyFinding(const MCAllCouponsFromQuery& now, const MCCouponChoice::Coupons& verifyBeans,
                              std::string& report) {
    std::map<std::string, std::string> states; // coupon id -> useStatus, as the query answers now
    // The order of the lists matters: a later one overwrites an earlier one, so a coupon listed
    // both as usable and as used takes its state from the used list. A coupon without a status is
    // kept with an empty one and counts as "不可用", not as missing.
    for (const auto* list : {&now.singleCoupons, &now.usableCoupons, &now.unusableCoupons, &now.usedCoupons}) {
        if (!*list) continue;
        for (const auto& coupon : **list)
            if (coupon && coupon->id) states[*coupon->id] = coupon->useStatus.value_or("");
    }
    std::set<std::string> ids;
    for (const auto& coupon : verifyBeans)
        if (coupon) ids.insert(coupon->id.value_or(""));
    int used = 0, usable = 0, other = 0, missing = 0;
    for (const auto& id : ids) {
        auto it = states.find(id);
        if (it == states.end()) ++missing;
        else if (it->second == "2") ++used;
        else if (it->second == "1") ++usable;
        else ++other;
    }
    report.clear();
    if (!ids.empty() && used == static_cast<int>(ids.size())) return MCFound::Happened;
    if (!ids.empty() && usable == static_cast<int>(ids.size())) return MCFound::NotFound;
    // Some used and some not (a verification uses all or none), or coupons
    // the query no longer shows: say what the server reports.
    const std::pair<int, const char*> parts[] = {
        {used, "已使用"}, {usable, "未使用"}, {other, "不可用"}, {missing, "未查到"}};
    for (const auto& [n, text] : parts) {
        if (n == 0) continue;
        report += (report.empty() ? "优惠券现在：" : "，") + std::string(text) + std::to_string(n) + "张";
    }
    return MCFound::CannotTell;
}

// outcome_ is null until the first submission, hence the check before asking it.
bool MCCheckCouponTableVC::isVerifying() const { return outcome_ && outcome_->running(); }

void MCCheckCouponTableVC::showReceipt(const std::string& deskName) {
    auto nav = navigationController();
    auto receipt = std::dynamic_pointer_cast<MCCheckCouponSuccessVC>(
        UIStoryboard::storyboardWithName(kStoryboardName)
            ->instantiateViewControllerWithIdentifier(MCCheckCouponSuccessVC::kStoryboardIdentifier));
    // Without a navigation controller or a registered receipt nothing is pushed and the screen
    // stays.
    if (!receipt || !nav) return;
    receipt->count = input_.couponCount;
    receipt->ShowBeans = input_.showBeans;
    NSDateFormatter minutes("yyyy-MM-dd HH:mm");
    // The time is this device's clock at the moment the receipt is made. When a lost answer was
    // cleared up later, it is the time of that finding, not of the sending.
    receipt->time = minutes.stringFromDate(NSDate::now());
    receipt->deskName = deskName;
    nav->pushViewController(receipt, true);
}

// Sends the verification of the chosen coupons, with a desk if one is given. The order counts: the
// shared outcome is fetched first, and if it is already running the call ends before any request
// text is built, so a second tap sends nothing.
void MCCheckCouponTableVC::submit(const std::optional<std::string>& deskType, const std::optional<std::string>& deskNo) {
    // The coupons' own outcome: an earlier verification of any of them whose
    // answer was lost, from this screen or another, is found out first.
    const std::vector<std::string> ids = couponIds(input_.verifyBeans);
    std::vector<MCRecordKey> records;
    for (const auto& id : ids)
        if (auto record = MCRecordKey::coupon(id)) records.push_back(std::move(*record));
    outcome_ = MCRecordOutcome::ofAll(records);
    if (outcome_->running()) return; // one verification at a time
    auto dates = MCDateUtil::sharedInstance();
    CheckCouponParam param;
    param.data = MCCouponVerifyText(input_.verifyBeans, input_.backupInfoList,
                                    [&] { return dates->dateTimeFormatter().stringFromDate(NSDate::now()); });
    param.deskType = deskType;
    param.deskNo = deskNo;
    const std::string deskName = deskNo.value_or("");
    // Copied out of input_ so that the callbacks below can tell the coupon list without reaching
    // through this screen. It can be called more than once for one verification, on the answer and
    // again in `happened`, so the receiver has to tolerate repeats.
    auto answered = input_.answered;
    outcome_->change(
        *this,
        {.busyText = "正在验券，请稍候...",
         .kind = MCChangeKind::Creation,
         .content = sentContent(ids, deskType, deskNo),
         .label = deskName,
         .check = verified(input_.query, input_.verifyBeans),
         .send = [param, answered](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             return MCCouponManager::sharedInstance()->checkCoupon(reply.permit(), param, [answered, reply](const std::string& code) {
                 if (answered) answered();
                 // An answer that leaves the result open is dealt with by the outcome and must not
                 // be treated as a refusal. Only a definite code goes on: "00" reports success,
                 // any other hides the busy notice and reaches refused() if the screen still
                 // exists.
                 if (reply.unknown(code)) return;
                 if (code == "00") {
                     reply.happened();
                     return;
                 }
                 if (reply.hud()) reply.hud()->hide(false);
                 if (auto self = reply.screen<MCCheckCouponTableVC>()) self->refused(code);
             });
         },
         // The coupons are used: the receipt, once (from the answer, or from
         // the check after an answer that was lost).
         .happened = [this, deskName, answered](const MCChangeOutcome::Hud& hud) {
             if (answered) answered();
             showReceipt(deskName);
             if (hud) hud->hide(true);
         },
         .ended = [answered] {
             // Stopped waiting: the coupons may be used by now.
             if (answered) answered();
         }});
    // The notice is fetched only after change(), and there may be none.
    hud_ = outcome_->hud();
    if (hud_) hud_->removeFromSuperViewOnHide = true;
}

// Identifies what is being sent by its coupons and desk. A missing desk field counts as an empty
// text, and the ids arrive sorted from couponIds(), so the same choice at the same desk gives the
// same key.
std::string MCCheckCouponTableVC::sentContent(const std::vector<std::string>& couponIds,
                                              const std::optional<std::string>& deskType,
                                              const std::optional<std::string>& deskNo) {
    return MCContentKey({{"coupons", couponIds}, {"desk", MCContentValue::list({deskType.value_or(""), deskNo.value_or("")})}});
}

void MCCheckCouponTableVC::refused(const std::string& code) {
    auto nav = navigationController();
    // Stays null unless this screen is on top of at least one other. With three screens on the
    // stack it is the one at index 1. A null pointer also fails the cast below, so the pop needs
    // both a refusal and the coupon list directly underneath.
    UIViewController* below = nullptr;
    if (nav && nav->viewControllers().size() > 1 && nav->topViewController().get() == this)
        below = nav->viewControllers()[nav->viewControllers().size() - 2].get();
    // The server refused: the coupons may have changed meanwhile (used
    // elsewhere, expired), so back to the coupon list, which asks again.
    // Without an answer of the server's (no network, an error page) the
    // screen stays as it was, desk included, for another try.
    if (MCCouponVerifyRefused(code) && dynamic_cast<MCCheckCouponDetailVC*>(below)) {
        nav->popViewControllerAnimated(true);
        // Shown on the navigation controller's view, because this screen's own view leaves with
        // the pop.
        showTextHud("验券失败", nav->view(), 0.75);
    } else {
        showTextHud("验券失败", view(), 0.75);
    }
}

bool MCCouponVerifyRefused(const std::string& code) {
    // Codes travel as text, so the two numeric errors are converted for the comparison. They are
    // excluded by name because neither a bad server response nor a failed new login says anything
    // about the coupons.
    return MCHttpUtil::outcomeOfCode(code) == MCRequestOutcome::Answered &&
           code != std::to_string(NSURLErrorBadServerResponse) && code != std::to_string(kMCHttpErrorReloginFailed);
}
