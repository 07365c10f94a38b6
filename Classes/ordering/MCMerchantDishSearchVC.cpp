/*
 * Runs the dish search screen. Each edit replaces dataSource_ with the matcher's result, and the
 * table reads its rows from there; a tap passes the shared dish record on to the menu handler. The
 * handler and the cart bar in turn ask this screen for a backdrop to show their popups on. The
 * source type, groupId, orderInfo and merhantInfo must be set before the view loads, because the
 * bar receives them there.
 */
#include "Classes/ordering/MCMerchantDishSearchVC.h"

#include "Classes/menu/MCDishSearchCell.h"

#include "Classes/ordering/MCDishSearchField.h"
#include "Classes/ordering/MCMerchantMenuSeachCell.h"
#include "Platform/UIKit/UIColor.h"

// Resets the rows to the full list and rebuilds the matcher, whose keys belong to the old dishes.
// Before the view loads there is no table, and the data is just stored.
void MCMerchantDishSearchVC::setAllDishes(MCMerchantMenuDishArray dishes) {
    allDishes_ = std::move(dishes);
    matcher_ = std::make_unique<MCMerchantDishSearchMatcher>(allDishes_);
    dataSource_ = allDishes_;
    if (tableView_) tableView_->reloadData();
}

// An unset type equals none of these values, so it counts as ordering.
bool MCMerchantDishSearchVC::isBatchSelection() const {
    return fromType_ == std::optional<std::string>("1") || fromType_ == std::optional<std::string>("2") ||
           fromType_ == std::optional<std::string>("9");
}

void MCMerchantDishSearchVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    view()->setBackgroundColor(UIColor::whiteColor());
    // shared_from_this needs the screen to be owned by a shared pointer already, which rules out
    // doing this in the constructor.
    menuActionHandler_ = MCMerchantMenuHandler::initWithActionVC(shared_from_this());
    if (!matcher_) matcher_ = std::make_unique<MCMerchantDishSearchMatcher>(allDishes_);

    tableView_ = std::make_shared<UITableView>(view()->bounds(), UITableViewStyle::Plain);
    tableView_->setRowHeight(kRowHeight);
    tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    tableView_->setDataSource(static_cast<UITableViewDataSource*>(this));
    tableView_->setDelegate(static_cast<UITableViewDelegate*>(this));
    view()->addSubview(tableView_);
    dataSource_ = allDishes_;

    auto bar = std::make_shared<MCMerchantShoppingCarBar>();
    bar->fromType = fromType_;
    bar->type = fromType_;
    bar->groupId = groupId;
    bar->orderInfo = orderInfo;
    bar->merchantInfo = merhantInfo;
    bar->setDelegate(shared_from_this());
    shoppingCarBar_ = bar;
    view()->addSubview(bar);

    searchField_ = MCSetupDishSearchField(*this, [this](UITextField& field) { doSearch(&field); });
    // Places the bar and the table at once, now that both exist.
    viewDidLayoutSubviews();
}

void MCMerchantDishSearchVC::viewDidLayoutSubviews() {
    const CGRect b = view()->bounds();
    // In a view 600 high the bar starts at 545 and the table fills the 545 above it. A view lower
    // than the bar gives the table height 0.
    if (auto bar = shoppingCarBar_.lock()) bar->setFrame(CGRectMake(0, b.size.height - kBarHeight, b.size.width, kBarHeight));
    if (tableView_) tableView_->setFrame(CGRectMake(0, 0, b.size.width, std::max(0.0, b.size.height - kBarHeight)));
}

// A null field counts as empty text.
void MCMerchantDishSearchVC::doSearch(UITextField* field) {
    const std::string text = field ? field->text() : std::string();
    dataSource_ = matcher_ ? matcher_->search(text) : MCMerchantMenuDishArray{};
    if (tableView_) tableView_->reloadData();
}

NSInteger MCMerchantDishSearchVC::numberOfRowsInSection(UITableView&, NSInteger) {
    return static_cast<NSInteger>(dataSource_.size());
}

std::shared_ptr<UITableViewCell> MCMerchantDishSearchVC::cellForRowAtIndexPath(UITableView& table, const NSIndexPath& path) {
    if (isBatchSelection()) {
        // The batch rows show the tick of each dish.
        auto tick = MCDishSearchCell::cellWithTableView(table);
        // The check keeps a row outside the current results from reading past the array.
        if (path.row >= 0 && static_cast<std::size_t>(path.row) < dataSource_.size())
            tick->setDish(dataSource_[static_cast<std::size_t>(path.row)]);
        return tick;
    }
    auto cell = MCMerchantMenuSeachCell::cellWithTableView(table);
    cell->setNotShowSoldOutLabel(fromType_ == std::optional<std::string>("setmeal"));
    if (path.row >= 0 && static_cast<std::size_t>(path.row) < dataSource_.size())
        cell->setDish(dataSource_[static_cast<std::size_t>(path.row)]);
    return cell;
}

void MCMerchantDishSearchVC::didSelectRowAtIndexPath(UITableView& table, const NSIndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.row < 0 || static_cast<std::size_t>(path.row) >= dataSource_.size()) return;
    // A pointer of its own keeps the dish alive even if dataSource_ is replaced during the calls
    // below.
    auto dish = dataSource_[static_cast<std::size_t>(path.row)];
    if (isBatchSelection()) {
        // The mark is flipped on the shared record, so other holders of the dish see it too; the
        // reload redraws the tick.
        dish->isSelect = !dish->isSelect;
        table.reloadData();
        menuActionHandler_->dishDidChoose(dish, "1");
    } else {
        menuActionHandler_->dishDidChoose(dish);
    }
}

void MCMerchantDishSearchVC::scrollViewWillBeginDragging(UIScrollView&) {
    if (searchField_ && searchField_->isEditing()) searchField_->endEditing(true);
}

const UIView::Ptr& MCMerchantDishSearchVC::wrapperView() {
    if (!backdrop_) backdrop_ = MCPopupBackdrop::make([this] { hideWrapper(); });
    return backdrop_->view();
}

void MCMerchantDishSearchVC::hideWrapper() {
    // Does nothing until a backdrop exists and holds a popup, and closes only the attribute popup.
    if (backdrop_ && backdrop_->holdsPopup() && menuActionHandler_->attrComboViewIsShow())
        menuActionHandler_->hideAttrPop(nullptr);
}

UIView::Ptr MCMerchantDishSearchVC::wrapperViewForAttrPop() {
    wrapperView(); // made on first use
    return backdrop_->placeIn(view().get(), view()->bounds());
}

// Answers type 0 only; other types get null. The backdrop is added once and ends at the bar's top
// edge, so a bar at 545 gives it height 545 and stays uncovered. The attribute popup's backdrop
// instead takes the view's whole bounds.
UIView::Ptr MCMerchantDishSearchVC::merchantShoppingCar(MCMerchantShoppingCarBar&, NSInteger type) {
    if (type != 0) return nullptr;
    const auto& backdrop = wrapperView();
    if (!backdrop->superview()) view()->addSubview(backdrop);
    const double barTop = shoppingCarBar() ? shoppingCarBar()->frame().origin.y : view()->bounds().size.height;
    backdrop->setFrame(CGRectMake(0, 0, view()->bounds().size.width, barTop));
    return backdrop;
}
