// Web views with a browser engine: the view's model as the engine reports
// to it, and the engine's widget placed and guarded by the Qt host. A page
// maker of the test's stands in for the engine plugin.

#include "Platform/Qt/QtViewHost.h"
#include "Platform/Qt/QtWebEngineHost.h"
#include "Platform/Qt/WebPagePlugin.h"

#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIWebView.h"
#include "Tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <string>
#include <vector>

namespace {

// What the engine was told, and a widget that counts the presses it gets.
struct FakePage;
// The pages alive right now, newest last: the constructor of a page adds it and the destructor
// erases it. The pointers only observe, and a test must not delete through them.
std::vector<FakePage*>& livePages() {
    static std::vector<FakePage*> pages;
    return pages;
}

class PressCounter : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        ++presses;
        // Accepting the press ends it here; an ignored mouse event would go on to the parent
        // widget.
        e->accept();
    }
};

// Records what it is told and does nothing more, so no address is ever fetched and a load stays
// open until the test itself calls pageFinished through events.
struct FakePage final : webplugin::Page {
    explicit FakePage(webplugin::PageEvents* e) : events(e), view(new PressCounter) { livePages().push_back(this); }
    ~FakePage() override {
        std::erase(livePages(), this);
        delete view;
    }
    QWidget* widget() override { return view; }
    void load(const QUrl& url) override { calls.push_back("load " + url.toString().toStdString()); }
    void stop() override { calls.push_back("stop"); }
    void reload() override { calls.push_back("reload"); }

    webplugin::PageEvents* events;
    // Becomes null if a parent widget destroys the view first; the destructor's delete then has
    // nothing to do instead of freeing it twice.
    QPointer<PressCounter> view;
    std::vector<std::string> calls;
};

// All callbacks go into one list, so a test can check their order as well as their number. The
// figure ending a "should" entry is the navigation type: 5 for loadRequest, 0 for a clicked link.
struct RecordingDelegate : UIWebViewDelegate {
    std::vector<std::string> calls;
    bool allow = true;
    bool webViewShouldStartLoadWithRequest(UIWebView&, const std::string& url, UIWebViewNavigationType t) override {
        calls.push_back("should " + url + " " + std::to_string(static_cast<int>(t)));
        return allow;
    }
    void webViewDidStartLoad(UIWebView&) override { calls.push_back("start"); }
    void webViewDidFinishLoad(UIWebView&) override { calls.push_back("finish"); }
    void webViewDidFailLoadWithError(UIWebView&, const std::string& e) override { calls.push_back("fail " + e); }
};

class WebEngineHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The factory is in place before any view exists. It gives up the page it makes: the
        // fixture keeps no owner for it.
        installQtWebEngine([](webplugin::PageEvents* e) -> webplugin::Page* { return new FakePage(e); });
        root = std::make_shared<UIView>(CGRectMake(0, 0, 200, 300));
        web = std::make_shared<UIWebView>(CGRectMake(10, 50, 180, 200));
        web->setDelegate(&delegate);
        root->addSubview(web);
        host = std::make_unique<QtViewHost>();
        host->setRootView(root);
        host->show();
    }
    // Host and views go while the delegate, a member destroyed later, still exists. The factory is
    // set by a static call and would outlast the fixture, so it is emptied for the tests that
    // follow.
    void TearDown() override {
        host.reset();
        web.reset();
        root.reset();
        UIWebView::setEngineFactory({});
    }
    // Null when no page lives, which is why the tests assert on it before reading calls or events.
    FakePage* page() { return livePages().empty() ? nullptr : livePages().back(); }
    // Takes the point in the host's coordinates and converts it through global ones to the
    // target's. With the page at (10, 50), host point (50, 80) reaches the widget as (40, 30). The
    // event is sent straight to the target, so Qt picks no widget by position, but event filters
    // on the target still see it.
    void press(QWidget* target, const QPointF& hostPoint, QEvent::Type type) {
        const QPointF global = host->mapToGlobal(hostPoint);
        // Qt reports the buttons held after the event, so a release of the one button carries
        // none.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, target->mapFromGlobal(global), global, Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &e);
    }

    RecordingDelegate delegate;
    std::shared_ptr<UIView> root;
    std::shared_ptr<UIWebView> web;
    std::unique_ptr<QtViewHost> host;
};

TEST_F(WebEngineHostTest, AnHttpPageGoesToTheEngineAndTheViewKeepsTheModel) {
    web->loadRequest("http://127.0.0.1:1/page.html");
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->calls, std::vector<std::string>{"load http://127.0.0.1:1/page.html"});
    EXPECT_TRUE(web->isLoading());
    EXPECT_EQ(web->requestURL(), "http://127.0.0.1:1/page.html");

    page()->events->pageFinished(true, {});
    EXPECT_FALSE(web->isLoading());
    // A late or repeated report (an in-page navigation) is not a second load.
    page()->events->pageFinished(true, {});
    // Two finished reports have come in by now, yet one "finish" is expected.
    EXPECT_EQ(delegate.calls,
              (std::vector<std::string>{"should http://127.0.0.1:1/page.html 5", "start", "finish"}));

    web->reload();
    EXPECT_EQ(page()->calls.back(), "reload");
    // The reload has opened a new load, so this report reaches the delegate where the repeated one
    // did not.
    page()->events->pageFinished(false, QStringLiteral("无法打开网页"));
    EXPECT_EQ(delegate.calls.back(), "fail 无法打开网页");
    EXPECT_FALSE(web->isLoading());
}

TEST_F(WebEngineHostTest, LocalHtmlIsStillDrawnByTheViewAndHidesTheEnginesPage) {
    web->loadRequest("https://127.0.0.1:1/");
    // The widget is shown and hidden when the host syncs, so each check of visibility follows a
    // sync.
    host->syncNow();
    ASSERT_NE(page(), nullptr);
    QPointer<PressCounter> shown = page()->view;
    EXPECT_TRUE(shown->isVisible());

    web->loadHTMLString("<p>本地</p>", "");
    host->syncNow();
    EXPECT_FALSE(shown->isVisible());
    EXPECT_EQ(web->plainText(), "本地");
    EXPECT_EQ(page()->calls.back(), "stop") << "the engine's load in progress is stopped";
}

TEST_F(WebEngineHostTest, ThePagesOwnNavigationsAskTheDelegateAndKeepToWebAddresses) {
    web->loadRequest("http://127.0.0.1:1/a");
    ASSERT_NE(page(), nullptr);
    page()->events->pageFinished(true, {});
    // Forgets the first load, so that front() below is the question asked for the first case.
    delegate.calls.clear();
    auto& events = *page()->events;

    // In the last two cases the delegate agrees and the navigation is still refused: the scheme
    // decides there, not the answer.
    struct Case {
        std::string url;
        webplugin::NavigationKind kind;
        bool delegateAllows;
        bool goes;
    } cases[] = {
        {"http://127.0.0.1:1/b", webplugin::LinkClicked, true, true},
        {"https://example.invalid/c", webplugin::FormSubmitted, true, true},
        {"http://127.0.0.1:1/d", webplugin::LinkClicked, false, false},
        {"file:///etc/passwd", webplugin::LinkClicked, true, false},
        {"javascript:alert(1)", webplugin::Other, true, false},
    };
    for (const Case& c : cases) {
        delegate.allow = c.delegateAllows;
        const std::string before = web->requestURL();
        EXPECT_EQ(events.pageWantsNavigation(QUrl(QString::fromStdString(c.url)), c.kind), c.goes) << c.url;
        EXPECT_EQ(web->requestURL(), c.goes ? c.url : before) << c.url;
        // Closes the load an allowed case began, so the next case starts with none open.
        events.pageFinished(true, {});
    }
    EXPECT_EQ(delegate.calls.front(), "should http://127.0.0.1:1/b 0");

    // A telephone link goes to the application, the page stays.
    delegate.allow = true;
    const std::string before = web->requestURL();
    EXPECT_FALSE(events.pageWantsNavigation(QUrl("tel:4008001234"), webplugin::LinkClicked));
    ASSERT_FALSE(UIApplication::sharedApplication().openedURLs().empty());
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs().back(), "tel:4008001234");
    EXPECT_EQ(web->requestURL(), before);
}

TEST_F(WebEngineHostTest, TheHostPlacesThePageOverTheViewAndLetsItGoWithTheView) {
    web->loadRequest("http://127.0.0.1:1/");
    host->syncNow();
    ASSERT_NE(page(), nullptr);
    QPointer<PressCounter> widget = page()->view;
    ASSERT_TRUE(widget->isVisible());
    // Mapped to the host, so the check holds however deeply the widget is nested. The root starts
    // at (0, 0), so the result equals the view's frame.
    EXPECT_EQ(QRect(widget->mapTo(host.get(), QPoint(0, 0)), widget->size()), QRect(10, 50, 180, 200));

    web->setFrame(CGRectMake(0, 100, 200, 150));
    host->syncNow();
    EXPECT_EQ(QRect(widget->mapTo(host.get(), QPoint(0, 0)), widget->size()), QRect(0, 100, 200, 150));

    web->setHidden(true);
    host->syncNow();
    EXPECT_FALSE(widget->isVisible());
    web->setHidden(false);
    host->syncNow();
    EXPECT_TRUE(widget->isVisible());

    // Out of the tree: its mirror goes, the page's widget survives hidden
    // (the view still owns it) and goes with the view.
    web->removeFromSuperview();
    host->syncNow();
    ASSERT_FALSE(widget.isNull());
    EXPECT_FALSE(widget->isVisible());
    // Drops the last reference, the tree's having gone with removeFromSuperview. The page is
    // destroyed with the view and deletes its widget, which clears the QPointer.
    web.reset();
    EXPECT_TRUE(widget.isNull());
}

TEST_F(WebEngineHostTest, TheMouseReachesThePageOnlyWhereNoViewLiesOverIt) {
    web->loadRequest("http://127.0.0.1:1/");
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame(CGRectMake(20, 60, 80, 40));  // over the page's top left
    int taps = 0;
    // The count is a local taken by reference while root keeps the button beyond the test body, so
    // no touch may be delivered after the body ends.
    button->addAction([&](UIControl&) { ++taps; }, UIControlEventTouchUpInside);
    // Added after the web view and so above it. It covers x 20 to 100 and y 60 to 100, which holds
    // (50, 80) but not (150, 200).
    root->addSubview(button);
    host->syncNow();
    ASSERT_NE(page(), nullptr);
    PressCounter* widget = page()->view;

    // Over the page, away from the button: the page's.
    press(widget, QPointF(150, 200), QEvent::MouseButtonPress);
    press(widget, QPointF(150, 200), QEvent::MouseButtonRelease);
    EXPECT_EQ(widget->presses, 1);
    EXPECT_EQ(taps, 0);

    // Over the button drawn over the page: the button's, press to release.
    press(widget, QPointF(50, 80), QEvent::MouseButtonPress);
    testenv::advance(0.05);
    // Slightly moved but still inside the button, so it counts as a touch up inside.
    press(widget, QPointF(52, 81), QEvent::MouseButtonRelease);
    testenv::runUntilIdle();
    EXPECT_EQ(widget->presses, 1);
    EXPECT_EQ(taps, 1);
}

TEST(WebEngineHostWithoutEngine, TheViewDrawsPagesItselfWhenNoEngineCanBeHad) {
    installQtWebEngine([](webplugin::PageEvents*) -> webplugin::Page* { return nullptr; });
    auto web = std::make_shared<UIWebView>(CGRectMake(0, 0, 100, 100));
    web->loadRequest("http://127.0.0.1:9/unreachable");
    EXPECT_EQ(web->engine(), nullptr);
    EXPECT_TRUE(web->isLoading()) << "fetched by the view's own loader";
    web->stopLoading();
    // No fixture clears the factory here. The checks above are EXPECT, which go on after a
    // failure, so this line is still reached.
    UIWebView::setEngineFactory({});
}

} // namespace
