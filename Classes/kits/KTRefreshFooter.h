#pragma once
// The refresh view below the content, pulled up (or tapped: its load button
// covers it) to load the next page. 40 points high whatever frame it is made
// with. Its placement (adjustFrame), progress rule and overScrollView flag
// are the skin's; the base places nothing and reports no progress.

#include "Classes/kits/KTAbstractRefreshView.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIFont.h"

#include <string>

class KTRefreshFooter : public KTAbstractRefreshView {
public:
    explicit KTRefreshFooter(const CGRect& frame = CGRectZero);

    virtual bool isOverScrollView() const { return overScrollView_; }
    virtual void setOverScrollView(bool v) { overScrollView_ = v; }
    UIButton* loadButton() const { return loadButton_.lock().get(); }
    void setLoadButton(const std::shared_ptr<UIButton>& b);
    const std::string& normalLoadButtonTitle() const { return normalLoadButtonTitle_; }
    void setNormalLoadButtonTitle(const std::string& t);
    UIFontPtr loadButtonFont() const { return loadButtonFont_; }
    void setLoadButtonFont(const UIFontPtr& f);

    virtual void adjustFrame() {}
    double showProgress(const UIEdgeInsets& insets, const CGPoint& offset) const override;
    using KTAbstractRefreshView::showProgress;

    void willMoveToSuperview(UIView* newSuperview) override;
    void observeValueForKeyPath(const std::string& keyPath) override;
    void refreshViewChangeUIWhenNormal() override;
    void refreshViewChangeUIWhenLoading() override;
    void refreshViewChangeUIWhenFinishLoading() override;
    void layoutSubviews() override;
    std::string className() const override { return "KTRefreshFooter"; }

    static constexpr double kHeight = 40;
    static constexpr double kInsetDuration = 0.1;

private:
    bool overScrollView_ = false;
    std::weak_ptr<UIButton> loadButton_;
    std::string normalLoadButtonTitle_;
    UIFontPtr loadButtonFont_;
};
