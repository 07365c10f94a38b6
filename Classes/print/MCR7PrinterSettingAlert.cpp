/*
 * Lays out a fixed-size card with a title, a table of terminal names and two buttons, and tracks
 * the chosen name as a string. Tapping a row only changes checkR7DeviceName_ and reloads; the
 * choice leaves the card when a button is clicked, through clickHandler_. When placed in a
 * KQPopupView the card registers for that view's frame changes to stay centred, and it must
 * deregister when it moves or is destroyed.
 */
#include "Classes/print/MCR7PrinterSettingAlert.h"

#include "Classes/core/MCAccount.h"
#include "Classes/kits/KQPopupView.h"
#include "Platform/UIKit/CALayer.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableViewCell.h"

namespace {
constexpr const char* kDeviceCellId = "deviceCheckCellId";
constexpr double kTitleHeight = 44;
constexpr double kAlertButtonHeight = 44;
} // namespace

MCR7PrinterSettingAlert::MCR7PrinterSettingAlert(const CGRect& frame) : UIView(frame) {}

// The observer's callback holds a bare this, so it must not outlive the card.
MCR7PrinterSettingAlert::~MCR7PrinterSettingAlert() {
    if (auto* old = dynamic_cast<KQPopupView*>(superview())) old->removeFrameObserver(this);
}

// build() has to run before setup(), which uses the buttons and table that build() creates.
std::shared_ptr<MCR7PrinterSettingAlert> MCR7PrinterSettingAlert::alert() {
    auto a = std::make_shared<MCR7PrinterSettingAlert>(CGRectMake(0, 0, kWidth, kHeight));
    a->build();
    a->setup();
    return a;
}

void MCR7PrinterSettingAlert::build() {
    setBackgroundColor(UIColor::whiteColor());
    layer()->setCornerRadius(4);
    // Clips the subviews to the rounded corners, which the square-edged table and title would
    // otherwise cover.
    layer()->setMasksToBounds(true);
    auto title = std::make_shared<UILabel>(CGRectMake(0, 0, kWidth, kTitleHeight));
    title->setText(std::string("选择鹭禾云终端"));
    title->setFont(UIFont::systemFontOfSize(16));
    title->setTextAlignment(NSTextAlignment::Center);
    title->setTextColor(UIColor::colorWithWhite(0, 0.95));
    addSubview(title);

    // The table is 260 - 44 - 44 - 10 = 162 high and ends at 206. The buttons start at 211 and are
    // 39 high, leaving 5 above them and 10 below.
    auto table = std::make_shared<UITableView>(
        CGRectMake(0, kTitleHeight, kWidth, kHeight - kTitleHeight - kAlertButtonHeight - 10), UITableViewStyle::Plain);
    table->setDataSource(static_cast<UITableViewDataSource*>(this));
    table->setDelegate(static_cast<UITableViewDelegate*>(this));
    addSubview(table);
    tableView_ = table;

    const double y = kHeight - kAlertButtonHeight - 5;
    auto cancel = UIButton::buttonWithType(UIButtonType::Custom);
    // Each button is 280 / 2 - 15 = 125 wide: cancel spans 10 to 135 and confirm 145 to 270, so
    // margins and middle gap are all 10.
    cancel->setFrame(CGRectMake(10, y, kWidth / 2 - 15, kAlertButtonHeight - 5));
    cancel->setTitle(std::string("取消"), UIControlStateNormal);
    cancel->setTitleColor(UIColor::colorWithWhite(0, 0.95), UIControlStateNormal);
    auto confirm = UIButton::buttonWithType(UIButtonType::Custom);
    confirm->setFrame(CGRectMake(kWidth / 2 + 5, y, kWidth / 2 - 15, kAlertButtonHeight - 5));
    confirm->setTitle(std::string("确定"), UIControlStateNormal);
    confirm->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    confirm->setBackgroundColor(UIColor::colorWithRed(50 / 255.0, 177 / 255.0, 108 / 255.0, 1));
    // Both buttons run the same btnClick; the handler tells them apart by the tags given in
    // setup().
    for (const auto& b : {cancel, confirm}) {
        b->addAction([this](UIControl& sender) { btnClick(static_cast<UIButton&>(sender)); },
                     UIControlEventTouchUpInside);
        addSubview(b);
    }
    cancelBtn_ = cancel;
    confirmBtn_ = confirm;
}

void MCR7PrinterSettingAlert::setup() {
    // A session without a device list gives an empty table.
    dataSource_ = MCAccount::currentAccount()->deviceList.value_or(std::vector<std::string>{});
    cancelBtn()->setTag(MCR7PrinterSettingButton::Cancel);
    confirmBtn()->setTag(MCR7PrinterSettingButton::Confirm);
    cancelBtn()->layer()->setBorderWidth(0.4);
    cancelBtn()->layer()->setBorderColor(rgb(214, 214, 214));
    tableView()->reloadData();
}

void MCR7PrinterSettingAlert::setCheckR7DeviceName(const std::string& name) {
    checkR7DeviceName_ = name;
    if (auto* t = tableView()) t->reloadData();
}

// Reports the current name for cancel as well as confirm, so the handler must check the tag. The
// name may be empty, or one that no row carries, since setCheckR7DeviceName accepts any string.
void MCR7PrinterSettingAlert::btnClick(UIButton& sender) {
    if (clickHandler_) clickHandler_(*this, sender, checkR7DeviceName_);
}

std::shared_ptr<UITableViewCell> MCR7PrinterSettingAlert::cellForRowAtIndexPath(UITableView& tableView,
                                                                               const NSIndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kDeviceCellId);
    if (!cell) cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, kDeviceCellId);
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    const auto row = static_cast<std::size_t>(indexPath.row);
    const std::string name = row < dataSource_.size() ? dataSource_[row] : std::string();
    cell->textLabel()->setText(name);
    cell->textLabel()->setFont(UIFont::systemFontOfSize(14));
    cell->imageView()->setContentMode(UIViewContentMode::Center);
    // Set for every cell because reused cells still carry their old image. Rows are matched by
    // name, so two terminals with the same name are both ticked.
    cell->imageView()->setImage(UIImage::imageNamed(name == checkR7DeviceName_ ? "green_selected" : "green_normal"));
    return cell;
}

void MCR7PrinterSettingAlert::didSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    // The reload inside setCheckR7DeviceName moves the tick, clearing the old row as well as
    // marking the new one.
    if (row < dataSource_.size()) setCheckR7DeviceName(dataSource_[row]);
}

void MCR7PrinterSettingAlert::willMoveToSuperview(UIView* newSuperview) {
    UIView::willMoveToSuperview(newSuperview);
    // superview() is still the old parent at this point, so its observer can be removed before the
    // new one is added. A parent that is null or not a KQPopupView makes the cast null and is
    // skipped.
    if (auto* old = dynamic_cast<KQPopupView*>(superview())) old->removeFrameObserver(this);
    if (auto* popup = dynamic_cast<KQPopupView*>(newSuperview)) {
        popup->addFrameObserver(this, [this](const CGRect& f) { KQPopupView::centerContent(*this, f); });
        // Centres at once, without waiting for the first frame change.
        KQPopupView::centerContent(*this, popup->frame());
    }
}
