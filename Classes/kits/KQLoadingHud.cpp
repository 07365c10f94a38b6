/*
 * Shows one of several page statuses by refilling a single set of subviews: an image, a title, a
 * second line and a button. setup() builds the subviews and the default looks, setStatus() copies
 * the look of the new status into them, and layoutSubviews() stacks them from the top according to
 * the current status. The view hierarchy owns the subviews while the members hold them weakly, so
 * each use locks its pointer first. The one button serves every status that shows it, with the
 * same action.
 */
#include "Classes/kits/KQLoadingHud.h"

#include "Platform/UIKit/CAAnimation.h"
#include "Platform/UIKit/UIFont.h"

#include <algorithm>

KQLoadingHud::KQLoadingHud(const CGRect& frame) : UIView(frame) { setup(); }

void KQLoadingHud::setup() {
    loading().title = "努力加载中...";
    fail().title = "哎呀...出错了";
    // An empty frame list rather than no image: showImage() then replaces the animation frames,
    // whereas an unset variant would leave them untouched.
    loading().image = std::vector<UIImagePtr>{};
    fail().image = UIImage::imageNamed("bg_erro");
    fail().btnTitle = "点我重试";
    empty().image = UIImage::imageNamed("bg_erro");
    empty().title = "暂无优惠";
    noNet().title = "您的手机网络好像出问题了！";
    subTitleStr_ = "请检查您的网络设置";
    noNet().btnTitle = "刷新一下";
    noNet().image = UIImage::imageNamed("not_net");

    auto label = std::make_shared<UILabel>();
    label->setTextAlignment(NSTextAlignment::Center);
    label->setFont(UIFont::systemFontOfSize(14));
    addSubview(label);
    textLabel_ = label;

    auto btn = std::make_shared<UIButton>();
    btn->titleLabel()->setTextAlignment(NSTextAlignment::Center);
    btn->titleLabel()->setFont(UIFont::systemFontOfSize(14));
    btn->setTitleColor(UIColor::blackColor(), UIControlStateNormal);
    btn->layer()->setBorderColor(UIColor::blackColor());
    btn->layer()->setBorderWidth(0.5);
    btn->layer()->setCornerRadius(2);
    btn->setClipsToBounds(true);
    addSubview(btn);
    reloadBtn_ = btn;

    auto sub = std::make_shared<UILabel>();
    sub->setTextAlignment(NSTextAlignment::Center);
    sub->setFont(UIFont::systemFontOfSize(13));
    sub->setTextColor(UIColor::colorWithRed(175 / 255.0, 175 / 255.0, 175 / 255.0, 1));
    sub->setClipsToBounds(true);
    addSubview(sub);
    subTitle_ = sub;

    auto iv = std::make_shared<UIImageView>();
    addSubview(iv);
    imageView_ = iv;

    // status_ starts at 0, so this call is not dropped as a repeat and a new hud begins hidden.
    // There is no superview yet, hence no fade.
    setStatus(KQHudStatus::Done);
    setBackgroundColor(UIColor::clearColor());
}

void KQLoadingHud::setTextTile(const std::optional<std::string>& title, const std::optional<std::string>& buttonTitle,
                               const UIImagePtr& normalBackground, const UIImagePtr& highlightBackground,
                               const KQHudImage& image, std::int32_t forStatus) {
    // Statuses 2 to 5 map to looks_[0] to looks_[3], so 4 fills looks_[2], the one empty()
    // returns. Done has no look because it is hidden.
    if (forStatus < 2 || forStatus > 5) return;
    StatusLook& look = looks_[forStatus - 2];
    look.title = title;
    look.btnTitle = buttonTitle;
    look.btnNormalBackground = normalBackground;
    look.btnHightlightBackground = highlightBackground;
    look.image = image;
}

void KQLoadingHud::addTarget(const void* target, std::function<void()> action) {
    // The wrapper lets an empty action be registered: the tap then does nothing instead of calling
    // an empty std::function, which would throw.
    if (auto b = reloadBtn_.lock())
        b->addTarget(target, [action = std::move(action)](UIControl&) {
            if (action) action();
        }, UIControlEventTouchUpInside);
}

std::shared_ptr<KQLoadingHud> KQLoadingHud::listPlaceholder(const CGRect& frame, const std::string& emptyTitle,
                                                           const UIImagePtr& emptyImage, const void* target,
                                                           std::function<void()> reload) {
    auto hud = std::make_shared<KQLoadingHud>(frame);
    // Only the empty look is replaced. The other statuses keep the defaults from setup(), and
    // their button runs `reload` as well.
    hud->setTextTile(emptyTitle, std::string(), nullptr, nullptr, emptyImage, 4);
    hud->addTarget(target, std::move(reload));
    return hud;
}

KQLoadingHud& KQLoadingHud::showLoadFailed(std::weak_ptr<KQLoadingHud>& slot, UIView& view, const std::string& title,
                                           const UIImagePtr& image, const void* target, std::function<void()> retry) {
    // The slot does not keep the notice alive; its superview does. Once it has been removed and
    // released, the next call builds a new one. Title, image, target and retry are read only while
    // building, so a notice still alive keeps those it was made with.
    auto notice = slot.lock();
    if (!notice) {
        const CGRect b = view.bounds();
        // In a view 600 high the notice starts at y = (600 - 200) / 2 = 200.
        notice = std::make_shared<KQLoadingHud>(CGRectMake(0, (b.size.height - 200) / 2, b.size.width, 200));
        notice->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin |
                                    UIViewAutoresizingFlexibleBottomMargin);
        notice->fail().title = title;
        notice->fail().btnTitle = "点我重试";
        if (image) notice->fail().image = image;
        notice->addTarget(target, std::move(retry));
        view.addSubview(notice);
        slot = notice;
    }
    // Set after the look is filled in, because setStatus() copies the look into the subviews at
    // that moment. A notice already in this status is left as it is.
    notice->setStatus(KQHudStatus::Failed);
    return *notice;
}

void KQLoadingHud::apply(const StatusLook& look) {
    if (auto l = textLabel_.lock()) l->setText(look.title);
    if (auto b = reloadBtn_.lock()) {
        b->setBackgroundImage(look.btnNormalBackground, UIControlStateNormal);
        b->setBackgroundImage(look.btnHightlightBackground, UIControlStateHighlighted);
        b->setTitle(look.btnTitle, UIControlStateNormal);
    }
}

// An unset variant matches neither branch, so whatever the image view showed before remains.
// Frames are loaded even when `animate` is false, but not started.
void KQLoadingHud::showImage(const KQHudImage& image, bool animate) {
    auto iv = imageView_.lock();
    if (!iv) return;
    if (auto* one = std::get_if<UIImagePtr>(&image)) {
        // A missing image leaves the previous one in place.
        if (*one) iv->setImage(*one);
    } else if (auto* frames = std::get_if<std::vector<UIImagePtr>>(&image)) {
        iv->setAnimationImages(*frames);
        iv->setAnimationDuration(kFramesDuration);
        if (animate) iv->startAnimating();
    }
}

void KQLoadingHud::setStatus(std::int32_t s) {
    // Repeating the current status does nothing at all, not even a refresh of changed texts.
    if (s == status_) return;
    status_ = s;
    auto iv = imageView_.lock();
    auto btn = reloadBtn_.lock();
    // Ends a frame sequence the previous status may have started, before the new image is set.
    if (iv) iv->stopAnimating();
    if (auto sub = subTitle_.lock()) sub->setHidden(s != KQHudStatus::NoNetwork);

    auto showButton = [&btn](bool shown) {
        if (!btn) return;
        btn->setHidden(!shown);
        btn->setUserInteractionEnabled(shown);
    };
    switch (s) {
    case KQHudStatus::Done:
        setUserInteractionEnabled(false);
        setHidden(true);
        // The transition goes on the superview's layer because this view is hidden by now and
        // could not show its own disappearance.
        if (auto* parent = superview()) {
            auto fade = CATransition::animation();
            fade->type = kCATransitionFade;
            fade->duration = kFadeDuration;
            parent->layer()->addAnimation(fade);
        }
        break;
    case KQHudStatus::Loading:
        setUserInteractionEnabled(true);
        setHidden(false);
        showButton(false);
        apply(loading());
        showImage(loading().image, true);
        break;
    case KQHudStatus::Failed:
        setUserInteractionEnabled(true);
        showButton(true);
        setHidden(false);
        apply(fail());
        showImage(fail().image, false);
        break;
    case KQHudStatus::Empty:
        setUserInteractionEnabled(true);
        setHidden(false);
        apply(empty());
        showButton(empty().btnTitle && !empty().btnTitle->empty());
        showImage(empty().image, true);
        break;
    case KQHudStatus::NoNetwork:
        setUserInteractionEnabled(true);
        showButton(true);
        setHidden(false);
        apply(noNet());
        if (auto sub = subTitle_.lock()) sub->setText(subTitleStr_);
        showImage(noNet().image, false);
        break;
    default: break;
    }
    // The title may have changed the button's natural size; its final width and place are set in
    // layoutSubviews().
    if (btn) btn->sizeToFit();
    setNeedsDisplay();
    setNeedsLayout();
}

void KQLoadingHud::layoutSubviews() {
    UIView::layoutSubviews();
    const double W = bounds().size.width;
    const double s = std::min(W, 90.0);
    if (auto iv = imageView_.lock()) iv->setFrame(CGRectMake((W - s) / 2, 0, s, s));
    // y is where the button's centre will go. For W = 320, s is 90, the title spans 100 to 130 and
    // y is 150; this first value gives the same 150 when the label is gone.
    double y = s + 10 + 30 + 20;
    if (auto l = textLabel_.lock()) {
        l->setFrame(CGRectMake(0, s + 10, W, 30));
        y = CGRectGetMaxY(l->frame()) + 20;
    }
    if (auto sub = subTitle_.lock()) {
        // The second line sits directly under the title, at 130 to 150 in that example, and pushes
        // the button's centre down to 170.
        if (status_ == KQHudStatus::NoNetwork) {
            sub->setFrame(CGRectMake(0, y - 20, W, 20));
            y = CGRectGetMaxY(sub->frame()) + 20;
        } else {
            sub->setFrame(CGRectZero);
        }
    }
    if (auto b = reloadBtn_.lock()) {
        b->setFrame(CGRectMake(0, y, W, 44));
        b->sizeToFit();
        CGRect f = b->frame();
        // The button is at least as wide as the image, otherwise it gets 20 points of room around
        // its title: with s = 90, a fitted width of 60 becomes 90 and one of 100 becomes 120.
        f.size.width = f.size.width < s ? s : f.size.width + 20;
        b->setFrame(f);
        // center() is in the superview's coordinates, so it is converted before it can place a
        // subview. Only its x is used.
        const CGPoint mid = superview() ? convertPointFromView(center(), superview())
                                        : CGPointMake(bounds().size.width / 2, 0);
        b->setCenter(CGPointMake(mid.x, y));
    }
}
