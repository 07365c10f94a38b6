/*
 * Shows a dimmed popup over the key window and reports which kind of block was picked. initView
 * makes and fills the object, show puts it in the window, and close or choose takes it out again.
 * Taps on the two choices and the methods addText and addImage all end in choose, while the cancel
 * button and the clear button above the sheet end in close, which tells the delegate nothing.
 */
#include "Classes/returncoupon/MCAddTextOrImageView.h"

#include "Classes/kits/KQWhileAlive.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIGestureRecognizer.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"

namespace {


// One choice of the sheet: an icon over its title.
std::shared_ptr<UIView> choice(const std::string& image, const std::string& title) {
    // Only the size matters here, since layoutSubviews sets the final place with the same 80 x 80.
    // The icon is centred in it: 20 + 40 + 20.
    auto v = std::make_shared<UIView>(CGRectMake(0, 0, 80, 80));
    auto icon = std::make_shared<UIImageView>(UIImage::imageNamed(image));
    icon->setFrame(CGRectMake(20, 8, 40, 40));
    auto label = std::make_shared<UILabel>(CGRectMake(0, 54, 80, 20));
    label->setFont(UIFont::systemFontOfSize(13));
    label->setTextColor(rgb(51, 51, 51));
    label->setTextAlignment(NSTextAlignment::Center);
    label->setText(title);
    v->addSubview(icon);
    v->addSubview(label);
    return v;
}

} // namespace

std::shared_ptr<MCAddTextOrImageView> MCAddTextOrImageView::initView() {
    auto v = std::make_shared<MCAddTextOrImageView>();
    v->setFrame(UIScreen::mainScreen().bounds());
    // Runs after make_shared has returned, so the object already has a shared owner when build
    // binds its handlers to it; inside the constructor shared_from_this would not work yet.
    v->build();
    return v;
}

void MCAddTextOrImageView::build() {
    setBackgroundColor(UIColor::colorWithWhite(0, 0.4));
    const CGRect screen = UIScreen::mainScreen().bounds();
    // Over the part above the sheet: a tap there closes the popup.
    closeButton_ = UIButton::buttonWithType(UIButtonType::Custom);
    closeButton_->setFrame(CGRectMake(0, 0, screen.size.width, screen.size.height - kSheetHeight));
    closeButton_->setBackgroundColor(UIColor::clearColor());
    // The popup owns this button and the button its handler, so a handler holding a shared_ptr to
    // the popup would close a cycle and the popup would never be freed.
    closeButton_->addAction(KQWhileAlive(this, [](const auto& self, UIControl&) { self->close(); }),
                            UIControlEventTouchUpInside);
    addSubview(closeButton_);

    sheet_ = std::make_shared<UIView>();
    sheet_->setBackgroundColor(UIColor::whiteColor());
    addTextView_ = choice("add_text", "添加文字");
    addImageView_ = choice("add_image", "添加图片");
    const std::pair<std::shared_ptr<UIView>, bool> choices[] = {{addTextView_, true}, {addImageView_, false}};
    for (const auto& [view, text] : choices) {
        auto tap = std::make_shared<UITapGestureRecognizer>();
        // A plain copy for the lambda to capture: before C++20 a structured binding cannot be
        // captured.
        const bool isText = text;
        tap->addTarget(KQWhileAlive(this, [isText](const auto& self, UIGestureRecognizer&) { self->choose(isText); }));
        view->addGestureRecognizer(tap);
        sheet_->addSubview(view);
    }
    cancelButton_ = UIButton::buttonWithType(UIButtonType::Custom);
    cancelButton_->setTitle(std::string("取消"), UIControlStateNormal);
    cancelButton_->setTitleColor(rgb(102, 102, 102), UIControlStateNormal);
    cancelButton_->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    cancelButton_->setBackgroundColor(rgb(245, 245, 245));
    cancelButton_->addAction(KQWhileAlive(this, [](const auto& self, UIControl&) { self->cancel(); }),
                             UIControlEventTouchUpInside);
    sheet_->addSubview(cancelButton_);
    addSubview(sheet_);
}

void MCAddTextOrImageView::layoutSubviews() {
    UIView::layoutSubviews();
    const CGSize size = bounds().size;
    closeButton_->setFrame(CGRectMake(0, 0, size.width, size.height - kSheetHeight));
    sheet_->setFrame(CGRectMake(0, size.height - kSheetHeight, size.width, kSheetHeight));
    // Centres the choices at one and three quarters of the width: for 320 points the centres are
    // 80 and 240, so the left edges are 40 and 200.
    addTextView_->setFrame(CGRectMake(size.width / 4 - 40, 15, 80, 80));
    addImageView_->setFrame(CGRectMake(size.width * 3 / 4 - 40, 15, 80, 80));
    cancelButton_->setFrame(CGRectMake(0, kSheetHeight - 50, size.width, 50));
}

void MCAddTextOrImageView::show() {
    auto window = UIApplication::sharedApplication().keyWindow();
    if (!window) return;
    // The window's size replaces the screen size set in initView, and the layout at the end places
    // the parts for it before show returns.
    setFrame(window->bounds());
    window->addSubview(shared_from_this());
    layoutIfNeeded();
}

void MCAddTextOrImageView::close() { removeFromSuperview(); }

void MCAddTextOrImageView::cancel() { close(); }

void MCAddTextOrImageView::addText() { choose(true); }

void MCAddTextOrImageView::addImage() { choose(false); }

void MCAddTextOrImageView::choose(bool text) {
    auto d = delegate.lock();
    if (!d) return; // nobody to add the block: the popup stays
    // Kept alive through the call: removing it drops the window's hold.
    auto keep = std::static_pointer_cast<MCAddTextOrImageView>(shared_from_this());
    // Removed before the delegate is told, so isDialog is already false during the call. The
    // locked d keeps the delegate alive until the call returns.
    removeFromSuperview();
    if (text)
        d->viewAddText(*this, *addTextView_);
    else
        d->viewAddImage(*this, *addImageView_);
}
