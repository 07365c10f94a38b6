/*
 * Runs a screen that lets the user pick one reminder choice and send its scope to the server.
 * viewDidLoad wires the table, builds the rows from the bits of noticeType_ and ticks the first; a
 * tap on a row moves the tick, and the send button reads it back from dataSource_. The send goes
 * through an outcome object kept under a record key, not in the screen, so its running state
 * outlasts this instance. The selected flags in dataSource_ are the one source for both the ticks
 * shown and the scope sent.
 */
#include "Classes/returncoupon/MCUnusedCouponNoticeSettingVC.h"

#include "Classes/core/MCContentKey.h"
#include "Classes/core/MCRecordOutcome.h"
#include "Classes/core/UITableView+MCPlainList.h"
#include "Classes/kits/KQChangeRequest.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/report/MCReportManager.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"

namespace {

// A reminder belongs to the store's diners, not to the screen that sent it:
// 短信提醒 opened again after the person stopped waiting and left asks before
// sending, as the screen that lost the answer does. Nothing the server
// offers shows whether the SMS went out (no check): an unknown outcome is
// said so, and the next send asks first.
MCChangeOutcome& reminderOutcome() {
    // Every reminder sent is a new round of SMS to the store's diners.
    return MCRecordKey::unusedCouponNotice().outcome();
}

// The row starts unticked; viewDidLoad sets the first tick once the list is complete.
std::shared_ptr<MCUnusedCouponNoticeSettingCellData> choice(const char* title, NSInteger scope) {
    auto data = std::make_shared<MCUnusedCouponNoticeSettingCellData>();
    data->title = title;
    data->remindScope = scope;
    return data;
}

} // namespace

// tableView_ is passed in for the table built here; setupTableView does nothing while it is empty,
// so this has to run first.
void MCUnusedCouponNoticeSettingVC::loadView() { setView(mc_plainListRoot(tableView_)); }

void MCUnusedCouponNoticeSettingVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setupTableView();
    setTitle(std::string("短信提醒"));
    // Emptied first so that a second run cannot list the choices twice.
    dataSource_.clear();
    // Each bit is tested by itself: 3 gives both rows, 2 only the second, and 0 an empty list with
    // nothing to send. noticeType_ is read only here, so it must be set before the view loads; a
    // later change does not alter the rows.
    if (noticeType_ & 1) dataSource_.push_back(choice("3天内返券将要过期的客户", 1));
    if (noticeType_ & 2) dataSource_.push_back(choice("7天内返券将要过期的客户", 2));
    // One choice is sent, so one is ticked: the first, until another is tapped.
    if (!dataSource_.empty()) dataSource_.front()->selected = true;
    if (auto table = tableView_.lock()) table->reloadData();
}

void MCUnusedCouponNoticeSettingVC::setupTableView() {
    auto table = tableView_.lock();
    if (!table) return;
    table->setDataSource(static_cast<UITableViewDataSource*>(this));
    table->setDelegate(static_cast<UITableViewDelegate*>(this));
    const double w = UIScreen::mainScreen().bounds().size.width;

    auto header = std::make_shared<UIView>(CGRectMake(0, 0, w, 0));
    auto lead = std::make_shared<UILabel>(CGRectMake(0, 0, w, 50));
    lead->setText(std::string("将给您选定的客户发送短信提醒他使用返券"));
    lead->setFont(UIFont::systemFontOfSize(15));
    lead->setTextAlignment(NSTextAlignment::Center);
    lead->setTextColor(UIColor::colorWithWhite(0, 0.8));
    header->addSubview(lead);
    auto ask = std::make_shared<UILabel>(CGRectMake(30, CGRectGetMaxY(lead->frame()) + 5, w - 60, 30));
    ask->setText(std::string("请选择要提醒的客户"));
    ask->setFont(UIFont::systemFontOfSize(14));
    ask->setTextColor(UIColor::colorWithWhite(0, 0.95));
    header->addSubview(ask);
    // The lead ends at 50 and the question runs from 55 to 85, which makes the header 85 high. The
    // height is set before the table receives the view.
    header->setFrame(CGRectMake(0, 0, w, CGRectGetMaxY(ask->frame())));
    table->setTableHeaderView(header);

    auto footer = std::make_shared<UIView>(CGRectMake(0, 0, w, 0));
    auto note = std::make_shared<UILabel>(CGRectMake(0, 20, w, 30));
    note->setText(std::string("一周内已提醒过的客户将不再发送"));
    note->setFont(UIFont::systemFontOfSize(13));
    note->setTextAlignment(NSTextAlignment::Center);
    note->setTextColor(UIColor::colorWithWhite(0, 0.56));
    footer->addSubview(note);
    auto send = std::make_shared<UIButton>(CGRectMake(30, CGRectGetMaxY(note->frame()), w - 60, 44));
    send->setBackgroundColor(UIColor::colorWithRed(50 / 255.0, 177 / 255.0, 108 / 255.0, 1));
    send->setTitle(std::string("发送"), UIControlStateNormal);
    send->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    send->titleLabel()->setFont(UIFont::systemFontOfSize(17));
    // The handler works on the self that KQWhileAlive passes in and captures no pointer of its
    // own.
    send->addTarget(this,
                    KQWhileAlive(this, [](const auto& self, UIControl& sender) {
                        if (auto* button = dynamic_cast<UIButton*>(&sender)) self->btnClick(*button);
                    }),
                    UIControlEventTouchUpInside);
    footer->addSubview(send);
    sendButton_ = send;
    // The note ends at 50 and the button at 94, so with the margin of 10 the footer is 104 high.
    footer->setFrame(CGRectMake(0, 0, w, CGRectGetMaxY(send->frame()) + 10));
    table->setTableFooterView(footer);
}

void MCUnusedCouponNoticeSettingVC::btnClick(UIButton&) {
    std::shared_ptr<MCUnusedCouponNoticeSettingCellData> chosen;
    // The first ticked row wins; didSelectRowAtIndexPath keeps it the only one.
    for (const auto& row : dataSource_)
        if (row->selected) {
            chosen = row;
            break;
        }
    MCChangeOutcome& outcome = reminderOutcome();
    // Nothing is ticked when the list is empty. The running test looks at the shared outcome, so a
    // reminder still under way from an earlier instance of this screen blocks the tap too.
    if (!chosen || outcome.running()) return; // one reminder per tap
    // Copied out so that the send callback captures a plain number and depends on neither the row
    // nor the screen.
    const NSInteger scope = chosen->remindScope;
    // Over the whole window: the message outlives the screen, which leaves
    // as soon as the send is done.
    outcome.change(
        *this,
        {.busyText = "正在提交，请稍候...",
         .kind = MCChangeKind::Creation,
         .content = MCContentKey({{"remindScope", scope}}),
         .label = chosen->title,
         .check = MCDeclaredCheck::none("网络异常，无法确认提醒短信是否已发送",
                                        "提醒短信是否已发出无法确认，再次发送客户可能收到两条，是否继续？"),
         .send = [scope](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             return MCReportManager::sharedInstance()->sendRemindReturnCouponEndWithScope(
                 scope, [reply](const std::string& code) {
                     // This test must come before the comparison with "00": a lost answer would
                     // otherwise reach the last branch and be reported as a failed send, although
                     // the SMS may have gone out.
                     if (reply.unknown(code)) return;
                     if (code == "00")
                         reply.happened();
                     else
                         reply.failed("发送失败！");
                 });
         },
         .successText = "发送成功！",
         // Sent: back to the list.
         .happened = [this](const MCChangeOutcome::Hud&) {
             if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
         }});
}

NSInteger MCUnusedCouponNoticeSettingVC::numberOfRowsInSection(UITableView&, NSInteger) {
    return static_cast<NSInteger>(dataSource_.size());
}

std::shared_ptr<UITableViewCell> MCUnusedCouponNoticeSettingVC::cellForRowAtIndexPath(UITableView& tableView,
                                                                                    const NSIndexPath& indexPath) {
    auto cell = MCUnusedCouponNoticeSettingCell::cellWithTableView(tableView);
    // at() throws for a row outside the list, and a negative row becomes a huge index and throws
    // as well.
    cell->setData(dataSource_.at(static_cast<std::size_t>(indexPath.row)));
    return cell;
}

std::optional<double> MCUnusedCouponNoticeSettingVC::heightForRowAtIndexPath(UITableView&, const NSIndexPath&) {
    return MCUnusedCouponNoticeSettingCell::kHeight;
}

void MCUnusedCouponNoticeSettingVC::didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
    // The sign is tested before the cast, which would turn a negative row into a large unsigned
    // number. A row outside the list leaves the tick where it was.
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= dataSource_.size()) return;
    // All ticks are cleared before one is set, so exactly one remains. With both choices listed, a
    // tap on row 1 unticks row 0, and the next send carries scope 2.
    for (const auto& row : dataSource_) row->selected = false;
    dataSource_[static_cast<std::size_t>(indexPath.row)]->selected = true;
    // The rows show a changed tick only when setData runs again, and both the old and the new row
    // need it.
    tableView.reloadData();
}
