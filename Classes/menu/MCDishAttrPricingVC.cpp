/*
 * Puts up the table of price rows and, on leaving, passes the adapter's records to
 * finishChooseHandler. viewDidLoad runs setup, which creates the table before the adapter, so
 * tableView() can already answer when the adapter is made. The adapter holds the rows; this screen
 * turns them into cells and carries the result out. Popping the screen is left to the handler.
 */
#include "Classes/menu/MCDishAttrPricingVC.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIScreen.h"

namespace {
} // namespace

void MCDishAttrPricingVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setup();
}

void MCDishAttrPricingVC::setup() {
    setTitle(std::string("单独定价"));
    auto table = std::make_shared<UITableView>(view()->bounds(), UITableViewStyle::Plain);
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    table->setBackgroundColor(UIColor::colorWithRed(245 / 255.0, 245 / 255.0, 245 / 255.0, 1));
    table->setTableFooterView(
        std::make_shared<UIView>(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, 0.1)));
    table->setRowHeight(MCDishAttrPricingCell::kRowHeight);
    table->registerCellFactory(MCDishAttrPricingCell::kReuseIdentifier,
                               [](const std::string& id) { return std::make_shared<MCDishAttrPricingCell>(id); });
    view()->addSubview(table);
    tableView_ = table;

    // The cell is made whether or not the screen is still there.
    adapter_ = KQBaseTableViewAdapter::adapter<MCDishPricingAdapter>(
        shared_from_this(), [weak = weak_from_this()](UITableView& tableView, const NSIndexPath& path, const std::any& any) {
            auto cell = std::static_pointer_cast<MCDishAttrPricingCell>(
                tableView.dequeueReusableCellWithIdentifier(MCDishAttrPricingCell::kReuseIdentifier));
            // Null once the screen is gone; the item then stays null and the cell is still
            // returned.
            auto me = std::static_pointer_cast<MCDishAttrPricingVC>(weak.lock());
            std::shared_ptr<MCDishAttrPricingCellItem> item;
            if (me && me->adapter_ && path.section >= 0 &&
                static_cast<std::size_t>(path.section) < me->adapter_->dataSource().size())
                item = MCDishPricingSection::itemAt(me->adapter_->dataSource()[static_cast<std::size_t>(path.section)], any);
            // A null item is set as well, so a reused cell does not keep the item of its former
            // row.
            if (cell) cell->setItem(item);
            return std::static_pointer_cast<UITableViewCell>(cell);
        });
}

void MCDishAttrPricingVC::viewWillAppear(bool animated) {
    MCBaseVC::viewWillAppear(animated);
    // Kept for viewWillDisappear: a popped screen has left its stack by then.
    swipeNavigation_ = navigationController() ? navigationController()->weak_from_this()
                                              : std::weak_ptr<UIViewController>();
    // Switched back on in viewWillDisappear through the same saved pointer; the two calls must
    // stay paired, or the stack's other screens would be left without the swipe.
    setEdgeSwipeEnabled(swipeNavigation_, false);
}

void MCDishAttrPricingVC::viewWillDisappear(bool animated) {
    MCBaseVC::viewWillDisappear(animated);
    setEdgeSwipeEnabled(swipeNavigation_, true);
}

// A press during building is dropped, not remembered: the user has to press again once the rows
// are there.
void MCDishAttrPricingVC::back() {
    // Until the rows are built there is no complete list to hand back.
    if (adapter_ && adapter_->isBuilding()) return;
    doSave();
}

void MCDishAttrPricingVC::doSave() {
    if (!finishChooseHandler || !adapter_) return;
    // The handler may pop the screen and so drop its last owner; this reference keeps the object
    // valid until the call returns.
    auto keep = shared_from_this();
    const MCPricePropertyList records = adapter_->allPricePropery();
    // Calling a copy lets the handler replace or clear finishChooseHandler without destroying the
    // function that is running.
    auto handler = finishChooseHandler;
    handler(*this, records);
}
