#include "Classes/kits/KTRefreshFooter.h"

#include "Platform/UIKit/UITableView.h"

KTRefreshFooter::KTRefreshFooter(const CGRect& frame)
    : KTAbstractRefreshView(CGRectMake(frame.origin.x, frame.origin.y, frame.size.width, kHeight)) {
    overScrollView_ = false;
    auto button = std::make_shared<UIButton>();
    button->addTarget(this, [this](UIControl&) { startRefresh(); }, UIControlEventTouchUpInside);
    button->setTitleColor(UIColor::blackColor(), UIControlStateNormal);
    setLoadButton(button);
    setLoadButtonFont(UIFont::systemFontOfSize(14));
    setNormalLoadButtonTitle("点我加载更多");
}

void KTRefreshFooter::setLoadButton(const std::shared_ptr<UIButton>& b) {
    if (auto old = loadButton_.lock()) old->removeFromSuperview();
    if (b) addSubview(b);
    loadButton_ = b;
}

void KTRefreshFooter::setNormalLoadButtonTitle(const std::string& t) {
    normalLoadButtonTitle_ = t;
    if (auto b = loadButton_.lock()) b->setTitle(t, UIControlStateNormal);
}

void KTRefreshFooter::setLoadButtonFont(const UIFontPtr& f) {
    loadButtonFont_ = f;
    if (auto b = loadButton_.lock()) b->titleLabel()->setFont(f);
}

double KTRefreshFooter::showProgress(const UIEdgeInsets&, const CGPoint&) const { return -1.0; }

void KTRefreshFooter::willMoveToSuperview(UIView* newSuperview) {
    // The wheel (the desktop's mouse) may scroll the old scroll view past its
    // content's end no more, the new one as far as to show the whole footer:
    // turned there it pulls the footer as a finger does (the scroll view lets
    // the pull go when the wheel rests), and its load button takes a click.
    if (auto old = lockedScrollView()) old->setWheelReachBelowContent(0);
    // The base stops observing the old scroll view (all keys) and starts on
    // the new one.
    KTAbstractRefreshView::willMoveToSuperview(newSuperview);
    auto* sv = dynamic_cast<UIScrollView*>(newSuperview);
    if (!sv) return;
    sv->setWheelReachBelowContent(kHeight);
    if (auto* table = dynamic_cast<UITableView*>(sv)) {
        auto footer = table->tableFooterView();
        if (!footer || footer->frame().size.height < 0.01)
            table->setTableFooterView(std::make_shared<UIView>(CGRectMake(0, 0, 0, 0.01)));
    }
    adjustFrame();
}

void KTRefreshFooter::observeValueForKeyPath(const std::string& keyPath) {
    if (!takesPulls()) return;
    if (keyPath == "contentSize") adjustFrame();
    else if (keyPath == "contentOffset") KTAbstractRefreshView::observeValueForKeyPath(keyPath);
}

void KTRefreshFooter::refreshViewChangeUIWhenNormal() {
    KTAbstractRefreshView::refreshViewChangeUIWhenNormal();
    adjustFrame();
}

void KTRefreshFooter::refreshViewChangeUIWhenLoading() {
    KTAbstractRefreshView::refreshViewChangeUIWhenLoading();
    if (auto b = loadButton_.lock()) b->setHidden(true);
    auto sv = lockedScrollView();
    if (!sv) return;
    const double bottom = frame().size.height + scrollViewOriginalInsets().bottom;
    UIView::animateWithDuration(
        kInsetDuration,
        [sv, bottom] {
            UIEdgeInsets i = sv->contentInset();
            i.bottom = bottom;
            sv->setContentInset(i);
        },
        refreshAfterSlide());
}

void KTRefreshFooter::refreshViewChangeUIWhenFinishLoading() {
    KTAbstractRefreshView::refreshViewChangeUIWhenFinishLoading();
    auto sv = lockedScrollView();
    if (!sv) return;
    UIEdgeInsets i = sv->contentInset();
    i.bottom = scrollViewOriginalInsets().bottom;
    sv->setContentInset(i);
}

void KTRefreshFooter::layoutSubviews() {
    KTAbstractRefreshView::layoutSubviews();
    if (auto b = loadButton_.lock()) b->setFrame(bounds());
}
