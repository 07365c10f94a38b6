/*
 * Shows the withdrawal history as a paged table. Page 1 replaces dataSource_ through loadFirstPage
 * and showFirstPage, and later pages are appended by loadMore. Both send the one shared param(),
 * whose page counter must be set before each request. When page 1 leaves the screen short,
 * fillScreen starts the footer, and loadMore then calls itself until the rows suffice or the pages
 * end. Three flags carry state between replies: atLastPage_ stops further requests, loadsByItself_
 * marks a load the user did not pull for, and endNoticeWaits_ defers the end notice to
 * scrollViewDidScroll.
 */
#include "Classes/report/MCSettleHistoryVC.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCAccountManager.h"
#include "Classes/report/MCAccountBalanceParam.h"
#include "Classes/report/MCSettleHistoryInfo.h"
#include "Classes/core/MCRefreshViews.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/MCRegisterScreen.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/kits/UIScrollView+KTRefreshView.h"
#include "Classes/report/MCAccountBalanceVC.h"
#include "Platform/Foundation/Json.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"

#include <utility>

void MCSettleHistoryVC::registerStoryboard() {
    MCRegisterScreen<MCSettleHistoryVC>(kStoryboardName, kStoryboardIdentifier);
}

// The first call dereferences the current account, so one must exist by then. Later calls return
// the same object without reading the account again.
MCAccountBalanceParam& MCSettleHistoryVC::param() {
    if (!param_) {
        param_ = std::make_shared<MCAccountBalanceParam>();
        param_->entId = MCAccount::currentAccount()->entId;
    }
    return *param_;
}

// Guards the dereference of settleList: a null info, an unset list and an empty list all give
// false.
bool MCSettleHistoryVC::hasEntries(const std::shared_ptr<MCSettleHistoryInfo>& info) {
    return info && info->settleList && !info->settleList->empty();
}

void MCSettleHistoryVC::loadView() {
    auto root = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    root->setBackgroundColor(UIColor::whiteColor());
    tableView_ = std::make_shared<UITableView>(root->bounds(), UITableViewStyle::Plain);
    tableView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    root->addSubview(tableView_);
    noDataView_ = MCAccountBalanceVC::makeNoDataView(root->bounds().size);
    // Added after the table, so it lies in front of it when both are visible.
    root->addSubview(noDataView_);
    setView(root);
}

void MCSettleHistoryVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("提现历史"));
    dataSource_.clear();
    tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    tableView_->setDataSource(static_cast<UITableViewDataSource*>(this));
    tableView_->setDelegate(static_cast<UITableViewDelegate*>(this));
    loadData();
    setupRefreshView();
}

void MCSettleHistoryVC::setupRefreshView() {
    MCAddRefreshViews(this, *tableView_);
    // With no rows yet the new footer starts hidden; showFirstPage reveals it when entries arrive.
    setFooterHidden(dataSource_.empty());
}

void MCSettleHistoryVC::setFooterHidden(bool hidden) { MCSetRefreshFooterHidden(*tableView_, hidden); }

void MCSettleHistoryVC::loadData() {
    param().resetPage();
    // The HUD goes up before the request, because the reply either hides it in showFirstPage or
    // turns it into the error text.
    replaceHud(hud_, "正在加载数据，请稍候...", view());
    loadFirstPage(false);
}

bool MCSettleHistoryVC::footerInSight() const {
    auto footer = kt_refreshFooter(*tableView_);
    if (!footer) return false;
    // A scroll view's bounds move with its offset, so their bottom edge is the lowest visible
    // content position. With a table 600 high at offset 0, a footer at y 580 and 44 high has its
    // middle at 602 and is out of sight; scrolling by 2 brings it in.
    return CGRectGetMidY(footer->frame()) <= CGRectGetMaxY(tableView_->bounds());
}

void MCSettleHistoryVC::scrollViewDidScroll(UIScrollView&) {
    if (!endNoticeWaits_ || !footerInSight()) return;
    // Cleared first, so further scrolling does not start the notice again.
    endNoticeWaits_ = false;
    if (auto footer = std::dynamic_pointer_cast<MCRefreshFooter>(kt_refreshFooter(*tableView_)))
        footer->showEmptyNotice(kNoMoreNoticeSeconds);
}

void MCSettleHistoryVC::reloadData() {
    // A waiting notice means the footer is still loading. That load is ended here, as the notice
    // belongs to the list about to be replaced.
    if (endNoticeWaits_) {
        endNoticeWaits_ = false;
        kt_refreshFooterFinishAction(*tableView_);
    }
    param().resetPage();
    loadFirstPage(true);
}

void MCSettleHistoryVC::loadFirstPage(bool pulled) {
    // No next page can be pulled for while page 1 is under way. Success with entries shows the
    // footer again, as does a failed pull-down that still has old rows.
    setFooterHidden(true);
    MCAccountManager::sharedInstance()->getSettleHistoryWithParam(
        param(), KQWhileAlive(this, [pulled](const auto& self, const std::string& code,
                                             const std::shared_ptr<MCSettleHistoryInfo>& info) {
            if (pulled) self->noDataView_->setHidden(true);
            self->tableView_->setHidden(false);
            if (code == "00") {
                self->showFirstPage(info);
            } else if (!pulled) {
                hideWithError(self->hud_, "查询失败！");
            } else {
                // The busy HUD of the first load is long gone.
                showTextHud("查询失败！", self->view(), 1.5);
                self->setFooterHidden(self->dataSource_.empty());
            }
            self->tableView_->reloadData();
            if (pulled) kt_refreshHeaderFinishAction(*self->tableView_);
            // Comes last: it relies on the rows showFirstPage stored, and the table has been
            // reloaded by then.
            if (code == "00") self->fillScreen(info);
        }));
}

void MCSettleHistoryVC::fillScreen(const std::shared_ptr<MCSettleHistoryInfo>& info) {
    if (!wantsNextPage(info)) return;
    if (auto footer = kt_refreshFooter(*tableView_)) {
        // Raised before the footer starts, so that the reply handled in loadMore can tell this
        // load from a pull-up.
        loadsByItself_ = true;
        footer->startRefresh(); // as a pull-up would
    }
}

bool MCSettleHistoryVC::wantsNextPage(const std::shared_ptr<MCSettleHistoryInfo>& info) const {
    // Without rows the answer is false even if later pages exist, so an empty first page does not
    // set off a chain of requests.
    if (!info || info->page >= info->totalPage || dataSource_.empty()) return false;
    // In a table 600 high, 7 rows take 560 and ask for more, while 8 rows take 640 and do not.
    // This holds only while heightForRowAtIndexPath returns the same constant.
    const double rows = static_cast<double>(dataSource_.size()) * MCSettleHistoryCell::kHeight;
    return rows < tableView_->bounds().size.height;
}

void MCSettleHistoryVC::showFirstPage(const std::shared_ptr<MCSettleHistoryInfo>& info) {
    if (hud_) hud_->hide(true);
    dataSource_.clear();
    // A missing info counts as the last page, as does page 3 of 3.
    atLastPage_ = !info || info->page >= info->totalPage;
    if (hasEntries(info)) {
        noDataView_->setHidden(true);
        tableView_->setHidden(false);
        setFooterHidden(false);
        for (const auto& entry : *info->settleList)
            if (entry) dataSource_.push_back(entry);
    } else {
        // The footer stays hidden here, as loadFirstPage left it.
        noDataView_->setHidden(false);
        tableView_->setHidden(true);
    }
}

// Runs for a footer load and again from its own reply while the screen is short. Each path that
// stops must end the footer's loading state, by the notice or by the finish action, or leave
// endNoticeWaits_ set to do so later.
void MCSettleHistoryVC::loadMore() {
    if (atLastPage_) {
        // Nothing lies past the server's last page.
        endNoticeWaits_ = false;
        if (auto footer = std::dynamic_pointer_cast<MCRefreshFooter>(kt_refreshFooter(*tableView_)))
            footer->showEmptyNotice(kNoMoreNoticeSeconds);
        else
            kt_refreshFooterFinishAction(*tableView_);
        return;
    }
    param().nextPage();
    MCAccountManager::sharedInstance()->getSettleHistoryWithParam(
        param(), KQWhileAlive(this, [](const auto& self, const std::string& code,
                                       const std::shared_ptr<MCSettleHistoryInfo>& info) {
            UITableView& table = *self->tableView_;
            // Read and cleared in one step, so the mark covers this reply only and a later pull-up
            // is not taken for an automatic load.
            const bool byItself = std::exchange(self->loadsByItself_, false);
            if (code != "00") {
                // Undoes nextPage so that a retry asks for the same page: a failed page 3 puts the
                // counter back to 2, and the next pull asks for 3 again.
                self->param().previousPage();
                const auto nav = self->navigationController();
                showTextHud("查询失败", nav ? nav->view() : self->view(), 0.75);
                kt_refreshFooterFinishAction(table);
                return;
            }
            self->atLastPage_ = !info || info->page >= info->totalPage;
            if (hasEntries(info)) {
                self->setFooterHidden(false);
                for (const auto& entry : *info->settleList)
                    if (entry) self->dataSource_.push_back(entry);
                table.reloadData();
                // Still short of the screen: the footer goes on loading.
                if (self->wantsNextPage(info)) {
                    // The mark was cleared above and must be set again for the next reply.
                    // Returning here skips the footer's finish, so it keeps loading across the
                    // chain.
                    self->loadsByItself_ = true;
                    self->loadMore();
                    return;
                }
            }
            // A reply without the history object is past the end as well.
            auto footer = std::dynamic_pointer_cast<MCRefreshFooter>(kt_refreshFooter(table));
            if (footer && (!info || info->page >= info->totalPage)) {
                // The notice ends the footer's load once it has faded. Pages
                // that came by themselves may have pushed the footer below
                // the screen: it then waits, still loading, to be seen.
                table.layoutIfNeeded(); // the footer follows the new rows
                if (!byItself || self->footerInSight()) {
                    footer->showEmptyNotice(kNoMoreNoticeSeconds);
                } else {
                    // The footer is left loading; scrollViewDidScroll shows the notice, or
                    // reloadData ends the load.
                    self->endNoticeWaits_ = true;
                }
            } else {
                kt_refreshFooterFinishAction(table);
            }
        }));
}

NSInteger MCSettleHistoryVC::numberOfRowsInSection(UITableView&, NSInteger) {
    return static_cast<NSInteger>(dataSource_.size());
}

std::shared_ptr<UITableViewCell> MCSettleHistoryVC::cellForRowAtIndexPath(UITableView& tableView,
                                                                         const NSIndexPath& indexPath) {
    auto cell = MCSettleHistoryCell::cellWithTableView(tableView);
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    // at() throws on a row outside dataSource_, so the table must be reloaded whenever the vector
    // changes.
    cell->setSettleInfo(dataSource_.at(static_cast<std::size_t>(indexPath.row)), tableView.bounds().size.width);
    return cell;
}

std::optional<double> MCSettleHistoryVC::heightForRowAtIndexPath(UITableView&, const NSIndexPath&) {
    return MCSettleHistoryCell::kHeight;
}
