// The page view controller in a window: a mouse drag across the pages turns
// to the next one and back, through the host's touches.

#include "Platform/Qt/QtViewHost.h"
#include "Platform/UIKit/UIPageViewController.h"
#include "Tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>

#include <memory>
#include <vector>

namespace {

class NumberedPage : public UIViewController {
public:
    explicit NumberedPage(int n) : n(n) {}
    const int n;
};

// Finds a neighbour by the page's own number instead of searching. The casts hold because the page
// view controller gets its pages from this list. Page 0 has nothing before it and page 2 nothing
// after it, which nullptr tells the pager.
class ThreePages : public UIPageViewControllerDataSource {
public:
    ThreePages() {
        for (int i = 0; i < 3; ++i) pages.push_back(std::make_shared<NumberedPage>(i));
    }
    UIViewController::Ptr viewControllerBeforeViewController(UIPageViewController&, UIViewController& vc) override {
        const int n = static_cast<NumberedPage&>(vc).n;
        return n > 0 ? pages[n - 1] : nullptr;
    }
    UIViewController::Ptr viewControllerAfterViewController(UIPageViewController&, UIViewController& vc) override {
        const int n = static_cast<NumberedPage&>(vc).n;
        return n < 2 ? pages[n + 1] : nullptr;
    }
    std::vector<std::shared_ptr<NumberedPage>> pages;
};

class QtPageViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::make_shared<UIView>(CGRectMake(0, 0, 300, 200));
        book = std::make_shared<ThreePages>();
        pvc = std::make_shared<UIPageViewController>();
        pvc->setDataSource(book);
        root->addSubview(pvc->view());
        pvc->view()->setFrame(root->bounds());
        // Page 0 is set without animation before the host exists, so the first sync already finds
        // a settled page to mirror.
        pvc->setViewControllers({book->pages[0]}, UIPageViewControllerNavigationDirection::Forward, false);
        host = std::make_unique<QtViewHost>();
        host->setRootView(root);
        host->show();
        host->syncNow();
    }
    void TearDown() override { host.reset(); }

    void mouse(QEvent::Type type, const QPointF& at) {
        // Qt's buttons state is the one after the event, so a release reports nothing held while a
        // press and a move report the left button.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, at, host->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(host.get(), &e);
    }
    // Sends twelve moves 16 ms apart, the last one exactly at toX. From 260 to 40 each step is 220
    // / 12, about 18 points to the left. The final second lets the page turn run to its end before
    // the caller looks.
    void drag(double fromX, double toX) {
        mouse(QEvent::MouseButtonPress, QPointF(fromX, 100));
        for (int i = 1; i <= 12; ++i) {
            testenv::advance(0.016);
            mouse(QEvent::MouseMove, QPointF(fromX + (toX - fromX) * i / 12, 100));
        }
        testenv::advance(0.016);
        mouse(QEvent::MouseButtonRelease, QPointF(toX, 100));
        testenv::advance(1);
    }
    int shown() const { return static_cast<NumberedPage&>(*pvc->viewControllers().front()).n; }

    std::shared_ptr<UIView> root;
    std::shared_ptr<ThreePages> book;
    std::shared_ptr<UIPageViewController> pvc;
    std::unique_ptr<QtViewHost> host;
};

TEST_F(QtPageViewControllerTest, AMouseDragTurnsThePage) {
    drag(260, 40);
    EXPECT_EQ(shown(), 1);
    host->syncNow();
    QWidget* mirror = host->mirrorOf(book->pages[1]->view().get());
    QWidget* frame = host->mirrorOf(pvc->view().get());
    ASSERT_NE(mirror, nullptr);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(mirror->mapTo(host.get(), QPoint(0, 0)), frame->mapTo(host.get(), QPoint(0, 0)))
        << "the new page fills the pages' frame";
    // Page 1 gives way to page 2 here; the next drag finds no page after it, and the drag to the
    // right leads back to page 1.
    drag(260, 40);
    drag(260, 40); // the last page: it stays
    EXPECT_EQ(shown(), 2);
    drag(40, 260);
    EXPECT_EQ(shown(), 1);
}

} // namespace
