/*
 * Extends the coupon check screen with a choice between a hall desk and a room, each with its own
 * text field, and a grid of common desks below them. The selected state of the two buttons is what
 * decides which field counts: initDesk sets it from the input, and button taps, editing a field
 * and tapping a desk all change it through choose. Heights flow one way: the desk reply, a fold or
 * the first load goes through updateViewConstraints into layoutContent, while a keyboard move
 * calls layoutContent directly. The confirm action reads only the selected field and passes it to
 * submit.
 */
#include "Classes/coupon/MCTableCouponVC.h"

#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/order/MCOrderManager.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIKeyboard.h"
#include "Platform/UIKit/UIScreen.h"

#include <algorithm>

namespace {
} // namespace

MCTableCouponVC::~MCTableCouponVC() {
    // Registration happens in viewDidLoad, so a controller whose view never loaded has nothing to
    // remove.
    if (observing_) NSNotificationCenter::defaultCenter().removeObserver(this);
}

// Builds the controls without frames; layoutContent places them later. The base runs first because
// everything here is added to its scroll view.
void MCTableCouponVC::loadView() {
    MCCheckCouponTableVC::loadView();
    auto kindButton = [&](const char* title) {
        auto button = UIButton::buttonWithType(UIButtonType::Custom);
        button->setTitle(std::string(title), UIControlStateNormal);
        button->setTitleColor(rgb(88, 88, 88), UIControlStateNormal);
        button->setTitleColor(rgb(50, 177, 108), UIControlStateSelected);
        button->titleLabel()->setFont(UIFont::systemFontOfSize(14));
        button->setBackgroundColor(UIColor::whiteColor());
        button->addAction(KQWhileAlive(this, [](const auto& self, UIControl& c) { self->changeDeskType(static_cast<UIButton&>(c)); }),
                          UIControlEventTouchUpInside);
        scrollView_->addSubview(button);
        return button;
    };
    auto field = [&](const char* placeholder) {
        auto f = std::make_shared<UITextField>();
        f->setPlaceholder(std::string(placeholder));
        f->setFont(UIFont::systemFontOfSize(14));
        f->setBackgroundColor(UIColor::whiteColor());
        f->setDelegate(static_cast<UITextFieldDelegate*>(this));
        scrollView_->addSubview(f);
        return f;
    };
    hallChooseBtn_ = kindButton("大厅");
    hallNameTextField_ = field("请输入大厅桌号");
    roomChooseBtn_ = kindButton("包间");
    roomNameTextField_ = field("请输入包间名称");

    deskTitle_ = std::make_shared<UILabel>();
    deskTitle_->setText(std::string("常用桌位"));
    deskTitle_->setFont(UIFont::systemFontOfSize(13));
    deskTitle_->setTextColor(rgb(146, 146, 146));
    // Stays hidden until loadDesks gets a list, so no heading stands over an empty grid.
    deskTitle_->setHidden(true);
    scrollView_->addSubview(deskTitle_);

    layout_ = std::make_shared<UICollectionViewFlowLayout>();
    // The item width comes from the screen while the grid's frame uses the view's width, so three
    // items fit on a line only when the view is as wide as the screen. On a width of 320 an item
    // is about 103.3 wide.
    layout_->itemSize = CGSizeMake((UIScreen::mainScreen().bounds().size.width - 10) / 3, 30);
    layout_->minimumInteritemSpacing = 5;
    layout_->minimumLineSpacing = 5;
    collectionView_ = std::make_shared<UICollectionView>(CGRectZero, layout_);
    collectionView_->setBackgroundColor(rgb(244, 244, 244));
    collectionView_->setBounces(false);
    collectionView_->registerCellFactory(MCChooseTableCell::kReuseIdentifier,
                                        [] { return std::make_shared<MCChooseTableCell>(); });
    collectionView_->setDataSource(static_cast<UICollectionViewDataSource*>(this));
    collectionView_->setDelegate(static_cast<UICollectionViewDelegate*>(this));
    scrollView_->addSubview(collectionView_);
}

void MCTableCouponVC::viewDidLoad() {
    MCCheckCouponTableVC::viewDidLoad();
    // The controls exist by now, and the selection must be set before the user can confirm.
    initDesk();
    loadDesks();
    NSNotificationCenter::defaultCenter().addObserver(
        this, UIKeyboardWillChangeFrameNotification, nullptr,
        KQWhileAlive(this,
                     [](const auto& self, const NSNotification& n) { self->keyboardWillChangeFrame(n); }));
    observing_ = true;
    updateViewConstraints();
}

// Any type other than "1" selects the hall. A desk name goes only into the field of the selected
// kind, and a missing or empty name leaves both fields as they are.
void MCTableCouponVC::initDesk() {
    const bool room = input_.deskType == "1";
    hallChooseBtn_->setSelected(!room);
    roomChooseBtn_->setSelected(room);
    if (input_.deskName && !input_.deskName->empty())
        (room ? roomNameTextField_ : hallNameTextField_)->setText(*input_.deskName);
}

void MCTableCouponVC::loadDesks() {
    // Only the first of the two lists is used. When it is null the title stays hidden and the grid
    // keeps its height of 0.
    MCOrderManager::sharedInstance()->loadRecommendDeskInfo(KQWhileAlive(this, [](const auto& self, const std::string&, const MCDeskInfoList& common, const MCDeskInfoList&) {
            if (!common) return;
            for (const auto& desk : *common)
                if (desk) self->dataSource_.push_back(desk);
            self->deskTitle_->setHidden(false);
            // A line takes 35: an item of 30 and the spacing of 5. Seven desks give (7 + 2) / 3 =
            // 3 lines and a height of 105. The height must be set before updateViewConstraints,
            // which reads it.
            self->collectionHeight_ = kDeskLineHeight * static_cast<double>(gridLines(self->dataSource_.size()));
            self->updateViewConstraints();
            self->collectionView_->reloadData();
        }));
}

void MCTableCouponVC::updateViewConstraints() {
    // Starts again from 380 on each call, so repeated calls do not add up. Seven desks with the
    // list unfolded over two beans give 380 + 105 + 2 row heights.
    scollViewHeight_ = 380;
    if (!dataSource_.empty()) scollViewHeight_ += collectionHeight_;
    if (isShow_) scollViewHeight_ += MCCheckCouponTableCell::kRowHeight * static_cast<double>(input_.showBeans.size());
    layoutContent();
}

void MCTableCouponVC::layoutContent() {
    MCCheckCouponTableVC::layoutContent();
    // A layout pass can come before loadView has made the controls; the first one made stands for
    // the rest.
    if (!hallChooseBtn_) return;
    const double W = view()->bounds().size.width;
    // Offsets from here: the second row is at 45, a row of 44 and a gap of 1; the title at 99, 10
    // below that row; the grid at 124, 5 below the title.
    const double top = contentTop() + 10;
    hallChooseBtn_->setFrame(CGRectMake(0, top, 80, 44));
    hallNameTextField_->setFrame(CGRectMake(80, top, W - 80, 44));
    roomChooseBtn_->setFrame(CGRectMake(0, top + 45, 80, 44));
    roomNameTextField_->setFrame(CGRectMake(80, top + 45, W - 80, 44));
    deskTitle_->setFrame(CGRectMake(10, top + 99, W - 20, 20));
    collectionView_->setFrame(CGRectMake(0, top + 124, W, collectionHeight_)); // three items of (W - 10) / 3 and two gaps of 5
    confirmBtn_->setFrame(CGRectMake(20, CGRectGetMaxY(collectionView_->frame()) + 20, W - 40, 44));
    // The computed height is a minimum. The bottom of the confirm button plus 20 wins when the
    // content reaches further, so the button can be scrolled into view.
    scrollView_->setContentSize(CGSizeMake(W, std::max(scollViewHeight_, CGRectGetMaxY(confirmBtn_->frame()) + 20)));
    CGRect f = scrollView_->frame();
    // Ends the scroll view above the keyboard; collectionBottom_ is 0 until the keyboard first
    // moves.
    f.size.height = view()->bounds().size.height - collectionBottom_;
    scrollView_->setFrame(f);
}

// Sets both buttons together so that exactly one is selected, which confirmCheck relies on.
void MCTableCouponVC::choose(bool room) {
    roomChooseBtn_->setSelected(room);
    hallChooseBtn_->setSelected(!room);
}

void MCTableCouponVC::changeDeskType(UIButton& button) {
    // The button is known by its address, so anything but the room button counts as the hall.
    const bool room = &button == roomChooseBtn_.get();
    choose(room);
    (room ? roomNameTextField_ : hallNameTextField_)->becomeFirstResponder();
}

void MCTableCouponVC::textFieldDidBeginEditing(UITextField& textField) {
    // Starting to type in a field also selects its kind, so the number typed is the one sent.
    // After a button tap this repeats the same choice and changes nothing.
    if (&textField == roomNameTextField_.get()) choose(true);
    else if (&textField == hallNameTextField_.get()) choose(false);
}

bool MCTableCouponVC::textFieldShouldReturn(UITextField& textField) {
    textField.resignFirstResponder();
    return true;
}

NSInteger MCTableCouponVC::numberOfItemsInSection(UICollectionView&, NSInteger) {
    return static_cast<NSInteger>(dataSource_.size());
}

std::shared_ptr<UICollectionViewCell> MCTableCouponVC::cellForItemAtIndexPath(UICollectionView& collectionView,
                                                                              const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<MCChooseTableCell>(
        collectionView.dequeueReusableCellWithReuseIdentifier(MCChooseTableCell::kReuseIdentifier, indexPath));
    // An index outside the list gives a cell without new desk data instead of reading past the
    // end.
    if (cell && indexPath.item() >= 0 && static_cast<std::size_t>(indexPath.item()) < dataSource_.size())
        cell->setDeskInfo(dataSource_[static_cast<std::size_t>(indexPath.item())]);
    return cell;
}

void MCTableCouponVC::didSelectItemAtIndexPath(UICollectionView&, const NSIndexPath& indexPath) {
    if (indexPath.item() < 0 || static_cast<std::size_t>(indexPath.item()) >= dataSource_.size()) return;
    const auto& desk = dataSource_[static_cast<std::size_t>(indexPath.item())];
    const bool room = desk->deskType == "1";
    // Setting text in code does not start editing, so the kind has to be chosen here. The other
    // field is cleared so that only the tapped desk's number is left on screen.
    choose(room);
    (room ? roomNameTextField_ : hallNameTextField_)->setText(desk->deskNo.value_or(""));
    (room ? hallNameTextField_ : roomNameTextField_)->setText("");
}

void MCTableCouponVC::keyboardWillChangeFrame(const NSNotification& notification) {
    const CGRect end = UIKeyboardFrame(notification);
    const double duration = UIKeyboardAnimationDuration(notification);
    UIView::animateWithDuration(duration, KQWhileAlive(this, [end](const auto& self) {
        // The distance from the keyboard's top to the screen's bottom. On a screen 667 high, a
        // keyboard starting at 409 gives 258; one that has moved off the bottom starts at 667 and
        // gives 0. Laying out inside the animation moves the scroll view along with the keyboard.
        self->collectionBottom_ = UIScreen::mainScreen().bounds().size.height - end.origin.y;
        self->layoutContent();
    }));
}

void MCTableCouponVC::confirmCheck() {
    // One of the two buttons is selected at a time, so "not hall" means room.
    const bool hall = hallChooseBtn_->isSelected();
    const std::string deskNo = (hall ? hallNameTextField_ : roomNameTextField_)->text();
    // Only the selected kind's field is sent, so that one must hold the desk.
    if (deskNo.empty()) {
        showTextHud("请填写桌位号", view(), 0.75);
        return;
    }
    submit(std::string(hall ? "2" : "1"), deskNo);
}
