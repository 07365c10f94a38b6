/*
 * Adds a text label and the turning image to the kit's pull-down header. The base class decides
 * the state and calls one hook per state; each hook lets the base do its part first and then
 * changes only the label's text.
 */
#include "Classes/core/MCRefreshHeader.h"

#include "Classes/core/MCRefershLoadingView.h"
#include "Platform/UIKit/UIFont.h"

MCRefreshHeader::MCRefreshHeader(const CGRect& frame) : KTRefreshHeader(frame) {
    CGRect f = this->frame();
    // The caller's height is overridden here, while its origin and width are kept.
    f.size.height = kHeight;
    setFrame(f);
    auto label = std::make_shared<UILabel>();
    label->setFont(UIFont::boldSystemFontOfSize(14));
    label->setTextColor(UIColor::colorWithWhite(0, 0.95));
    label->setBackgroundColor(UIColor::clearColor());
    label->setTextAlignment(NSTextAlignment::Center);
    addSubview(label);
    // The view hierarchy owns the label; this weak reference only serves to find it again.
    textLabel_ = label;
    setLoadingView(KTAbstractLoadingView::loadingView<MCRefershLoadingView>());
}

void MCRefreshHeader::refreshViewChangeUIWhenNormal() {
    KTRefreshHeader::refreshViewChangeUIWhenNormal();
    if (auto l = textLabel_.lock()) l->setText(std::string("下拉刷新..."));
}

void MCRefreshHeader::refreshViewChangeUIWhenWillLoading() {
    KTRefreshHeader::refreshViewChangeUIWhenWillLoading();
    if (auto l = textLabel_.lock()) l->setText(std::string("放开以刷新"));
}

void MCRefreshHeader::refreshViewChangeUIWhenLoading() {
    KTRefreshHeader::refreshViewChangeUIWhenLoading();
    if (auto l = textLabel_.lock()) l->setText(std::string("正在载入..."));
}

void MCRefreshHeader::refreshViewChangeUIWhenFinishLoading() {
    KTRefreshHeader::refreshViewChangeUIWhenFinishLoading();
    if (auto l = textLabel_.lock()) l->setText(std::string("载入完毕"));
}

void MCRefreshHeader::layoutSubviews() {
    KTRefreshHeader::layoutSubviews();
    // The label spans the whole header so that its text is centred on the full width, not on the
    // space beside the image.
    if (auto l = textLabel_.lock()) l->setFrame(bounds());
    const double h = bounds().size.height;
    if (auto* lv = loadingView()) lv->setFrame(CGRectMake(10, 0, h, h));
}
