// The browser-engine plugin: a Qt WebEngine view per web view. Pages are
// sandboxed by the engine; they get no access to local files, cannot open
// windows, and navigate only where the web view allows (it asks its
// delegate and keeps to http(s)).

#include "Platform/Qt/WebPagePlugin.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

webplugin::NavigationKind kindOf(QWebEnginePage::NavigationType t) {
    switch (t) {
    case QWebEnginePage::NavigationTypeLinkClicked: return webplugin::LinkClicked;
    case QWebEnginePage::NavigationTypeFormSubmitted: return webplugin::FormSubmitted;
    case QWebEnginePage::NavigationTypeBackForward: return webplugin::BackForward;
    case QWebEnginePage::NavigationTypeReload: return webplugin::Reload;
    default: return webplugin::Other;
    }
}

// One off-the-record profile for every page: nothing of the pages is kept on
// disk between runs.
QWebEngineProfile* sharedProfile() {
    static QWebEngineProfile* profile = [] {
        auto* p = new QWebEngineProfile();  // lives as long as the program
        p->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        p->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        QWebEngineSettings* s = p->settings();
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        return p;
    }();
    return profile;
}

class GuardedPage : public QWebEnginePage {
public:
    GuardedPage(webplugin::PageEvents* events, QObject* parent)
        : QWebEnginePage(sharedProfile(), parent), events_(events) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        const QString scheme = url.scheme().toLower();
        if (!isMainFrame) return scheme == "http" || scheme == "https" || scheme == "about" || scheme == "data";
        // What the web view itself asked for.
        if (type == NavigationTypeTyped || type == NavigationTypeReload) return scheme == "http" || scheme == "https";
        return events_->pageWantsNavigation(url, kindOf(type));
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

private:
    webplugin::PageEvents* events_;
};

class EnginePage final : public webplugin::Page {
public:
    explicit EnginePage(webplugin::PageEvents* events) : events_(events) {
        view_ = new QWebEngineView();
        view_->setPage(new GuardedPage(events, view_));
        view_->setContextMenuPolicy(Qt::NoContextMenu);
        QObject::connect(view_, &QWebEngineView::loadFinished, view_, [this](bool ok) {
            events_->pageFinished(ok, ok ? QString() : QStringLiteral("无法打开网页"));
        });
    }
    ~EnginePage() override { delete view_; }

    QWidget* widget() override { return view_; }
    void load(const QUrl& url) override { view_->load(url); }
    void stop() override { view_->stop(); }
    void reload() override { view_->reload(); }

private:
    webplugin::PageEvents* events_;
    QWebEngineView* view_;
};

} // namespace

extern "C" Q_DECL_EXPORT webplugin::Page* merchant_webengine_create_page(webplugin::PageEvents* events) {
    return new EnginePage(events);
}
