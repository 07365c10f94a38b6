#pragma once
// The refresh view above the content, pulled down. 60 points high whatever
// frame it is made with (skins may change that). Loading pushes the content
// down by the header's height (0.25 s for the inset, then 0.25 s for the
// offset) before calling the refresh action.

#include "Classes/kits/KTAbstractRefreshView.h"

class KTRefreshHeader : public KTAbstractRefreshView {
public:
    explicit KTRefreshHeader(const CGRect& frame = CGRectZero);

    double showProgress(const UIEdgeInsets& insets, const CGPoint& offset) const override;
    using KTAbstractRefreshView::showProgress;
    CGPoint willShowPoint() const override;
    void refreshViewChangeUIWhenLoading() override;
    void refreshViewChangeUIWhenFinishLoading() override;
    std::string className() const override { return "KTRefreshHeader"; }

    static constexpr double kHeight = 60;
    static constexpr double kInsetDuration = 0.25;
    static constexpr double kOffsetDuration = 0.25;
};
