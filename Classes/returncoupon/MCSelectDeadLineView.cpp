/*
 * Lets the user pick a coupon validity in days from a wheel that slides over the whole window.
 * initView creates and builds the view, and show fills the wheel and puts it on the key window.
 * Turning the wheel only updates selectDeadLine; sureClick is what reports it to the delegate,
 * while close reports nothing.
 */
#include "Classes/returncoupon/MCSelectDeadLineView.h"

#include "Classes/core/MCPickerRowView.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"

#include <algorithm>

namespace {
constexpr double kBarHeight = 44;
} // namespace

// Gives "5", "10" and so on up to "300", 60 entries in all.
std::vector<std::string> MCSelectDeadLineView::dayCounts() {
    std::vector<std::string> out;
    for (int days = 5; days <= 300; days += 5) out.push_back(std::to_string(days));
    return out;
}

std::shared_ptr<MCSelectDeadLineView> MCSelectDeadLineView::initView(const std::string& deadLine) {
    auto view = std::make_shared<MCSelectDeadLineView>(UIScreen::mainScreen().bounds());
    view->deadLine = deadLine;
    // Starts as the current validity, so with "30" given, confirming without turning the wheel
    // reports "30".
    view->selectDeadLine = deadLine;
    // Called once a shared pointer owns the view, since shared_from_this() cannot be used inside
    // the constructor.
    view->build();
    return view;
}

MCSelectDeadLineView::MCSelectDeadLineView(const CGRect& frame) : UIView(frame) {}

void MCSelectDeadLineView::build() {
    setBackgroundColor(UIColor::colorWithWhite(0, 0.4));
    const CGRect b = bounds();

    panel_ = std::make_shared<UIView>(CGRectMake(0, b.size.height - kPanelHeight, b.size.width, kPanelHeight));
    panel_->setBackgroundColor(UIColor::whiteColor());
    addSubview(panel_);

    auto title = std::make_shared<UILabel>(CGRectMake(15, 0, 160, kBarHeight));
    title->setText(std::string("返券有效期（天）"));
    title->setFont(UIFont::systemFontOfSize(15));
    title->setTextColor(rgb(88, 88, 88));
    panel_->addSubview(title);

    sureBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    sureBtn_->setTitle(std::string("确定"), UIControlStateNormal);
    sureBtn_->setTitleColor(rgb(50, 177, 108), UIControlStateNormal);
    sureBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(16));
    sureBtn_->addAction(
        KQWhileAlive(this, [](const auto& self, UIControl& sender) { self->sureClick(static_cast<UIButton&>(sender)); }),
        UIControlEventTouchUpInside);
    panel_->addSubview(sureBtn_);

    auto line = std::make_shared<UIView>(CGRectMake(0, kBarHeight, b.size.width, 0.5));
    line->setBackgroundColor(rgb(228, 228, 228));
    line->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    panel_->addSubview(line);

    pickView_ = std::make_shared<UIPickerView>();
    pickView_->setDataSource(static_cast<UIPickerViewDataSource*>(this));
    pickView_->setDelegate(static_cast<UIPickerViewDelegate*>(this));
    panel_->addSubview(pickView_);

    // Above the panel: a tap closes the picker without a choice.
    closeBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    closeBtn_->setBackgroundColor(UIColor::clearColor());
    closeBtn_->addAction(
        KQWhileAlive(this, [](const auto& self, UIControl&) { self->close(); }),
        UIControlEventTouchUpInside);
    addSubview(closeBtn_);
    // The buttons and the wheel were created without frames; this places them at once.
    layoutSubviews();
}

void MCSelectDeadLineView::layoutSubviews() {
    UIView::layoutSubviews();
    // Before build() there is no panel, and nothing to place.
    if (!panel_) return;
    const CGRect b = bounds();
    // A view shorter than the panel would otherwise give a negative height.
    closeBtn_->setFrame(CGRectMake(0, 0, b.size.width, std::max(0.0, b.size.height - kPanelHeight)));
    panel_->setFrame(CGRectMake(0, b.size.height - kPanelHeight, b.size.width, kPanelHeight));
    sureBtn_->setFrame(CGRectMake(b.size.width - 75, 0, 75, kBarHeight));
    pickView_->setFrame(CGRectMake(0, kBarHeight + 0.5, b.size.width, kPanelHeight - kBarHeight - 0.5));
}

void MCSelectDeadLineView::show() {
    auto window = UIApplication::sharedApplication().keyWindow();
    if (window) setFrame(window->bounds());
    // The list is empty until here, so it must be filled before the wheel reloads, and the wheel
    // reloaded before a row is selected.
    dataSource = dayCounts();
    pickView_->reloadAllComponents();
    // The current validity's row; the first row when it is empty or not offered.
    const auto at = std::find(dataSource.begin(), dataSource.end(), deadLine);
    // "30" is found at index 5, while "7" is not in the list and gives row 0.
    const int row = at == dataSource.end() ? 0 : static_cast<int>(at - dataSource.begin());
    pickView_->selectRow(row, 0, false);
    setNeedsLayout();
    // Without a key window the view is prepared but not displayed.
    if (window) window->addSubview(shared_from_this());
}

void MCSelectDeadLineView::close() { removeFromSuperview(); }

void MCSelectDeadLineView::sureClick(UIButton& sender) {
    auto target = delegate.lock();
    // With no choice or no delegate left, the picker stays open.
    if (selectDeadLine.empty() || !target) return;
    // The superview may hold the last reference. Without this one, removal could destroy the view,
    // and its button, before the delegate is called with both.
    auto keep = shared_from_this();
    removeFromSuperview();
    target->view(*this, sender, selectDeadLine);
}

std::optional<std::string> MCSelectDeadLineView::pickerViewTitleForRow(UIPickerView&, int row, int) {
    // A row outside the list has no title, which also covers the time before show() fills it.
    if (row < 0 || row >= static_cast<int>(dataSource.size())) return std::nullopt;
    return dataSource[static_cast<std::size_t>(row)];
}

std::shared_ptr<UIView> MCSelectDeadLineView::pickerViewViewForRow(UIPickerView& picker, int row, int component,
                                                                   const std::shared_ptr<UIView>& reusing) {
    auto rowView = std::dynamic_pointer_cast<MCPickerRowView>(reusing);
    // A missing reusable view, or one of another type, is replaced by a new row.
    if (!rowView) rowView = MCPickerRowView::rowWithPickerView(&picker);
    rowView->setStr(pickerViewTitleForRow(picker, row, component));
    return rowView;
}

void MCSelectDeadLineView::pickerViewDidSelectRow(UIPickerView&, int row, int) {
    // An index outside the list leaves the earlier choice in place.
    if (row >= 0 && row < static_cast<int>(dataSource.size())) selectDeadLine = dataSource[static_cast<std::size_t>(row)];
}
