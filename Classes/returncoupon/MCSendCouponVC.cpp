/*
 * Splits the amount spent into coupon lines by the threshold rules, shows a row for each line and
 * sends them to the phone number typed on the keyboard. initData fills arrays that run in
 * parallel, and once the validity days arrive initView builds either table and keyboard or a
 * notice that the amount is too low. nextClick validates the number, stamps the lines and hands
 * MCKeptCreations the request together with a check. The check pages through the server's records
 * and compares each with a sorted summary of the send, so a send with a lost answer can be found
 * again, also from its copy on disk. Success leads to the receipt screen.
 */
#include "Classes/returncoupon/MCSendCouponVC.h"

#include "Classes/core/MCDBManager.h"
#include "Classes/returncoupon/MCCouponRuleInfo.h"
#include "Classes/returncoupon/MCSendCouponInfo.h"
#include "Classes/core/MCKeptCreations.h"
#include "Classes/core/MCRecordOutcome.h"
#include "Classes/coupon/MCCouponManager.h"
#include "Classes/coupon/GetReturnCouponRecordParam.h"
#include "Classes/coupon/SendCouponParam.h"
#include "Classes/kits/KQChangeRequest.h"
#include "Classes/kits/MCFigure.h"
#include "Classes/kits/MCDateUtil.h"
#include "Classes/kits/MCScreenAs.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/returncoupon/MCReturnCouponCell.h"
#include "Classes/returncoupon/MCReturnCouponSuccessVC.h"
#include "Platform/Foundation/Json.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UINavigationBar.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"

#include <algorithm>

namespace {


constexpr double kDay = 86400;

// Whole yuan (or a count) as typed or stored: digits only, leading zeros
// allowed; nothing otherwise. Every product below stays under the amount.
std::optional<std::int64_t> wholeYuan(const std::optional<std::string>& text) {
    return digitsInteger(text.value_or(""));
}

// What one send returns, as the check looks for it among the records: to
// whom, for which amount, and its lines (coupon value, count) in order.
struct ReturnSent {
    std::string phone, amount;
    // Kept sorted by those who fill it, because the comparison with a record goes element by
    // element.
    std::vector<std::pair<std::string, std::int64_t>> lines;
};

ReturnSent returnSent(const std::string& phone, const std::string& amount,
                      const std::vector<std::shared_ptr<MCSendCouponInfo>>& lines) {
    ReturnSent sent{phone, amount, {}};
    // An unreadable count becomes -1, here and in recordIsSend alike. splitAmount yields counts of
    // at least 1, so -1 never equals one of its lines.
    for (const auto& line : lines)
        if (line) sent.lines.emplace_back(line->coupon_content.value_or(""), wholeYuan(line->count).value_or(-1));
    // The order is that of the texts, not of the numbers: ("10", 2) comes before ("5", 1). That is
    // enough, since both sides are sorted the same way.
    std::sort(sent.lines.begin(), sent.lines.end());
    return sent;
}

bool recordIsSend(const MCSendCouponInfo& record, const ReturnSent& sent) {
    // A record without a phone compares unequal to the number, so it is refused here too.
    if (record.linkmanTel != sent.phone || !record.consumeCount) return false;
    const auto amount = wholeYuan(record.consumeCount);
    // The amounts match as equal text or as equal whole numbers: "0100" matches "100". A text that
    // is not all digits, such as "100.5", matches only the identical text.
    if (record.consumeCount != sent.amount && (!amount || amount != wholeYuan(sent.amount))) return false;
    // Coupons held as JSON text, the form read back from the local database, are no match; the
    // records compared here come from a reply.
    if (!record.coupons.is_array()) return false;
    // The record's lines against the lines sent, in any order.
    std::vector<std::pair<std::string, std::int64_t>> got;
    for (const auto& line : record.coupons) {
        if (!line.is_object()) return false;
        // Reads a field given as a string or as a number into the same text, so 5 and "5" agree. A
        // missing field or another type gives an empty text.
        const auto text = [&](const char* key) {
            if (!line.contains(key)) return std::string();
            const Json& v = line[key];
            return v.is_string() ? v.get<std::string>() : v.is_number() ? v.dump() : std::string();
        };
        got.emplace_back(text("couponContent"), wholeYuan(text("count")).value_or(-1));
    }
    std::sort(got.begin(), got.end());
    // The lengths have to agree as well, so a record with one line more or less is not this send.
    return got == sent.lines;
}

// Whether a send is on the server: one page of the returned-coupon records
// newer than `since` (the stored version when it went out), then the next
// while pages are full, looked through for its diner, amount and lines;
// `finish` gets the finding. Needs no screen: a send screen opened afresh for
// the same diner checks an earlier screen's send with it.
bool askRecordPage(std::int64_t index, std::shared_ptr<const ReturnSent> sent, const std::string& since,
                   MCChangeOutcome::Found finish) {
    // Bounds the search: indexes 0 to 49 are asked, and if the last of these pages is still full
    // without a match the result is CannotTell.
    constexpr std::int64_t kMostPages = 50;
    GetReturnCouponRecordParam page;
    page.version = since;
    // Counts pages, not records: the following page is asked with index + 1.
    page.startIndex = std::to_string(index);
    page.pageSize = std::to_string(MCCouponManager::kDownloadPageSize);
    auto op = MCCouponManager::sharedInstance()->getReturnCouponRecord(
        page, [sent, since, finish, index](const std::optional<std::vector<std::shared_ptr<MCSendCouponInfo>>>& records,
                                           const std::string& code) {
            // These pages start the server's list anew: a download under way
            // starts again from its first page too.
            auto manager = MCCouponManager::sharedInstance();
            if (manager->downloadCouponTimer()) manager->startDownloadReturnCouponHistoryNeedReset(true);
            if (!isMCHttpSucces(code) || !records) {
                // A failed page says nothing about the send, so it must not be reported as
                // NotFound.
                finish(MCFound::CannotTell, "");
                return;
            }
            for (const auto& record : *records)
                if (record && recordIsSend(*record, *sent)) {
                    finish(MCFound::Happened, "");
                    return;
                }
            // Only a page that is not full proves the end of the list. When the records fill their
            // pages exactly, one more request returns an empty page and settles it.
            if (records->size() < static_cast<std::size_t>(MCCouponManager::kDownloadPageSize)) {
                finish(MCFound::NotFound, "");
                return;
            }
            // A full page: the next one.
            if (index + 1 >= kMostPages || !askRecordPage(index + 1, sent, since, finish))
                finish(MCFound::CannotTell, "");
        });
    // False means that the request did not start. The paging step above relies on this and then
    // calls finish itself.
    return static_cast<bool>(op);
}

// What a kept send's check needs: to whom, the amount, the lines and the
// records version it is measured against.
Json sentJson(const ReturnSent& sent) {
    // Each line becomes a pair such as ["10", 2]. keptCheck reads these keys and pairs back, so
    // the two have to change together.
    Json lines = Json::array();
    for (const auto& [value, count] : sent.lines) lines.push_back(Json::array({value, count}));
    return {{"phone", sent.phone}, {"amount", sent.amount}, {"lines", lines}};
}

Json keptCheckOf(const ReturnSent& sent, const std::string& since) {
    Json check = sentJson(sent);
    // Added here and not in sentJson, because sentContent compares sends by that text: the same
    // send must give the same content after newer records have moved the version on.
    check["since"] = since;
    return check;
}

} // namespace

MCChangeOutcome::Check MCSendCouponVC::keptCheck(const Json& check) {
    // Rebuilds from the kept JSON the check that nextClick passes for a fresh send. Anything that
    // does not have the expected shape gives nullptr instead of a check on partial data.
    if (!check.is_object()) return nullptr;
    // The pointers lead into `check`, so they hold only while it lives. What the returned closure
    // needs is copied out below.
    const auto text = [&](const char* key) -> const std::string* {
        const auto it = check.find(key);
        return it != check.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
    };
    const auto* phone = text("phone");
    const auto* amount = text("amount");
    const auto* since = text("since");
    const auto lines = check.find("lines");
    if (!phone || phone->empty() || !amount || !since || lines == check.end() || !lines->is_array()) return nullptr;
    auto sent = std::make_shared<ReturnSent>(ReturnSent{*phone, *amount, {}});
    for (const auto& line : *lines) {
        // One malformed line rejects the whole entry: with a line left out, the comparison would
        // look for a different send.
        if (!line.is_array() || line.size() != 2 || !line[0].is_string() || !line[1].is_number_integer()) return nullptr;
        sent->lines.emplace_back(line[0].get<std::string>(), line[1].get<std::int64_t>());
    }
    // Sorted again, so the match does not depend on the order in which the lines were stored.
    std::sort(sent->lines.begin(), sent->lines.end());
    // Both captures own their data, so the closure can run after the kept JSON is gone.
    return [sent, since = *since](MCChangeOutcome::Found found) {
        return askRecordPage(0, sent, since, std::move(found));
    };
}

// ---- the split ---------------------------------------------------------------

std::vector<MCSendCouponVC::Line> MCSendCouponVC::splitAmount(const std::string& amount, const Rules& rules) {
    // Works greedily from the largest threshold down. For 270 with thresholds 100, 50 and 20 it
    // takes 2 x 100, then 1 x 50 from the remaining 70, then 1 x 20. For 60 with thresholds 50 and
    // 30 it takes one 50, and the remaining 10 earns nothing.
    struct Threshold {
        std::shared_ptr<MCCouponRuleInfo> rule;
        std::int64_t value;
    };
    std::vector<Threshold> order;
    for (const auto& rule : rules)
        if (rule) order.push_back({rule, wholeYuan(rule->amount).value_or(0)});
    // Largest first; equal thresholds keep their stored order.
    std::stable_sort(order.begin(), order.end(),
                     [](const Threshold& a, const Threshold& b) { return a.value > b.value; });
    // An unreadable amount counts as 0 and yields no lines, which initView shows as an amount that
    // is too low.
    std::int64_t rest = wholeYuan(amount).value_or(0);
    std::vector<Line> lines;
    for (const auto& t : order) {
        // Thresholds that are unreadable were stored as 0. Skipping them also keeps the division
        // below from dividing by zero.
        if (t.value <= 0) continue;
        // After a line is taken the rest is smaller than its threshold, so of several rules with
        // the same threshold only the first gets coupons.
        const std::int64_t n = rest / t.value;
        if (n <= 0) continue;
        lines.push_back({t.rule, t.rule->amount.value_or(""), n});
        rest -= n * t.value;
    }
    return lines;
}

std::string MCSendCouponVC::countTitle(const std::string& count) {
    const auto n = wholeYuan(count);
    // "99" becomes "x99" and "100" becomes "99+". A text that is not a whole number is shown
    // unchanged after the "x".
    return n && *n >= 100 ? "99+" : "x" + count;
}

// ---- loading -------------------------------------------------------------------

void MCSendCouponVC::loadView() {
    auto root = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    root->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    setView(root);
}

void MCSendCouponVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("返券"));
    initData();
}

NSDate MCSendCouponVC::tomorrow() {
    // Fixed at the first call, so all rows show the same start date for as long as the screen
    // lives.
    if (!tomorrow_) tomorrow_ = NSDate::now().dateByAddingTimeInterval(kDay);
    return *tomorrow_;
}

void MCSendCouponVC::initData() {
    // Emptied first, so that a further call replaces the lines instead of adding to them.
    amountArray.clear();
    couponCountArray.clear();
    sendAmountArray.clear();
    canSendCouponArray.clear();
    sendCouponArray.clear();

    std::vector<std::pair<std::int64_t, std::string>> thresholds;
    for (const auto& rule : rules)
        if (rule) thresholds.emplace_back(wholeYuan(rule->amount).value_or(0), rule->amount.value_or(""));
    std::stable_sort(thresholds.begin(), thresholds.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    // Holds the thresholds of all non-null rules, including those too high for this amount. The
    // arrays filled below hold only the lines that give coupons.
    for (const auto& t : thresholds) amountArray.push_back(t.second);

    // One id for all lines of the send. It is made here and not in nextClick, so another tap on
    // the same screen sends the same id.
    const std::string sendId = getUUID();
    // Each pass appends one element to all four arrays, so an index means the same line in each of
    // them. The rows depend on that.
    for (const auto& line : splitAmount(input, rules)) {
        couponCountArray.push_back(std::to_string(line.count));
        sendAmountArray.push_back(line.threshold);
        canSendCouponArray.push_back(line.rule);
        auto info = std::make_shared<MCSendCouponInfo>();
        info->id = sendId;
        info->count = std::to_string(line.count);
        info->amount = line.rule->amount;
        info->coupon_content = line.rule->couponContent;
        info->coupon_item_id = line.rule->ruleId;
        info->linkman_name = std::string();
        sendCouponArray.push_back(info);
    }

    // The view is built from this callback because the rows show the validity. The arrays above
    // are complete by then, however soon it comes.
    MCDBManager::sharedInstance()->getDeadLineDay(
        KQWhileAlive(this, [](const auto& self, std::string days) {
            self->deadLineDay = std::move(days);
            self->initView();
        }));
}

void MCSendCouponVC::initView() {
    // A second validity callback updates deadLineDay but must not add the subviews again.
    if (viewBuilt_) return;
    viewBuilt_ = true;
    const CGSize screen = UIScreen::mainScreen().bounds().size;
    const double width = view()->bounds().size.width;
    if (sendCouponArray.empty()) {
        tooLowImage_ = std::make_shared<UIImageView>(UIImage::imageNamed("cost_too_low"));
        const double below = UINavigationBar::kStatusBarHeight + UINavigationBar::kHeight;
        const double middle = (screen.height - below) / 2;
        tooLowImage_->setFrame(CGRectMake((width - 91) / 2, middle - 91 / 2.0 - 20, 91, 91));
        view()->addSubview(tooLowImage_);
        tooLowLabel_ = std::make_shared<UILabel>(CGRectMake(0, tooLowImage_->frame().origin.y + 91 + 12, width, 20));
        tooLowLabel_->setText(std::string("金额太少，没有可返券"));
        tooLowLabel_->setFont(UIFont::systemFontOfSize(13));
        tooLowLabel_->setTextColor(rgb(146, 146, 146));
        tooLowLabel_->setTextAlignment(NSTextAlignment::Center);
        view()->addSubview(tooLowLabel_);
        // In this case keyBoard_ and tableView_ stay null, which is why later code tests keyBoard_
        // before using it.
        return;
    }
    const double K = screen.height * 0.4 + 70;
    // Both bars are taken off because the view's origin lies below them. On a screen 568 high the
    // keyboard is 297.2 high and starts at 270.8 less the two bars.
    const double top = screen.height - K - UINavigationBar::kStatusBarHeight - UINavigationBar::kHeight;
    keyBoard_ = MCCouponKeyBoard::initWithFrameType(CGRectMake(0, top, width, K), "3");
    keyBoard_->setDelegate(this);
    view()->addSubview(keyBoard_);

    // Ends half a point above the keyboard, leaving room for the separator line added below.
    tableView_ = std::make_shared<UITableView>(CGRectMake(0, 0, width, top - 0.5), UITableViewStyle::Plain);
    tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    tableView_->setBackgroundColor(rgb(238, 238, 238));
    tableView_->setDataSource(static_cast<UITableViewDataSource*>(this));
    tableView_->setDelegate(static_cast<UITableViewDelegate*>(this));
    view()->addSubview(tableView_);

    line_ = std::make_shared<UIView>(CGRectMake(0, top - 0.5, width, 0.5));
    line_->setBackgroundColor(rgb(179, 179, 179));
    view()->addSubview(line_);
    tableView_->reloadData();
}

// ---- rows ----------------------------------------------------------------------

NSInteger MCSendCouponVC::numberOfRowsInSection(UITableView&, NSInteger) {
    return static_cast<NSInteger>(sendCouponArray.size());
}

std::shared_ptr<UITableViewCell> MCSendCouponVC::cellForRowAtIndexPath(UITableView& tableView,
                                                                      const NSIndexPath& indexPath) {
    auto cell = MCReturnCouponCell::cellWithTabelView(tableView);
    cell->setBackgroundColor(rgb(238, 238, 238));
    cell->contentView()->setBackgroundColor(rgb(238, 238, 238));
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // The row count comes from sendCouponArray while the texts come from these two arrays, so both
    // are tested before they are indexed.
    if (row >= canSendCouponArray.size() || row >= couponCountArray.size()) return cell;
    const auto& rule = canSendCouponArray[row];
    cell->couponContent()->setText(rule->couponContent.value_or("") + "元");
    cell->deadlineDay()->setText(deadLineDay + "天内有效");
    const double days = static_cast<double>(wholeYuan(deadLineDay).value_or(0));
    // Counted from today, while the range starts tomorrow: "30" gives the 30 days from tomorrow up
    // to and including the thirtieth day from now.
    const NSDate last = NSDate::now().dateByAddingTimeInterval(days * kDay);
    cell->date()->setText(fomatter.stringFromDate(tomorrow()) + "至" + fomatter.stringFromDate(last));
    cell->couponCount()->setTitle(countTitle(couponCountArray[row]), UIControlStateNormal);
    return cell;
}

// ---- the send --------------------------------------------------------------------

bool MCSendCouponVC::isSending() const { return record_ && record_->outcome().running(); }

// Here `amount` is the phone number typed on the keyboard; the amount spent is in `input`. The
// number is tested before the lines, and both refusals leave the screen as it is.
void MCSendCouponVC::nextClick(MCCouponKeyBoard&, UIButton&, const std::string& amount) {
    if (isSending()) return; // one send at a time
    if (!isMobilePhoneNumber(amount)) {
        showTextHud("请输入正确的手机号", view(), 0.75);
        return;
    }
    if (sendCouponArray.empty()) {
        showTextHud("没有可返的券", view(), 0.75);
        return;
    }
    const std::string now = MCDateUtil::sharedInstance()->dateTimeFormatter().stringFromDate(NSDate::now());
    Json lines = Json::array();
    // The lines are stamped in place, so a retry overwrites the phone and time of the former
    // attempt, and the receipt later shows the values that were sent.
    for (const auto& line : sendCouponArray) {
        line->linkman_tel = amount;
        line->create_time = now;
        lines.push_back(kt_dictionary(*line));
    }
    SendCouponParam param;
    // The lines travel as one JSON text with the array under "data", not as separate parameters.
    param.params = prettyPrintedJson(Json{{"data", lines}});
    param.consumeAmount = input;
    param.isReturnCouponActivity = std::string("1");

    // The records the server may add from here on are newer than this.
    const std::string since = MCDBManager::sharedInstance()->getVersion();
    // Reset for each send. Only a definite refusal sets it, and keepNumber reads it when the send
    // ends.
    refused_ = false;
    // Back in the entry line after any end but a refusal, so a retry needs
    // no typing again.
    auto keepNumber = [this, amount] {
        // The keyboard and its entry line may be missing, hence the tests before the number is put
        // back.
        if (!refused_ && keyBoard_ && keyBoard_->input()) keyBoard_->input()->setText(amount);
    };
    // The outcome belongs to the diner's number, not to this screen: after
    // 不再等待 and back, a send screen opened afresh for the same number
    // checks the earlier send before its own (and asks while it may still
    // arrive). A send of this screen still unknown keeps its record, so a
    // corrected number is told what the earlier send did first.
    const bool kept = record_ && record_->outcome().pending();
    if (!kept) record_ = MCRecordKey::returnCoupon(amount);
    // Without a record the outcome could not be followed, so nothing is sent.
    if (!record_) {
        showTextHud("发送返券失败", view(), 1.0);
        return;
    }
    // One summary serves both the check of this run and the copy on disk, so both look for the
    // same send. It is const because the closures share it.
    const auto sending = std::make_shared<const ReturnSent>(returnSent(amount, input, sendCouponArray));
    // Kept on disk from just before it goes until its outcome is known; a
    // send left unknown for it by an earlier run or session is checked first.
    MCKeptCreations::send(
        *this, {*record_, kKeptKind, sentContent(amount), amount, "返券", keptCheckOf(*sending, since)},
        {.busyText = "正在发送返券，请稍候...",
         .kind = MCChangeKind::Creation,
         .contentNow = [this] { return sentContent(keyBoard_ && keyBoard_->input() ? keyBoard_->input()->text() : ""); },
         .label = amount,
         .check = [sending, since](MCChangeOutcome::Found found) { return askRecordPage(0, sending, since, std::move(found)); },
         .send = [param](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             // `param` was captured by value, so the request carries the lines as they were
             // stamped at the tap, even if it goes out later.
             return MCCouponManager::sharedInstance()->sendCoupon(reply.permit(), param, [reply](const std::string& code) {
                 // Comes first, because a code that leaves the result open must count neither as
                 // success nor as refusal: the coupons may have been issued, and only the records
                 // can tell.
                 if (reply.unknown(code)) return;
                 if (isMCHttpSucces(code)) {
                     reply.happened();
                     return;
                 }
                 // Set before the failure is reported, so that keepNumber finds it. The screen may
                 // be gone by now, so it is asked for through the reply and not captured.
                 if (auto self = reply.screen<MCSendCouponVC>()) self->refused_ = true;
                 reply.failed("发送返券失败", 1.0);
             });
         },
         .happened = [this, amount](const MCChangeOutcome::Hud& hud) { sent(hud, amount); },
         .failureText = "发送返券失败",
         .ended = keepNumber});
}

void MCSendCouponVC::sent(const std::shared_ptr<ProgressHud>& hud, const std::string& phone) {
    // Starts the history from its first page, so that the new records are fetched as well.
    MCCouponManager::sharedInstance()->startDownloadReturnCouponHistoryNeedReset(true);
    std::int64_t total = 0;
    // Adds up coupons, not lines: counts of 2, 1 and 1 make a total of 4.
    for (const auto& count : couponCountArray) total += wholeYuan(count).value_or(0);
    auto receipt = MCScreenAs<MCReturnCouponSuccessVC>(
        UIStoryboard::storyboardWithName(MCReturnCouponSuccessVC::kStoryboardName)
            ->instantiateViewControllerWithIdentifier(MCReturnCouponSuccessVC::kStoryboardIdentifier));
    // If the receipt cannot be made or there is no navigation stack, the send still counts as done
    // and only the receipt is left out.
    if (receipt && navigationController()) {
        receipt->phone = phone;
        receipt->cost = input;
        receipt->sendCoupons = sendCouponArray;
        receipt->totalCount = std::to_string(total);
        navigationController()->pushViewController(receipt, true);
    }
    // Hidden after the push, and also when no receipt was shown, so the busy text does not stay on
    // the screen.
    if (hud) hud->hide(true);
}

std::string MCSendCouponVC::sentContent(const std::string& phone) const {
    // Called with the number of the tap and later with the number now in the entry line; equal
    // texts mean the same send. Sorted lines keep the text independent of the order of the rules.
    return sentJson(returnSent(phone, input, sendCouponArray)).dump();
}
