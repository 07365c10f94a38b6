#pragma once
// Shown by the order list in place of the table when the store has not
// opened ordering: a picture, two lines of text and a button that dials the
// provider's customer-service hotline (a setting of the build).

#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIView.h"
#include "Platform/UIKit/UIWebView.h"

#include <memory>

class MCOrderNotOpenView : public UIView {
public:
    explicit MCOrderNotOpenView(const CGRect& frame = CGRectZero);
    static std::shared_ptr<MCOrderNotOpenView> orderNotOpenView();

    // The invisible web view that hands "tel:" to the dialler (made on first use).
    UIWebView* webView();
    UIButton* callButton() const { return callButton_.lock().get(); }
    // The call button's action.
    void callServer(UIButton& button);

    void layoutSubviews() override;
    std::string className() const override { return "MCOrderNotOpenView"; }

private:
    std::weak_ptr<UIWebView> webView_;
    std::weak_ptr<UIView> imageView_, titleLabel_, detailLabel_;
    std::weak_ptr<UIButton> callButton_;
};
