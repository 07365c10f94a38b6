/*
 * Shows a fixed notice with a button that starts a phone call. The constructor creates the
 * picture, texts and button, and layoutSubviews places them as one block. The subview tree owns
 * them all, and the members are weak references. A tap goes through callServer to a hidden web
 * view, which is created on demand and loads the telephone address.
 */
#include "Classes/order/MCOrderNotOpenView.h"

#include "Platform/Foundation/BuildSettings.h"
#include "Platform/UIKit/CALayer.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"

MCOrderNotOpenView::MCOrderNotOpenView(const CGRect& frame) : UIView(frame) {
    setBackgroundColor(UIColor::colorWithRed(245 / 255.0, 245 / 255.0, 245 / 255.0, 1));
    auto image = std::make_shared<UIImageView>(UIImage::imageNamed("order_list_empty"));
    addSubview(image);
    imageView_ = image;
    auto title = std::make_shared<UILabel>();
    title->setText(std::string("您的店铺尚未开通点餐功能"));
    title->setFont(UIFont::systemFontOfSize(16));
    title->setTextColor(UIColor::colorWithRed(0, 0, 0, 0.95));
    title->setTextAlignment(NSTextAlignment::Center);
    addSubview(title);
    titleLabel_ = title;
    auto detail = std::make_shared<UILabel>();
    detail->setText(std::string("开通后即可在这里接收和处理顾客的订单"));
    detail->setFont(UIFont::systemFontOfSize(13));
    detail->setTextColor(UIColor::colorWithRed(0, 0, 0, 0.56));
    detail->setTextAlignment(NSTextAlignment::Center);
    addSubview(detail);
    detailLabel_ = detail;
    auto call = std::make_shared<UIButton>();
    call->setTitle(std::string("联系客服开通"), UIControlStateNormal);
    call->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    call->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    call->setBackgroundColor(UIColor::colorWithRed(50 / 255.0, 177 / 255.0, 108 / 255.0, 1));
    call->layer()->setCornerRadius(4);
    // The handler holds a bare this, since the view owns the button through its subviews and an
    // owning pointer would form a cycle.
    call->addTarget(this, [this](UIControl& sender) {
        if (auto* b = dynamic_cast<UIButton*>(&sender)) callServer(*b);
    }, UIControlEventTouchUpInside);
    addSubview(call);
    callButton_ = call;
}

std::shared_ptr<MCOrderNotOpenView> MCOrderNotOpenView::orderNotOpenView() {
    // The view starts with an empty frame, so the caller has to size it.
    return std::make_shared<MCOrderNotOpenView>();
}

void MCOrderNotOpenView::layoutSubviews() {
    UIView::layoutSubviews();
    const CGRect b = bounds();
    // Centres a block of 260 points but stays at least 40 from the top: a height of 568 gives 154,
    // while 300 would give 20 and is raised to 40.
    const double top = std::max(40.0, (b.size.height - 260) / 2);
    // A subview that has been released is simply skipped.
    if (auto v = imageView_.lock()) v->setFrame(CGRectMake((b.size.width - 100) / 2, top, 100, 100));
    if (auto v = titleLabel_.lock()) v->setFrame(CGRectMake(15, top + 115, b.size.width - 30, 22));
    if (auto v = detailLabel_.lock()) v->setFrame(CGRectMake(15, top + 141, b.size.width - 30, 18));
    if (auto v = callButton_.lock()) v->setFrame(CGRectMake((b.size.width - 160) / 2, top + 180, 160, 40));
}

UIWebView* MCOrderNotOpenView::webView() {
    auto web = webView_.lock();
    if (!web) {
        web = std::make_shared<UIWebView>();
        web->setHidden(true);
        addSubview(web);
        // Only the subview list keeps the web view alive, so it is added before the local pointer
        // ends. If it is ever removed and released, the next call makes a new one.
        webView_ = web;
    }
    return web.get();
}

void MCOrderNotOpenView::callServer(UIButton& button) {
    // The button is disabled just for the duration of the loadRequest call, not until the phone
    // call ends.
    button.setEnabled(false);
    webView()->loadRequest("tel:" + BuildSettings::hotlineDial());
    button.setEnabled(true);
}
