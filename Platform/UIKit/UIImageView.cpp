/*
 * Decides which image to show and where, then draws it. displayedImage works out the animation
 * frame from the run loop's clock whenever it is asked, so no frame counter is kept;
 * imageRectForContentMode places the image, and drawRect joins the two. A limited repeat count is
 * ended by one delayed task, whose id stays in stopTask_, with 0 meaning none is pending.
 */
#include "Platform/UIKit/UIImageView.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/CGContext.h"

#include <algorithm>
#include <cmath>

UIImageView::UIImageView(const CGRect& frame) : UIView(frame) {
    setUserInteractionEnabled(false);
    setOpaque(false);
}

UIImageView::UIImageView(const UIImagePtr& image) : UIImageView(CGRect{{0, 0}, image ? image->size() : CGSizeZero}) {
    image_ = image;
}

UIImageView::~UIImageView() {
    if (stopTask_) RunLoop::main().cancel(stopTask_);
}

void UIImageView::setImage(const UIImagePtr& image) {
    image_ = image;
    markDisplayChanged();
}
void UIImageView::setHighlightedImage(const UIImagePtr& image) {
    highlightedImage_ = image;
    markDisplayChanged();
}
void UIImageView::setHighlighted(bool h) {
    highlighted_ = h;
    markDisplayChanged();
}
void UIImageView::setAnimationImages(const std::vector<UIImagePtr>& images) {
    animationImages_ = images;
    // With no frames left there is nothing to cycle, so a running animation and its pending stop
    // end here.
    if (images.empty()) stopAnimating();
}

// By default 15 images make a cycle of 15 / 30 = 0.5 s.
double UIImageView::cycleLength() const {
    if (animationDuration_ > 0) return animationDuration_;
    return static_cast<double>(animationImages_.size()) / 30.0;
}

// The stop delay is worked out here from the images, duration and repeat count, so set those
// before starting.
void UIImageView::startAnimating() {
    if (animationImages_.empty()) return;
    animating_ = true;
    animationStart_ = RunLoop::main().now();
    // A stop left from an earlier start would end the new run too soon.
    if (stopTask_) RunLoop::main().cancel(stopTask_);
    stopTask_ = 0;
    if (repeatCount_ > 0) {
        const UIWeakView<UIImageView> weakView(this);
        // One delay covers all the repeats: a 0.5 s cycle repeated 4 times stops after 2 s. The
        // weak reference lets the task find the view gone.
        stopTask_ = RunLoop::main().after(cycleLength() * repeatCount_, [weakView] {
            UIImageView* v = weakView.get();
            if (!v) return;
            // This task is already running, so its id is cleared first and stopAnimating has
            // nothing to cancel.
            v->stopTask_ = 0;
            v->stopAnimating();
        });
    }
    markDisplayChanged();
}

void UIImageView::stopAnimating() {
    animating_ = false;
    if (stopTask_) RunLoop::main().cancel(stopTask_);
    stopTask_ = 0;
    markDisplayChanged();
}

bool UIImageView::isAnimating() const { return animating_; }

UIImagePtr UIImageView::displayedImage() const {
    if (animating_ && !animationImages_.empty()) {
        const double len = cycleLength();
        const double elapsed = RunLoop::main().now() - animationStart_;
        // Wraps the elapsed time into one cycle: 4 images over 2 s, 5.5 s after the start, leave
        // 1.5 s, phase 0.75 and index 3.
        const double phase = len > 0 ? std::fmod(elapsed, len) / len : 0;
        const std::size_t n = animationImages_.size();
        // Rounding can bring phase * n up to n, so the index is held at the last frame.
        return animationImages_[std::min(n - 1, static_cast<std::size_t>(phase * static_cast<double>(n)))];
    }
    if (highlighted_ && highlightedImage_) return highlightedImage_;
    return image_;
}

CGRect UIImageView::imageRectForContentMode(UIViewContentMode mode, const CGSize& s, const CGRect& b) {
    const double bw = b.size.width, bh = b.size.height;
    switch (mode) {
    case UIViewContentMode::ScaleToFill:
    case UIViewContentMode::Redraw: return b;
    case UIViewContentMode::ScaleAspectFit:
    case UIViewContentMode::ScaleAspectFill: {
        // An image without area has no aspect ratio, and the division below would be by zero.
        if (s.width <= 0 || s.height <= 0) return b;
        // A 100 x 50 image in 60 x 60 fits with k = 0.6, as 60 x 30 starting 15 down, and fills
        // with k = 1.2, as 120 x 60 starting 30 left of the bounds.
        const double k = mode == UIViewContentMode::ScaleAspectFit ? std::min(bw / s.width, bh / s.height)
                                                                   : std::max(bw / s.width, bh / s.height);
        const double w = s.width * k, h = s.height * k;
        return CGRectMake(b.origin.x + (bw - w) / 2, b.origin.y + (bh - h) / 2, w, h);
    }
    default: break;
    }
    // The other modes keep the image's own size. It starts centred and the switch moves just the
    // axes a mode names, so Top stays centred across.
    double x = b.origin.x + (bw - s.width) / 2, y = b.origin.y + (bh - s.height) / 2;
    switch (mode) {
    case UIViewContentMode::Top: y = b.origin.y; break;
    case UIViewContentMode::Bottom: y = b.origin.y + bh - s.height; break;
    case UIViewContentMode::Left: x = b.origin.x; break;
    case UIViewContentMode::Right: x = b.origin.x + bw - s.width; break;
    case UIViewContentMode::TopLeft: x = b.origin.x; y = b.origin.y; break;
    case UIViewContentMode::TopRight: x = b.origin.x + bw - s.width; y = b.origin.y; break;
    case UIViewContentMode::BottomLeft: x = b.origin.x; y = b.origin.y + bh - s.height; break;
    case UIViewContentMode::BottomRight: x = b.origin.x + bw - s.width; y = b.origin.y + bh - s.height; break;
    default: break;
    }
    return CGRectMake(x, y, s.width, s.height);
}

void UIImageView::drawRect(const CGRect&) {
    const UIImagePtr img = displayedImage();
    CGContext* ctx = UIGraphicsGetCurrentContext();
    if (!img || !ctx) return;
    // Resizable images always fill the view.
    const CGRect r = img->isResizable() ? bounds() : imageRectForContentMode(contentMode(), img->size(), bounds());
    ctx->drawImage(r, *img);
}

// Ignores the offered size as well as highlighted and animation images, so changing state does not
// change the fitted size.
CGSize UIImageView::sizeThatFits(const CGSize&) const { return image_ ? image_->size() : CGSizeZero; }
