/*
 * Builds the confirm popup for a set of reduced lines. The order manager groups the lines, each
 * line is wrapped in a cell frame, and the frames take the lines' place as the group's items,
 * which the row callbacks then read through itemAt. setCancelDishs has to run before
 * showUsePopMode, because the latter only reloads and measures the sections already there. Both
 * load the view first, so the table and the two labels exist when they are used.
 */
#include "Classes/order/MCMinusDishSubVC.h"

#include "Classes/kits/NSNumber+KQExtension.h"
#include "Classes/order/MCOrderManager.h"
#include "Classes/order/MCOrderMinusDishConfirmCell.h"
#include "Classes/order/MCOrderMinusDishConfirmCellFrame.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIScreen.h"
#include "Classes/order/MCDishGroupedDataSource.h"
#include "Classes/ordering/MCMerchantMenuDish.h"

#include <array>
#include <map>

// The weak reference is tried first and the tag is the fallback. The isViewLoaded test keeps a
// plain getter from building the view as a side effect, so the result is null until the view
// exists.
UILabel* MCMinusDishSubVC::minusDishCountLabel() const {
    if (auto l = countLabel_.lock()) return l.get();
    return isViewLoaded() ? dynamic_cast<UILabel*>(const_cast<MCMinusDishSubVC*>(this)->view()->viewWithTag(101)) : nullptr;
}

UILabel* MCMinusDishSubVC::nimusDishTotalPriceLabel() const {
    if (auto l = totalLabel_.lock()) return l.get();
    return isViewLoaded() ? dynamic_cast<UILabel*>(const_cast<MCMinusDishSubVC*>(this)->view()->viewWithTag(102)) : nullptr;
}

void MCMinusDishSubVC::loadView() {
    const double W = UIScreen::mainScreen().bounds().size.width;
    // A starting height only: the list gets 300 - 44 = 256 points and the bar the rest. The
    // autoresizing masks give later height changes to the list and keep the bar at the bottom
    // edge, and showUsePopMode asks for the real height.
    const double H = 300;
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, W, H));
    root->setBackgroundColor(UIColor::whiteColor());
    auto table = std::make_shared<UITableView>(CGRectMake(0, 0, W, H - kSummaryBarHeight));
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    root->addSubview(table);
    setTableView(table);

    auto bar = std::make_shared<UIView>(CGRectMake(0, H - kSummaryBarHeight, W, kSummaryBarHeight));
    bar->setBackgroundColor(UIColor::colorWithRed(245 / 255.0, 245 / 255.0, 245 / 255.0, 1));
    bar->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
    auto count = std::make_shared<UILabel>(CGRectMake(15, 0, W / 2 - 15, kSummaryBarHeight));
    count->setTag(101);
    count->setFont(UIFont::systemFontOfSize(14));
    count->setTextColor(UIColor::colorWithRed(0, 0, 0, 0.95));
    bar->addSubview(count);
    auto total = std::make_shared<UILabel>(CGRectMake(W / 2, 0, W / 2 - 15, kSummaryBarHeight));
    total->setTag(102);
    total->setFont(UIFont::boldSystemFontOfSize(15));
    total->setTextColor(UIColor::colorWithRed(22 / 255.0, 94 / 255.0, 181 / 255.0, 1));
    total->setTextAlignment(NSTextAlignment::Right);
    bar->addSubview(total);
    root->addSubview(bar);
    // Only weak references are kept; the labels belong to the bar that holds them.
    countLabel_ = count;
    totalLabel_ = total;
    setView(root);
}

void MCMinusDishSubVC::viewDidLoad() {
    MCListPopVC::viewDidLoad();
    UITableView* table = tableView();
    table->setSectionHeaderHeight(0);
    table->setSectionFooterHeight(0);
    table->setTableHeaderView(std::make_shared<UIView>(CGRectMake(0, 0, 0.1, 0.1)));
}

void MCMinusDishSubVC::setCancelDishs(const MCOrderDetailDishListArray& lines) {
    loadViewIfNeeded();
    cancelDishs_ = lines;
    groups_.clear();

    // Counts per group, in the order dishes, staples, seat fees, tableware.
    std::array<std::string, 4> counts;
    const auto manager = MCOrderManager::sharedInstance();
    // The callback files each count in a fixed slot by group type, so the order of the summary
    // text does not depend on the order in which the groups are reported.
    const auto grouped = manager->dishTableGroupForFormated(lines, true, [&counts](int portions, NSInteger type) {
        const std::string n = std::to_string(portions);
        switch (type) {
        case MCDishGroupType::Dish: counts[0] = "菜" + n + "道"; break;
        case MCDishGroupType::Staple: counts[1] = n + "份主食"; break;
        case MCDishGroupType::SeatFee: counts[2] = n + "份餐位费"; break;
        case MCDishGroupType::Tableware: counts[3] = n + "份餐具"; break;
        default: break;
        }
    });

    const double W = UIScreen::mainScreen().bounds().size.width;
    for (const auto& section : grouped->dataSource) {
        auto group = std::dynamic_pointer_cast<MCOrderDishFormatGroupData>(section);
        if (!group) continue;
        // Main lines in order; side-dish lines of one main line together,
        // where the first of them stands, under a strip naming it.
        std::vector<std::vector<std::shared_ptr<MCOrderMinusDishConfirmCellFrame>>> runs;
        // Maps a main line's id to the index of its run. For lines A, x (side of M), B, y (side of
        // M) the runs become [A], [x, y], [B], and only x, the first of its run, shows the strip.
        std::map<std::string, size_t> runOfMain;
        for (const auto& line : group->dishLines()) {
            auto frame = KQBaseCellFrame::cellFrameWithWillDisplayContentWidth<MCOrderMinusDishConfirmCellFrame>(W);
            frame->setDish(line);
            const std::string mainId = line ? line->orderDishListId.value_or("") : "";
            // An empty id marks a line that is no side dish; it forms a run of its own and never
            // joins another.
            if (mainId.empty()) {
                runs.push_back({frame});
                continue;
            }
            auto it = runOfMain.find(mainId);
            if (it == runOfMain.end()) {
                frame->setShowTopContent(true);
                runOfMain[mainId] = runs.size();
                runs.push_back({frame});
            } else {
                runs[it->second].push_back(frame);
            }
        }
        std::vector<std::any> items;
        for (const auto& run : runs)
            for (const auto& frame : run) items.emplace_back(frame);
        // The frames replace the lines only after dishLines() has been walked. From here on the
        // items are frames, so itemAt must be asked for the frame type.
        group->items = std::move(items);
        groups_.push_back(group);
    }

    std::string countText = "退";
    bool first = true;
    for (const auto& c : counts) {
        // Groups with nothing reduced are left out along with their comma: one staple and three
        // tableware sets alone give "退1份主食，3份餐具".
        if (c.empty()) continue;
        if (!first) countText += "，";
        countText += c;
        first = false;
    }
    if (UILabel* l = minusDishCountLabel()) l->setText(countText);
    if (UILabel* l = nimusDishTotalPriceLabel())
        l->setText("合计：" + mc_toCurrencyStringByPowerMH(NSNumber(grouped->totalPrice)));
}

void MCMinusDishSubVC::showUsePopMode() {
    loadViewIfNeeded();
    UITableView* table = tableView();
    table->reloadData();
    // The layout has to come between the reload and the reading of contentSize, or the height
    // could still be that of the previous list. A content height of 180 asks for 180 + 44 = 224.
    table->layoutIfNeeded();
    setRealTotalHeight(table->contentSize().height + kSummaryBarHeight);
    MCListPopVC::showUsePopMode();
}

std::shared_ptr<UITableViewCell> MCMinusDishSubVC::cellForRowAtIndexPath(UITableView& tableView,
                                                                        const NSIndexPath& indexPath) {
    auto cell = MCOrderMinusDishConfirmCell::cellWithTable(tableView);
    cell->setDataFrame(itemAt<MCOrderMinusDishConfirmCellFrame>(indexPath));
    return cell;
}

std::optional<double> MCMinusDishSubVC::heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    const auto frame = itemAt<MCOrderMinusDishConfirmCellFrame>(indexPath);
    // A path without a frame collapses to a row of no height.
    return frame ? frame->height() : 0.0;
}
