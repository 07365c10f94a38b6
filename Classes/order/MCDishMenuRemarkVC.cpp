/*
 * Builds the remark editor in code: one text view that fills and resizes with the screen, and a
 * save button whose tap reaches finishEdit. The text view exists only from viewDidLoad on, so
 * viewDidAppear and finishEdit count on the view having loaded.
 */
#include "Classes/order/MCDishMenuRemarkVC.h"

#include "Classes/kits/KQWhileAlive.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

void MCDishMenuRemarkVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("备注"));
    navigationItem()->setRightBarButtonItem(UIBarButtonItem::itemWithTitle(
        "保存", UIBarButtonItemStyle::Plain,
        KQWhileAlive(this, [](const auto& editor, UIBarButtonItem&) { editor->finishEdit(); })));
    remarkEditTextView_ = std::make_shared<KQPlaceHolderTextView>(view()->bounds());
    remarkEditTextView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    remarkEditTextView_->setTextColor(UIColor::colorWithRed(0, 0, 0, 0.95));
    remarkEditTextView_->setFont(UIFont::systemFontOfSize(16));
    remarkEditTextView_->setPlaceholder(std::string("请填写忌口等备注信息"));
    view()->addSubview(remarkEditTextView_);
}

void MCDishMenuRemarkVC::viewDidAppear(bool animated) {
    MCBaseVC::viewDidAppear(animated);
    remarkEditTextView_->becomeFirstResponder();
}

void MCDishMenuRemarkVC::finishEdit() {
    // The block is handed the editor, so it can close it without capturing it.
    if (finishEditAction) finishEditAction(*this, remarkEditTextView_->text());
}
