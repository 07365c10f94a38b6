#pragma once
// Image views: an image drawn by the content mode, a highlighted image, and
// frame animations (animationImages cycling over animationDuration on the
// run loop's clock). Image views take no touches unless switched on.

#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIView.h"

#include <vector>

class UIImageView : public UIView {
public:
    explicit UIImageView(const CGRect& frame = CGRectZero);
    // Sized to the image.
    explicit UIImageView(const UIImagePtr& image);
    // A running animation's stop is cancelled with the view.
    ~UIImageView() override;

    UIImagePtr image() const { return image_; }
    virtual void setImage(const UIImagePtr& image);
    UIImagePtr highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(const UIImagePtr& image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h);

    const std::vector<UIImagePtr>& animationImages() const { return animationImages_; }
    void setAnimationImages(const std::vector<UIImagePtr>& images);
    double animationDuration() const { return animationDuration_; }  // 0: 1/30 s per image
    void setAnimationDuration(double d) { animationDuration_ = d; }
    int animationRepeatCount() const { return repeatCount_; }  // 0: for ever
    void setAnimationRepeatCount(int n) { repeatCount_ = n; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const;
    // The image drawn now (the frame of a running animation, else image()).
    UIImagePtr displayedImage() const;

    void drawRect(const CGRect& rect) override;
    CGSize sizeThatFits(const CGSize& size) const override;
    std::string className() const override { return "UIImageView"; }

    // Where an image of a size is drawn in bounds under a content mode.
    static CGRect imageRectForContentMode(UIViewContentMode mode, const CGSize& imageSize, const CGRect& bounds);

private:
    double cycleLength() const;
    UIImagePtr image_;
    UIImagePtr highlightedImage_;
    bool highlighted_ = false;
    std::vector<UIImagePtr> animationImages_;
    double animationDuration_ = 0;
    int repeatCount_ = 0;
    bool animating_ = false;
    double animationStart_ = 0;
    std::uint64_t stopTask_ = 0;
};
