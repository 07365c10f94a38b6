#pragma once
// The small indicator a refresh view shows: the pull's progress (0..1, 1.0
// while loading) and a running animation. The look is the skin's.

#include "Platform/UIKit/UIView.h"

#include <memory>

class KTAbstractLoadingView : public UIView {
public:
    explicit KTAbstractLoadingView(const CGRect& frame = CGRectZero);

    template <class T = KTAbstractLoadingView>
    static std::shared_ptr<T> loadingView() {
        return std::make_shared<T>();
    }

    double showProgress() const { return showProgress_; }
    // Stores the value clamped to 0..1 (skins show it).
    virtual void setShowProgress(double progress);
    virtual void startAnimation() {}
    // Removes every animation of the view's layer.
    virtual void stopAnimation();

    std::string className() const override { return "KTAbstractLoadingView"; }

protected:
    double showProgress_ = 0;
};
