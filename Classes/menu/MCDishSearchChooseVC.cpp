/*
 * Lets a dish be found by typing and opens its editor on a tap. The screen lends its dish array to
 * the adapter, which builds a matcher and one table section from it. From then on each edit of the
 * field runs through the screen's doSearch, which cleans the text, to the adapter's doSearch,
 * which refills that same section and reloads the table. The dishes must be set before the view
 * loads, because the adapter reads them while it is being set up.
 */
#include "Classes/menu/MCDishSearchChooseVC.h"

#include "Classes/kits/KQWhileAlive.h"
#include "Classes/menu/MCDishChooseSearchCell.h"
#include "Classes/menu/MCDishEditorRoute.h"
#include "Classes/menu/MCDishSingleChooseVC.h"
#include "Classes/ordering/MCDishSearchField.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UINavigationController.h"

// ---- the adapter ----

void MCDishSingleChooseSearchAdapter::initWithViewController(const std::shared_ptr<UIViewController>& actionVC,
                                                             CellConfiger cellConfig) {
    KQBaseTableViewAdapter::initWithViewController(actionVC, std::move(cellConfig));
    setupData();
}

// A screen that does not implement the support interface gives an empty list instead of an error.
// group_ and the data source share one section object, so doSearch can change the rows through
// group_ alone. A second call would add a second section.
void MCDishSingleChooseSearchAdapter::setupData() {
    auto* support = dynamic_cast<MCDishSingleChooseSearchAdapterSupport*>(actionVC().get());
    const MCMerchantMenuDishArray dishes = support ? support->searchableDishes() : MCMerchantMenuDishArray{};
    matcher_ = std::make_unique<MCMerchantDishSearchMatcher>(dishes);
    group_ = std::make_shared<KQTableGroupData>();
    for (const auto& dish : dishes) group_->items.emplace_back(dish);
    dataSource().push_back(group_);
}

void MCDishSingleChooseSearchAdapter::doSearch(const std::string& text) {
    group_->items.clear();
    // The test is on the matcher's key, not on the raw text, so input that reduces to an empty key
    // also lists every dish.
    const bool everything = MCMerchantDishSearchMatcher::queryKey(text).empty();
    const MCMerchantMenuDishArray found = everything ? matcher_->dishes() : matcher_->search(text);
    for (const auto& dish : found) group_->items.emplace_back(dish);
    if (auto table = tableView()) table->reloadData();
}

// ---- the screen ----

void MCDishSearchChooseVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setup();
}

void MCDishSearchChooseVC::setup() {
    // The callback ends in adapter_, which is created further down, so it must not fire before
    // setup() has finished.
    searchField_ = MCSetupDishSearchField(*this, [this](UITextField& field) { doSearch(&field); });

    tableView_ = std::make_shared<UITableView>(view()->bounds(), UITableViewStyle::Plain);
    tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    tableView_->setRowHeight(MCDishChooseSearchCell::kRowHeight);
    tableView_->setTableFooterView(std::make_shared<UIView>(CGRectMake(0, 0, 0, 0.1)));
    tableView_->registerCellFactory(MCDishChooseSearchCell::kReuseIdentifier,
                                    [](const std::string&) { return std::make_shared<MCDishChooseSearchCell>(); });
    view()->addSubview(tableView_);

    adapter_ = KQBaseTableViewAdapter::adapter<MCDishSingleChooseSearchAdapter>(
        shared_from_this(), [](UITableView& table, const NSIndexPath&, const std::any& item) -> std::shared_ptr<UITableViewCell> {
            auto cell = std::dynamic_pointer_cast<MCDishChooseSearchCell>(
                table.dequeueReusableCellWithIdentifier(MCDishChooseSearchCell::kReuseIdentifier));
            if (!cell) cell = std::make_shared<MCDishChooseSearchCell>();
            // any_cast matches the exact type, so items have to be stored as shared_ptr to
            // MCMerchantMenuDish. With another type the cell is given nullptr.
            const auto* dish = std::any_cast<std::shared_ptr<MCMerchantMenuDish>>(&item);
            cell->setDish(dish ? *dish : nullptr);
            return cell;
        });
    adapter_->setTableClickHandler(KQWhileAlive(this, [](const auto& self, KQBaseTableViewAdapter&, const NSIndexPath&, const std::any& item) {
            if (const auto* dish = std::any_cast<std::shared_ptr<MCMerchantMenuDish>>(&item)) self->toUpdateDish(*dish);
        }));
    tableView_->reloadData();
}

void MCDishSearchChooseVC::viewDidLayoutSubviews() {
    // A layout pass may come before setup() has made the table.
    if (tableView_) tableView_->setFrame(view()->bounds());
}

void MCDishSearchChooseVC::doSearch(UITextField* field) {
    std::string text = field ? field->text() : std::string();
    // The iOS pinyin keyboard puts this space between syllables while they are still being
    // composed, and it would break a match. For "ni" and "hao" joined by it, the find stops at 2,
    // the character's UTF-8 bytes go, and "nihao" is searched.
    static const std::string kSixPerEmSpace = "\u2006";
    for (auto at = text.find(kSixPerEmSpace); at != std::string::npos; at = text.find(kSixPerEmSpace, at))
        text.erase(at, kSixPerEmSpace.size());
    adapter_->doSearch(text);
}

std::shared_ptr<UIViewController> MCDishSearchChooseVC::popTargetVC() {
    auto* nav = navigationController();
    if (!nav) return nullptr;
    for (const auto& vc : nav->viewControllers())
        if (std::dynamic_pointer_cast<MCDishSingleChooseVC>(vc)) return vc;
    return nullptr;
}

void MCDishSearchChooseVC::toUpdateDish(const std::shared_ptr<MCMerchantMenuDish>& dish) {
    // The return screen is looked up at the tap, so it fits the stack of that moment. It is null
    // without a navigation controller or a single-choose screen.
    MCPushDishEditor(*this, dish, popTargetVC());
}
