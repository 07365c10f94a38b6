#pragma once
// The rows of the per-combination pricing screen ("单独定价").
//
// Every combination of the offered options (one from each group that offers
// any, the first group's option changing slowest) is one row with its own
// price record: options "大|麻辣", price in fen. The rows are grouped into
// sections by every option but the last ("大 - 麻辣" for three groups, no
// header for one group). A combination priced before keeps that record's id
// and price; a new one starts at the dish's price; prices of combinations no
// longer offered are dropped.
//
// The rows are built off the main thread under the HUD "初始化数据中...",
// from a copy of the groups' offered option names and of the known prices
// taken when the build starts. The finished rows are installed on the main
// thread only when the adapter still lives and the groups still offer the
// same options; otherwise they are dropped (and, when the groups changed,
// built again). More than kMaxCombinations combinations are not built: the
// screen says so and hands the known prices back unchanged.

#include "Classes/kits/KQBaseTableViewAdapter.h"
#include "Classes/menu/MCDishAttrPricingCell.h"
#include "Classes/menu/MCDishPricingRows.h"
#include "Classes/ordering/MCMerchantMenuDishPriceProperty.h"
#include "Classes/ordering/MCMerchantMenuDishSubProperty.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSOperationQueue.h"
#include "Platform/UIKit/ProgressHud.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using MCAttrGroupList = std::vector<std::shared_ptr<MCMerchantMenuDishSubProperty>>;

// What the pricing screen offers its adapter on top of its table.
class MCDishPricingAdapterSupport : public KQBaseTableViewAdapterSupport {
public:
    // The dish's price in fen (nullopt: none typed).
    virtual std::optional<NSNumber> dishOriginalPrice() = 0;
    virtual MCPricePropertyList currentPriceProperty() = 0;
    virtual MCAttrGroupList currentAttrGroups() = 0;
};

class MCDishPricingAdapter : public KQBaseTableViewAdapter {
public:
    static constexpr std::uint64_t kMaxCombinations = MCCombinationPrices::kMaxCombinations;
    static constexpr const char* kBuildingText = "初始化数据中...";
    static constexpr const char* kTooManyText = MCCombinationPrices::kTooManyText;

    using Snapshot = MCDishPricingRows::Snapshot;
    using Rows = MCDishPricingRows;
    static Rows buildRows(const Snapshot& s, const std::atomic<bool>* cancelled = nullptr) {
        return MCDishPricingRows::build(s, cancelled);
    }
    static std::vector<std::vector<std::string>> offeredOptionLists(const MCAttrGroupList& groups) {
        return MCCombinationPrices::offeredOptionLists(groups);
    }
    static std::uint64_t combinationCount(const std::vector<std::vector<std::string>>& optionLists) {
        return MCDishPricingRows::combinationCount(optionLists);
    }

    // The queue builds run on (nullptr, the default: the shared global
    // queue). Tests hold and release builds with a queue of their own.
    static void setBuildQueue(const std::shared_ptr<NSOperationQueue>& queue);

    ~MCDishPricingAdapter() override;

    void initWithViewController(const std::shared_ptr<UIViewController>& actionVC, CellConfiger cellConfig) override;

    // Unset values are taken from the screen on first read and kept.
    MCAttrGroupList currentAttrGroups();
    void setCurrentAttrGroups(const MCAttrGroupList& groups) { currentAttrGroups_ = groups; }
    MCPricePropertyList currentPriceProperty();
    void setCurrentPriceProperty(const MCPricePropertyList& list) { currentPriceProperty_ = list; }
    NSNumber dishOriginalPrice();
    void setDishOriginalPrice(const NSNumber& price) { dishOriginalPrice_ = price; }

    // The price records of every row, in row order (empty until built).
    const MCPricePropertyList& allPricePropery() const { return allPricePropery_; }
    // Whether a build is under way (its rows not installed yet).
    bool isBuilding() const { return building_; }

    // Starts building the rows (the HUD shows until they are installed).
    void setupData();

    std::optional<double> heightForHeaderInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& tableView, NSInteger section) override;
    void scrollViewWillBeginDragging(UIScrollView& scrollView) override;

private:
    void install(std::uint64_t generation, const std::vector<std::vector<std::string>>& optionLists, Rows rows);

    std::optional<MCAttrGroupList> currentAttrGroups_;
    std::optional<MCPricePropertyList> currentPriceProperty_;
    std::optional<NSNumber> dishOriginalPrice_;
    MCPricePropertyList allPricePropery_;
    bool building_ = false;
    std::uint64_t generation_ = 0;
    std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<ProgressHud> hud_;
};
