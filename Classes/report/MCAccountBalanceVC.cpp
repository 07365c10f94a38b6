/*
 * Loads the account journal page by page and shows it as a table with one section per day.
 * loadData and reloadData start again at page 1 and pass a "00" reply to showJournal, which
 * replaces the content; loadMore asks for the following page and appends to it. appendDays turns
 * days into section frames with finished texts and rectangles, which the table callbacks read from
 * sections_. param_ carries the page counter between loads, journalGeneration_ exposes a late next
 * page, and atLastPage_ stops further requests. The table must be reloaded after sections_
 * changes, because its callbacks index into it.
 */
#include "Classes/report/MCAccountBalanceVC.h"

#include "Classes/core/MCAccountManager.h"
#include "Classes/report/MCAccountBalanceParam.h"
#include "Classes/report/MCAccountJournalResult.h"
#include "Classes/core/MCRefreshViews.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/MCRegisterScreen.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/kits/UIScrollView+KTRefreshView.h"
#include "Classes/report/NSString+MCAmount.h"
#include "Platform/Foundation/Json.h"
#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"

#include <charconv>

namespace {


// The label is exactly as large as its text in the given font, so callers can place the next label
// from its frame.
std::shared_ptr<UILabel> sizedLabel(const std::string& text, const UIFontPtr& font, const UIColorPtr& color, double x,
                                    double y) {
    auto label = std::make_shared<UILabel>();
    label->setText(text);
    label->setFont(font);
    label->setTextColor(color);
    const CGSize size = kt_sizeWithFont(text, font);
    label->setFrame(CGRectMake(x, y, size.width, size.height));
    return label;
}

std::optional<long long> wholeNumber(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    long long value = 0;
    const char* end = text->data() + text->size();
    const auto [ptr, ec] = std::from_chars(text->data(), end, value);
    // The whole text has to be a number: "3a" stops before the end and an overflowing value sets
    // ec, and both count as no number.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

} // namespace

void MCAccountBalanceVC::registerStoryboard() {
    MCRegisterScreen<MCAccountBalanceVC>(kStoryboardName, kStoryboardIdentifier);
}

MCAccountBalanceParam& MCAccountBalanceVC::param() {
    // Created at the first use and then kept, so the loads share one page counter.
    if (!param_) param_ = std::make_shared<MCAccountBalanceParam>();
    return *param_;
}

bool MCAccountBalanceVC::isLastPage(const std::optional<std::string>& page, const std::optional<std::string>& totalPage) {
    const auto p = wholeNumber(page), total = wholeNumber(totalPage);
    // Compared as numbers, since as text "10" would sort before "9": page 9 of 10 leaves more to
    // load, page 10 of 10 does not. A page beyond the total also ends the list.
    if (p && total) return *p >= *total;
    // If either side is not a number, only equal values end the list; that includes both being
    // missing.
    return page == totalPage;
}

std::shared_ptr<UIView> MCAccountBalanceVC::makeNoDataView(const CGSize& size) {
    auto view = std::make_shared<UIView>(CGRectMake(0, 0, size.width, size.height));
    view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    auto image = std::make_shared<UIImageView>(UIImage::imageNamed("no_data_img"));
    // The picture is 91 square and sits 40 above the centre to leave room for the text. In a view
    // of 320 by 568 it lies at x 114.5, y 198.5, and the label starts 20 below it at y 309.5.
    image->setFrame(CGRectMake((size.width - 91) / 2, (size.height - 91) / 2 - 40, 91, 91));
    view->addSubview(image);
    auto label = std::make_shared<UILabel>(CGRectMake(0, CGRectGetMaxY(image->frame()) + 20, size.width, 20));
    label->setText(std::string("暂无数据"));
    label->setFont(UIFont::systemFontOfSize(14));
    label->setTextColor(rgb(150, 150, 150));
    label->setTextAlignment(NSTextAlignment::Center);
    view->addSubview(label);
    view->setHidden(true);
    return view;
}

// tableView_ and noDataView_ are created here, and the loading code uses them without a check, so
// no load may start before the view exists.
void MCAccountBalanceVC::loadView() {
    auto root = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    root->setBackgroundColor(UIColor::whiteColor());
    tableView_ = std::make_shared<UITableView>(root->bounds(), UITableViewStyle::Plain);
    tableView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    root->addSubview(tableView_);
    noDataView_ = makeNoDataView(root->bounds().size);
    // Added after the table and therefore in front of it; showJournal shows one and hides the
    // other.
    root->addSubview(noDataView_);
    setView(root);
}

void MCAccountBalanceVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("账户余额"));
    dataSource_.clear();
    sections_.clear();
    tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    tableView_->setDataSource(static_cast<UITableViewDataSource*>(this));
    tableView_->setDelegate(static_cast<UITableViewDelegate*>(this));
    navigationItem()->setRightBarButtonItem(UIBarButtonItem::itemWithTitle(
        "提现历史", UIBarButtonItemStyle::Plain,
        KQWhileAlive(this, [](const auto& self, UIBarButtonItem&) { self->toHistory(); })));
    loadData();
    setupRefreshView();
}

void MCAccountBalanceVC::setupRefreshView() {
    MCAddRefreshViews(this, *tableView_);
    // Shown once a page with days has arrived.
    setFooterHidden(dataSource_.empty());
}

void MCAccountBalanceVC::setFooterHidden(bool hidden) { MCSetRefreshFooterHidden(*tableView_, hidden); }

void MCAccountBalanceVC::toHistory() {
    auto history =
        UIStoryboard::storyboardWithName(kStoryboardName)->instantiateViewControllerWithIdentifier("MCSettleHistoryVC");
    // Without a navigation controller there is nothing to push onto, and the tap does nothing.
    if (history && navigationController()) navigationController()->pushViewController(history, true);
}

void MCAccountBalanceVC::loadData() {
    // Makes the reply to a loadMore still under way stale, so it cannot append to the new journal.
    ++journalGeneration_;
    param().resetPage();
    replaceHud(hud_, "正在加载数据，请稍候...", view());
    // No further page can be asked for until page 1 is there; showJournal brings the footer back
    // if the reply has days.
    setFooterHidden(true);
    MCAccountManager::sharedInstance()->getAccountBalanceNewWithParam(
        param(), KQWhileAlive(this, [](const auto& self, const std::shared_ptr<MCAccountJournalResult>& result) {
                         self->tableView_->setHidden(false);
                         // A missing result is treated like a refused one: both leave dataSource_
                         // and sections_ as they were.
                         if (result && result->returnCode == "00") {
                             self->showJournal(result);
                         } else {
                             hideWithError(self->hud_, "查询失败！");
                         }
                         self->tableView_->reloadData();
                     }));
}

// Works like loadData but shows no busy HUD, and it ends the refresh header's action itself,
// whether the request succeeded or not.
void MCAccountBalanceVC::reloadData() {
    ++journalGeneration_;
    setFooterHidden(true);
    param().resetPage();
    MCAccountManager::sharedInstance()->getAccountBalanceNewWithParam(
        param(), KQWhileAlive(this, [](const auto& self, const std::shared_ptr<MCAccountJournalResult>& result) {
                         // The empty-list view is taken away first; showJournal puts it back if
                         // the new reply has no days either.
                         self->noDataView_->setHidden(true);
                         self->tableView_->setHidden(false);
                         if (result && result->returnCode == "00") {
                             self->showJournal(result);
                         } else {
                             // The busy HUD of the first load is long gone: the failure
                             // gets a HUD of its own.
                             showTextHud("查询失败！", self->view(), 1.5);
                             // Rows stayed: the footer may load further pages again.
                             self->setFooterHidden(self->dataSource_.empty());
                         }
                         self->tableView_->reloadData();
                         // Runs on both paths, as otherwise the header would stay in its
                         // refreshing state after a failure.
                         kt_refreshHeaderFinishAction(*self->tableView_);
                     }));
}

// Replaces the whole journal with a reply to page 1. Callers check for "00" beforehand and reload
// the table afterwards, as this only changes the data, the header and which view is visible.
void MCAccountBalanceVC::showJournal(const std::shared_ptr<MCAccountJournalResult>& result) {
    atLastPage_ = isLastPage(result->page, result->totalPage);
    setTableViewHeader(mc_yuanTextFromFenText(result->currentAccountAmount));
    if (hud_) hud_->hide(true);
    // Both lists are emptied together, so that appendDays fills them from index 0 and they keep
    // matching.
    dataSource_.clear();
    sections_.clear();
    if (result->accountJournalDay && !result->accountJournalDay->empty()) {
        noDataView_->setHidden(true);
        tableView_->setHidden(false);
        // Both callers hid the footer before asking, so it stays hidden when the reply has no
        // days.
        setFooterHidden(false);
        appendDays(*result->accountJournalDay);
    } else {
        noDataView_->setHidden(false);
        tableView_->setHidden(true);
    }
}

// Adds to dataSource_ and sections_ in step, so an index means the same day in both. A null day is
// skipped in both, and the frames are laid out for the table's width at this moment.
void MCAccountBalanceVC::appendDays(const std::vector<std::shared_ptr<MCAccountJournalDay>>& days) {
    const double width = tableView_->bounds().size.width;
    for (const auto& day : days) {
        if (!day) continue;
        dataSource_.push_back(day);
        sections_.push_back(MCAccountBalanceSectionFrame::frameWithDay(day, width));
    }
}

void MCAccountBalanceVC::loadMore() {
    if (atLastPage_) {
        // Nothing lies past the server's last page.
        if (auto footer = std::dynamic_pointer_cast<MCRefreshFooter>(kt_refreshFooter(*tableView_)))
            footer->showEmptyNotice(kNoMoreNoticeSeconds);
        else
            kt_refreshFooterFinishAction(*tableView_);
        return;
    }
    // The counter moves on before the request because the request reads it: after page 1 this asks
    // for page 2. A failed reply has to take the step back.
    param().nextPage();
    // Captured by value to remember which journal the page was asked for. If this is 1 and a
    // pull-down raises the counter to 2 before the reply comes, the reply is dropped.
    const unsigned generation = journalGeneration_;
    MCAccountManager::sharedInstance()->getAccountBalanceNewWithParam(
        param(), KQWhileAlive(this, [generation](const auto& self, const std::shared_ptr<MCAccountJournalResult>& result) {
                         UITableView& table = *self->tableView_;
                         if (generation != self->journalGeneration_) {
                             // The journal started again from page 1 meanwhile.
                             kt_refreshFooterFinishAction(table);
                             return;
                         }
                         if (!result || result->returnCode != "00") {
                             // Undoes nextPage, from 3 back to 2 for example, so that the next
                             // pull asks for page 3 again instead of skipping it.
                             self->param().previousPage();
                             const auto nav = self->navigationController();
                             showTextHud("查询失败", nav ? nav->view() : self->view(), 0.75);
                             // The footer's spinner stops, so the user may pull again.
                             kt_refreshFooterFinishAction(table);
                             return;
                         }
                         if (result->accountJournalDay && !result->accountJournalDay->empty()) {
                             self->setFooterHidden(false);
                             self->appendDays(*result->accountJournalDay);
                             // Needed only when days were added; a page without any leaves the
                             // table as it is.
                             table.reloadData();
                         }
                         // Taken from every accepted reply, even one without days, so that an
                         // empty final page still ends the list.
                         self->atLastPage_ = isLastPage(result->page, result->totalPage);
                         auto footer = std::dynamic_pointer_cast<MCRefreshFooter>(kt_refreshFooter(table));
                         if (footer && self->atLastPage_) {
                             // The notice ends the footer's load once it has faded; ending
                             // it first would put the pull-up title back over the notice.
                             footer->showEmptyNotice(kNoMoreNoticeSeconds);
                         } else {
                             kt_refreshFooterFinishAction(table);
                         }
                     }));
}

// Builds a new header for each balance instead of changing the old one. balanceLabel_ is pointed
// at the new label, which balanceText relies on.
void MCAccountBalanceVC::setTableViewHeader(const std::string& balance) {
    const double width = UIScreen::mainScreen().bounds().size.width;
    auto header = std::make_shared<UIView>(CGRectMake(0, 0, width, kHeaderHeight));
    auto title = sizedLabel("余额", UIFont::systemFontOfSize(20), rgb(68, 68, 68), 10, 20);
    header->addSubview(title);
    // The title starts at x 10, so its width plus 15 leaves a gap of 5: a title 40 wide ends at 50
    // and the unit starts at 55.
    auto unit = sizedLabel("( 元 )", UIFont::systemFontOfSize(16), rgb(150, 150, 150), title->frame().size.width + 15, 20);
    CGRect unitFrame = unit->frame();
    // With the same top and height as the title, the smaller unit text is centred on the same
    // line.
    unitFrame.size.height = title->frame().size.height;
    unit->setFrame(unitFrame);
    header->addSubview(unit);
    balanceLabel_ =
        sizedLabel(balance, UIFont::systemFontOfSize(28), rgb(21, 94, 181), 10, title->frame().size.height + 40);
    header->addSubview(balanceLabel_);
    tableView_->setTableHeaderView(header);
}

std::optional<std::string> MCAccountBalanceVC::balanceText() const {
    // The label counts only while it sits in the header the table currently shows; a label left
    // from a replaced header gives no text.
    if (!balanceLabel_ || !tableView_->tableHeaderView() || tableView_->tableHeaderView().get() != balanceLabel_->superview())
        return std::nullopt;
    return balanceLabel_->text();
}

// Gives null for a section or row out of range. Negative values are tested before the cast, which
// would turn them into huge unsigned ones. The pointer belongs to sections_ and must not be kept
// across a load.
const MCAccountBalanceCellFrame* MCAccountBalanceVC::rowAt(const NSIndexPath& indexPath) const {
    if (indexPath.section < 0 || static_cast<std::size_t>(indexPath.section) >= sections_.size()) return nullptr;
    const auto& rows = sections_[static_cast<std::size_t>(indexPath.section)]->rows();
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= rows.size()) return nullptr;
    return rows[static_cast<std::size_t>(indexPath.row)].get();
}

NSInteger MCAccountBalanceVC::numberOfSectionsInTableView(UITableView&) {
    return static_cast<NSInteger>(sections_.size());
}

NSInteger MCAccountBalanceVC::numberOfRowsInSection(UITableView&, NSInteger section) {
    if (section < 0 || static_cast<std::size_t>(section) >= sections_.size()) return 0;
    return static_cast<NSInteger>(sections_[static_cast<std::size_t>(section)]->rows().size());
}

std::shared_ptr<UITableViewCell> MCAccountBalanceVC::cellForRowAtIndexPath(UITableView& tableView,
                                                                          const NSIndexPath& indexPath) {
    auto cell = MCAccountBalanceCell::cellWithTableView(tableView);
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    // Unlike rowAt, this throws on an index out of range, so the table may only ask for rows that
    // the current counts cover.
    const auto& rows = sections_.at(static_cast<std::size_t>(indexPath.section))->rows();
    cell->setDataFrame(rows.at(static_cast<std::size_t>(indexPath.row)));
    return cell;
}

std::optional<double> MCAccountBalanceVC::heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    const auto* row = rowAt(indexPath);
    // An unknown row gets height 0 rather than an empty optional.
    return row ? row->cellHeight() : 0.0;
}

std::optional<double> MCAccountBalanceVC::heightForHeaderInSection(UITableView&, NSInteger) {
    return MCAccountBalanceSectionFrame::kHeaderHeight;
}

std::optional<double> MCAccountBalanceVC::heightForFooterInSection(UITableView&, NSInteger) {
    return MCAccountBalanceSectionFrame::kFooterHeight;
}

// Built anew on every call from the texts and frames of the section, which share one order, so
// index i pairs a text with its rectangle. The view takes the table's present width, while the
// labels keep the positions computed when the day was added.
std::shared_ptr<UIView> MCAccountBalanceVC::viewForHeaderInSection(UITableView& tableView, NSInteger section) {
    if (section < 0 || static_cast<std::size_t>(section) >= sections_.size()) return nullptr;
    const auto& s = *sections_[static_cast<std::size_t>(section)];
    auto header = std::make_shared<UIView>(
        CGRectMake(0, 0, tableView.bounds().size.width, MCAccountBalanceSectionFrame::kHeaderHeight));
    header->setBackgroundColor(MCAccountBalanceSectionFrame::headerBackgroundColor());
    for (std::size_t i = 0; i < s.headerTexts().size(); ++i) {
        auto label = std::make_shared<UILabel>(s.headerFrames()[i]);
        label->setText(s.headerTexts()[i]);
        label->setFont(MCAccountBalanceSectionFrame::headerFont());
        label->setTextColor(MCAccountBalanceSectionFrame::headerTextColor());
        header->addSubview(label);
    }
    return header;
}
