#pragma once
// The contract between the Qt host and its browser-engine plugin
// (merchant-webengine, beside the program). The engine's libraries are large:
// the program does not link them, it loads the plugin the first time a web
// view shows an http(s) page, so starting the program costs nothing more.
// Only abstract classes cross the boundary; both sides share Qt's libraries.

#include <QUrl>

class QWidget;

namespace webplugin {

// Navigation kinds, as UIWebViewNavigationType numbers them.
enum NavigationKind { LinkClicked = 0, FormSubmitted = 1, BackForward = 2, Reload = 3, FormResubmitted = 4, Other = 5 };

class PageEvents {
public:
    virtual ~PageEvents() = default;
    // The main frame finished loading (ok false: it failed, with a reason).
    virtual void pageFinished(bool ok, const QString& error) = 0;
    // The main frame wants to go to url (a link, a form, a redirect); not
    // asked for the addresses given to load() or reload().
    virtual bool pageWantsNavigation(const QUrl& url, NavigationKind kind) = 0;
};

class Page {
public:
    virtual ~Page() = default;
    // The widget showing the page; the page owns it.
    virtual QWidget* widget() = 0;
    virtual void load(const QUrl& url) = 0;
    virtual void stop() = 0;
    virtual void reload() = 0;
};

// The plugin's one exported function: makes a page reporting to events.
using CreatePage = Page* (*)(PageEvents* events);
inline constexpr const char* kCreatePageSymbol = "merchant_webengine_create_page";
inline constexpr const char* kPluginName = "merchant-webengine";

} // namespace webplugin
