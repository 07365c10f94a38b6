#pragma once
// The pull-to-refresh state machine for any scroll view.
//
// The refresh view lies inside its scroll view, follows its content offset
// (as an observer of "contentOffset"), turns the pull into a progress value
// and moves between the states
//   0 none (not yet drawn), 1 normal, 2 will-load, 3 loading;
// entering loading widens the scroll view's content inset so the view stays
// in sight and then calls refreshAction; endRefresh gives the inset back in a
// 0.25 s animation. Skins fill the four per-state hooks (the KTRefreshControl
// operations), calling the base first.

#include "Classes/kits/KTAbstractLoadingView.h"
#include "Platform/UIKit/UIScrollView.h"
#include "Platform/UIKit/UIView.h"

#include <cstdint>
#include <functional>
#include <memory>

enum KTRefreshState : std::int32_t {
    KTRefreshStateNone = 0,
    KTRefreshStateNormal = 1,
    KTRefreshStateWillLoad = 2,
    KTRefreshStateLoading = 3,
};

class KTAbstractRefreshView : public UIView {
public:
    explicit KTAbstractRefreshView(const CGRect& frame = CGRectZero);
    ~KTAbstractRefreshView() override;

    template <class T>
    static std::shared_ptr<T> refreshView() {
        return std::make_shared<T>();
    }

    UIScrollView* scrollView() const { return scrollView_.lock().get(); }
    UIEdgeInsets scrollViewOriginalInsets() const { return scrollViewOriginalInsets_; }
    const std::function<void()>& refreshAction() const { return refreshAction_; }
    void setRefreshAction(std::function<void()> a) { refreshAction_ = std::move(a); }
    std::int32_t state() const { return state_; }
    virtual void setState(std::int32_t s);
    std::int32_t previousState() const { return previousState_; }
    KTAbstractLoadingView* loadingView() const { return loadingView_.lock().get(); }
    void setLoadingView(const std::shared_ptr<KTAbstractLoadingView>& v);
    double showProgress() const;

    // The progress of the pull for these insets and offset, or -1.0 when the
    // offset does not concern this view.
    virtual double showProgress(const UIEdgeInsets& insets, const CGPoint& offset) const;
    // Where the view places its origin when attached.
    virtual CGPoint willShowPoint() const { return CGPointZero; }
    // The scroll view's observation (key: "contentOffset", "contentSize", ...).
    virtual void observeValueForKeyPath(const std::string& keyPath);
    void adjustState();
    void endRefresh() { setState(KTRefreshStateNormal); }
    void startRefresh();

    // KTRefreshControl hooks.
    virtual void refreshViewChangeUIWhenNormal() {}
    virtual void refreshViewChangeUIWhenWillLoading() {}
    virtual void refreshViewChangeUIWhenLoading() {}
    virtual void refreshViewChangeUIWhenFinishLoading() {}

    void willMoveToSuperview(UIView* newSuperview) override;
    void drawRect(const CGRect& rect) override;
    void layoutSubviews() override;
    std::string className() const override { return "KTAbstractRefreshView"; }

    static constexpr double kFinishDuration = 0.25;

protected:
    // Whether pulls and size changes reach the view now.
    bool takesPulls() const;
    std::shared_ptr<UIScrollView> lockedScrollView() const { return scrollView_.lock(); }
    void setRecordedInsets(const UIEdgeInsets& i) { scrollViewOriginalInsets_ = i; }
    // The end of a loading slide: calls the refresh action while this view
    // lives.
    std::function<void(bool finished)> refreshAfterSlide();

private:
    std::weak_ptr<UIScrollView> scrollView_;
    UIEdgeInsets scrollViewOriginalInsets_{};
    std::function<void()> refreshAction_;
    std::int32_t state_ = KTRefreshStateNone;
    std::int32_t previousState_ = KTRefreshStateNone;
    std::weak_ptr<KTAbstractLoadingView> loadingView_;
    bool drawn_ = false;
    bool startPending_ = false;  // a start asked for out of a window waits for the first draw
};
