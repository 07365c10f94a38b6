#pragma once
// The corner badge of a coupon ticket: the coloured badge image of a state
// ("already_use_corner", "verify_coupon_net", ...) with the state's words
// written across it in white, so that a used, an expired and a use-limited
// coupon, all grey, read apart. Setting the image sets the words; an image
// without words (or none) leaves the badge without text.

#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"

#include <memory>
#include <string>

class MCCouponCornerView : public UIImageView {
public:
    explicit MCCouponCornerView(const CGRect& frame = CGRectZero);

    void setImage(const UIImagePtr& image) override;
    // The words on the badge now (empty without an image that has words).
    UILabel* wordsLabel() const { return words_.get(); }

    // The words of a badge image by its name; empty for any other name.
    static std::string wordsOfCorner(const std::string& imageName);

    void setFrame(const CGRect& frame) override;
    void layoutSubviews() override;
    std::string className() const override { return "MCCouponCornerView"; }

private:
    std::shared_ptr<UILabel> words_;
};
