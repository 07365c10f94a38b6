#pragma once
// The turning refresh image shown at the left of the application's refresh
// header and footer: the pull turns it one full turn backwards as the
// progress goes from 0 to 1; while loading it spins backwards, a turn a
// second, until stopped.

#include "Classes/kits/KTAbstractLoadingView.h"
#include "Platform/UIKit/UIImageView.h"

class MCRefershLoadingView : public KTAbstractLoadingView {
public:
    explicit MCRefershLoadingView(const CGRect& frame = CGRectZero);

    UIImageView* imageView() const { return imageView_.lock().get(); }

    void setShowProgress(double progress) override;
    void startAnimation() override;
    void stopAnimation() override;
    void layoutSubviews() override;
    std::string className() const override { return "MCRefershLoadingView"; }

private:
    std::weak_ptr<UIImageView> imageView_;
};
