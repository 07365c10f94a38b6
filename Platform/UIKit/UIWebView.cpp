/*
 * Shows a web page either drawn by a QTextDocument inside the view or handed to a pluggable
 * engine, and reports both to one delegate. Strings, files and fetched answers all end in
 * showHTML, which fills the document and reports the finish; an engine page ends in
 * engineDidFinish instead. engineShowing_ says which of the two is current, and loading_ pairs
 * start reports with finish or failure. Scrolling and drawing work on the document alone, through
 * offsetY_.
 */
#include "Platform/UIKit/UIWebView.h"

#include "Platform/UIKit/CGContext.h"
#include "Platform/UIKit/QtBridge.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UITouch.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>

UIWebView::UIWebView(const CGRect& frame) : UIView(frame), doc_(std::make_unique<QTextDocument>()) {
    setBackgroundColor(UIColor::whiteColor());
    setClipsToBounds(true);
    doc_->setDefaultFont(qtbridge::qFont(UIFont::systemFontOfSize(15)));
}

namespace {
// A function-local static is built on first use, so a factory can be installed at any point of
// program start-up.
UIWebViewEngineFactory& engineFactory() {
    static UIWebViewEngineFactory factory;
    return factory;
}

bool isWebScheme(const QString& scheme) { return scheme == "http" || scheme == "https"; }
} // namespace

void UIWebView::setEngineFactory(UIWebViewEngineFactory factory) { engineFactory() = std::move(factory); }

UIWebView::~UIWebView() { stopLoading(); }

// The engine is made on the first http(s) load and then kept for later ones. When the factory
// returns nullptr, the next such load asks it again.
bool UIWebView::useEngine() {
    if (!engine_ && engineFactory()) engine_ = engineFactory()(*this);
    return engine_ != nullptr;
}

void UIWebView::engineDidFinish(bool ok, const std::string& error) {
    // A report that comes after stopLoading, or once showHTML has taken over, is dropped here.
    if (!engineShowing_ || !loading_) return;
    loading_ = false;
    // Holds the view through the delegate's call, which may release the last other reference to
    // it.
    auto keep = self();
    if (!ok) {
        if (auto* d = delegate()) d->webViewDidFailLoadWithError(*this, error.empty() ? "无法打开网页" : error);
        return;
    }
    if (auto* d = delegate()) d->webViewDidFinishLoad(*this);
}

bool UIWebView::engineShouldNavigate(const std::string& url, UIWebViewNavigationType type) {
    if (!engineShowing_) return false;
    const QString scheme = QUrl(QString::fromStdString(url)).scheme().toLower();
    auto keep = self();
    if (auto* d = delegate(); d && !d->webViewShouldStartLoadWithRequest(*this, url, type)) return false;
    if (scheme == "tel" || scheme == "telprompt") {
        UIApplication::sharedApplication().openURL(url);
        return false;
    }
    if (!isWebScheme(scheme)) return false;
    url_ = url;
    // A redirect during a load arrives with loading_ already true, so the delegate gets one start
    // report for the whole chain; a link on a finished page gets a new one.
    const bool wasLoading = loading_;
    loading_ = true;
    if (!wasLoading)
        if (auto* d = delegate()) d->webViewDidStartLoad(*this);
    return true;
}

void UIWebView::setDelegate(std::weak_ptr<UIWebViewDelegate> d) {
    delegate_.set(std::move(d));
}
void UIWebView::setDelegate(UIWebViewDelegate* unowned) {
    delegate_.set(unowned);
}
UIWebViewDelegate* UIWebView::delegate() const { return delegate_.get(); }

void UIWebView::stopLoading() {
    if (engine_ && engineShowing_ && loading_) engine_->stop();
    if (reply_) {
        QNetworkReply* r = reply_;
        // Aborting a reply emits finished, so the handler is disconnected first. That handler
        // would also have deleted the reply, hence the deleteLater here.
        reply_ = nullptr;
        r->disconnect();
        r->abort();
        r->deleteLater();
    }
    loading_ = false;
}

void UIWebView::fail(const std::string& error) {
    // Cleared before the call, so the delegate sees isLoading() false and may start another load
    // from inside it.
    loading_ = false;
    auto keep = self();
    if (auto* d = delegate()) d->webViewDidFailLoadWithError(*this, error);
}

void UIWebView::showHTML(const std::string& html, const std::string& base) {
    engineShowing_ = false;
    html_ = html;
    doc_->setBaseUrl(QUrl(QString::fromStdString(base)));
    doc_->setHtml(QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size())));
    doc_->setTextWidth(std::max(1.0, bounds().size.width));
    offsetY_ = 0;
    loading_ = false;
    markDisplayChanged();
    auto keep = self();
    if (auto* d = delegate()) d->webViewDidFinishLoad(*this);
}

void UIWebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    stopLoading();
    url_ = baseURL;
    loading_ = true;
    if (auto* d = delegate()) d->webViewDidStartLoad(*this);
    showHTML(html, baseURL);
}

void UIWebView::loadRequest(const std::string& url) {
    // Asked before anything changes: a refused request leaves the current page, its address and a
    // running load as they were.
    if (auto* d = delegate(); d && !d->webViewShouldStartLoadWithRequest(*this, url, UIWebViewNavigationType::Other))
        return;
    const QUrl u(QString::fromStdString(url));
    const QString scheme = u.scheme().toLower();
    if (scheme == "tel" || scheme == "telprompt") {
        // The page stays as it is; the application offers the number.
        UIApplication::sharedApplication().openURL(url);
        return;
    }
    stopLoading();
    url_ = url;
    loading_ = true;
    if (auto* d = delegate()) d->webViewDidStartLoad(*this);
    if (scheme == "file" || scheme.isEmpty()) {
        QFile f(u.isLocalFile() ? u.toLocalFile() : QString::fromStdString(url));
        if (!f.open(QIODevice::ReadOnly)) {
            fail("无法打开文件");
            return;
        }
        const QByteArray bytes = f.readAll();
        showHTML(bytes.toStdString(), url);
        return;
    }
    if (!isWebScheme(scheme)) {
        fail("不支持的地址");
        return;
    }
    if (useEngine()) {
        // With html_ empty drawRect paints nothing, so the former page does not show under the
        // engine's.
        html_.clear();
        offsetY_ = 0;
        // Must be set before load(), since engineShouldNavigate refuses and engineDidFinish
        // ignores everything while it is false.
        engineShowing_ = true;
        markDisplayChanged();
        engine_->load(url);
        return;
    }
    if (!network_) network_ = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest req(u);
    req.setTransferTimeout(30000);
    reply_ = network_->get(req);
    const UIWeakView<UIWebView> weakWeb(this);
    QNetworkReply* r = reply_;
    QObject::connect(r, &QNetworkReply::finished, [weakWeb, r] {
        r->deleteLater();
        UIWebView* web = weakWeb.get();
        if (!web) return;
        // Only the current reply may fill the view; one replaced by a later load is discarded.
        if (web->reply_ != r) return;
        web->reply_ = nullptr;
        if (r->error() != QNetworkReply::NoError) {
            web->fail(r->errorString().toStdString());
            return;
        }
        // The reply's own address becomes the base for relative links, while url_ keeps the
        // address that was asked for.
        web->showHTML(r->readAll().toStdString(), r->url().toString().toStdString());
    });
}

void UIWebView::reload() {
    if (url_.empty()) return;
    if (engineShowing_) {
        const bool wasLoading = loading_;
        loading_ = true;
        if (!wasLoading)
            if (auto* d = delegate()) d->webViewDidStartLoad(*this);
        engine_->reload();
        return;
    }
    // A page from a string or file is shown again from the held HTML, back at the top, without
    // reading the file again or reporting a start.
    if (!html_.empty() && reply_ == nullptr && url_.rfind("http", 0) != 0) {
        showHTML(html_, url_);
        return;
    }
    loadRequest(url_);
}

std::string UIWebView::plainText() const { return doc_->toPlainText().toStdString(); }

double UIWebView::contentHeight() const {
    // The height depends on where lines wrap, so the text is laid out to the present width before
    // measuring.
    doc_->setTextWidth(std::max(1.0, bounds().size.width));
    return doc_->size().height();
}

void UIWebView::setContentOffsetY(double y) {
    // With 900 of content in a view 600 high the limit is 300, so 350 becomes 300 and -20 becomes
    // 0; content shorter than the view stays at 0.
    const double maxY = std::max(0.0, contentHeight() - bounds().size.height);
    offsetY_ = std::clamp(y, 0.0, maxY);
    markDisplayChanged();
}

void UIWebView::layoutSubviews() {
    UIView::layoutSubviews();
    doc_->setTextWidth(std::max(1.0, bounds().size.width));
    // A new size can shorten the content or enlarge the view, so the old offset is clamped again.
    setContentOffsetY(offsetY_);
}

void UIWebView::drawRect(const CGRect&) {
    CGContext* ctx = UIGraphicsGetCurrentContext();
    if (!ctx || html_.empty()) return;
    QPainter* p = ctx->painter();
    const CGRect b = bounds();
    doc_->setTextWidth(std::max(1.0, b.size.width));
    p->save();
    // At offset 120 the document is moved up by 120, and the clip rectangle, given in document
    // coordinates, starts at 120 to match the view's top edge.
    p->translate(b.origin.x, b.origin.y - offsetY_);
    doc_->drawContents(p, QRectF(0, offsetY_, b.size.width, b.size.height));
    p->restore();
}

void UIWebView::touchesBegan(const UITouchList& touches, UIEvent*) {
    if (!touches.empty()) dragLastY_ = touches.front()->locationInView(this).y;
}

void UIWebView::touchesMoved(const UITouchList& touches, UIEvent*) {
    if (touches.empty()) return;
    const double y = touches.front()->locationInView(this).y;
    // A finger moving up from 200 to 170 adds 30 to the offset. dragLastY_ follows even when the
    // offset is clamped, so reversing at an end scrolls back at once.
    setContentOffsetY(offsetY_ + (dragLastY_ - y));
    dragLastY_ = y;
}
