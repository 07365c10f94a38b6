/*
 * Runs the order detail screen: it reads the order, shows it as a grouped table and carries out
 * the actions on it. An answer travels from requestDetail through loadReply to
 * setContentForOrderDetail, which rebuilds dataSource_, the bottom bar and the menu, and then
 * reloads the table. The table callbacks read only dataSource_ and tell the kinds of row apart by
 * the type of the stored frame. Cancelling, seating and leaving go through sendOrderAction, and a
 * printer test feeds a sample order into the same content step in place of a load.
 */
#include "Classes/order/MCOrderDetailVC.h"
#include "Classes/order/MCOrderReduction.h"
#include "Classes/core/MCChangeOutcome.h"
#include "Classes/core/MCContentKey.h"
#include "Classes/kits/KQButtonGroup.h"
#include "Classes/kits/KQLoadingHud.h"
#include "Classes/kits/KQPopupView.h"
#include "Classes/kits/KQTableGroupData.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCAlertView.h"
#include "Classes/core/MCRecordOutcome.h"
#include "Classes/order/MCGetOrderDetailResult.h"
#include "Classes/order/MCOrderInfo.h"
#include "Classes/order/MCOrderReadBack.h"
#include "Classes/kits/KQChangeRequest.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/MCScreenAs.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/order/MCMinusDishSuccessInput.h"
#include "Classes/order/MCOrderCellActions.h"
#include "Classes/order/MCOrderDetailInfoGroup.h"
#include "Classes/order/MCOrderDetailRemarkGroup.h"
#include "Classes/order/MCOrderDetailTimeCell.h"
#include "Classes/order/MCOrderDetailTimeGroup.h"
#include "Classes/order/MCOrderDishCell.h"
#include "Classes/order/MCOrderDishCellFrame.h"
#include "Classes/order/MCOrderDishFooter.h"
#include "Classes/order/MCOrderDishGroup.h"
#include "Classes/order/MCOrderDishHeader.h"
#include "Classes/order/MCOrderIndexVC.h"
#include "Classes/order/MCOrderPopMenu.h"
#include "Classes/order/MCOrderPrintActions.h"
#include "Classes/order/MCOrderRemarkCell.h"
#include "Classes/order/MCSubDishDetailVC.h"
#include "Classes/kits/UIImage+KTExtenstion.h"
#include "Classes/ordering/MCMerchantMenuDish.h"
#include "Classes/print/MCPrintManager.h"
#include "Classes/print/MCPrintSettingIndexVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/CALayer.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UIWindow.h"

#include <typeinfo>

namespace {

// Height of the bottom bar while it has buttons; without any it is set to 0.
constexpr double kBarHeight = 49;
constexpr const char* kLoadingText = "正在获取数据，请稍候...";
constexpr const char* kLoadFailed = "获取订单详情失败...";
constexpr const char* kCancelFailed = "请求失败，请稍候重试";
// The sample store of the printer test.
constexpr const char* kSampleStoreName = "可穹饭店";
constexpr const char* kSampleStoreAddress = "测试地址-云泽市临溪区枫桥路";
constexpr const char* kSampleStorePhone = "0591-87654321";


// Gives null both for a row out of range and for an item of another type, because the pointer form
// of any_cast does not throw. Callers can therefore try one frame type after another. The match is
// exact: an item stored as a pointer to a base class would not be found under the derived type.
template <class T>
std::shared_ptr<T> itemAs(const KQTableGroupData& group, NSInteger row) {
    if (row < 0 || static_cast<size_t>(row) >= group.items.size()) return nullptr;
    const auto* p = std::any_cast<std::shared_ptr<T>>(&group.items[static_cast<size_t>(row)]);
    return p ? *p : nullptr;
}

// Menus and alerts go on the key window so that they also cover the navigation bar; the given view
// serves when there is no key window.
UIView* keyWindowOr(UIView* fallback) {
    if (auto key = UIApplication::sharedApplication().keyWindow()) return key.get();
    return fallback;
}

} // namespace

// The centre keeps block observers until their token is removed, so they would otherwise stay
// registered after the screen is gone.
MCOrderDetailVC::~MCOrderDetailVC() {
    for (const auto& token : observers_) NSNotificationCenter::defaultCenter().removeObserver(token);
}

// The check for the identifier makes repeated calls harmless: the screen and its segues are
// registered once.
void MCOrderDetailVC::registerStoryboard() {
    auto sb = UIStoryboard::storyboardWithName(kOrderStoryboard);
    if (sb->hasViewController(kStoryboardIdentifier)) return;
    sb->registerViewController(kStoryboardIdentifier, [] { return std::make_shared<MCOrderDetailVC>(); });
    sb->registerSegue(kStoryboardIdentifier, "toChooseDesk", "MCChooseTableVC");
    sb->registerSegue(kStoryboardIdentifier, "toMinusDish", "MCMinusDishVC");
    sb->registerSegue(kStoryboardIdentifier, "toDishMenu", "MCMerchantMenuVC");
    sb->registerSegue(kStoryboardIdentifier, "toRemarkVC", "MCOrderRemarkVC");
    sb->registerSegue(kStoryboardIdentifier, "toGatheringVC", "MCGatheringVC");
    // "toSubDishDetailVC" is registered by the side-dish page.
}

// Compares the exact class, so a screen derived from this one is not returned, as a dynamic_cast
// would do. The reference is taken first so that typeid looks at the screen itself and not at the
// smart pointer. The lowest match in the stack wins.
UIViewController::Ptr MCOrderDetailVC::firstInStack(const UINavigationController& nav) {
    for (const auto& vc : nav.viewControllers()) {
        if (!vc) continue;
        const UIViewController& screen = *vc;
        if (typeid(screen) == typeid(MCOrderDetailVC)) return vc;
    }
    return nullptr;
}

// ---- screen ----------------------------------------------------------------------

void MCOrderDetailVC::loadView() {
    auto root = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    root->setBackgroundColor(rgb(245, 245, 245));
    auto table = std::make_shared<UITableView>(root->bounds(), UITableViewStyle::Grouped);
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    table->setDataSource(static_cast<UITableViewDataSource*>(this));
    table->setDelegate(static_cast<UITableViewDelegate*>(this));
    root->addSubview(table);
    tableView_ = table;
    auto bar = std::make_shared<UIView>();
    bar->setBackgroundColor(UIColor::whiteColor());
    bar->setClipsToBounds(true);
    // The screen is sized again once it is on the navigation stack (the
    // printer test fills its bar while it loads): the bar keeps to the bottom.
    bar->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
    root->addSubview(bar);
    bottomBarWrapper_ = bar;
    setView(root);
    // Reads view(), so it has to come after setView.
    setBottomWrapperHeight(0);
}

// The bar sits at the bottom of the screen's view; the table fills the rest.
void MCOrderDetailVC::setBottomWrapperHeight(double h) {
    // Bar and table always share the full height: in a view 667 high, a bar of 49 lies at y 618
    // and the table gets 618; with 0 the table gets all of it.
    bottomWrapperHeight_ = h;
    const CGRect b = view()->bounds();
    if (UIView* bar = bottomBarWrapper()) bar->setFrame(CGRectMake(0, b.size.height - h, b.size.width, h));
    if (UITableView* table = tableView()) table->setFrame(CGRectMake(0, 0, b.size.width, b.size.height - h));
}

void MCOrderDetailVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setBottomWrapperHeight(0);
    UITableView* table = tableView();
    // A grouped table leaves a default gap at the top when it has no header view; a tiny one keeps
    // that gap away.
    table->setTableHeaderView(std::make_shared<UIView>(CGRectMake(0, 0, 0.1, 0.1)));
    auto footer = std::make_shared<UIView>(CGRectMake(0, 0, 0.1, 10));
    footer->setBackgroundColor(UIColor::clearColor());
    table->setTableFooterView(footer);
    auto background = std::make_shared<UIView>();
    background->setBackgroundColor(rgb(245, 245, 245));
    table->setBackgroundView(background);

    // The printer test builds the reply a server would have given, around the order its opener
    // supplied. It is kept in detailResult_ as well, because printReceipt hands that on. Returning
    // here leaves out the observers, so no notification can start a load over the sample.
    if (isForPrinterTest_) {
        setTitle(std::string("打印测试"));
        auto sample = std::make_shared<MCGetOrderDetailResult>();
        sample->entName = kSampleStoreName;
        sample->entAddress = kSampleStoreAddress;
        sample->entPhone = kSampleStorePhone;
        sample->orderInfo = orderInfo_;
        detailResult_ = sample;
        setContentForOrderDetail(sample);
        return;
    }
    setTitle(changeVCTitle());
    auto& center = NSNotificationCenter::defaultCenter();
    // Both notifications end in notificationHandler. The tokens are kept for the destructor, and
    // the wrapper hands the handler a self instead of capturing a bare this.
    for (const char* name : {UIApplicationDidBecomeActiveNotification, kOrderStatusChange}) {
        observers_.push_back(center.addObserverForName(
            name, nullptr,
            KQWhileAlive(this, [](const auto& self, const NSNotification& note) { self->notificationHandler(note); })));
    }
    // This device's 退菜 that may land after one that may be another
    // device's (the order screens follow what is found).
    if (orderInfo_) MCOrderReduction::lookForLateLanding(*this, orderInfo_->orderId.value_or(""));
}

// The first load happens here and not in viewDidLoad, and it is repeated each time the screen
// appears, so changes made on a pushed page show up on return.
void MCOrderDetailVC::viewDidAppear(bool animated) {
    MCBaseVC::viewDidAppear(animated);
    if (isForPrinterTest_) return;
    loadData();
}

// Returning to the foreground loads and may tell the other screens. A change told by someone else
// loads without telling, which would otherwise send the news round again. The flag keeps this
// screen from answering its own message with a second load.
void MCOrderDetailVC::notificationHandler(const NSNotification& note) {
    if (note.name == UIApplicationDidBecomeActiveNotification) loadData();
    // Told of a change (also by a load of its own): whoever found it has
    // told the other screens.
    else if (note.name == kOrderStatusChange && !tellingMoved_) load(false);
}

std::string MCOrderDetailVC::changeVCTitle() const { return titleOfStatus(orderInfo_ ? text(orderInfo_->status) : ""); }

std::string MCOrderDetailVC::titleOfStatus(const std::string& status) { return MCOrderStatusTitle(status); }

void MCOrderDetailVC::back() {
    UINavigationController* nav = navigationController();
    if (!nav) return;
    if (isBackToRoot_) nav->popToRootViewControllerAnimated(true);
    else nav->popViewControllerAnimated(true);
}

// Hands data to the next screen before it is shown. Except for the side-dish page, the sender is
// not read: the destination receives the current orderInfo_, whatever the caller passed along.
void MCOrderDetailVC::prepareForSegue(UIStoryboardSegue& segue, const std::any& sender) {
    auto destination = segue.destinationViewController();
    if (segue.identifier() == "toSubDishDetailVC") {
        // The side-dish page takes the line (the sender).
        if (const auto* dish = std::any_cast<std::shared_ptr<MCOrderDetailDishList>>(&sender))
            if (auto page = MCScreenAs<MCSubDishDetailVC>(destination)) page->setDish(*dish);
        return;
    }
    if (auto target = MCScreenAs<MCOrderScreenInput>(destination)) target->setOrderInfo(orderInfo_);
}

// ---- loading -------------------------------------------------------------------------

void MCOrderDetailVC::loadData() { load(true); }

// Reads the order again under a loading HUD. The status known so far is noted before the request
// goes out, because the answer replaces orderInfo_ and the comparison would then have nothing to
// compare with.
void MCOrderDetailVC::load(bool tellIfMoved) {
    if (!orderInfo_) return;
    auto hud = showHud(kLoadingText, view());
    // The status the screen knew before (from its opener at the first load):
    // read in another, the order moved behind the screens' backs, and the
    // lists and the search showing it are told.
    const MCOrderKnown known = tellIfMoved ? MCOrderKnown::of(orderInfo_) : MCOrderKnown{};
    // Weak, so that a slow request does not keep a closed screen alive. When the screen is gone
    // the other screens are still told of the move; only the flag is skipped.
    const std::weak_ptr<UIViewController> me = weak_from_this();
    const bool sent = requestDetail([hud, known, me](const std::shared_ptr<MCOrderInfo>& loaded) {
        if (!loaded) hideWithError(hud, kLoadFailed);
        else if (hud) hud->hide(true);
        if (!loaded) return;
        // This screen shows what it has just read: only the others reload.
        auto self = std::dynamic_pointer_cast<MCOrderDetailVC>(me.lock());
        // Set just around the telling, so that notificationHandler ignores the message this very
        // load causes.
        if (self) self->tellingMoved_ = true;
        MCTellIfOrderMoved(known, *loaded);
        if (self) self->tellingMoved_ = false;
    });
    // Nothing was sent, so the callback above will not run and the HUD has to be closed here.
    if (!sent && hud) hud->hide(false);
}

// Asks for the order and reports to the screen and then to the caller. False means that nothing
// was sent and `answered` will not be called, so the caller must finish its own HUD. Each request
// takes a new ticket: with requests 1 and 2 under way, the answer to 1 no longer changes the
// content, even if it arrives last, but its caller is still told.
bool MCOrderDetailVC::requestDetail(std::function<void(const std::shared_ptr<MCOrderInfo>& loaded)> answered) {
    if (!orderInfo_) return false;
    const unsigned long ticket = ++loadTicket_;
    // Raised before sending and lowered either by the answer or, when nothing was sent, at the end
    // of this method.
    ++pendingLoads_;
    // A failure keeps the content already shown; with none, the screen
    // offers to try again instead of staying blank.
    auto onScreen = KQWhileAlive(this, [ticket](const auto& self, bool loaded, const std::string& code,
                                                const std::shared_ptr<MCGetOrderDetailResult>& result) {
        --self->pendingLoads_;
        // The ticket is checked for both outcomes: loadReply does it for a success, and the next
        // line for a failure, so an old failure cannot put its notice up while a newer request is
        // running.
        if (loaded) self->loadReply(ticket, code, result);
        else if (ticket == self->loadTicket_ && !self->detailResult_) self->showLoadFailed();
    });
    auto sent = MCOrderManager::sharedInstance()->orderDetailWithId(
        orderInfo_->orderId,
        [onScreen, answered = std::move(answered)](const std::string& code,
                                                   const std::shared_ptr<MCGetOrderDetailResult>& result) {
            // A "00" without a result or without an order counts as a failure too, so code further
            // on can rely on the order being there.
            const bool loaded = code == "00" && result && result->orderInfo;
            // The screen comes first: when the caller's part runs, and for instance closes its
            // HUD, the new content is already in place.
            onScreen(loaded, code, result);
            answered(loaded ? result->orderInfo : nullptr);
        });
    // From here on the callback owns the count and the ending; only the case below has to be
    // undone.
    if (!sent.nothingSent()) return true;
    // Nobody signed in: no answer will come.
    --pendingLoads_;
    return false;
}

// Shows a notice with a way to try again. It is held weakly, since the view it was put on keeps
// it. Trying again first marks the notice as done and then loads; a later success removes whatever
// notice is left.
void MCOrderDetailVC::showLoadFailed() {
    KQLoadingHud::showLoadFailed(loadFailedNotice_, *view(), "订单详情加载失败", UIImage::imageNamed("order_list_empty"),
                                 this, KQWhileAlive(this, [](const auto& self) {
                                     if (auto shown = self->loadFailedNotice_.lock())
                                         shown->setStatus(KQHudStatus::Done);
                                     self->loadData();
                                 }));
}

void MCOrderDetailVC::loadReply(unsigned long ticket, const std::string&,
                                const std::shared_ptr<MCGetOrderDetailResult>& result) {
    if (ticket != loadTicket_) return; // a later load was asked for: its answer decides
    if (auto notice = loadFailedNotice_.lock()) notice->removeFromSuperview();
    // The whole reply is kept, not just the order, because the receipt also needs the store's
    // name, address and phone.
    detailResult_ = result;
    setContentForOrderDetail(result);
    // Comes after the content step, which replaces orderInfo_; the title is made from that order's
    // status.
    setTitle(changeVCTitle());
}

// ---- content ---------------------------------------------------------------------------

std::shared_ptr<MCOrderDetailDishList> MCOrderDetailVC::getParentDishList(
    const MCOrderDetailDishListArray& mainDishes, const std::shared_ptr<MCOrderDetailDishList>& item) {
    // Links a line to the main dish it belongs to by matching its orderDishListId with the main
    // dish's dishListId: a line with "7" gets the main dish whose id is "7". The item itself is
    // changed and returned; without a match it comes back unlinked. The test for an empty id
    // leaves lines that name no main dish alone.
    if (!item || text(item->orderDishListId).empty()) return item;
    for (const auto& main : mainDishes)
        if (main && main->dishListId == item->orderDishListId) item->parentDishList = main;
    return item;
}

// Adds one section of dishes to dataSource_, or none when the list is missing, empty or holds only
// null entries. Calls must therefore be made in the order the sections should appear.
void MCOrderDetailVC::addDishGroup(const std::optional<MCOrderDetailDishListArray>& list, const std::string& title,
                                   bool cancelled, const std::string& subTitle,
                                   const MCOrderDetailDishListArray& mainDishes) {
    if (!list || list->empty()) return;
    auto group = std::make_shared<MCOrderDishGroup>();
    group->header = title;
    group->subTitle = subTitle;
    const double W = screenWidth();
    // Three lists sort the lines by kind while keeping the given order inside each kind: dish A,
    // rice, dish B, seat fee becomes A, B, rice, seat fee.
    std::vector<std::shared_ptr<MCOrderDishCellFrame>> rows, staples, seats;
    for (const auto& line : *list) {
        if (!line) continue;
        auto frame = KQBaseCellFrame::cellFrameWithWillDisplayContentWidth<MCOrderDishCellFrame>(W);
        frame->setIsCancelDish(cancelled);
        frame->setDish(getParentDishList(mainDishes, line), cancelled);
        if (line->groupType == MCDishGroupType::Staple) staples.push_back(frame);
        else if (line->groupType == MCDishGroupType::SeatFee) seats.push_back(frame);
        else rows.push_back(frame);
    }
    // Staples, then seat fees, each kind together after the other lines.
    rows.insert(rows.end(), staples.begin(), staples.end());
    rows.insert(rows.end(), seats.begin(), seats.end());
    if (rows.empty()) return;
    // Which row is last is known only after the three lists are joined, so this cannot move into
    // the loop.
    rows.back()->setShowSeparatorLine(true);
    for (const auto& r : rows) group->items.emplace_back(r);
    dataSource_.push_back(group);
}

// Rebuilds the whole table from a reply, for a load, a printer test and a fetched reprint alike.
// The order of the push_back calls is the order of the sections: head row, chosen dishes, added
// dishes, returned dishes, remark, times. A null reply leaves everything as it was.
void MCOrderDetailVC::setContentForOrderDetail(const std::shared_ptr<MCGetOrderDetailResult>& result) {
    if (!result) return;
    dataSource_.clear();
    // A reply without an order keeps the present one, so the other rows still have something to
    // show.
    if (result->orderInfo) orderInfo_ = result->orderInfo;
    const std::shared_ptr<MCOrderInfo> order = orderInfo_;
    const double W = screenWidth();

    auto info = std::make_shared<MCOrderDetailInfoGroup>();
    auto infoFrame = KQBaseCellFrame::cellFrameWithWillDisplayContentWidth<MCOrderDetailInfoCellFrame>(W);
    infoFrame->setOrderInfo(order, isForPrinterTest_);
    info->items.emplace_back(infoFrame);
    dataSource_.push_back(info);

    if (order) {
        const bool printFunc = MCAccount::currentAccount()->hasPrintFunc();
        const bool history = order->isHistory();
        // Has to be ready before the first addDishGroup call, which looks up the main dish of each
        // line in it.
        mainDishes_ = MCOrderManager::sharedInstance()->allMainDishFormat(order);
        // The hint that the kitchen ticket is unprinted appears only for a current, real order in
        // a store with the print function; past orders and the sample stay without it.
        const bool mainUnprinted = text(order->print) != MCPrintFlag::Printed && !isForPrinterTest_ && !history && printFunc;
        addDishGroup(order->dishList, "已选菜品", false, mainUnprinted ? "厨房单未打印" : "", mainDishes_);
        if (order->subOrderList) {
            // Each later addition becomes a section of its own, with its own print state.
            for (const auto& sub : *order->subOrderList) {
                if (!sub) continue;
                const bool unprinted = text(sub->print) != MCPrintFlag::Printed && !history && printFunc;
                addDishGroup(sub->dishList, "加菜", false, unprinted ? "厨房单未打印" : "", mainDishes_);
            }
        }
        addDishGroup(order->reduceDishList, "退菜", true, "", mainDishes_);
    }
    // Finds the first and last dish section among all sections, so it must follow the last
    // addDishGroup call. With chosen and returned dishes, the first gets the top line and the
    // second the footer; a single section gets both. Without any dish section there is no footer.
    std::shared_ptr<MCOrderDishGroup> first, last;
    for (const auto& g : dataSource_) {
        auto dish = std::dynamic_pointer_cast<MCOrderDishGroup>(g);
        if (!dish) continue;
        if (!first) first = dish;
        last = dish;
    }
    if (first) first->isFirst = true;
    if (last) {
        last->isLast = true;
        last->footerFrame = KQBaseCellFrame::cellFrameWithWillDisplayContentWidth<MCOrderDishFooterFrame>(W);
        last->footerFrame->setOrderDetailResult(result, isForPrinterTest_);
    }

    auto remark = std::make_shared<MCOrderDetailRemarkGroup>();
    auto remarkFrame = KQBaseCellFrame::cellFrameWithWillDisplayContentWidth<MCOrderRemarkCellFrame>(W);
    remarkFrame->setOrderInfo(order);
    remark->items.emplace_back(remarkFrame);
    dataSource_.push_back(remark);

    auto time = std::make_shared<MCOrderDetailTimeGroup>();
    auto timeFrame = KQBaseCellFrame::cellFrameWithWillDisplayContentWidth<MCOrderDetailTimeCellFrame>(W);
    timeFrame->setOrderInfo(order);
    time->items.emplace_back(timeFrame);
    dataSource_.push_back(time);

    // Bar and menu are chosen by the status of the order set above. The table is reloaded last,
    // when dataSource_ is complete.
    setupButtonGroup();
    setupPopupBtn();
    if (UITableView* table = tableView()) table->reloadData();
}

// ---- bottom bar and menu -----------------------------------------------------------------

std::shared_ptr<UIButton> MCOrderDetailVC::createBtnWithTitle(const std::string& title, const std::string& image,
                                                              NSInteger type, const UIFontPtr& font,
                                                              const UIColorPtr& bgColor) {
    // Shared by the bottom bar and the menu. The tag is what btnClickAction uses to choose the
    // action, so it must be one of the MCOrderDetailButton values.
    auto btn = std::make_shared<UIButton>();
    btn->setTitle(title, UIControlStateNormal);
    btn->setImage(UIImage::imageNamed(image), UIControlStateNormal);
    btn->setBackgroundColor(bgColor);
    btn->setTitleColor(UIColor::colorWithRed(0, 0, 0, 0.95), UIControlStateNormal);
    btn->titleLabel()->setFont(font);
    btn->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    // A title that does not fit shrinks to 0.875 of its size at most, so from 14 points down to
    // 12.25.
    btn->titleLabel()->setMinimumScaleFactor(0.875);
    btn->setTag(type);
    // Pulls the image 5 points to the left, away from the title.
    btn->setImageEdgeInsets(UIEdgeInsets{0, -5, 0, 0});
    btn->addTarget(this, KQWhileAlive(this, [](const auto& self, UIControl& sender) {
        if (auto* b = dynamic_cast<UIButton*>(&sender)) self->btnClickAction(*b);
    }), UIControlEventTouchUpInside);
    return btn;
}

// Chooses the bar's buttons by status: before seating the kitchen ticket, while dining both prints
// and 加菜, after the end the receipt, and nothing for any other status. Printing buttons need the
// print function, so a dining order in a store without it keeps 加菜 alone. The printer test never
// offers 加菜.
void MCOrderDetailVC::setupButtonGroup() {
    const std::string status = orderInfo_ ? text(orderInfo_->status) : "";
    const bool printFunc = MCAccount::currentAccount()->hasPrintFunc();
    const UIFontPtr font = UIFont::systemFontOfSize(14);
    const UIColorPtr white = UIColor::whiteColor();
    // The bar's buttons are the first three tags, in this order.
    auto make = [&](NSInteger tag) {
        // The tag is the index into both arrays, so they must keep the same order and length.
        static const char* const titles[] = {"打印厨房单", "打印小票", "加菜"};
        static const char* const images[] = {"print_cooking", "print_order", "add_cooking"};
        return createBtnWithTitle(titles[tag], images[tag], tag, font, white);
    };
    std::vector<std::shared_ptr<UIButton>> buttons;
    if (status == MCOrderStatus::Dining) {
        if (printFunc) {
            buttons.push_back(make(MCOrderDetailButton::PrintKitchen));
            buttons.push_back(make(MCOrderDetailButton::PrintReceipt));
        }
        if (!isForPrinterTest_) buttons.push_back(make(MCOrderDetailButton::AddDish));
    } else if (status == MCOrderStatus::NotSeated || status == MCOrderStatus::Waiting) {
        if (printFunc) buttons.push_back(make(MCOrderDetailButton::PrintKitchen));
    } else if (status == MCOrderStatus::Finished || status == MCOrderStatus::Cancelled) {
        if (printFunc) buttons.push_back(make(MCOrderDetailButton::PrintReceipt));
    }

    // This runs with each new content; without removing the old group, bars would pile up in the
    // wrapper.
    if (auto old = buttonGroup_.lock()) old->removeFromSuperview();
    buttonGroup_.reset();
    if (buttons.empty()) {
        // A rebuild that leaves no buttons collapses the bar.
        setBottomWrapperHeight(0);
        return;
    }
    auto group = KQButtonGroup::buttonGroupWithButtons(buttons, imageWithColor(rgb(216, 216, 216), CGSize{1, 1}));
    group->setFrame(CGRectMake(0, 0, screenWidth(), kBarHeight));
    group->layer()->setBorderWidth(0.5);
    group->layer()->setBorderColor(rgb(216, 216, 216));
    // The wrapper clips its content, so a group added to a bar still 0 high would not be seen.
    setBottomWrapperHeight(kBarHeight);
    bottomBarWrapper()->addSubview(group);
    buttonGroup_ = group;
}

// Builds the "more" button and its menu for orders that are still open. A finished or cancelled
// order loses both, also when it ended while the screen was showing.
void MCOrderDetailVC::setupPopupBtn() {
    if (isForPrinterTest_) return;
    const std::string status = orderInfo_ ? text(orderInfo_->status) : "";
    if (status == MCOrderStatus::Finished || status == MCOrderStatus::Cancelled) {
        navigationItem()->setRightBarButtonItem(nullptr);
        popupMenu_.reset();
        return;
    }
    auto popBtn = std::make_shared<UIButton>(CGRectMake(0, 0, 20, 40));
    // AlwaysOriginal keeps the picture's own colours; a bar item would otherwise be drawn in the
    // tint colour.
    if (auto image = UIImage::imageNamed("order_detail_popup_btn"))
        popBtn->setImage(image->imageWithRenderingMode(UIImageRenderingMode::AlwaysOriginal), UIControlStateNormal);
    popBtn->setTag(MCOrderDetailButton::More);
    popBtn->addTarget(this, KQWhileAlive(this, [](const auto& self, UIControl& sender) {
        if (auto* b = dynamic_cast<UIButton*>(&sender)) self->btnClickAction(*b);
    }), UIControlEventTouchUpInside);
    navigationItem()->setRightBarButtonItem(UIBarButtonItem::itemWithCustomView(popBtn));

    const UIFontPtr font = UIFont::systemFontOfSize(14);
    const UIColorPtr bg = rgb(240, 240, 240);
    std::vector<std::shared_ptr<UIButton>> buttons;
    buttons.push_back(createBtnWithTitle("退菜", "pop_up_minus", MCOrderDetailButton::MinusDish, font, bg));
    // Changing the table makes sense only once the diner is seated and if the store tells its
    // tables apart.
    if (status != MCOrderStatus::NotSeated && status != MCOrderStatus::Waiting && MCAccount::currentAccount()->isDistinguishTable)
        buttons.push_back(createBtnWithTitle("换桌", "pop_up_change", MCOrderDetailButton::ChangeTable, font, bg));
    if (status == MCOrderStatus::NotSeated || status == MCOrderStatus::Waiting || status == MCOrderStatus::Dining)
        buttons.push_back(createBtnWithTitle("取消订单", "pop_up_cancel", MCOrderDetailButton::Cancel, font, bg));
    // Each button is 40 high: a dining order in a store with tables has three, giving 120, and an
    // order not yet seated has two, giving 80. The right edge lies 20 inside the screen.
    auto menu = std::make_shared<MCOrderPopMenu>(
        buttons, CGRectMake(screenWidth() - 140, 64, 120, 40.0 * static_cast<double>(buttons.size())));
    // A menu still open carries buttons chosen for the old status, so it is taken down before the
    // new one replaces it.
    if (popupMenu_) popupMenu_->hideAnimation(false);
    popupMenu_ = KQPopupView::popupViewWithConentView(menu);
    popupMenu_->setBackgroundColor(UIColor::clearColor());
}

// One handler for the bar, the "more" button and the menu, told apart by the tag. An unknown tag
// does nothing.
void MCOrderDetailVC::btnClickAction(UIButton& sender) {
    const NSInteger tag = sender.tag();
    switch (tag) {
    case MCOrderDetailButton::More:
        if (popupMenu_) popupMenu_->showInView(keyWindowOr(view().get()));
        break;
    case MCOrderDetailButton::MinusDish:
    case MCOrderDetailButton::ChangeTable:
    case MCOrderDetailButton::Cancel: {
        // The menu lies on the key window, above the navigation stack, and would cover the next
        // page if it stayed.
        if (popupMenu_) popupMenu_->hideAnimation(true);
        if (tag == MCOrderDetailButton::MinusDish) performSegueWithIdentifier("toMinusDish", orderInfo_);
        else if (tag == MCOrderDetailButton::ChangeTable) performSegueWithIdentifier("toChooseDesk", orderInfo_);
        else showCancelAlert();
        break;
    }
    case MCOrderDetailButton::PrintKitchen:
        printCookingTicket();
        break;
    case MCOrderDetailButton::PrintReceipt:
        printReceipt();
        break;
    case MCOrderDetailButton::AddDish:
        performSegueWithIdentifier("toDishMenu", orderInfo_);
        break;
    default:
        break;
    }
}

// ---- table -------------------------------------------------------------------------------

NSInteger MCOrderDetailVC::numberOfSectionsInTableView(UITableView&) { return static_cast<NSInteger>(dataSource_.size()); }

// An index outside dataSource_ gives 0 rows; the other table callbacks guard the section in the
// same way before using it.
NSInteger MCOrderDetailVC::numberOfRowsInSection(UITableView&, NSInteger section) {
    if (section < 0 || static_cast<size_t>(section) >= dataSource_.size()) return 0;
    return static_cast<NSInteger>(dataSource_[static_cast<size_t>(section)]->items.size());
}

// The type of the frame stored in the row decides the kind of cell. At most one of the casts
// succeeds, so their order does not matter, but a new kind of row needs a branch here and one in
// heightForRowAtIndexPath.
std::shared_ptr<UITableViewCell> MCOrderDetailVC::cellForRowAtIndexPath(UITableView& tableView,
                                                                       const NSIndexPath& indexPath) {
    if (indexPath.section >= 0 && static_cast<size_t>(indexPath.section) < dataSource_.size()) {
        const KQTableGroupData& group = *dataSource_[static_cast<size_t>(indexPath.section)];
        if (auto f = itemAs<MCOrderDetailInfoCellFrame>(group, indexPath.row)) {
            auto cell = MCOrderDetailInfoCell::cellWithTableView(tableView);
            // Set each time, because the cell may be new or may come from the table's pool.
            cell->setDelegate(this);
            cell->setFrameData(f);
            return cell;
        }
        if (auto f = itemAs<MCOrderDishCellFrame>(group, indexPath.row)) {
            auto cell = MCOrderDishCell::cellWithTableView(tableView);
            cell->setFrameData(f);
            return cell;
        }
        if (auto f = itemAs<MCOrderRemarkCellFrame>(group, indexPath.row)) {
            auto cell = MCOrderRemarkCell::cellWithTableView(tableView);
            cell->setFrameData(f);
            return cell;
        }
        if (auto f = itemAs<MCOrderDetailTimeCellFrame>(group, indexPath.row)) {
            auto cell = MCOrderDetailTimeCell::cellWithTableView(tableView);
            cell->setFrameData(f);
            return cell;
        }
    }
    // The table must be given a cell, so an index or item that fits nothing gets an empty one.
    return std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, "MCOrderDetailEmpty");
}

// The heights were worked out when the frames received their data, so this only looks them up.
std::optional<double> MCOrderDetailVC::heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    if (indexPath.section < 0 || static_cast<size_t>(indexPath.section) >= dataSource_.size()) return 0.0;
    const KQTableGroupData& group = *dataSource_[static_cast<size_t>(indexPath.section)];
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= group.items.size()) return 0.0;
    if (auto f = itemAs<MCOrderDetailInfoCellFrame>(group, indexPath.row)) return f->height();
    if (auto f = itemAs<MCOrderDishCellFrame>(group, indexPath.row)) return f->height();
    if (auto f = itemAs<MCOrderRemarkCellFrame>(group, indexPath.row)) return f->height();
    if (auto f = itemAs<MCOrderDetailTimeCellFrame>(group, indexPath.row)) return f->height();
    return 0.0;
}

// Dish sections get room for their title and the remark a gap of 10. The others return 0.1 and not
// 0, because a grouped table takes 0 as a wish for its default height.
std::optional<double> MCOrderDetailVC::heightForHeaderInSection(UITableView&, NSInteger section) {
    if (section < 0 || static_cast<size_t>(section) >= dataSource_.size()) return 0.1;
    const auto& g = dataSource_[static_cast<size_t>(section)];
    if (dynamic_cast<MCOrderDishGroup*>(g.get())) return 40.0;
    if (dynamic_cast<MCOrderDetailRemarkGroup*>(g.get())) return 10.0;
    return 0.1;
}

// Only the last dish section has a real footer. The gap of 10 after the head row and after the
// remark comes from here too, and 0.1 stands for "none", as with the headers.
std::optional<double> MCOrderDetailVC::heightForFooterInSection(UITableView&, NSInteger section) {
    if (section < 0 || static_cast<size_t>(section) >= dataSource_.size()) return 0.1;
    const auto& g = dataSource_[static_cast<size_t>(section)];
    if (auto* dish = dynamic_cast<MCOrderDishGroup*>(g.get()))
        return dish->isLast && dish->footerFrame ? dish->footerFrame->height() : 0.1;
    if (dynamic_cast<MCOrderDetailInfoGroup*>(g.get()) || dynamic_cast<MCOrderDetailRemarkGroup*>(g.get())) return 10.0;
    return 0.1;
}

// Null leaves the header without a view; for the remark section that is the plain gap.
std::shared_ptr<UIView> MCOrderDetailVC::viewForHeaderInSection(UITableView& tableView, NSInteger section) {
    if (section < 0 || static_cast<size_t>(section) >= dataSource_.size()) return nullptr;
    auto* dish = dynamic_cast<MCOrderDishGroup*>(dataSource_[static_cast<size_t>(section)].get());
    if (!dish) return nullptr;
    auto header = MCOrderDishHeader::viewWithTableView(tableView);
    // The header view may be a reused one, so the top line is set both on and off.
    header->setShowTopLine(dish->isFirst);
    header->headerLabel()->setText(dish->header);
    header->subTitleLabel()->setText(dish->subTitle);
    return header;
}

// The conditions match those of heightForFooterInSection; if they drifted apart, a footer would
// get no room or an empty space would stay.
std::shared_ptr<UIView> MCOrderDetailVC::viewForFooterInSection(UITableView& tableView, NSInteger section) {
    if (section < 0 || static_cast<size_t>(section) >= dataSource_.size()) return nullptr;
    auto* dish = dynamic_cast<MCOrderDishGroup*>(dataSource_[static_cast<size_t>(section)].get());
    if (!dish || !dish->isLast || !dish->footerFrame) return nullptr;
    auto footer = MCOrderDishFooter::viewWithTableView(tableView);
    footer->setFrameData(dish->footerFrame);
    return footer;
}

// Two kinds of row react to a touch: the remark, while the order is open and real, and a dish that
// has side dishes. The rest are only deselected.
void MCOrderDetailVC::didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, false);
    if (indexPath.section < 0 || static_cast<size_t>(indexPath.section) >= dataSource_.size()) return;
    // A copy of the pointer, so the group stays alive even if the content is rebuilt while the
    // touch is handled.
    const auto group = dataSource_[static_cast<size_t>(indexPath.section)];
    if (dynamic_cast<MCOrderDetailRemarkGroup*>(group.get())) {
        const std::string status = orderInfo_ ? text(orderInfo_->status) : "";
        if (!isForPrinterTest_ && status != MCOrderStatus::Cancelled && status != MCOrderStatus::Finished) performSegueWithIdentifier("toRemarkVC", orderInfo_);
        return;
    }
    if (auto f = itemAs<MCOrderDishCellFrame>(*group, indexPath.row)) {
        const auto& dish = f->dish();
        if (dish && dish->subDishList && !dish->subDishList->empty()) performSegueWithIdentifier("toSubDishDetailVC", dish);
    }
}

// ---- header row and actions --------------------------------------------------------------

void MCOrderDetailVC::orderDetailInfoCell(MCOrderDetailInfoCell& cell, UIButton&, NSInteger withType) {
    if (isForPrinterTest_) return;
    const auto& frame = cell.frameData();
    const std::shared_ptr<MCOrderInfo> order = frame && frame->orderInfo() ? frame->orderInfo() : orderInfo_;
    if (!order) return;
    const std::string status = text(order->status);
    const auto account = MCAccount::currentAccount();
    switch (withType) {
    case MCOrderDetailInfoCellButton::Phone:
        MCOrderCellActions::callPhone(*this, callPhone_, text(order->userPhone));
        break;
    case MCOrderDetailInfoCellButton::Right:
        if (status == MCOrderStatus::NotSeated || status == MCOrderStatus::Waiting) {
            // A store that tells its tables apart has the person choose a desk first; otherwise
            // the order is seated at once.
            if (account->isDistinguishTable) performSegueWithIdentifier("toChooseDesk", order);
            else seatWithoutDesk();
        } else if (status == MCOrderStatus::Dining) {
            leaveShop();
        }
        break;
    case MCOrderDetailInfoCellButton::Left:
        // Collecting money depends on the store's "pay" function; without it a short message
        // explains why nothing opens.
        if (account->hasFuncType("pay")) performSegueWithIdentifier("toGatheringVC", orderInfo_);
        else showTextHud("该商家尚未开通此功能", view(), 1.5);
        break;
    default:
        break;
    }
}


// One ending for every order action's HUD, shared with the list.
using MCOrderCellActions::endActionHud;

// Asks before cancelling. Both buttons close the card, and just the left one goes on to
// cancelOrder.
void MCOrderDetailVC::showCancelAlert() {
    auto alert = MCAlertView::alertView();
    alert->setFrame(CGRectMake(0, 0, 280, 150));
    alert->titleLabel()->setText(std::string("取消订单"));
    alert->subTitle()->setText(std::string("确定要取消订单吗"));
    alert->leftBtn()->setTitle(std::string("立即取消"), UIControlStateNormal);
    alert->rightBtn()->setTitle(std::string("考虑一下"), UIControlStateNormal);
    auto popup = KQPopupView::popupViewWithConentView(alert);
    popup->setBackgroundColor(UIColor::colorWithRed(0, 0, 0, 0.7));
    alert->setAlertBtnAction([cancel = KQWhileAlive(this, [](const auto& self) { self->cancelOrder(); })](
                                 MCAlertView& card, UIButton&, NSInteger index) {
        // The card's superview is expected to be the popup that shows it; the cast skips the
        // closing if it is not.
        if (auto* p = dynamic_cast<KQPopupView*>(card.superview())) p->hideAnimation(true);
        if (index == MCAlertButton::Left) cancel();
    });
    popup->showInView(keyWindowOr(view().get()), true);
}

// Cancels the order and, on success, opens the success page with the amount paid. The order is
// captured at the start, so the request and the amount belong to the same record even if a load
// replaces orderInfo_ in the meantime.
void MCOrderDetailVC::cancelOrder() {
    const std::shared_ptr<MCOrderInfo> order = orderInfo_;
    sendOrderAction(
        "cancel", "请求中，请稍候...", MCOrderStatus::Cancelled,
        [order](const MCSendPermit& permit, MCOrderManager::CodeCallback answered) {
            return MCOrderManager::sharedInstance()->cancelOrder(permit, order, std::move(answered));
        },
        [this, order](const std::string& code, const std::shared_ptr<ProgressHud>& hud) {
            // On "03" the order is read again before the failure is shown, so the screen behind
            // the message has the server's present state. Other refusals show the message alone.
            if (code == "03") {
                reloadAfterAction(hud, [hud](const std::shared_ptr<MCOrderInfo>&) { hideWithError(hud, kCancelFailed); });
                return;
            }
            if (code != "00") {
                hideWithError(hud, kCancelFailed);
                return;
            }
            if (hud) hud->hide(true);
            auto success = UIStoryboard::storyboardWithName(kOrderStoryboard)
                               ->instantiateViewControllerWithIdentifier("MCMinusDishSuccessVC");
            if (!success) return;
            if (auto* input = dynamic_cast<MCMinusDishSuccessInput*>(success.get())) {
                // A missing amount counts as 0, and anything below 1 is passed as "no refund": 0
                // gives nullopt, 1200 gives 1200.
                const long long paid = order && order->payAmount ? order->payAmount->longLongValue() : 0;
                input->setRefundMoney(paid >= 1 ? std::optional<NSNumber>(NSNumber(paid)) : std::nullopt);
                input->setType(2);
            }
            if (UINavigationController* nav = navigationController()) nav->pushViewController(success, true);
        });
}

// Seats the diner in a store without separate tables. The manager's callback also delivers a reply
// body, which is dropped here because sendOrderAction works with the code alone. Dining is the
// status looked for if the answer gets lost.
void MCOrderDetailVC::seatWithoutDesk() {
    const std::shared_ptr<MCOrderInfo> order = orderInfo_;
    sendOrderAction(
        "seat", "执行入座操作中，请稍候...", MCOrderStatus::Dining,
        [order](const MCSendPermit& permit, MCOrderManager::CodeCallback answered) {
            return MCOrderManager::sharedInstance()->setNoTableNoDeskWithOrder(
                permit, order, [answered = std::move(answered)](const std::string& code, const Json&) { answered(code); });
        },
        [this](const std::string& code, const std::shared_ptr<ProgressHud>& hud) {
            endStatusAction(code, hud, "操作失败，请稍候再试");
        });
}

// Ends the visit. Unlike cancelling and seating it passes a text for a failed read, which makes
// sendOrderAction go through MCSendIfOrderAsShown with the order as it is shown here.
void MCOrderDetailVC::leaveShop() {
    const std::shared_ptr<MCOrderInfo> order = orderInfo_;
    sendOrderAction(
        "leave", "执行离店操作中，请稍候...", MCOrderStatus::Finished,
        [order](const MCSendPermit& permit, MCOrderManager::CodeCallback answered) {
            return MCOrderManager::sharedInstance()->finishOrder(permit, order, std::move(answered));
        },
        [this](const std::string& code, const std::shared_ptr<ProgressHud>& hud) {
            endStatusAction(code, hud, "离店操作失败，请稍候再试");
        },
        "离店操作失败，请稍候再试");
}

// Common path for actions that change the order's status. `send` makes the request, `answered`
// ends it on screen, and `statusAfter` is the status that proves it took effect when no clear
// answer came. `readFailure` is optional: when it is given, the send is first checked against the
// order as shown.
void MCOrderDetailVC::sendOrderAction(const std::string& action, const std::string& working,
                                      std::string_view statusAfter, const OrderActionSend& send,
                                      std::function<void(const std::string&, const std::shared_ptr<ProgressHud>&)>
                                          answered,
                                      const std::string& readFailure) {
    if (!orderInfo_) return;
    // Id, status and shown state are copied now, because a load may replace orderInfo_ while the
    // action is running.
    const std::string orderId = text(orderInfo_->orderId);
    const std::string statusBefore = text(orderInfo_->status);
    const MCOrderKnown shown = MCOrderKnown::of(orderInfo_);
    // The action belongs to the order, as a list row's does: one at a time
    // on the order (a second one, a key or a direct call, while the first
    // runs would act on the order as it was before the first), and a lost
    // answer is found out before the next action on it, from here or from a
    // row, whichever screen the person went to after they stopped waiting.
    // An answer's success is told to the lists by the order manager, one
    // found out by the read-back.
    const auto record = MCRecordKey::order(orderId);
    // Without a key for the order the action could not be followed, so nothing is sent.
    if (!record) {
        showTextHud("操作失败，请稍候再试", view(), 0.65);
        return;
    }
    // The same action on the same order always gives the same content key, built from its name and
    // the id, so "seat" and "leave" on one order remain distinct.
    record->outcome().change(
        *this,
        {.busyText = working,
         .kind = MCChangeKind::Update,
         .content = MCContentKey({{"action", action}, {"orderId", orderId}}),
         // Read back from the order as the server has it now (not from what
         // this screen shows, which a load of its own may write meanwhile).
         .check = [orderId, statusBefore, statusAfter = std::string(statusAfter)](MCChangeOutcome::Found found) {
             return MCReadOrderStatusBack(orderId, statusBefore, statusAfter, std::move(found));
         },
         .send = [send, answered, orderId, shown,
                  readFailure](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             // Sorts the answer into three cases. An unknown one goes no further here, as the
             // outcome takes over. "00" is reported as happened, which ends in the .happened entry
             // below. Any other code is a refusal and reaches `answered` only after the read-back
             // has not shown the change.
             MCChangeOutcome::Sender action = [send, answered](const MCChangeOutcome::Reply& reply) {
                 return send(reply.permit(), [reply, answered](const std::string& code) {
                     if (reply.unknown(code)) return;
                     if (code == "00") {
                         reply.happened();
                         return;
                     }
                     // A refusal may be an earlier identical action that
                     // landed meanwhile: read back first.
                     reply.refused([reply, answered, code] {
                         // The screen may be closed by now; then the HUD is merely taken down,
                         // since `answered` works on the screen.
                         if (reply.screen<MCOrderDetailVC>())
                             answered(code, reply.hud());
                         else if (reply.hud())
                             reply.hud()->hide(false);
                     });
                 });
             };
             if (readFailure.empty()) return action(reply);
             return MCSendIfOrderAsShown(reply, orderId, shown, readFailure, std::move(action));
         },
         .happened = [answered](const MCChangeOutcome::Hud& hud) { answered("00", hud); }});
}

// Ending shared by seating and leaving. Codes other than "00" and "03" show the failure and stop.
// For these two the order is read again: "03" then still shows the failure, over fresh content;
// "00" closes the HUD, or says that the details could not be read if that load failed.
void MCOrderDetailVC::endStatusAction(const std::string& code, const std::shared_ptr<ProgressHud>& hud,
                                      const std::string& failure) {
    if (code != "00" && code != "03") {
        endActionHud(hud, false, failure);
        return;
    }
    reloadAfterAction(hud, [hud, failure, refused = code != "00"](const std::shared_ptr<MCOrderInfo>& loaded) {
        if (refused) endActionHud(hud, false, failure);
        else if (!loaded) hideWithError(hud, kLoadFailed);
        else if (hud) hud->hide(true);
    });
}

// Keeps the action's HUD and turns it into the loading one, so the person sees a single HUD from
// the touch to the new content. `end` runs once either way, with null when the read failed or was
// not sent.
void MCOrderDetailVC::reloadAfterAction(const std::shared_ptr<ProgressHud>& hud,
                                        std::function<void(const std::shared_ptr<MCOrderInfo>& loaded)> end) {
    if (hud) hud->setLabelText(kLoadingText);
    // `end` is passed as a copy on purpose: moving it into the request would leave nothing to call
    // when nothing was sent.
    if (!requestDetail(end)) end(nullptr);
}

// ---- printing ------------------------------------------------------------------------------

void MCOrderDetailVC::printCookingTicket() {
    MCOrderPrintActions::KitchenTicketRules rules;
    if (isForPrinterTest_) {
        // The sample order of a printer test is never marked.
        rules.cloudOrderId = MCOrderPrintActions::kCloudTestOrderId;
        rules.markPrinted = false;
    }
    kitchenTicketFlow().printKitchenTicket(orderInfo_, rules);
}

// Prints the receipt by the first way that is open: the cloud terminal, then a connected printer,
// and otherwise the way to the printer settings. Two guards cover the first two ways, the HUD of
// the cloud request and the flag of the local job.
void MCOrderDetailVC::printReceipt() {
    // One receipt at a time: a second touch while one is under way would
    // print it twice.
    if (printingReceipt_ || KQChangeRunning(receiptHud_)) return;
    if (MCOrderPrintActions::usesCloudTerminal()) {
        // The test id is only the starting value. A real order clears it and takes the id of the
        // fetched reply, so before the first load has answered the id is absent and cannot be the
        // test one.
        std::optional<std::string> orderId = MCOrderPrintActions::kCloudTestOrderId;
        if (!isForPrinterTest_) {
            orderId.reset();
            if (detailResult_ && detailResult_->orderInfo) orderId = detailResult_->orderInfo->orderId;
        }
        // Keeping the HUD is what lets the guard above see that a cloud print is still running.
        receiptHud_ = MCOrderPrintActions::printOnCloudTerminal(orderId, kMCPrinterRoleReceipt, true, this);
        return;
    }
    if (MCOrderPrintActions::isPrinterConnected(kMCPrinterRoleReceipt)) {
        // The receipt needs the store's name, address and phone of the reply.
        printingReceipt_ = true;
        MCPrintManager::sharedInstance()->printOrder(detailResult_, kMCPrinterRoleReceipt, "", nullptr);
        // The flag is lowered after a fixed time, not by a word from the printer, so further
        // touches are ignored for that long whether or not the job has finished.
        RunLoop::main().after(MCOrderPrintActions::kPrintJobHoldSeconds,
                              KQWhileAlive(this, [](const auto& self) { self->printingReceipt_ = false; }));
        return;
    }
    toPrinterSetting();
}

// If the settings page is already in the stack, as when the test was opened from it, the screen
// goes back to it; a second copy would otherwise be stacked on top. In other cases an alert is
// shown.
void MCOrderDetailVC::toPrinterSetting() {
    if (UINavigationController* nav = navigationController()) {
        for (const auto& vc : nav->viewControllers()) {
            if (dynamic_cast<MCPrintSettingIndexVC*>(vc.get())) {
                nav->popToViewController(vc, true);
                return;
            }
        }
    }
    kitchenTicketFlow().showPrinterAlert(keyWindowOr(view().get()));
}

// Created at the first use and then kept, so all prints of this screen share one flow. It cannot
// be made in the constructor, because weak_from_this yields nothing until a shared pointer owns
// the screen.
MCOrderPrintActions::KitchenTicketFlow& MCOrderDetailVC::kitchenTicketFlow() {
    if (!kitchenTicketFlow_) {
        // The screen owns the flow, so the flow gets a weak pointer back; a strong one would keep
        // both alive for good.
        kitchenTicketFlow_ = std::make_shared<MCOrderPrintActions::KitchenTicketFlow>(weak_from_this());
        kitchenTicketFlow_->noPrinter = [this] { toPrinterSetting(); };
        // A reprint on the cloud terminal shows the fetched order first.
        kitchenTicketFlow_->orderFetched = [this](const std::shared_ptr<MCGetOrderDetailResult>& result) {
            // The same steps as in loadReply but without a ticket, as this order was fetched by
            // the flow and not by requestDetail.
            detailResult_ = result;
            setContentForOrderDetail(result);
            setTitle(changeVCTitle());
        };
    }
    return *kitchenTicketFlow_;
}
