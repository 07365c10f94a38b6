#pragma once
// The application's pull-up (or tap) footer that loads the next page: the
// kit's load button with the state's text, the turning image at its left,
// its own placement below the content (or just below the visible area for a
// short list) and its own progress rule; showEmptyNotice announces that there
// is nothing more to load.

#include "Classes/kits/KTRefreshFooter.h"

class MCRefreshFooter : public KTRefreshFooter {
public:
    explicit MCRefreshFooter(const CGRect& frame = CGRectZero);
    static std::shared_ptr<MCRefreshFooter> refreshView() { return std::make_shared<MCRefreshFooter>(); }

    void adjustFrame() override;
    double showProgress(const UIEdgeInsets& insets, const CGPoint& offset) const override;
    using KTRefreshFooter::showProgress;
    // "没有更多数据了" now; after `seconds` the button fades out over 1 s and
    // the footer's load ends.
    void showEmptyNotice(double seconds);

    void refreshViewChangeUIWhenNormal() override;
    void refreshViewChangeUIWhenWillLoading() override;
    void refreshViewChangeUIWhenLoading() override;
    void refreshViewChangeUIWhenFinishLoading() override;
    void layoutSubviews() override;
    std::string className() const override { return "MCRefreshFooter"; }

    static constexpr double kNoticeFadeDuration = 1.0;

private:
    void styleButton(const char* title, bool setAlpha, bool enabled);
};
