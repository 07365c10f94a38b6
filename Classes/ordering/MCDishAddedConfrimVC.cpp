/*
 * Lists a cart for confirmation, lets its counts and combinations change, then sends it as a new
 * order or as additions to an existing one, or hands it to a set meal's editor without a request.
 * The cart array is the source: cell callbacks change it and updateDataSource() rebuilds rows and
 * summary labels from it. submit() picks the path; both ordering paths end in sendCart(), which
 * ties the request to a record keyed by order or desk and to a session that may outlive the
 * screen. A new order is preceded by a read of the desk's orders unless an earlier outcome is
 * pending.
 */
#include "Classes/ordering/MCDishAddedConfrimVC.h"

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/core/MCKeptCreations.h"
#include "Classes/core/MCRecordOutcome.h"
#include "Classes/kits/KQChangeRequest.h"
#include "Classes/kits/KQTextAttributes.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/NSNumber+KQExtension.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/order/MCDishGroupedDataSource.h"
#include "Classes/order/MCDishMenuRemarkVC.h"
#include "Classes/order/MCFormatedDishGroup.h"
#include "Classes/order/MCOrderConfirmRemarkBtn.h"
#include "Classes/order/MCOrderDishFormatGroupData.h"
#include "Classes/order/MCOrderManager.h"
#include "Classes/order/MCOrderRemarkVC.h"
#include "Classes/order/MCRemarkLabelInfo.h"
#include "Classes/order/MCSubmitOrder.h"
#include "Classes/order/MCSubmitOrderDish.h"
#include "Classes/ordering/MCCartSubmitSession.h"
#include "Classes/ordering/MCDishTotalPriceAndCount.h"
#include "Classes/ordering/MCMerchantMenuDish.h"
#include "Classes/ordering/MCMerchantMenuVC.h"
#include "Classes/ordering/MCPendingCartSubmits.h"
#include "Classes/ordering/MCPopupBackdrop.h"
#include "Classes/ordering/MCSetMealMembersReceiver.h"
#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"

#include <algorithm>

namespace {

// Makes an absent value and an empty string count as equal: replaceLine() compares combinations
// this way, and submitOrder() fills its text fields with it.
std::string textOrEmpty(const std::optional<std::string>& t) { return t.value_or(std::string()); }

// Null for a section out of range and for an element of another type, since any_cast on a pointer
// returns null instead of throwing. The sign is tested before the cast: -1 as size_t would be a
// huge index.
std::shared_ptr<MCOrderDishFormatGroupData> groupAt(std::vector<std::any>& data, NSInteger section) {
    if (section < 0 || section >= static_cast<NSInteger>(data.size())) return nullptr;
    const auto* g = std::any_cast<std::shared_ptr<MCOrderDishFormatGroupData>>(&data[static_cast<std::size_t>(section)]);
    return g ? *g : nullptr;
}

// The cast matches the exact stored type, so rows have to be stored as
// shared_ptr<MCMerchantMenuDish>; anything else comes back as null.
std::shared_ptr<MCMerchantMenuDish> dishOf(const std::any& item) {
    const auto* d = std::any_cast<std::shared_ptr<MCMerchantMenuDish>>(&item);
    return d ? *d : nullptr;
}

UIColorPtr blue() { return UIColor::colorWithRed(22 / 255.0, 94 / 255.0, 181 / 255.0, 1); }

// Where a submit's answer goes (加菜 and a new order alike). settle() is the
// start every answer shares: the session hears that it came; with the screen
// or the session gone it only takes the HUD down, and an answer that leaves
// the outcome unknown stays with the change (asked about or checked). Any
// other answer settles the submit, and the screen and its session are
// returned for the answer's own handling.
struct SubmitAnswerTo {
    // Holds strong references, so the screen and its session stay alive while the answer is being
    // handled. It is false when either is gone, and also when settle() returned it empty on
    // purpose.
    struct Settled {
        std::shared_ptr<MCDishAddedConfrimVC> screen;
        std::shared_ptr<MCCartSubmitSession> session;
        explicit operator bool() const { return screen && session; }
    };

    // Asks the screen for its session, which makes one if there is none yet. Only weak references
    // are stored, so a request under way does not keep a closed screen alive.
    SubmitAnswerTo(const std::shared_ptr<MCDishAddedConfrimVC>& screen, MCChangeOutcome::Reply reply)
        : screen_(screen), session_(screen->submitSession()), reply(std::move(reply)) {}

    Settled settle(const std::string& code) const {
        Settled to{std::dynamic_pointer_cast<MCDishAddedConfrimVC>(screen_.lock()), session_.lock()};
        // Told before the screen is looked at, so the session learns of the answer even when the
        // screen has been closed.
        if (to.session) to.session->answered(code);
        if (!to) {
            if (reply.hud()) reply.hud()->hide(false);
            return {};
        }
        // The empty result makes the callers return at once, showing neither success nor failure,
        // and the session stays unsettled.
        if (reply.unknown(code)) return {};
        to.session->settled();
        return to;
    }

private:
    std::weak_ptr<UIViewController> screen_;
    std::weak_ptr<MCCartSubmitSession> session_;

public:
    // The answer's handler goes on using this reply after settle(), to take the HUD down or to
    // report a failure.
    MCChangeOutcome::Reply reply;
};

} // namespace

// May be called repeatedly: once the identifier is registered, further calls return without
// replacing the factory. The factory makes a new screen for each instantiation.
void MCDishAddedConfrimVC::registerStoryboard() {
    auto sb = UIStoryboard::storyboardWithName(kMCOrderStoryboardName);
    if (sb->hasViewController(kStoryboardIdentifier)) return;
    sb->registerViewController(kStoryboardIdentifier, [] { return std::make_shared<MCDishAddedConfrimVC>(); });
}

// Takes down a submit's HUD that still shows progress when the screen goes. One in text mode is
// left, so that a message already on show is not cut short. The reference is weak: the HUD may be
// gone by now.
MCDishAddedConfrimVC::~MCDishAddedConfrimVC() {
    if (auto hud = submitHud_.lock(); hud && hud->isShown() && hud->mode() != ProgressHudMode::Text) hud->hide(false);
}

// The array is shared with the caller and not copied, so changes made on this screen are made in
// the caller's cart too. It has to be handed over before the view loads, because viewDidLoad()
// lists it at once.
void MCDishAddedConfrimVC::takeCart(const MCDishAddedConfrimInput& input) {
    addedDishesArray = input.addedDishes;
    allDishes_ = input.allDishes;
    orderInfo = input.orderInfo;
    merchantInfo = input.merchantInfo;
    type = input.type;
    changeDishAction = input.changeDish;
    // An input without a session leaves the present one in place; submitSession() makes one on
    // first need.
    if (input.submitSession) session_ = input.submitSession;
}

// Made on first use and then kept, so the submits of this screen share one session. The screen
// must already be owned by a shared_ptr, otherwise weak_from_this() is empty and the session would
// have no screen.
const std::shared_ptr<MCCartSubmitSession>& MCDishAddedConfrimVC::submitSession() {
    if (!session_) session_ = MCCartSubmitSession::make(weak_from_this());
    return session_;
}

// Builds the views in an order that matters: the labels and the table must exist before
// updateDataSource() runs, because formatDishDatas() writes the count and the amount into those
// labels.
void MCDishAddedConfrimVC::viewDidLoad() {
    table_ = std::make_shared<UITableView>(view()->bounds(), UITableViewStyle::Grouped);
    setTableView(table_);
    MCListPopVC::viewDidLoad();
    // Without a cart the screen works on an empty one, which lets the other methods dereference
    // the array unchecked.
    if (!addedDishesArray) addedDishesArray = std::make_shared<MCMerchantMenuDishArray>();
    view()->setBackgroundColor(UIColor::whiteColor());
    table_->setDataSource(static_cast<UITableViewDataSource*>(this));
    table_->setDelegate(static_cast<UITableViewDelegate*>(this));
    table_->setRowHeight(kRowHeight);
    table_->registerCellFactory(MCDishAddedCell::kReuseIdentifier, [](const std::string&) { return std::make_shared<MCDishAddedCell>(); });
    // Added here only if nothing has put the table into a view yet.
    if (!table_->superview()) view()->addSubview(table_);

    bottomBar_ = std::make_shared<UIView>();
    bottomBar_->setBackgroundColor(UIColor::whiteColor());
    amountLabel_ = std::make_shared<UILabel>();
    totalCountLabel_ = std::make_shared<UILabel>();
    totalCountLabel_->setFont(UIFont::systemFontOfSize(12));
    totalCountLabel_->setTextColor(UIColor::colorWithWhite(0, 0.56));
    submitBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    submitBtn_->setTitle(std::string("提交订单"), UIControlStateNormal);
    submitBtn_->setBackgroundColor(blue());
    submitBtn_->addTarget(this, [this](UIControl&) { submit(); }, UIControlEventTouchUpInside);
    bottomBar_->addSubview(amountLabel_);
    bottomBar_->addSubview(totalCountLabel_);
    bottomBar_->addSubview(submitBtn_);
    view()->addSubview(bottomBar_);

    // For a set meal the same button passes the dishes back to the editor, so it says confirm
    // instead of submit order.
    if (isSetMeal()) submitBtn_->setTitle(std::string("确认"), UIControlStateNormal);
    setTitle(std::string(kTitle));
    // shared_from_this() needs a shared_ptr that owns the screen, as the storyboard factory
    // provides; the view cannot be loaded on a screen made on the stack.
    actionHandler_ = MCMerchantMenuHandler::initWithActionVC(shared_from_this());
    table_->setSectionHeaderHeight(0);
    table_->setSectionFooterHeight(0);
    // A grouped UIKit table leaves a default gap above its first section when it has no header
    // view or one of zero height; a header 0.1 pt high takes that gap's place.
    table_->setTableHeaderView(std::make_shared<UIView>(CGRectMake(0, 0, 0, 0.1)));
    updateDataSource();

    const double width = UIScreen::mainScreen().bounds().size.width;
    // A set meal has no remark row, so remarkBtn_ stays null there and code that touches it
    // belongs to the ordering case.
    if (isSetMeal()) {
        table_->setTableFooterView(std::make_shared<UIView>(CGRectMake(0, 0, 0.1, 0.1)));
    } else {
        // The 56 pt are a gap of 12 above the remark button plus the button's own 44.
        auto footer = std::make_shared<UIView>(CGRectMake(0, 0, width, 56));
        remarkBtn_ = std::make_shared<MCOrderConfirmRemarkBtn>(CGRectMake(0, 12, width, 44));
        auto title = NSAttributedString::make(
            "备注", KQTextAttributes(UIFont::systemFontOfSize(14), UIColor::colorWithWhite(0, 0.95)));
        title->appendAttributedString(NSAttributedString(
            "(忌口，上菜顺序等)", KQTextAttributes(UIFont::systemFontOfSize(12), UIColor::colorWithWhite(0, 0.56))));
        remarkBtn_->setAttributedTitle(title, UIControlStateNormal);
        remarkBtn_->setTitle(std::string("备注"), UIControlStateNormal);
        remarkBtn_->setTitleColor(UIColor::colorWithWhite(0, 0.95), UIControlStateNormal);
        remarkBtn_->setBorderType(KQBorderTypeTop | KQBorderTypeBottom);
        remarkBtn_->setBackgroundColor(UIColor::whiteColor());
        remarkBtn_->setImage(UIImage::imageNamed("arrow_right_gray"), UIControlStateNormal);
        remarkBtn_->subTitleLabel()->setTextAlignment(NSTextAlignment::Right);
        remarkBtn_->subTitleLabel()->setText(std::string("无"));
        remarkBtn_->addTarget(this, [this](UIControl&) { toEditRemark(); }, UIControlEventTouchUpInside);
        footer->addSubview(remarkBtn_);
        table_->setTableFooterView(footer);
    }
    // The bar, its labels and its button were made without frames; this gives them their places at
    // once.
    viewDidLayoutSubviews();
}

// Each appearance is reported to the record's outcome. For a set meal submitRecord() is empty and
// there is nothing to report.
void MCDishAddedConfrimVC::viewDidAppear(bool animated) {
    MCListPopVC::viewDidAppear(animated);
    // (Also a submit of an earlier confirmation of the same session, or of
    // another session for the same desk or order.)
    if (auto record = submitRecord()) record->outcome().screenShown();
}

// Tolerates being called before the views exist. The bar's labels and button are made together
// with it, so the one check covers them. At a width of 375 the labels run from 15 to 250 and the
// button starts at 265, which leaves 15 pt between them.
void MCDishAddedConfrimVC::viewDidLayoutSubviews() {
    const CGRect b = view()->bounds();
    // The height is held at zero or more, for a view lower than the bar.
    if (table_) table_->setFrame(CGRectMake(0, 0, b.size.width, std::max(0.0, b.size.height - kBottomBarHeight)));
    if (bottomBar_) {
        bottomBar_->setFrame(CGRectMake(0, b.size.height - kBottomBarHeight, b.size.width, kBottomBarHeight));
        submitBtn_->setFrame(CGRectMake(b.size.width - 110, 0, 110, kBottomBarHeight));
        amountLabel_->setFrame(CGRectMake(15, 4, b.size.width - 140, 24));
        totalCountLabel_->setFrame(CGRectMake(15, 28, b.size.width - 140, 18));
    }
}

// ---- the list and its summaries ----

std::shared_ptr<MCDishGroupedDataSource> MCDishAddedConfrimVC::formatDishDatas() {
    // Filled by the callback while the cart is being grouped. A kind that is not reported leaves
    // its text empty and is skipped in the summary. Besides returning the groups, the method
    // writes both labels of the bottom bar.
    std::string dishes, staples, seats;
    const auto& cart = *addedDishesArray;
    auto grouped = MCOrderManager::sharedInstance()->dishTableGroupForFormated(
        MCDishItemsFromMenuDishes(cart), false, [&](int portions, NSInteger groupType) {
            if (groupType == MCDishGroupType::Dish) dishes = std::to_string(portions) + "道菜";
            else if (groupType == MCDishGroupType::Staple) staples = std::to_string(portions) + "份主食";
            else if (groupType == MCDishGroupType::SeatFee) seats = std::to_string(portions) + "份餐位费";
        });
    // Flattens each group into table rows, a line followed by its side dishes. A line with sides
    // A×2, B×0 and C×1 becomes three rows: the line, A and C.
    for (const auto& group : grouped->dataSource) {
        std::vector<std::any> rows;
        for (const auto& item : group->items) {
            auto line = dishOf(item);
            if (!line) continue;
            rows.emplace_back(line);
            for (const auto& side : line->auxiliary.value_or(MCMerchantMenuDishArray{})) {
                // A side dish taken down to zero stays in its line's list and just gets no row.
                if (!side || side->num() == 0) continue;
                // The cell reads the parent to find the last counted side dish, under which it
                // draws the line. Setting it on each rebuild ties the sides of a copied or
                // replaced line to the line that now holds them.
                side->parentDish = line;
                rows.emplace_back(side);
            }
        }
        group->items = std::move(rows);
    }
    // Joins the parts that have text with single spaces: 3 dishes, no staples and 1 seat fee read
    // 已选择3道菜 1份餐位费. With no part at all the label is just 已选择.
    std::string summary;
    for (const std::string* part : {&dishes, &staples, &seats}) {
        if (part->empty()) continue;
        if (!summary.empty()) summary += " ";
        summary += *part;
    }
    totalCountLabel_->setText("已选择" + summary);

    // Comes from the same calculation as the total that is sent. Without a total the label shows
    // two dashes.
    const auto total = MCOrderManager::sharedInstance()->totalPriceWithDish(cart);
    const std::string money =
        total->totalPrice ? mc_toCurrencyStringByPowerMH(NSNumber(*total->totalPrice)) : std::string("--");
    auto amount = NSAttributedString::make(money, KQTextAttributes(UIFont::systemFontOfSize(17), blue()));
    // Sets the first character at 14 pt against 17 for the rest. The range covers one character,
    // so an empty text has to be left out.
    if (!money.empty()) amount->addAttributes(KQTextAttributes(UIFont::systemFontOfSize(14)), NSRange{0, 1});
    amountLabel_->setAttributedText(amount);
    return grouped;
}

// Rebuilds all groups from the cart instead of patching them, so a change of the cart shows only
// after this has run. Groups and row positions taken earlier no longer hold afterwards. The labels
// made in viewDidLoad() must exist.
void MCDishAddedConfrimVC::updateDataSource() {
    auto& data = dataSouce();
    data.clear();
    const auto grouped = formatDishDatas();
    for (const auto& group : grouped->dataSource) data.emplace_back(group);
    if (table_) table_->reloadData();
}

NSInteger MCDishAddedConfrimVC::numberOfSectionsInTableView(UITableView&) {
    return static_cast<NSInteger>(dataSouce().size());
}

// A section without a group counts as empty.
NSInteger MCDishAddedConfrimVC::numberOfRowsInSection(UITableView&, NSInteger section) {
    auto group = groupAt(dataSouce(), section);
    return group ? static_cast<NSInteger>(group->items.size()) : 0;
}

// Measures the row at the table's present width, since a narrower table wraps the dish name onto
// more lines. A path that fits no row gets the standard height, and an item that is no dish gets
// the cell's minimum.
std::optional<double> MCDishAddedConfrimVC::heightForRowAtIndexPath(UITableView& table, const NSIndexPath& path) {
    auto group = groupAt(dataSouce(), path.section);
    if (!group || path.row < 0 || path.row >= static_cast<NSInteger>(group->items.size())) return kRowHeight;
    return MCDishAddedCell::heightForDish(dishOf(group->items[static_cast<std::size_t>(path.row)]), table.bounds().size.width);
}

std::shared_ptr<UITableViewCell> MCDishAddedConfrimVC::cellForRowAtIndexPath(UITableView& table,
                                                                             const NSIndexPath& path) {
    // Null when the table hands out no cell or one of another class; the next line then makes one.
    auto cell = std::dynamic_pointer_cast<MCDishAddedCell>(
        table.dequeueReusableCellWithIdentifier(MCDishAddedCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<MCDishAddedCell>();
    auto group = groupAt(dataSouce(), path.section);
    // Written for each row, because a reused cell keeps its earlier value, and before setDish(),
    // which reads it to decide on the mark.
    cell->showsSoldOut = !isSetMeal();
    if (group && path.row < static_cast<NSInteger>(group->items.size()))
        cell->setDish(dishOf(group->items[static_cast<std::size_t>(path.row)]));
    // Set on each cell handed out, new or reused; without it the cell's buttons would change the
    // dish but not the cart, the totals or the menu.
    cell->delegate = this;
    return cell;
}

// Has the menu screen beneath reload what is sold out, then rebuilds this list so that its cells
// read the marks again. Without a navigation controller or a menu in its stack nothing happens.
void MCDishAddedConfrimVC::reloadSoldOutMarks() {
    auto* nav = navigationController();
    if (!nav) return;
    const auto stack = nav->viewControllers();
    // Goes from the top of the stack down, so with several menus the one nearest to this screen is
    // used.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        auto menu = std::dynamic_pointer_cast<MCMerchantMenuVC>(*it);
        if (!menu) continue;
        menu->reloadSoldOutMarks(KQWhileAlive(this, [](const auto& self) { self->updateDataSource(); }));
        return;
    }
}

// ---- counts ----

void MCDishAddedConfrimVC::syncMenuCount(const std::shared_ptr<MCMerchantMenuDish>& dish) {
    // One dish can lie in the cart as several lines with different combinations while the menu has
    // one entry for it, which needs the sum: 2 large and 1 small make 3. A dish without a
    // combination is left alone here.
    if (!dish->attrCombo || dish->attrCombo->empty()) return;
    NSUInteger sum = 0;
    // Counts the cart as it is now, so callers insert or erase lines first. Once the last line of
    // the dish is gone the sum is 0, and the menu's entry is set to that.
    for (const auto& line : *addedDishesArray)
        if (line->dishId == dish->dishId) sum += line->num();
    // Writes to the first menu entry with this id and stops there.
    for (const auto& menuDish : allDishes_) {
        if (menuDish->dishId != dish->dishId) continue;
        menuDish->setNum(sum);
        break;
    }
}

// The cell has already written the new count into the dish, which the cart shares. A count above
// zero therefore needs no change of the cart, only the notices and the redraw below.
void MCDishAddedConfrimVC::dishAddedCellDidChangeDishNum(MCDishAddedCell&, const std::shared_ptr<MCMerchantMenuDish>& dish) {
    auto& cart = *addedDishesArray;
    if (dish->num() == 0) {
        for (std::size_t s = 0; s < dataSouce().size(); ++s) {
            auto group = groupAt(dataSouce(), static_cast<NSInteger>(s));
            if (!group) continue;
            // Compares the objects and not their ids, because another line of the same dish has to
            // stay.
            std::erase_if(group->items, [&](const std::any& item) { return dishOf(item) == dish; });
        }
        // Only a line leaves the cart. A side dish at zero remains in its parent's list, where
        // formatDishDatas() and submitOrder() pass over it.
        if (!isSideDish(*dish)) {
            if (auto it = std::find(cart.begin(), cart.end(), dish); it != cart.end()) {
                cart.erase(it);
                // The side objects are still held by the removed line, so their counts are cleared
                // along with it.
                for (const auto& side : dish->auxiliary.value_or(MCMerchantMenuDishArray{})) side->setNum(0);
            }
        }
    }
    // Called after the removal, so the listener gets a cart that no longer holds the emptied line.
    if (changeDishAction) changeDishAction(cart);
    syncMenuCount(dish);
    updateDataSource();
}

// Plus on a line with counted side dishes adds a separate line of one portion instead of raising
// the count, so its sides can differ. It goes right behind the tapped line: [A, B] becomes [A,
// copy, B]. If the tapped line is no longer in the cart the copy goes to the end; the check also
// avoids stepping past end().
void MCDishAddedConfrimVC::dishAddedCellDidAddDish(MCDishAddedCell& cell, const std::shared_ptr<MCMerchantMenuDish>& copy) {
    auto& cart = *addedDishesArray;
    auto it = std::find(cart.begin(), cart.end(), cell.dish());
    cart.insert(it == cart.end() ? cart.end() : it + 1, copy);
    syncMenuCount(copy);
    updateDataSource();
}

// The callback keeps the line itself and not its index, since the cart may have changed by the
// time a choice is made; replaceLine() looks the line up again.
void MCDishAddedConfrimVC::dishAddedCellUpdateBtnClicke(MCDishAddedCell&, const std::shared_ptr<MCMerchantMenuDish>& line) {
    actionHandler_->toUpdateDish(
        line, line->auxiliary,
        KQWhileAlive(this,
                 [line](const auto& self, const std::shared_ptr<MCMerchantMenuDish>& chosen) {
                     self->replaceLine(line, chosen);
                 }));
}

// Puts an edited choice into the cart. The case depends on whether the line has side dishes, how
// many portions it holds and whether the combination changed. The index is taken once, so a branch
// may insert, erase or assign at it only one time.
void MCDishAddedConfrimVC::replaceLine(const std::shared_ptr<MCMerchantMenuDish>& line,
                                       const std::shared_ptr<MCMerchantMenuDish>& chosen) {
    auto& cart = *addedDishesArray;
    auto pos = std::find(cart.begin(), cart.end(), line);
    // The line may have left the cart since the edit began, and then the choice is dropped.
    if (pos == cart.end() || !chosen) return;
    const std::size_t i = static_cast<std::size_t>(pos - cart.begin());
    const bool sameCombo = textOrEmpty(chosen->attrCombo) == textOrEmpty(line->attrCombo);
    const bool lineHasSides = line->auxiliary && !line->auxiliary->empty();
    // Finds a different line with the chosen dish and combination, so that equal portions are
    // merged instead of listed twice. The edited line is left out, or it could be merged into
    // itself.
    auto sameLine = [&]() -> std::shared_ptr<MCMerchantMenuDish> {
        for (const auto& l : cart)
            if (l != line && l->dishId == chosen->dishId && textOrEmpty(l->attrCombo) == textOrEmpty(chosen->attrCombo))
                return l;
        return nullptr;
    };
    if (!lineHasSides) {
        // No side dishes and the same combination: the cart stays as it is and no redraw is
        // needed.
        if (sameCombo) return;
        auto existing = sameLine();
        // The edit concerns one portion. From large×3, choosing small leaves large×2 and puts the
        // chosen line behind it; if a small×1 line already exists, that one becomes small×2
        // instead.
        if (line->num() >= 2) {
            line->setNum(line->num() - 1);
            if (existing) existing->setNum(existing->num() + 1);
            else cart.insert(cart.begin() + static_cast<std::ptrdiff_t>(i + 1), chosen);
        } else if (existing) {
            // The single portion moves to the matching line and its own line goes: [large×1,
            // small×1] becomes [small×2].
            existing->setNum(existing->num() + 1);
            cart.erase(cart.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            cart[i] = chosen;
        }
    } else if (line->num() >= 2 && chosen->subDishCount() > 0) {
        // A line of several portions gives up one of them, and the choice with its own side dishes
        // becomes a line right behind it.
        line->setNum(line->num() - 1);
        cart.insert(cart.begin() + static_cast<std::ptrdiff_t>(i + 1), chosen);
    } else if (!line->propsListAvaliable() && !(line->propsList && !line->propsList->empty())) {
        // The line has no properties to choose, so the choice replaces it whole, whatever its
        // count was.
        cart[i] = chosen;
    } else if (sameCombo) {
        // Here too the choice takes the line's place, since the combination did not change.
        cart[i] = chosen;
    } else {
        // A changed combination moves one portion. A line of 1 drops to 0 and is replaced on the
        // spot, while a line of 2 keeps 1 and the choice goes behind it.
        line->setNum(line->num() - 1);
        if (line->num() == 0) cart[i] = chosen;
        else cart.insert(cart.begin() + static_cast<std::ptrdiff_t>(i + 1), chosen);
    }
    updateDataSource();
}

// ---- the wrapper of the attribute sheet ----

const std::shared_ptr<UIView>& MCDishAddedConfrimVC::wrapperView() {
    // Made once, on first use; its action calls hideWrapper().
    if (!backdrop_) backdrop_ = MCPopupBackdrop::make([this] { hideWrapper(); });
    return backdrop_->view();
}

// backdrop_ is null until wrapperView() has run, which is why that is called although its result
// is not used.
UIView::Ptr MCDishAddedConfrimVC::wrapperViewForAttrPop() {
    wrapperView(); // made on first use
    return backdrop_->placeIn(view().get(), view()->bounds());
}

// Does nothing unless the backdrop exists, holds a popup and the handler's attribute sheet is
// showing. The test for null has to stay first, as the next one dereferences the backdrop.
void MCDishAddedConfrimVC::hideWrapper() {
    if (backdrop_ && backdrop_->holdsPopup() && actionHandler_->attrComboViewIsShow())
        actionHandler_->hideAttrPop(nullptr);
}

// ---- remark ----

void MCDishAddedConfrimVC::toEditRemark() {
    // Both editors are pushed onto the navigation stack, so without one there is nothing to do.
    auto* nav = navigationController();
    if (!nav) return;
    // Adding to an existing order takes a plain text only, which submitAddedDishes() sends as the
    // remark. A new order uses the other editor, which also returns a label with a serving id.
    if (orderInfo) {
        auto editor = std::make_shared<MCDishMenuRemarkVC>();
        editor->finishEditAction = KQWhileAlive(this, [](const auto& self, MCDishMenuRemarkVC&, const std::string& text) {
                if (auto* n = self->navigationController()) n->popViewControllerAnimated(true);
                self->remarkBtn_->subTitleLabel()->setText(text);
                self->remarkNote = text;
            });
        nav->pushViewController(editor, true);
        return;
    }
    auto screen = UIStoryboard::storyboardWithName(kMCOrderStoryboardName)
                      ->instantiateViewControllerWithIdentifier(MCOrderRemarkVC::kStoryboardIdentifier);
    auto remark = std::dynamic_pointer_cast<MCOrderRemarkVC>(screen);
    if (!remark) return;
    remark->finishAction = KQWhileAlive(this, [](const auto& self, const std::shared_ptr<UIViewController>&,
                     const std::shared_ptr<MCRemarkLabelInfo>& label, const std::string& note) {
            if (auto* n = self->navigationController()) n->popViewControllerAnimated(true);
            self->remarkLabelInfo = label;
            // The subtitle joins the serving information and the note, with a space only if both
            // are present: 不急 and 少盐 give 不急 少盐, the note alone gives 少盐. The label and the note
            // are stored apart, because the order sends the label's id and the note's text.
            const std::string serving = label ? textOrEmpty(label->servingInfo) : std::string();
            std::string subtitle = serving;
            if (!serving.empty() && !note.empty()) subtitle += " ";
            subtitle += note;
            self->remarkBtn_->subTitleLabel()->setText(subtitle);
            self->remarkNote = note;
        });
    nav->pushViewController(remark, true);
}

// ---- submit ----

MCSubmitOrder MCDishAddedConfrimVC::submitOrder() const {
    // Builds the order from the cart and the remark as they stand at the call; later changes do
    // not reach it. Without merchant information the desk fields are empty strings.
    MCSubmitOrder order;
    order.orderSource = "21";
    order.orderType = 0;
    order.remark = textOrEmpty(remarkNote);
    order.servingId = remarkLabelInfo ? textOrEmpty(remarkLabelInfo->idStr) : std::string();
    order.deskId = merchantInfo ? textOrEmpty(merchantInfo->deskId) : std::string();
    order.deskNo = merchantInfo ? textOrEmpty(merchantInfo->deskNumber) : std::string();
    order.deskType = merchantInfo ? textOrEmpty(merchantInfo->deskType) : std::string();
    MCSubmitOrderDishArray lines;
    for (const auto& dish : *addedDishesArray) {
        auto line = std::make_shared<MCSubmitOrderDish>();
        line->dishId = textOrEmpty(dish->dishId);
        line->num = static_cast<NSInteger>(dish->num());
        line->groupType = dish->groupType;
        line->attrCombo = textOrEmpty(dish->attrCombo);
        // A line is priced by its chosen combination while a side dish further down uses its plain
        // dish price. A missing price goes out as zero in both cases.
        line->dishPrice = dish->attrComboPrice().value_or(NSNumber(0)).decimalValue();
        line->dishType = dish->dishType;
        std::vector<std::shared_ptr<MCSubmitOrderSubDish>> sides;
        for (const auto& side : dish->auxiliary.value_or(MCMerchantMenuDishArray{})) {
            // Sides at zero are still in the cart's list but are not ordered.
            if (!side || side->num() == 0) continue;
            auto s = std::make_shared<MCSubmitOrderSubDish>();
            s->dishId = textOrEmpty(side->dishId);
            s->num = static_cast<NSInteger>(side->num());
            s->groupType = side->groupType;
            s->dishPrice = side->dishPrice.value_or(NSNumber(0)).decimalValue();
            s->dishType = side->dishType;
            sides.push_back(s);
        }
        line->subDishList = sides;
        lines.push_back(line);
    }
    order.dishList = MCSubmitOrderDish::dishListJsonString(lines);
    // The same calculation as the amount label's, so the total sent matches the one shown for this
    // cart.
    order.totalPrice = MCOrderManager::sharedInstance()->totalPriceWithDish(*addedDishesArray)->totalPrice.value_or(NSDecimalNumber());
    return order;
}

void MCDishAddedConfrimVC::submit() {
    // A set meal sends no request, so the guards against a second submit below do not concern it.
    if (isSetMeal()) {
        submitSetMeal();
        return;
    }
    // One submit at a time: a second tap while the first (or the check of
    // its outcome, or the read of the desk's orders) is under way would send
    // the same dishes twice.
    if (readOutcome_.running()) return;
    // The record is found by order id or desk number and not by screen, so a submit begun on
    // another confirmation for the same desk blocks this one as well.
    if (auto record = submitRecord(); record && record->outcome().running()) return;
    // An order found whose page opens once the navigation's slide has ended:
    // it is this cart's order.
    if (!orderInfo && submitSession()->placedPageWaiting()) return;
    // An emptied cart is no order.
    if (addedDishesArray->empty()) {
        showTextHud(kEmptyCartMessage, view(), 1.5);
        return;
    }
    // Having an order to add to is what tells the two kinds of submit apart.
    if (orderInfo) submitAddedDishes();
    else submitNewOrder();
}

void MCDishAddedConfrimVC::submitSetMeal() {
    auto* nav = navigationController();
    if (!nav) return;
    // Looks from the bottom of the stack for the first screen that can receive set meal members
    // and returns to it. If there is none, the cart is left untouched and this screen stays.
    for (const auto& screen : nav->viewControllers()) {
        auto* editor = dynamic_cast<MCSetMealMembersReceiver*>(screen.get());
        if (!editor) continue;
        for (const auto& line : *addedDishesArray) {
            if (!line->auxiliary || line->auxiliary->empty()) continue;
            // The editor gets the chosen sides in subDishList, so the list is copied there before
            // auxiliary is cleared. The cart shares these dish objects, so the change is visible
            // to other holders of them.
            line->subDishList = line->auxiliary;
            line->auxiliary.reset();
        }
        // The members are set before the table is reloaded, and both happen before the pop, so the
        // editor comes into view up to date.
        editor->setAddMenuDish(*addedDishesArray);
        editor->reloadSetMealTable();
        nav->popToViewController(screen, true);
        return;
    }
}

// ---- added dishes and new orders: changes of their records ----

std::optional<MCRecordKey> MCDishAddedConfrimVC::submitRecord() const {
    // Names the record whose outcome guards this cart: the order id for added dishes, the desk
    // number for a new order. Two confirmations for the same desk get equal keys and so watch the
    // same submit. Set meals have none, which callers that can run for them must check.
    if (isSetMeal()) return std::nullopt;
    if (orderInfo) return MCRecordKey::addedDishes(orderInfo->orderId.value_or(""));
    return MCRecordKey::newOrder(merchantInfo ? textOrEmpty(merchantInfo->deskNumber) : std::string());
}

// The common last step of both submits; they differ in the wait text and in the send function. The
// cart description must lead to a record, since the result is used unchecked.
void MCDishAddedConfrimVC::sendCart(const MCCartSubmitSent& sending, const std::string& busyText, CartSend send) {
    const auto record = MCPendingCartSubmits::recordOf(sending);
    auto session = submitSession();
    // The functions passed below can run after the screen has closed, so they hold it and the
    // session weakly and look both up again.
    std::weak_ptr<MCCartSubmitSession> weakSession = session;
    std::weak_ptr<UIViewController> weakSelf = weak_from_this();
    record->outcome().change(*this, {
        .busyText = busyText,
        .kind = MCChangeKind::Creation,
        .content = MCPendingCartSubmits::contentOf(*record),
        .label = MCDescribeLines(sending.lines),
        .check = MCCartSubmitSession::checkOf(sending),
        .send = [weakSelf, weakSession, send](const MCChangeOutcome::Reply& reply) -> MCOrderManager::Operation {
            // If the screen or the session is gone when the request is due, none is sent; a
            // session that remains is settled, so that it does not wait for an answer.
            auto self = std::dynamic_pointer_cast<MCDishAddedConfrimVC>(weakSelf.lock());
            auto session = weakSession.lock();
            if (!self || !session) {
                if (session) session->settled();
                return MCSentRequest::none();
            }
            auto sent = send(self, reply);
            if (sent.nothingSent()) session->settled(); // nobody signed in: no answer will come
            else if (sent.wasSent()) session->requestOut();
            // The operation goes back to the outcome that asked for it.
            return sent;
        },
        .happened = session->happened(sending.key()),
        .ended = [weakSession] {
            if (auto session = weakSession.lock()) session->stoppedWaiting();
        },
        .happenedOutlivesScreen = true,
        // Kept, here and on disk, just before the request goes: a creation
        // kept on disk, whose findings made while nobody waits are named on
        // the card that stays until read.
        .kept = {.keep =
                     [weakSession, sending] {
                         if (auto session = weakSession.lock()) session->sending(sending);
                     }},
    });
    // Read after change() has started, and held weakly, so that the destructor can take the HUD
    // down.
    submitHud_ = record->outcome().hud();
}

void MCDishAddedConfrimVC::submitAddedDishes() {
    // Copied once, so the remark in the record and the one sent with the request are the same.
    const std::string remark = textOrEmpty(remarkNote);
    auto& cart = *addedDishesArray;
    auto sending = MCCartSubmitSent::ofCart(cart, MCOrderManager::sharedInstance()->totalPriceWithDish(cart)->totalPrice,
                                            remark);
    // This and the order id are filled in before recordOf(), which works out from them which
    // record the submit belongs to.
    sending.addedDishes = true;
    sending.orderId = orderInfo->orderId;
    // The batches the order had when the menu got it: a new one is this
    // submit's.
    sending.before = MCSubOrderIds(orderInfo.get());
    const auto record = MCPendingCartSubmits::recordOf(sending);
    if (!record) {
        // No order to add to: nothing can be sent.
        showTextHud("加菜失败，请稍候再试...", view(), 1.5);
        return;
    }
    // A submit an earlier session left unknown (or found and not yet seen)
    // is checked first.
    MCKeptCreations::takeUp(*record);
    // Over the whole window: the cart, the remark row and the back arrow
    // wait for the answer.
    sendCart(sending, "请求中，请稍候..",
             [remark](const std::shared_ptr<MCDishAddedConfrimVC>& self, const MCChangeOutcome::Reply& reply) {
                 return MCOrderManager::sharedInstance()->addDish(
                     reply.permit(), *self->addedDishesArray, self->orderInfo, remark,
                     [answer = SubmitAnswerTo(self, reply)](const std::string& code,
                                                            const std::optional<std::string>& message) {
                         // The session is brought up to date before the code is looked at. An
                         // empty result means there is nothing to show here: the screen or session
                         // is gone, or the outcome is still unknown.
                         const auto to = answer.settle(code);
                         if (!to) return;
                         const auto& reply = answer.reply;
                         if (code == "00") {
                             hideWithError(reply.hud(), "加菜成功");
                             to.session->backToOrder();
                         } else if (code == "10") {
                             // Shows the message that came with this code, then rereads what is
                             // sold out so that the list can mark it.
                             reply.failed(message.value_or(std::string()));
                             to.screen->reloadSoldOutMarks();
                         } else {
                             reply.failed("加菜失败，请稍候再试...");
                         }
                     });
             });
}

void MCDishAddedConfrimVC::submitNewOrder() {
    // Has a value here, because submit() sends set meals another way before this is reached.
    const auto record = submitRecord();
    // A submit an earlier session left unknown (or found and not yet seen)
    // is checked first.
    MCKeptCreations::takeUp(*record);
    // While the last order's outcome is unknown (sent from this confirmation
    // or an earlier one of the session, or taken up) the change checks it
    // first, with the desk's orders read before it; otherwise they are read
    // now.
    if (record->outcome().pending()) sendNewOrder();
    else readDeskOrdersAndSend();
}

void MCDishAddedConfrimVC::readDeskOrdersAndSend() {
    const std::string deskNo = merchantInfo ? textOrEmpty(merchantInfo->deskNumber) : std::string();
    // The answer may come after the screen has closed, so the callback does not keep it alive.
    std::weak_ptr<UIViewController> weakSelf = weak_from_this();
    // A read: its wait offers a way out and nothing more (stopped, the order
    // has not left and nothing is asked next time).
    readOutcome_.change(*this, {
        .busyText = "提交订单中，请稍候..",
        .kind = MCChangeKind::RepeatHarmless,
        .check = MCDeclaredCheck::repeatHarmless(),
        .send = [weakSelf, deskNo](const MCChangeOutcome::Reply& reply) -> MCOrderManager::Operation {
            return MCCartSubmitSession::readDeskOrders(
                deskNo, [reply, weakSelf, deskNo](const std::string& code, const MCOrderInfoList& orders) {
                    auto self = std::dynamic_pointer_cast<MCDishAddedConfrimVC>(weakSelf.lock());
                    if (!self) {
                        // With the screen gone the order is not sent, and only the HUD is left to
                        // take down.
                        if (reply.hud()) reply.hud()->hide(false);
                        return;
                    }
                    if (MCHttpUtil::outcomeOfCode(code) != MCRequestOutcome::Answered) {
                        // No answer: the order has not been sent.
                        reply.failed("提交订单失败，请稍候再试");
                        return;
                    }
                    // A server that answers the read with a failure still
                    // takes the order; only its lost answer could then not
                    // be told from an earlier order.
                    auto& before = self->submitSession()->deskOrdersBefore;
                    // Kept in the session, from where sendNewOrder() copies it into the submit's
                    // description. A reset means that the earlier orders are not known, which
                    // differs from an empty list, where the desk had none.
                    if (code == "00" || code == "20") before = MCDeskOrderIds(deskNo, orders);
                    else before.reset();
                    // Leads to the happened function below, which sends the order.
                    reply.happened();
                });
        },
        .happened = [this](const MCChangeOutcome::Hud& hud) {
            // The order's own change takes the window from here.
            if (hud) hud->hide(false);
            // The order is built only at this point, after the read, from the cart and remark as
            // they then stand.
            sendNewOrder();
        },
    });
}

void MCDishAddedConfrimVC::sendNewOrder() {
    // Built once and used twice: the record's total, remark, desk and source come from the same
    // object that is sent, so a later check compares against what was really ordered.
    const MCSubmitOrder order = submitOrder();
    auto sending = MCCartSubmitSent::ofCart(*addedDishesArray, order.totalPrice, textOrEmpty(order.remark));
    sending.deskNo = textOrEmpty(order.deskNo);
    sending.orderSource = textOrEmpty(order.orderSource);
    // Either just read by readDeskOrdersAndSend() or, when an earlier outcome is pending, whatever
    // the session already held.
    sending.before = submitSession()->deskOrdersBefore;
    sendCart(sending, "提交订单中，请稍候..",
             [order](const std::shared_ptr<MCDishAddedConfrimVC>& self, const MCChangeOutcome::Reply& reply) {
                 return MCOrderManager::sharedInstance()->addOrderWithMessage(
                     reply.permit(), order,
                     [answer = SubmitAnswerTo(self, reply)](const std::string& code,
                                                            const std::optional<std::string>& orderId,
                                                            const std::optional<std::string>& message) {
                         const auto to = answer.settle(code);
                         if (!to) return;
                         const auto& reply = answer.reply;
                         if (code == "00") {
                             if (reply.hud()) reply.hud()->hide(true);
                             // The session opens the order's page and takes the id as it came,
                             // possibly absent.
                             to.session->showPlacedOrder(orderId);
                         } else if (code == "20") {
                             // This code has a fixed text and, unlike the other failures, does not
                             // reread the sold-out marks.
                             reply.failed("订单价格异常，请联系管理员");
                         } else {
                             // The server's own reason where it gives one
                             // (土笋冻已售罄); the cart then shows what is
                             // sold out, so a retry is not refused again.
                             const std::string why = message.value_or(std::string());
                             // An empty message counts as none, so the user does not face a blank
                             // failure.
                             reply.failed(why.empty() ? std::string("提交订单失败，请稍候再试") : why);
                             to.screen->reloadSoldOutMarks();
                         }
                     });
             });
}
