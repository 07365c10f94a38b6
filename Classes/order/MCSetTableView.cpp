/*
 * Builds the desk entry view and keeps one of the two desk types selected. An order set from
 * outside, a tapped button and a field gaining focus all go through selectType, and choosedDesk
 * reads the answer straight from the buttons and fields, so there is no separate desk state to
 * keep in step. The diner block is hidden by setting its height and gap to 0, values that both the
 * layout and the fitting height use.
 */
#include "Classes/order/MCSetTableView.h"

#include "Classes/kits/NSNumber+KQExtension.h"
#include "Classes/order/MCOrderIndexVC.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"

#include <cstdio>

namespace {

// Two rows make 100 of the 105 in kChoiceHeight; the other 5 are the gap below.
constexpr double kRowHeight = 50;

// The check mark is an image per control state, so setSelected alone is enough to switch it.
std::shared_ptr<UIButton> typeButton(const std::string& title) {
    auto b = std::make_shared<UIButton>();
    b->setTitle(title, UIControlStateNormal);
    b->setTitleColor(UIColor::colorWithRed(0, 0, 0, 0.95), UIControlStateNormal);
    b->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    b->setImage(UIImage::imageNamed("check_false"), UIControlStateNormal);
    b->setImage(UIImage::imageNamed("check_true"), UIControlStateSelected);
    b->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Left);
    b->setTitleEdgeInsets(UIEdgeInsets{0, 8, 0, 0});
    return b;
}

std::shared_ptr<UITextField> nameField(const std::string& placeholder) {
    auto f = std::make_shared<UITextField>();
    f->setPlaceholder(placeholder);
    f->setFont(UIFont::systemFontOfSize(15));
    f->setBorderStyle(UITextBorderStyle::RoundedRect);
    f->setClearButtonMode(UITextFieldViewMode::WhileEditing);
    // The Done key arrives in textFieldShouldReturn, which closes the keyboard.
    f->returnKeyType = UIReturnKeyType::Done;
    return f;
}

bool hasText(const std::optional<std::string>& text) { return text && !text->empty(); }

} // namespace

// setup runs in the constructor, so the views handed out by the accessors exist from the start;
// only the dialing web view is made later.
MCSetTableView::MCSetTableView(const CGRect& frame) : UIView(frame) { setup(); }

std::shared_ptr<MCSetTableView> MCSetTableView::tableChooseView() { return std::make_shared<MCSetTableView>(); }

void MCSetTableView::setup() {
    setBackgroundColor(rgb(245, 245, 245));

    topWrapper_ = std::make_shared<UIView>();
    topWrapper_->setBackgroundColor(UIColor::whiteColor());
    // The children keep their fixed frames when the block's height is 0, so they would reach
    // beyond it without clipping.
    topWrapper_->setClipsToBounds(true);
    addSubview(topWrapper_);
    iconImageView_ = std::make_shared<UIImageView>(UIImage::imageNamed("dish_icon"));
    iconImageView_->setContentMode(UIViewContentMode::Center);
    topWrapper_->addSubview(iconImageView_);
    customerNameLabel_ = std::make_shared<UILabel>();
    customerNameLabel_->setFont(UIFont::systemFontOfSize(15));
    customerNameLabel_->setTextColor(UIColor::colorWithRed(0, 0, 0, 0.95));
    topWrapper_->addSubview(customerNameLabel_);
    countAndPriceLabel_ = std::make_shared<UILabel>();
    countAndPriceLabel_->setFont(UIFont::systemFontOfSize(13));
    countAndPriceLabel_->setTextColor(UIColor::colorWithRed(0, 0, 0, 0.56));
    topWrapper_->addSubview(countAndPriceLabel_);
    phoneBtn_ = std::make_shared<UIButton>();
    phoneBtn_->setImage(UIImage::imageNamed("phone_no_board"), UIControlStateNormal);
    phoneBtn_->imageView()->setContentMode(UIViewContentMode::Center);
    phoneBtn_->addTarget(this, [this](UIControl&) { callPhone(); }, UIControlEventTouchUpInside);
    topWrapper_->addSubview(phoneBtn_);

    choiceWrapper_ = std::make_shared<UIView>();
    choiceWrapper_->setBackgroundColor(UIColor::whiteColor());
    addSubview(choiceWrapper_);
    hallChooseBtn_ = typeButton("大厅");
    roomChooseBtn_ = typeButton("包间");
    hallNameTextField_ = nameField("请输入桌号");
    roomNameTextField_ = nameField("请输入包间名称");
    // Both buttons share one action, which tells them apart by the sender.
    for (const auto& b : {hallChooseBtn_, roomChooseBtn_}) {
        b->addTarget(this, [this](UIControl& sender) { changeDeskType(static_cast<UIButton&>(sender)); },
                     UIControlEventTouchUpInside);
        choiceWrapper_->addSubview(b);
    }
    for (const auto& f : {hallNameTextField_, roomNameTextField_}) {
        f->setDelegate(static_cast<UITextFieldDelegate*>(this));
        choiceWrapper_->addSubview(f);
    }
    choiceLine_ = std::make_shared<UIView>();
    choiceLine_->setBackgroundColor(rgb(214, 214, 214, 0.6));
    choiceWrapper_->addSubview(choiceLine_);

    // Hall is the default, so a name typed there counts without a tap on the button.
    hallChooseBtn_->setSelected(true);
    setIsNotShowOrderInfo(false);
}

// Hiding alone would leave a gap, so height and margin go to 0 as well. The new frames come with
// the next layout pass; a container that sized this view by compressedFittingHeight has to ask for
// it again.
void MCSetTableView::setIsNotShowOrderInfo(bool notShown) {
    isNotShowOrderInfo_ = notShown;
    topWrapperHeight = notShown ? 0 : kTopWrapperHeight;
    infoBottomMargin = notShown ? 0 : kInfoBottomMargin;
    topWrapper_->setHidden(notShown);
    setNeedsLayout();
}

// With the diner block 75 + 10 + 105 = 190, without it 105.
double MCSetTableView::compressedFittingHeight() const { return topWrapperHeight + infoBottomMargin + kChoiceHeight; }

// At a width of 375 the name line runs from 65 to 315 and the phone button starts at 320; the
// fields run from 100 to 360. The choice starts at y = 85, or at 0 when the diner block is hidden.
void MCSetTableView::layoutSubviews() {
    const double w = bounds().size.width;
    topWrapper_->setFrame(CGRectMake(0, 0, w, topWrapperHeight));
    iconImageView_->setFrame(CGRectMake(10, 15, 45, 45));
    phoneBtn_->setFrame(CGRectMake(w - 55, 15, 45, 45));
    customerNameLabel_->setFrame(CGRectMake(65, 14, w - 65 - 60, 24));
    countAndPriceLabel_->setFrame(CGRectMake(65, 40, w - 65 - 60, 20));

    choiceWrapper_->setFrame(CGRectMake(0, topWrapperHeight + infoBottomMargin, w, 2 * kRowHeight));
    hallChooseBtn_->setFrame(CGRectMake(15, 0, 80, kRowHeight));
    roomChooseBtn_->setFrame(CGRectMake(15, kRowHeight, 80, kRowHeight));
    hallNameTextField_->setFrame(CGRectMake(100, 8, w - 115, kRowHeight - 16));
    roomNameTextField_->setFrame(CGRectMake(100, kRowHeight + 8, w - 115, kRowHeight - 16));
    choiceLine_->setFrame(CGRectMake(15, kRowHeight, w - 15, 0.5));
}

// Sets both buttons together so that they can't both be on or both off. The text in the other
// field is kept and simply doesn't count.
void MCSetTableView::selectType(bool room) {
    roomChooseBtn_->setSelected(room);
    hallChooseBtn_->setSelected(!room);
}

// A null order selects hall and empties the diner's labels.
void MCSetTableView::setOrderInfo(const std::shared_ptr<MCOrderInfo>& order) {
    orderInfo_ = order;
    // Only "1" means a room; a missing type or any other value falls to hall.
    const bool room = order && order->deskType == std::optional<std::string>("1");
    selectType(room);
    // Without a desk in the order the fields keep what they hold, including text already typed.
    if (order && hasText(order->deskNo)) (room ? roomNameTextField_ : hallNameTextField_)->setText(*order->deskNo);
    customerNameLabel_->setText(order ? order->orderUserNameFormat() : std::string());
    std::string countAndPrice;
    if (order) {
        const MCOrderPriceAndCount totals = order->orderPriceAndCount();
        // The total is in fen, so two decimal places are shifted: 12850 becomes 128.5 yuan.
        const NSDecimalNumber yuan = kq_decimalNumberByMultiplyingByPowerOf10(NSNumber(totals.price), -2);
        // Large enough for any count: up to 20 characters for the number, 6 bytes for the two
        // Chinese characters in UTF-8, two spaces and the terminator make 29.
        char count[32];
        std::snprintf(count, sizeof count, "%lld道菜  ", static_cast<long long>(totals.count));
        countAndPrice = count + kq_toCurrencyString(NSNumber(yuan));
    }
    countAndPriceLabel_->setText(countAndPrice);
}

// Makes a new object on each call with only the name and type set. There is no fallback to the
// other type: with room selected and its field empty the result is nullptr, even if the hall field
// holds "A3".
std::shared_ptr<MCDeskInfo> MCSetTableView::choosedDesk() const {
    auto desk = [](const std::string& name, const char* type) {
        auto d = std::make_shared<MCDeskInfo>();
        d->deskNo = name;
        d->deskType = std::string(type);
        return d;
    };
    if (roomChooseBtn_->isSelected() && !roomNameTextField_->text().empty())
        return desk(roomNameTextField_->text(), "1");
    if (hallChooseBtn_->isSelected() && !hallNameTextField_->text().empty())
        return desk(hallNameTextField_->text(), "2");
    return nullptr;
}

// A sender other than the room button counts as hall. Focusing the field leads to
// textFieldDidBeginEditing, which selects the same type again and changes nothing.
void MCSetTableView::changeDeskType(UIButton& sender) {
    const bool room = &sender == roomChooseBtn_.get();
    selectType(room);
    (room ? roomNameTextField_ : hallNameTextField_)->becomeFirstResponder();
}

void MCSetTableView::callPhone() {
    const std::string phone = orderInfo_ ? orderInfo_->userPhone.value_or("") : std::string();
    // The number comes from the server: only a dialable number makes an address.
    if (phone.empty() || !MCOrderIndexVC::isDialablePhone(phone)) return;
    // Made on the first call and reused for later ones.
    if (!callPhone_) {
        callPhone_ = std::make_shared<UIWebView>();
        callPhone_->setHidden(true);
        addSubview(callPhone_);
    }
    callPhone_->loadRequest("tel:" + phone);
}

// A tap straight into a field selects its type, so what is typed there is what choosedDesk
// returns.
void MCSetTableView::textFieldDidBeginEditing(UITextField& textField) {
    selectType(&textField == roomNameTextField_.get());
}

bool MCSetTableView::textFieldShouldReturn(UITextField& textField) {
    textField.resignFirstResponder();
    return true;
}
