#pragma once
// Web views, as far as the app uses them: showing an HTML page (a string
// with a base address, a file, or an http(s) address fetched over the
// network) drawn by the raster engine's rich-text support (no scripts), and
// "tel:" requests, which go to UIApplication::openURL (the number is shown to
// the user, as this machine cannot dial). A vertical drag scrolls a page
// longer than the view.
//
// Where the program has a browser engine (the Qt host installs one, loaded
// on the first http(s) page), http(s) pages are shown by that engine over
// the view's frame instead, as a phone's browser shows them; the view keeps
// the address, the loading state and the delegate's calls all the same, so
// what screens and tests read does not depend on which draws the page. Pages
// in the engine go only to http(s) addresses: a link to anything else is
// refused (a "tel:" link goes to the application, as above).

#include "Platform/Foundation/WeakDelegate.h"
#include "Platform/UIKit/UIView.h"

#include <functional>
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

// A browser engine's page for one web view. The engine reports back through
// the view's engine*() calls.
class UIWebViewEngine {
public:
    virtual ~UIWebViewEngine() = default;
    virtual void load(const std::string& url) = 0;
    virtual void stop() = 0;
    virtual void reload() = 0;
};
// Makes the engine page of a view, or nullptr when no engine can be had (the
// view then draws pages itself).
using UIWebViewEngineFactory = std::function<std::unique_ptr<UIWebViewEngine>(UIWebView&)>;

class UIWebView : public UIView {
public:
    // The program's browser engine; none by default.
    static void setEngineFactory(UIWebViewEngineFactory factory);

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

    // The engine page showing the current http(s) page, if any.
    UIWebViewEngine* engine() const { return engineShowing_ ? engine_.get() : nullptr; }
    // From the engine: the page finished loading (or failed with a message);
    // the page wants to go to another address (a link, a form, a redirect):
    // the answer says whether it may.
    void engineDidFinish(bool ok, const std::string& error);
    bool engineShouldNavigate(const std::string& url, UIWebViewNavigationType type);

    void drawRect(const CGRect& rect) override;
    void layoutSubviews() override;
    void touchesBegan(const UITouchList& touches, UIEvent* event) override;
    void touchesMoved(const UITouchList& touches, UIEvent* event) override;
    std::string className() const override { return "UIWebView"; }

private:
    void showHTML(const std::string& html, const std::string& base);
    void fail(const std::string& error);
    bool useEngine();
    std::unique_ptr<UIWebViewEngine> engine_;
    bool engineShowing_ = false;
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
