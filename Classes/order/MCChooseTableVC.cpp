#include "Classes/order/MCChooseTableVC.h"
#include "Classes/core/MCAccount.h"
#include "Classes/core/MCContentKey.h"
#include "Classes/core/MCRecordOutcome.h"
#include "Classes/kits/MCRegisterScreen.h"
#include "Classes/order/MCOrderReadBack.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/kits/KQWhileAlive.h"
#include "Classes/order/MCGetOrderDetailResult.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/JsonValue.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/order/MCChooseTableCell.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIKeyboard.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace {

constexpr double kTableHeaderHeight = 35;

// The status of orders found seated late, by order, in the session the
// check ran in: the next seat request for such an order (a desk chosen since,
// on this screen or on another one opened for the order) is sent for the
// order as it is now, or the server would take it for an order moved on.
struct StatusFound {
    std::uint64_t session = 0;
    std::string status;
};
std::map<std::string, StatusFound>& statusesFound() {
    static std::map<std::string, StatusFound> found;
    return found;
}

} // namespace

void MCChooseTableVC::registerStoryboard() {
    MCRegisterScreen<MCChooseTableVC>(kOrderStoryboard, kStoryboardIdentifier);
}

MCChooseTableVC::~MCChooseTableVC() {
    if (collectionView_) collectionView_->removeObserver(this);
}

void MCChooseTableVC::loadView() {
    layout_ = std::make_shared<MCChooseDeskFlowLayout>();
    loadGrid(layout_, MCChooseTableCell::kReuseIdentifier, [] { return std::make_shared<MCChooseTableCell>(); },
             kHeaderIdentifier);
}

void MCChooseTableVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    if (orderInfo && orderInfo->deskNo && !orderInfo->deskNo->empty()) setTitle(std::string("换桌"));
    else if (!title() || title()->empty()) setTitle(std::string("入座"));
    const std::string buttonTitle = title().value_or("");
    const double width = screenWidth();

    // The confirm button scrolls with the content, below the last row.
    confrimBtn_ = std::make_shared<UIButton>(
        CGRectMake(20, collectionView_->contentSize().height - 55, width - 40, 40));
    confrimBtn_->setBackgroundColor(rgb(49, 177, 108));
    confrimBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    confrimBtn_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    confrimBtn_->setTitle(buttonTitle, UIControlStateNormal);
    confrimBtn_->layer()->setShadowOffset(CGSizeMake(0, 2));
    confrimBtn_->layer()->setShadowOpacity(0.7);
    confrimBtn_->layer()->setShadowColor(UIColor::grayColor());
    confrimBtn_->addTarget(this, [this](UIControl&) { confirmBtnClick(); }, UIControlEventTouchUpInside);
    collectionView_->addSubview(confrimBtn_);

    // The entry view in a clipping container at the top of the content.
    setTableView_ = MCSetTableView::tableChooseView();
    setTableView_->setIsNotShowOrderInfo(isNotShowTopInfoWrapper);
    setTableView_->setOrderInfo(orderInfo);
    setTableView_->setFrame(CGRectMake(0, 0, width, setTableView_->bounds().size.height));
    setTableView_->layoutIfNeeded();
    const double h = setTableView_->compressedFittingHeight();
    setTableView_->setFrame(CGRectMake(0, 0, width, h));
    auto container = std::make_shared<UIView>(CGRectMake(0, 0, width, h));
    container->setBackgroundColor(UIColor::clearColor());
    container->setClipsToBounds(true);
    container->addSubview(setTableView_);
    collectionView_->addSubview(container);

    layout_->itemSize = CGSizeMake((width - 10) / 3, 30);
    layout_->minimumInteritemSpacing = 5;
    layout_->minimumLineSpacing = 5;
    layout_->headerReferenceSize = CGSizeMake(width, kTableHeaderHeight);
    layout_->notShowTopWrapper = isNotShowTopInfoWrapper;
    layout_->invalidateLayout();

    loadRecommendDesks();
    observeKeyboard();
    collectionView_->addObserver(this, "contentSize", [this](UIView&, const std::string&) {
        CGRect f = confrimBtn_->frame();
        f.origin.y = collectionView_->contentSize().height - 55;
        confrimBtn_->setFrame(f);
    });
    collectionView_->setNeedsLayout();
    collectionView_->layoutIfNeeded();
    CGRect f = confrimBtn_->frame();
    f.origin.y = collectionView_->contentSize().height - 55;
    confrimBtn_->setFrame(f);
}

void MCChooseTableVC::viewDidLayoutSubviews() { layoutGrid(collectionBottom); }

void MCChooseTableVC::loadRecommendDesks() {
    auto hud = showHud("获取推荐桌位中...", view());
    auto show = KQWhileAlive(this, [](const auto& self, const MCDeskInfoList& common, const MCDeskInfoList& other) {
            auto section = [](const char* title, const MCDeskInfoList& list) {
                DeskSection s{title, {}};
                if (list)
                    for (const auto& d : *list)
                        if (d) s.desks.push_back(d);
                return s;
            };
            DeskSection commonSection = section("常用桌位", common), otherSection = section("其他桌位", other);
            if (!commonSection.desks.empty()) self->dataSource_.push_back(std::move(commonSection));
            if (!otherSection.desks.empty()) self->dataSource_.push_back(std::move(otherSection));
            self->collectionView_->reloadData();
        });
    MCOrderManager::sharedInstance()->loadRecommendDeskInfo(
        [show, hud](const std::string& code, const MCDeskInfoList& common, const MCDeskInfoList& other) {
            // The HUD ends also when the screen has gone.
            if (code == "00") {
                if (hud) hud->hide(true);
            } else {
                hideWithError(hud, "获取推荐桌位失败，请稍候再试");
            }
            show(common, other);
        });
}

// ---- the grid ----

NSInteger MCChooseTableVC::numberOfSectionsInCollectionView(UICollectionView&) {
    return static_cast<NSInteger>(dataSource_.size());
}

NSInteger MCChooseTableVC::numberOfItemsInSection(UICollectionView&, NSInteger section) {
    if (section < 0 || section >= static_cast<NSInteger>(dataSource_.size())) return 0;
    return static_cast<NSInteger>(dataSource_[static_cast<std::size_t>(section)].desks.size());
}

std::shared_ptr<UICollectionViewCell> MCChooseTableVC::cellForItemAtIndexPath(UICollectionView& collectionView,
                                                                              const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<MCChooseTableCell>(
        collectionView.dequeueReusableCellWithReuseIdentifier(MCChooseTableCell::kReuseIdentifier, indexPath));
    if (!cell) cell = std::make_shared<MCChooseTableCell>();
    cell->setDeskInfo(dataSource_[static_cast<std::size_t>(indexPath.section)]
                          .desks[static_cast<std::size_t>(indexPath.row)]);
    return cell;
}

std::optional<std::string> MCChooseTableVC::sectionTitle(NSInteger section) const {
    return dataSource_[static_cast<std::size_t>(section)].title;
}

void MCChooseTableVC::didSelectItemAtIndexPath(UICollectionView& collectionView, const NSIndexPath& indexPath) {
    collectionView.deselectItemAtIndexPath(indexPath, false);
    if (indexPath.section < 0 || indexPath.section >= static_cast<NSInteger>(dataSource_.size())) return;
    const auto& desks = dataSource_[static_cast<std::size_t>(indexPath.section)].desks;
    if (indexPath.row < 0 || indexPath.row >= static_cast<NSInteger>(desks.size())) return;
    const auto& desk = desks[static_cast<std::size_t>(indexPath.row)];
    const bool room = desk->deskType == std::optional<std::string>("1");
    UIButton* chosen = room ? setTableView_->roomChooseBtn() : setTableView_->hallChooseBtn();
    UIButton* other = room ? setTableView_->hallChooseBtn() : setTableView_->roomChooseBtn();
    chosen->setSelected(true);
    other->setSelected(false);
    (room ? setTableView_->roomNameTextField() : setTableView_->hallNameTextField())
        ->setText(desk->deskNo.value_or(""));
    (room ? setTableView_->hallNameTextField() : setTableView_->roomNameTextField())->setText(std::string());
}

// ---- confirming ----

void MCChooseTableVC::confirmBtnClick() {
    // The seat request runs at most once at a time, with any other action on
    // the order.
    const auto record = orderInfo ? MCRecordKey::order(text(orderInfo->orderId)) : std::nullopt;
    if (record && record->outcome().running()) return;
    const std::shared_ptr<MCDeskInfo> desk = setTableView_->choosedDesk();
    if (finishChooseTableAction) {
        finishChooseTableAction(shared_from_this(), desk);
        return;
    }
    if (!orderInfo) return;
    if (!desk || !desk->deskNo || desk->deskNo->empty()) {
        showTextHud("请输入完整的桌位信息", view(), 1.5);
        return;
    }
    if (!record) {
        showTextHud("操作失败，请稍候再试", view(), 0.65);
        return;
    }
    confrimBtn_->setEnabled(false);
    const std::string orderId = text(orderInfo->orderId);
    const SentDesk sent{desk->deskNo.value_or(""), desk->deskType.value_or("")};
    // The seat belongs to the order, as the detail's and the rows' actions
    // do: a seat whose answer was lost here is found out before the order is
    // seated again from a row or the detail (and the reverse), so a retry
    // after a late landing closes as on success and sends nothing. Over the
    // whole window: the desk grid, the fields and the back arrow wait for the
    // answer.
    const bool started = record->outcome().change(
        *this,
        {.busyText = "请稍候...",
         .kind = MCChangeKind::Update,
         .content = seatContent(orderId, sent),
         .contentNow = [this, orderId] { return seatContent(orderId, deskNow()); },
         .label = sent.deskNo,
         .check = [orderId, sent](MCChangeOutcome::Found found) { return checkSeated(orderId, sent, std::move(found)); },
         .send = [order = orderInfo, desk](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             takeStatusFound(*order);
             return MCOrderManager::sharedInstance()->setTableOrdre(reply.permit(), order, desk, [reply](const std::string& code) {
                 if (reply.unknown(code)) return;
                 auto self = reply.screen<MCChooseTableVC>();
                 if (code == "00") {
                     // The manager tells the order screens itself.
                     reply.happened();
                     return;
                 }
                 reply.failed("操作失败，请稍候再试", 0.65);
                 // The order changed meanwhile: the screens below show it as
                 // it is now.
                 if (code == "03" && self) self->leave();
             });
         },
         // Seated, as the answer or the order read back says: the screen
         // closes. The order screens were told by the manager (an answer) or
         // by the read-back (found out).
         .happened = [this, orderId](const MCChangeOutcome::Hud& h) {
             statusesFound().erase(orderId); // nothing more is sent for it
             if (h) h->hide(true);
             confrimBtn_->setEnabled(true);
             leave();
         },
         .ended = [this] { confrimBtn_->setEnabled(true); }});
    if (!started) confrimBtn_->setEnabled(true);
}

void MCChooseTableVC::leave() {
    UINavigationController* nav = navigationController();
    if (nav && nav->topViewController().get() == this) nav->popViewControllerAnimated(true);
}

MCChooseTableVC::SentDesk MCChooseTableVC::deskNow() const {
    const auto desk = setTableView_ ? setTableView_->choosedDesk() : nullptr;
    if (!desk) return {};
    return {desk->deskNo.value_or(""), desk->deskType.value_or("")};
}

std::string MCChooseTableVC::seatContent(const std::string& orderId, const SentDesk& desk) {
    return MCContentKey({{"action", "seat"}, {"orderId", orderId}, {"deskNo", desk.deskNo}, {"deskType", desk.deskType}});
}

void MCChooseTableVC::takeStatusFound(MCOrderInfo& order) {
    auto& found = statusesFound();
    const auto it = found.find(text(order.orderId));
    if (it == found.end()) return;
    if (it->second.session == MCAccount::sessionGeneration()) order.status = it->second.status;
    found.erase(it);
}

// An unknown outcome of the seat request: the order as the server has it now
// is at the desk that was sent, or not. Read by itself, not through the
// screen, which may have gone when a retry from another screen checks.
bool MCChooseTableVC::checkSeated(const std::string& orderId, const SentDesk& sent, MCChangeOutcome::Found found) {
    if (orderId.empty()) return false;
    return MCReadOrderBack(
        orderId,
        [orderId, sent](const MCOrderInfo& now) -> MCOrderJudgement {
            const bool atDesk = now.deskNo.value_or("") == sent.deskNo && now.deskType.value_or("") == sent.deskType;
            const std::string status = now.status.value_or("");
            // Finished or cancelled meanwhile (at another device): whether
            // this seat landed first cannot be told, and sending it again
            // cannot seat the order.
            if (status == MCOrderStatus::Finished || status == MCOrderStatus::Cancelled)
                return {MCFound::CannotTell, "订单已被处理!"};
            const bool seatedNow = status == MCOrderStatus::Waiting || status == MCOrderStatus::Dining;
            if (atDesk && seatedNow) statusesFound()[orderId] = {MCAccount::sessionGeneration(), status};
            return {atDesk && seatedNow ? MCFound::Happened : MCFound::NotFound, ""};
        },
        std::move(found));
}

// ---- the keyboard ----

void MCChooseTableVC::keyboardWillChangeFrame(const NSNotification& notification) {
    const double cover = keyboardCover(notification);
    const double duration = UIKeyboardAnimationDuration(notification);
    UIView::animateWithDuration(duration, KQWhileAlive(this, [cover](const auto& self) {
        self->collectionBottom = cover;
        self->layoutGrid(self->collectionBottom);
    }));
}
