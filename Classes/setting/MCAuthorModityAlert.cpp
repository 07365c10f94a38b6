/*
 * Builds the device edit card in code and turns its controls into one call of `submit`.
 * alertView() creates the card and lays it out once a shared_ptr owns it. The selected state of
 * the three buttons is where the rights live: a tap flips it, and submitAction reads it back
 * together with the field's text. While the card lies in a KQPopupView it follows that popup's
 * frame, so it registers and unregisters as it moves between superviews.
 */
#include "Classes/setting/MCAuthorModityAlert.h"

#include "Classes/kits/KQButtonGroup.h"
#include "Classes/kits/KQPopupView.h"
#include "Classes/setting/MCRightsCheckboxes.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"

namespace {
}

std::shared_ptr<MCAuthorModityAlert> MCAuthorModityAlert::alertView() {
    auto alert = std::make_shared<MCAuthorModityAlert>(CGRectMake(0, 0, kWidth, kHeight));
    alert->awakeFromNib();
    return alert;
}

MCAuthorModityAlert::MCAuthorModityAlert(const CGRect& frame) : UIView(frame) {}

void MCAuthorModityAlert::awakeFromNib() {
    setBackgroundColor(UIColor::whiteColor());
    layer()->setCornerRadius(4);
    // 280 - 30 = 250, which leaves 15 points free on either side of the controls.
    const double inner = kWidth - 30;

    auto title = std::make_shared<UILabel>(CGRectMake(0, 0, kWidth, 44));
    title->setText(std::string("修改设备"));
    title->setFont(UIFont::systemFontOfSize(17));
    title->setTextColor(UIColor::colorWithWhite(0, 0.95));
    title->setTextAlignment(NSTextAlignment::Center);
    addSubview(title);
    titleLabel = title;

    auto field = std::make_shared<UITextField>(CGRectMake(15, 54, inner, 40));
    field->setFont(UIFont::systemFontOfSize(16));
    field->setBackgroundColor(rgb(244, 244, 244));
    field->setPlaceholder(std::string("请输入设备名称"));
    // An empty view 10 points wide serves as the left margin of the text; with mode Always it
    // stays there during editing too.
    field->setLeftView(std::make_shared<UIView>(CGRectMake(0, 0, 10, 40)));
    field->setLeftViewMode(UITextFieldViewMode::Always);
    addSubview(field);
    textField = field;

    auto group = std::make_shared<UIView>(CGRectMake(15, 104, inner, 40));
    addSubview(group);
    checkboxGroup = group;
    // The closures below are stored in controls the card itself holds, so a strong reference here
    // would be a cycle that keeps the card alive.
    const UIWeakView<MCAuthorModityAlert> weakMe(this);
    const auto boxes = MCRightsCheckboxes(this, [weakMe](UIControl& sender) {
        if (auto* me = weakMe.get()) me->checkBoxClick(static_cast<UIButton&>(sender));
    });
    // The position decides the meaning: 0 is verify, 1 return, 2 orders. submitAction and
    // MCAuthorModityPopup::setDevice rely on the same order.
    btn0 = boxes[0];
    btn1 = boxes[1];
    btn2 = boxes[2];
    auto buttons = KQButtonGroup::buttonGroupWithButtons(boxes, nullptr);
    buttons->setFrame(group->bounds());
    group->addSubview(buttons);

    auto ok = UIButton::buttonWithType(UIButtonType::Custom);
    ok->setFrame(CGRectMake(15, 154, inner, 40));
    ok->setBackgroundColor(rgb(44, 165, 89));
    ok->setTitle(std::string("确定"), UIControlStateNormal);
    ok->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    ok->titleLabel()->setFont(UIFont::systemFontOfSize(16));
    ok->layer()->setCornerRadius(2);
    ok->addTarget(this, [weakMe](UIControl& sender) {
        if (auto* me = weakMe.get()) me->submitAction(static_cast<UIButton&>(sender));
    }, UIControlEventTouchUpInside);
    addSubview(ok);
    submitButton = ok;
}

void MCAuthorModityAlert::checkBoxClick(UIButton& sender) { sender.setSelected(!sender.isSelected()); }

void MCAuthorModityAlert::submitAction(UIButton&) {
    auto field = textField.lock();
    if (field) field->endEditing(true);
    if (!submit) return;
    // The handler may close the popup and with it drop the last owner of the card; this reference
    // keeps the card valid until the call returns.
    auto keep = self();
    auto selected = [](const std::weak_ptr<UIButton>& b) {
        auto button = b.lock();
        return button && button->isSelected();
    };
    submit(*this, selected(btn0), selected(btn1), selected(btn2), field ? field->text() : std::string());
}

// superview() is still the old parent at this point, so the old observer goes before a new one is
// added. The observer captures a bare `this` and must not outlast the card's stay in the popup; on
// removal newSuperview is null and only the first step applies.
void MCAuthorModityAlert::willMoveToSuperview(UIView* newSuperview) {
    UIView::willMoveToSuperview(newSuperview);
    if (auto* old = dynamic_cast<KQPopupView*>(superview())) old->removeFrameObserver(this);
    if (auto* popup = dynamic_cast<KQPopupView*>(newSuperview))
        popup->addFrameObserver(this, [this](const CGRect& f) { KQPopupView::centerContent(*this, f); });
}
