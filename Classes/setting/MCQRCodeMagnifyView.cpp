/*
 * Draws a QR code on a centred card and lets the user save or close it. Views must come from the
 * factory, since the constructor alone adds no card and observes nothing. The caller sets the text
 * and delegate, then showInView attaches the view, and the layout pass that follows centres the
 * card and draws the code. Both buttons end in closeWithFade.
 */
#include "Classes/setting/MCQRCodeMagnifyView.h"

#include "Classes/kits/KQPopupView.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/UIImage+KTExtenstion.h"
#include "Classes/kits/UIView+KTAniamtion.h"
#include "Platform/Device/PhotoAlbum.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UIFont.h"

namespace {

constexpr double kCardWidth = 290;
constexpr double kCardHeight = 350;
constexpr double kButtonHeight = 44;


} // namespace

std::shared_ptr<MCQRCodeMagnifyView> MCQRCodeMagnifyView::QRCodeMagnifyView() {
    auto view = std::make_shared<MCQRCodeMagnifyView>();
    view->build();
    // Building and observing wait until make_shared has returned, because the guard needs an
    // owning pointer. The raw address is the key under which the destructor removes the observer.
    NSNotificationCenter::defaultCenter().addObserver(
        view.get(), kHideAllAlertNotification, nullptr,
        KQWhileAlive(view, [](const auto& self, const NSNotification& n) { self->notificationHandler(n); }));
    view->observing_ = true;
    return view;
}

MCQRCodeMagnifyView::MCQRCodeMagnifyView(const CGRect& frame) : UIView(frame) {}

MCQRCodeMagnifyView::~MCQRCodeMagnifyView() {
    // Only views from the factory were registered, so others skip the removal.
    if (observing_) NSNotificationCenter::defaultCenter().removeObserver(this);
}

void MCQRCodeMagnifyView::build() {
    setBackgroundColor(UIColor::colorWithRed(0, 0, 0, 0.6));

    auto card = std::make_shared<UIView>(CGRectMake(0, 0, kCardWidth, kCardHeight));
    card->setBackgroundColor(UIColor::whiteColor());
    card->layer()->setCornerRadius(6);
    card->setClipsToBounds(true);
    addSubview(card);
    card_ = card;

    auto image = std::make_shared<UIImageView>(CGRectMake((kCardWidth - kCodeSide) / 2, 30, kCodeSide, kCodeSide));
    image->setContentMode(UIViewContentMode::ScaleAspectFit);
    card->addSubview(image);
    imageView = image;

    auto line = std::make_shared<UIView>(CGRectMake(0, kCardHeight - kButtonHeight - 0.5, kCardWidth, 0.5));
    line->setBackgroundColor(rgb(230, 230, 230));
    card->addSubview(line);

    // Each button is half the card, 145 wide. The action is captured by value, since it is used
    // long after this method has returned.
    auto makeButton = [&](const char* title, double x, const UIColorPtr& colour, void (MCQRCodeMagnifyView::*action)()) {
        auto button = UIButton::buttonWithType(UIButtonType::Custom);
        button->setFrame(CGRectMake(x, kCardHeight - kButtonHeight, kCardWidth / 2, kButtonHeight));
        button->setTitle(std::string(title), UIControlStateNormal);
        button->setTitleColor(colour, UIControlStateNormal);
        button->titleLabel()->setFont(UIFont::systemFontOfSize(15));
        button->addAction(
            KQWhileAlive(this, [action](const auto& self, UIControl&) { ((*self).*action)(); }),
            UIControlEventTouchUpInside);
        card->addSubview(button);
        return button;
    };
    closeButton_ = makeButton("关闭", 0, UIColor::colorWithWhite(0, 0.95), &MCQRCodeMagnifyView::closeBtnClick);
    saveButton_ = makeButton("保存到相册", kCardWidth / 2, rgb(22, 94, 181), &MCQRCodeMagnifyView::saveBtnClick);
    auto divider = std::make_shared<UIView>(CGRectMake(kCardWidth / 2 - 0.25, kCardHeight - kButtonHeight, 0.5, kButtonHeight));
    divider->setBackgroundColor(rgb(230, 230, 230));
    card->addSubview(divider);
}

void MCQRCodeMagnifyView::showInView(UIView* view) {
    if (!view) return;
    // The fade starts on the host before the view is added, so that the appearance falls within
    // it.
    kt_fadeWithDuration(*view, kFadeDuration);
    setFrame(view->bounds());
    view->addSubview(self());
    setNeedsLayout();
}

void MCQRCodeMagnifyView::layoutSubviews() {
    UIView::layoutSubviews();
    const CGRect b = bounds();
    if (auto card = card_.lock())
        card->setFrame(CGRectMake((b.size.width - kCardWidth) / 2, (b.size.height - kCardHeight) / 2, kCardWidth, kCardHeight));
    auto image = imageView.lock();
    // Nothing is drawn before the view is in a window and has a text.
    if (!image || !window() || !qrCodeStr) return;
    const double side = image->bounds().size.width;
    // Skips the costly redraw when layout runs again with the same text and size. The first pass
    // never matches, as drawnText_ is still unset. Changing qrCodeStr requests no layout itself;
    // the new text is drawn at the next pass.
    if (drawnText_ == qrCodeStr && drawnSide_ == side) return;
    image->setImage(imageWithQRCode(*qrCodeStr, UIColor::blackColor(), side));
    drawnText_ = qrCodeStr;
    drawnSide_ = side;
}

void MCQRCodeMagnifyView::saveBtnClick() {
    auto image = imageView.lock();
    // The view answers its delegate after it has closed: the album's answer keeps it.
    auto keep = std::static_pointer_cast<MCQRCodeMagnifyView>(self());
    UIImageWriteToSavedPhotosAlbum(image ? image->image() : nullptr, [keep](const std::shared_ptr<NSError>& error) {
        keep->imageDidFinishSavingWithError(error);
    });
    closeWithFade();
}

void MCQRCodeMagnifyView::closeBtnClick() { closeWithFade(); }

void MCQRCodeMagnifyView::closeWithFade() {
    // The host is faded, not this view, which is about to leave it; with no host there is nothing
    // to fade.
    if (UIView* sup = superview()) kt_fadeWithDuration(*sup, kFadeDuration);
    removeFromSuperview();
}

void MCQRCodeMagnifyView::imageDidFinishSavingWithError(const std::shared_ptr<NSError>& error) {
    // If the delegate has gone before the album answers, the result is dropped.
    if (auto d = delegate.lock()) d->viewError(*this, error);
}

void MCQRCodeMagnifyView::notificationHandler(const NSNotification& notification) {
    if (notification.name == kHideAllAlertNotification) removeFromSuperview();
}
