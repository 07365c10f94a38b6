/*
 * Builds the bars for the browsing and working modes out of plain views, labels and buttons. A
 * browsing header is put together by the caller: normal makes the bar, then addTitle and addLinks
 * add to it. working returns its bar complete. Text is measured with the same system font size
 * that the label or button gets, so frames fit their titles; a change of font must be made in both
 * places.
 */
#include "Classes/menu/MCModeHeader.h"

#include "Classes/kits/NSString+KTExtention.h"
#include "Platform/UIKit/UIFont.h"

namespace MCModeHeader {

namespace {

UIColorPtr blue() { return rgb(21, 94, 181); }

CGSize textSize(const std::string& text, double size) { return kt_sizeWithFont(text, UIFont::systemFontOfSize(size)); }

std::shared_ptr<UILabel> label(const std::string& text, double size, const UIColorPtr& colour) {
    auto label = std::make_shared<UILabel>();
    label->setText(text);
    label->setFont(UIFont::systemFontOfSize(size));
    label->setTextColor(colour);
    return label;
}

std::shared_ptr<UIButton> button(const std::string& title, double size, const UIColorPtr& colour) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setTitle(title, UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(size));
    button->setTitleColor(colour, UIControlStateNormal);
    return button;
}

} // namespace

std::shared_ptr<UIView> normal(double width, const UIColorPtr& lineColour) {
    auto header = std::make_shared<UIView>(CGRectMake(0, 0, width, kNormalHeight));
    header->setBackgroundColor(rgb(246, 246, 246));
    // The line starts at y = 50, just past the header's own bounds, so it shows only while the
    // header does not clip its subviews.
    auto line = std::make_shared<UIView>(CGRectMake(0, kNormalHeight, width, 1));
    line->setBackgroundColor(lineColour);
    header->addSubview(line);
    return header;
}

std::shared_ptr<UILabel> addTitle(UIView& header, const std::string& text) {
    const CGSize size = textSize(text, 16);
    return addTitle(header, text, CGRectMake(10, (kNormalHeight - size.height) / 2, size.width, size.height));
}

std::shared_ptr<UILabel> addTitle(UIView& header, const std::string& text, const CGRect& frame) {
    auto title = label(text, 16, rgb(149, 149, 149));
    title->setFrame(frame);
    header.addSubview(title);
    return title;
}

// The first link is the rightmost, and right moves left after each one. With right 365, gap 15 and
// titles 30 and 40 wide, the first button starts at 335, right becomes 320 and the second starts
// at 280.
void addLinks(UIView& header, const void* target, double right, double gap, double fontSize, const UIColorPtr& colour,
              const std::vector<Link>& links) {
    for (const Link& link : links) {
        const double bw = textSize(link.title, fontSize).width;
        auto b = button(link.title, fontSize, colour);
        b->setTag(link.tag);
        b->setFrame(CGRectMake(right - bw, 0, bw, kNormalHeight));
        b->addTarget(target, link.action, UIControlEventTouchUpInside);
        header.addSubview(b);
        right -= bw + gap;
    }
}

std::shared_ptr<UIView> working(double width, const void* target, const std::string& text, double textSizePt,
                                const Button& done, UIControl::Action cancel) {
    auto header = std::make_shared<UIView>(CGRectMake(0, 0, width, kWorkingHeight));
    header->setBackgroundColor(blue());
    auto hint = label(text, textSizePt, UIColor::whiteColor());
    const CGSize size = textSize(text, textSizePt);
    // The hint sits 10 below the true centre: a text 20 high starts at (70 - 20) / 2 + 10 = 35,
    // which centres it on the buttons, whose span is 30 to 60.
    hint->setFrame(CGRectMake(10, (kWorkingHeight - size.height) / 2 + 10, size.width, size.height));
    header->addSubview(hint);

    auto doneBtn = button(done.title, done.fontSize, blue());
    doneBtn->setBackgroundColor(UIColor::whiteColor());
    doneBtn->setFrame(CGRectMake(width - 10 - done.width, 30, done.width, 30));
    doneBtn->addTarget(target, done.action, UIControlEventTouchUpInside);
    header->addSubview(doneBtn);
    // An empty action means the mode offers no way to abandon it, so no second button is made.
    if (cancel) {
        auto cancelBtn = button("取消", 14, UIColor::whiteColor());
        cancelBtn->layer()->setBorderWidth(1);
        cancelBtn->layer()->setBorderColor(UIColor::whiteColor());
        // Placed from the done button's left edge: with width 375 and done.width 60, done starts
        // at 305 and this one at 305 - 10 - 60 = 235.
        cancelBtn->setFrame(CGRectMake(CGRectGetMinX(doneBtn->frame()) - 10 - done.width, 30, done.width, 30));
        cancelBtn->addTarget(target, std::move(cancel), UIControlEventTouchUpInside);
        header->addSubview(cancelBtn);
    }
    return header;
}

// Adds 20 to the measured title. Pass the font size that Button will carry, or the padding will
// not match the title drawn.
double paddedWidth(const std::string& title, double fontSize) { return textSize(title, fontSize).width + 20; }

} // namespace MCModeHeader
