/*
 * Edits the remark of an order: at most one serving label picked in a grid, and a free note.
 * loadData fetches the labels and, where the screen itself will save, the order too;
 * updateViewWithData then builds the grid and the note field and enables saving. doSave hands the
 * choice to finishAction or sends it under the order's outcome record, where checkSaved settles a
 * lost answer. The diner's message and the note area are plain subviews of the collection view,
 * and the layout's headerHeight and footerHeight keep room for them.
 */
#include "Classes/order/MCOrderRemarkVC.h"
#include "Classes/core/MCContentKey.h"
#include "Classes/core/MCRecordOutcome.h"
#include "Classes/kits/MCRegisterScreen.h"
#include "Classes/order/MCOrderReadBack.h"
#include "Classes/kits/MCCommon.h"

#include "Platform/Foundation/JsonValue.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/order/MCGetOrderDetailResult.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/order/MCOrderRemrakLabelCell.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIKeyboard.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"

#include <algorithm>

void MCOrderRemarkVC::registerStoryboard() {
    MCRegisterScreen<MCOrderRemarkVC>(kOrderStoryboard, kStoryboardIdentifier);
}

void MCOrderRemarkVC::loadView() {
    layout_ = std::make_shared<MCOrderRemarkLayout>();
    loadGrid(layout_, MCOrderRemrakLabelCell::kReuseIdentifier,
             [] { return std::make_shared<MCOrderRemrakLabelCell>(); }, kHeaderIdentifier);
    // currentSelectedIndexPath_ holds a single path and mirrors this selection, so the grid must
    // not allow more than one.
    collectionView_->setAllowsMultipleSelection(false);
}

void MCOrderRemarkVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("备注"));
    saveItem_ = UIBarButtonItem::itemWithTitle(
        "保存", UIBarButtonItemStyle::Plain,
        KQWhileAlive(this, [](const auto& self, UIBarButtonItem&) { self->doSave(); }));
    // Nothing can be saved before the note field exists.
    saveItem_->setEnabled(false);
    navigationItem()->setRightBarButtonItem(saveItem_);

    // adjustContent has to come first: it sets headerHeight, which is part of the content height
    // updateViewWithData uses to place the note area.
    adjustContent();
    loadData();
    observeKeyboard();
}

// Passes the last keyboard cover, so a layout pass while the keyboard is up does not undo it.
void MCOrderRemarkVC::viewDidLayoutSubviews() { layoutGrid(collectionViewBottom); }

void MCOrderRemarkVC::adjustContent() {
    const double width = screenWidth();
    layout_->headerReferenceSize = CGSizeMake(width, 60);
    layout_->sectionInset = UIEdgeInsets{0, 10, 20, 10};
    // The 50 is two side insets of 10 and two gaps of 15: a width of 320 gives labels of 90, and 3
    // * 90 + 30 fills the 300 between the insets.
    layout_->itemSize = CGSizeMake((width - 50) / 3, 44);
    // Three labels a line, spread over the width.
    layout_->minimumInteritemSpacing = 15;

    const std::string message = orderInfo ? orderInfo->remark.value_or("") : std::string();
    // Without a message headerHeight stays 0 and the sections start at the top.
    if (message.empty()) return;
    messageView_ = std::make_shared<UIView>();
    messageView_->setBackgroundColor(UIColor::whiteColor());
    auto title = std::make_shared<UILabel>();
    title->setFont(UIFont::systemFontOfSize(16));
    title->setTextColor(rgb(22, 94, 181));
    title->setText(std::string("顾客留言"));
    title->sizeToFit();
    title->setFrame(CGRectMake(15, 20, title->bounds().size.width, title->bounds().size.height));
    messageView_->addSubview(title);

    auto text = std::make_shared<UILabel>();
    text->setFont(UIFont::systemFontOfSize(16));
    text->setTextColor(UIColor::colorWithRed(0, 0, 0, 0.95));
    text->setNumberOfLines(0);
    text->setText(message);
    NSTextAttributes attributes;
    attributes.font = text->font();
    // The huge height leaves only the width as a limit. The measurement uses the label's own font,
    // otherwise the frame would not fit the text.
    const CGSize size = kt_sizeWithMaxSize(message, CGSizeMake(width - 30, 1e9), attributes);
    text->setFrame(CGRectMake(15, CGRectGetMaxY(title->frame()) + 20, size.width, size.height));
    messageView_->addSubview(text);

    auto line = std::make_shared<UIView>(CGRectMake(0, CGRectGetMaxY(text->frame()) + 20, width, 0.5));
    line->setBackgroundColor(rgb(214, 214, 214));
    messageView_->addSubview(line);

    // Everything is stacked from the title down: with a title and a message each 19 points high,
    // the message starts at 59, the line at 98, and the header comes to 98.5.
    const double bottom = CGRectGetMaxY(line->frame());
    messageView_->setFrame(CGRectMake(0, 0, width, bottom));
    collectionView_->addSubview(messageView_);
    layout_->headerHeight = bottom;
    layout_->invalidateLayout();
}

void MCOrderRemarkVC::loadData() {
    auto hud = showHud("正在获取备注信息...", view());
    // Null labels are dropped here because updateViewWithData reads each label's idStr untested.
    // Its rows follow the same filtered list, so a position in the list is also the row in the
    // grid.
    auto show = KQWhileAlive(this, [](const auto& self, const MCRemarkLabelInfoList& labels,
                                      const std::shared_ptr<MCOrderInfo>& read) {
            std::vector<std::shared_ptr<MCRemarkLabelInfo>> list;
            if (labels)
                for (const auto& l : *labels)
                    if (l) list.push_back(l);
            // The order is replaced before the views are built, since the note and the preselected
            // label are taken from it.
            if (read) self->orderInfo = read;
            self->updateViewWithData(list);
        });
    // An order's note and label are those the server holds now, not those of
    // the order the opener handed over (a list or search row may be stale,
    // and 保存 would write its old note back).
    const std::string orderId = orderInfo && !finishAction ? text(orderInfo->orderId) : std::string();
    // Taken from the opener's order before the fresh one replaces it, so that MCTellIfOrderMoved
    // has both states to compare.
    const MCOrderKnown known = MCOrderKnown::of(orderInfo);
    MCOrderManager::sharedInstance()->isOpenServing(
        [show, hud, orderId, known](const std::string& code, NSInteger, const MCRemarkLabelInfoList& labels) {
            // The HUD ends also when the screen has gone.
            if (code != "00") {
                // After a failure the note field is never built, so the save button stays
                // disabled.
                hideWithError(hud, "获取备注信息失败");
                return;
            }
            // With finishAction set, or without an order id, the labels are enough, and the order
            // handed over stays in use.
            if (orderId.empty()) {
                if (hud) hud->hide(true);
                show(labels, nullptr);
                return;
            }
            auto sent = MCOrderManager::sharedInstance()->orderDetailWithId(
                orderId, [show, hud, labels, known](const std::string& code,
                                                   const std::shared_ptr<MCGetOrderDetailResult>& result) {
                    if (code != "00" || !result || !result->orderInfo) {
                        hideWithError(hud, "获取备注信息失败");
                        return;
                    }
                    if (hud) hud->hide(true);
                    // Called outside show, so the comparison is made even when this screen has
                    // gone.
                    MCTellIfOrderMoved(known, *result->orderInfo);
                    show(labels, result->orderInfo);
                });
            // No answer follows when nothing was sent, so the HUD has to be taken away here.
            if (sent.nothingSent() && hud) hud->hide(false);
        });
}

void MCOrderRemarkVC::updateViewWithData(const std::vector<std::shared_ptr<MCRemarkLabelInfo>>& labels) {
    auto group = std::make_shared<KQTableGroupData>();
    group->header = std::string("补充说明");
    for (const auto& l : labels) group->items.emplace_back(l);
    dataSource_ = {group};
    collectionView_->reloadData();

    const double width = screenWidth();
    // Read only after the sections are filled, because the flow's height depends on them. On the
    // first call footerHeight is still 0, so this is exactly where the sections end.
    const double contentHeight = layout_->collectionViewContentSize().height;
    // The note area fills what is left of the view, but is at least 200 high: a view of 600 with
    // 300 of content gives 300, with 450 of content it gives 200 and the grid scrolls.
    const double f = std::max(view()->bounds().size.height - contentHeight, 200.0);
    noteView_ = std::make_shared<UIView>(CGRectMake(0, contentHeight, width, f));
    noteView_->setBackgroundColor(UIColor::whiteColor());
    auto line = std::make_shared<UIView>(CGRectMake(0, 0, width, 0.5));
    line->setBackgroundColor(rgb(214, 214, 214));
    noteView_->addSubview(line);
    textView_ = std::make_shared<KQPlaceHolderTextView>(CGRectMake(0, 0.5, width, f - 0.5));
    textView_->setFont(UIFont::systemFontOfSize(16));
    textView_->setText(orderInfo ? orderInfo->note.value_or("") : std::string());
    textView_->setPlaceholder(std::string("请填写忌口等备注信息"));
    noteView_->addSubview(textView_);
    collectionView_->addSubview(noteView_);
    layout_->footerHeight = f;
    // This second reload must come before the label is selected, since reloading a collection view
    // clears its selection.
    collectionView_->reloadData();

    if (orderInfo && orderInfo->servingId && !orderInfo->servingId->empty()) {
        for (std::size_t i = 0; i < labels.size(); ++i) {
            // servingId holds a value here, so a label without an idStr cannot match. The first
            // match is taken.
            if (labels[i]->idStr != orderInfo->servingId) continue;
            const NSIndexPath path{0, static_cast<NSInteger>(i)};
            collectionView_->selectItemAtIndexPath(path, false, UICollectionViewScrollPositionCenteredVertically);
            // Selecting from code does not call the delegate in UIKit, so the path has to be
            // stored by hand.
            currentSelectedIndexPath_ = path;
            break;
        }
    }
    saveItem_->setEnabled(true);
}

std::shared_ptr<MCRemarkLabelInfo> MCOrderRemarkVC::labelAt(const NSIndexPath& path) const {
    if (path.section < 0 || path.section >= static_cast<NSInteger>(dataSource_.size())) return nullptr;
    const auto& items = dataSource_[static_cast<std::size_t>(path.section)]->items;
    if (path.row < 0 || path.row >= static_cast<NSInteger>(items.size())) return nullptr;
    // The pointer form of any_cast gives null on another type where the value form would throw.
    // The type must be exactly the shared_ptr that updateViewWithData put in.
    const auto* label = std::any_cast<std::shared_ptr<MCRemarkLabelInfo>>(&items[static_cast<std::size_t>(path.row)]);
    return label ? *label : nullptr;
}

// ---- the grid ----

NSInteger MCOrderRemarkVC::numberOfSectionsInCollectionView(UICollectionView&) {
    return static_cast<NSInteger>(dataSource_.size());
}

NSInteger MCOrderRemarkVC::numberOfItemsInSection(UICollectionView&, NSInteger section) {
    if (section < 0 || section >= static_cast<NSInteger>(dataSource_.size())) return 0;
    return static_cast<NSInteger>(dataSource_[static_cast<std::size_t>(section)]->items.size());
}

std::shared_ptr<UICollectionViewCell> MCOrderRemarkVC::cellForItemAtIndexPath(UICollectionView& collectionView,
                                                                              const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<MCOrderRemrakLabelCell>(
        collectionView.dequeueReusableCellWithReuseIdentifier(MCOrderRemrakLabelCell::kReuseIdentifier, indexPath));
    if (!cell) cell = std::make_shared<MCOrderRemrakLabelCell>();
    const auto label = labelAt(indexPath);
    // Written even without a label, so that a reused cell does not keep the title of another row.
    cell->button()->setTitle(label ? label->servingInfo : std::nullopt, UIControlStateNormal);
    return cell;
}

std::optional<std::string> MCOrderRemarkVC::sectionTitle(NSInteger section) const {
    // The section must be one the grid was told of; unlike in labelAt, the range is not checked
    // here.
    return dataSource_[static_cast<std::size_t>(section)]->header;
}

void MCOrderRemarkVC::didSelectItemAtIndexPath(UICollectionView& collectionView, const NSIndexPath& indexPath) {
    // Tapping the chosen label again takes the choice back, and a save then carries no label.
    if (currentSelectedIndexPath_ == indexPath) {
        collectionView.deselectItemAtIndexPath(indexPath, false);
        currentSelectedIndexPath_.reset();
        return;
    }
    currentSelectedIndexPath_ = indexPath;
}

// ---- saving ----

void MCOrderRemarkVC::doSave() {
    view()->endEditing(true);
    // Without the note field (the labels did not load) the screen knows
    // nothing of the stored note and label: saving would blank them.
    MCChangeOutcome* const outcome = orderOutcome();
    if (!textView_ || (outcome && outcome->running())) return;
    const std::string note = textView_->text();
    const auto label = currentSelectedIndexPath_ ? labelAt(*currentSelectedIndexPath_) : nullptr;
    // Here the opener takes over: nothing is sent, and closing the screen is left to it. No
    // outcome record is needed for this, so the branch stands before the test for one.
    if (finishAction) {
        finishAction(shared_from_this(), label, note);
        return;
    }
    if (!orderInfo) return;
    if (!outcome) {
        showTextHud("保存备注信息失败！", view(), 1.5);
        return;
    }
    const std::string orderId = text(orderInfo->orderId);
    // A missing label and a label without an id both become "", the same form in which checkSaved
    // reads an order that has none.
    const SentRemark sent{note, label ? label->idStr.value_or("") : std::string()};
    // The remark belongs to the order, as its other actions do: a save whose
    // answer was lost here is found out before the remarks, opened again from
    // the detail or a row, send again.
    outcome->change(
        *this,
        {.busyText = "正在保存备注信息...",
         .kind = MCChangeKind::Update,
         .content = remarkContent(orderId, sent),
         .contentNow = [this, orderId] { return remarkContent(orderId, remarkNow()); },
         .check = [orderId, sent](MCChangeOutcome::Found found) { return checkSaved(orderId, sent, std::move(found)); },
         .send = [order = orderInfo, note, label](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             return MCOrderManager::sharedInstance()->updateOrderNote(
                 reply.permit(), order, note, label ? label->idStr : std::nullopt, [reply](const std::string& code) {
                     // Neither success nor failure is reported for an unknown answer, which leaves
                     // the outcome open for the check above.
                     if (reply.unknown(code)) return;
                     auto self = reply.screen<MCOrderRemarkVC>();
                     if (code == "00") {
                         // The manager tells the order screens itself.
                         reply.happened();
                         return;
                     }
                     reply.failed("保存备注信息失败！");
                     if (code == "03") {
                         // The order changed meanwhile: the screens below
                         // show it as it is now, and the remarks open again
                         // from there.
                         NSNotificationCenter::defaultCenter().postNotificationName(kOrderStatusChange);
                         // The notification goes out whether or not the screen is still there;
                         // only leaving needs it.
                         if (self) self->leave();
                     }
                 });
         },
         .successText = "保存备注信息成功！",
         // Saved, as the answer or the order read back says: the screen
         // closes. The order screens were told by the manager (an answer) or
         // by the read-back (found out).
         .happened = [this](const MCChangeOutcome::Hud&) { leave(); },
         .failureText = ""});
}

void MCOrderRemarkVC::leave() {
    UINavigationController* nav = navigationController();
    // Pops only while this screen is on top, so a late answer cannot close a screen that has been
    // opened over it.
    if (nav && nav->topViewController().get() == this) nav->popViewControllerAnimated(true);
}

// Takes the same shape as the remark built in doSave, so an untouched screen gives the same
// content key as the one that was sent.
MCOrderRemarkVC::SentRemark MCOrderRemarkVC::remarkNow() const {
    const auto label = currentSelectedIndexPath_ ? labelAt(*currentSelectedIndexPath_) : nullptr;
    return {textView_ ? textView_->text() : std::string(), label ? label->idStr.value_or("") : std::string()};
}

std::string MCOrderRemarkVC::remarkContent(const std::string& orderId, const SentRemark& remark) {
    return MCContentKey({{"action", "remark"}, {"orderId", orderId}, {"note", remark.note}, {"servingId", remark.servingId}});
}

// Gives null without an order or when no record key comes back for its id. The pointer is used
// after the local key has gone, so outcome() has to refer to something that outlives the key.
MCChangeOutcome* MCOrderRemarkVC::orderOutcome() const {
    const auto record = orderInfo ? MCRecordKey::order(text(orderInfo->orderId)) : std::nullopt;
    return record ? &record->outcome() : nullptr;
}

// An unknown outcome of a save: the order as the server has it now holds the
// note and the label that were sent, or not. Read by itself, not through the
// screen, which may have gone when the remarks opened again check.
bool MCOrderRemarkVC::checkSaved(const std::string& orderId, const SentRemark& sent, MCChangeOutcome::Found found) {
    // Without an id there is nothing to read back: the result is false and found is not called.
    if (orderId.empty()) return false;
    return MCReadOrderBack(
        orderId,
        [sent](const MCOrderInfo& now) -> MCOrderJudgement {
            // Both parts must match. If the same note was sent without a label and the order now
            // holds one, the save counts as not found.
            const bool saved = now.note.value_or("") == sent.note && now.servingId.value_or("") == sent.servingId;
            return {saved ? MCFound::Happened : MCFound::NotFound, ""};
        },
        std::move(found));
}

// ---- the keyboard ----

void MCOrderRemarkVC::keyboardWillChangeFrame(const NSNotification& notification) {
    const double duration = UIKeyboardAnimationDuration(notification);
    // Stored before the animation starts, so that viewDidLayoutSubviews works with the new value
    // as well.
    collectionViewBottom = keyboardCover(notification);
    UIView::animateWithDuration(
        duration,
        KQWhileAlive(this, [](const auto& self) { self->layoutGrid(self->collectionViewBottom); }),
        KQWhileAlive(this, [](const auto& self, bool) {
            UICollectionView& grid = *self->collectionView_;
            // This is the top of the note area: content of 900 with a footer of 200 gives 700, and
            // the grid scrolls to 670, leaving 30 points visible above it. Values up to 30 are
            // left alone, so y does not drop to 0 or below.
            double y = self->layout_->collectionViewContentSize().height - self->layout_->footerHeight;
            if (y > 30) y -= 30;
            grid.scrollRectToVisible(CGRectMake(0, y, grid.bounds().size.width, grid.bounds().size.height), true);
        }));
}
