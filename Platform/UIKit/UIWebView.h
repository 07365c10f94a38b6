#pragma once
// Web views, as far as the app uses them: showing an HTML page (a string
// with a base address, a file, or an http(s) address fetched over the
// network) drawn by the raster engine's rich-text support (no scripts), and
// "tel:" requests, which go to UIApplication::openURL (the number is shown to
// the user, as this machine cannot dial). A vertical drag scrolls a page
// longer than the view.

#include "Platform/Foundation/WeakDelegate.h"
#include "Platform/UIKit/UIView.h"

#include <memory>
#include <optional>
#include <string>

class UIWebView;
class QTextDocument;
class QNetworkAccessManager;
class QNetworkReply;

enum class UIWebViewNavigationType { LinkClicked = 0, FormSubmitted = 1, BackForward = 2, Reload = 3,
                                     FormResubmitted = 4, Other = 5 };

class UIWebViewDelegate {
public:
    virtual ~UIWebViewDelegate() = default;
    virtual bool webViewShouldStartLoadWithRequest(UIWebView&, const std::string& /*url*/, UIWebViewNavigationType) {
        return true;
    }
    virtual void webViewDidStartLoad(UIWebView&) {}
    virtual void webViewDidFinishLoad(UIWebView&) {}
    virtual void webViewDidFailLoadWithError(UIWebView&, const std::string& /*error*/) {}
};

class UIWebView : public UIView {
public:
    explicit UIWebView(const CGRect& frame = CGRectZero);
    ~UIWebView() override;

    void setDelegate(std::weak_ptr<UIWebViewDelegate> d);
    void setDelegate(UIWebViewDelegate* unowned);
    UIWebViewDelegate* delegate() const;

    // Loads an address: "tel:" hands the number to the application; "file:"
    // reads a local file; "http"/"https" fetches it (answers arrive on the
    // main run loop through Qt's events).
    void loadRequest(const std::string& url);
    void loadHTMLString(const std::string& html, const std::string& baseURL);
    void stopLoading();
    void reload();
    bool isLoading() const { return loading_; }
    // The address of the page shown or being loaded ("" for none).
    const std::string& requestURL() const { return url_; }
    // The page's HTML as loaded, and its plain text.
    const std::string& html() const { return html_; }
    std::string plainText() const;
    bool scalesPageToFit = false;

    double contentOffsetY() const { return offsetY_; }
    void setContentOffsetY(double y);
    double contentHeight() const;

    void drawRect(const CGRect& rect) override;
    void layoutSubviews() override;
    void touchesBegan(const UITouchList& touches, UIEvent* event) override;
    void touchesMoved(const UITouchList& touches, UIEvent* event) override;
    std::string className() const override { return "UIWebView"; }

private:
    void showHTML(const std::string& html, const std::string& base);
    void fail(const std::string& error);
    WeakDelegate<UIWebViewDelegate> delegate_;
    std::unique_ptr<QTextDocument> doc_;
    std::unique_ptr<QNetworkAccessManager> network_;
    QNetworkReply* reply_ = nullptr;
    std::string url_;
    std::string html_;
    bool loading_ = false;
    double offsetY_ = 0;
    double dragLastY_ = 0;
};
