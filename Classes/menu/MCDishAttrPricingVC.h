#pragma once
// "单独定价": a price for every combination of the dish's offered attribute
// options (MCDishPricingAdapter builds the rows). The opener sets the groups,
// the price records it knows, the dish's price in fen and the block; leaving
// by the back button hands the block a record for every combination (those
// not typed at the dish's price), and the opener pops the screen. There is
// no cancel, and the edge swipe is off while the screen shows. While the rows
// are still being built the back button waits for them.

#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/menu/MCDishPricingAdapter.h"

#include <functional>
#include <memory>
#include <optional>

class MCDishAttrPricingVC : public MCBaseVC, public MCDishPricingAdapterSupport, public KQBackHandling {
public:
    using FinishChooseHandler =
        std::function<void(MCDishAttrPricingVC& screen, const MCPricePropertyList& priceProperties)>;

    MCDishAttrPricingVC() = default;

    // Set by the opener before the screen loads.
    void setDishOriginalPrice(const std::optional<NSNumber>& fen) { dishOriginalPrice_ = fen; }
    void setCurrentPriceProperty(const MCPricePropertyList& list) { currentPriceProperty_ = list; }
    void setCurrentAttrGroups(const MCAttrGroupList& groups) { currentAttrGroups_ = groups; }
    FinishChooseHandler finishChooseHandler;

    std::optional<NSNumber> dishOriginalPrice() override { return dishOriginalPrice_; }
    MCPricePropertyList currentPriceProperty() override { return currentPriceProperty_; }
    MCAttrGroupList currentAttrGroups() override { return currentAttrGroups_; }
    std::shared_ptr<UITableView> tableView() override { return tableView_.lock(); }
    const std::shared_ptr<MCDishPricingAdapter>& adapter() const { return adapter_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void back() override;
    void doSave();

    std::string className() const override { return "MCDishAttrPricingVC"; }

private:
    void setup();

    std::optional<NSNumber> dishOriginalPrice_;
    MCPricePropertyList currentPriceProperty_;
    MCAttrGroupList currentAttrGroups_;
    std::shared_ptr<MCDishPricingAdapter> adapter_;
    std::weak_ptr<UITableView> tableView_;
    std::weak_ptr<UIViewController> swipeNavigation_;
};
