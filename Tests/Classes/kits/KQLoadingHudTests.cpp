/*
 * Checks a placeholder that covers a content area and changes its title, picture, subtitle and
 * retry button with a numeric status: 1 hides it, 2 is loading, 3 a failure, 4 an empty result and
 * 5 a network problem. The tests set a status, force a layout pass and then read texts and frames.
 * New texts for a status show only when the status next changes, so some tests step through
 * another status first. The last test drives the helper that keeps one failure notice per slot,
 * where the parent view owns the notice and the slot only observes it.
 */
#include "Classes/kits/KQLoadingHud.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

class KQLoadingHudTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = std::make_shared<UIView>(CGRectMake(0, 0, 320, 500));
        hud = std::make_shared<KQLoadingHud>(CGRectMake(0, 150, 320, 200));
        host->addSubview(hud);
    }
    // layoutIfNeeded does nothing for a view that isn't marked, so the mark comes first. Frames
    // are read, and the button tapped, only after this has run.
    void layout() {
        hud->setNeedsLayout();
        hud->layoutIfNeeded();
    }
    std::shared_ptr<UIView> host;
    std::shared_ptr<KQLoadingHud> hud;
};

TEST_F(KQLoadingHudTest, NewPlaceholderIsHiddenAndLetsTouchesThrough) {
    EXPECT_EQ(hud->status(), 1);
    EXPECT_TRUE(hud->isHidden());
    EXPECT_FALSE(hud->isUserInteractionEnabled());
    EXPECT_TRUE(UIColorEqual(hud->backgroundColor(), UIColor::clearColor()));
    // The point is the middle of the placeholder, 150 + 200 / 2 = 250, and yet the host itself
    // gets the touch.
    EXPECT_EQ(host->hitTest(CGPointMake(160, 250), nullptr), host.get());
}

TEST_F(KQLoadingHudTest, EachStatusShowsItsTextsImageAndButton) {
    struct Case {
        std::int32_t status;
        const char* title;
        const char* button;  // nullptr: hidden
        const char* image;
        bool subtitle;
    };
    // Each entry differs from the one before, since setting the same status again has no effect.
    // Loading comes after the network case, so it also proves that the subtitle and button of that
    // case are cleared away.
    const Case cases[] = {
        {3, "哎呀...出错了", "点我重试", "bg_erro", false},
        {4, "暂无优惠", nullptr, "bg_erro", false},
        {5, "您的手机网络好像出问题了！", "刷新一下", "not_net", true},
        {2, "努力加载中...", nullptr, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        hud->setStatus(c.status);
        layout();
        EXPECT_FALSE(hud->isHidden());
        EXPECT_TRUE(hud->isUserInteractionEnabled());
        EXPECT_EQ(hud->textLabel()->textValue(), c.title);
        EXPECT_EQ(hud->reloadBtn()->isHidden(), c.button == nullptr);
        EXPECT_EQ(hud->reloadBtn()->isUserInteractionEnabled(), c.button != nullptr);
        if (c.button) {
            EXPECT_EQ(hud->reloadBtn()->currentTitleText(), c.button);
        }
        if (c.image) {
            ASSERT_TRUE(hud->imageView()->image());
            EXPECT_EQ(hud->imageView()->image()->name(), c.image);
        }
        EXPECT_EQ(hud->subTitle()->isHidden(), !c.subtitle);
        if (c.subtitle) {
            EXPECT_EQ(hud->subTitle()->textValue(), "请检查您的网络设置");
            EXPECT_EQ(hud->subTitle()->frame(), CGRectMake(0, 130, 320, 20)) << "right under the title";
            // The title ends at 100 + 30 = 130 and the subtitle takes 20 more, which moves the
            // button's centre from 150 to 170.
            EXPECT_EQ(hud->reloadBtn()->center().y, 170);
        } else {
            EXPECT_EQ(hud->subTitle()->frame(), CGRectZero);
        }
    }
    hud->setStatus(1);
    EXPECT_TRUE(hud->isHidden());
    EXPECT_FALSE(hud->isUserInteractionEnabled());
    // The fade is looked for on the parent's layer, not on the placeholder's own, so a placeholder
    // without a superview has no place for it.
    ASSERT_TRUE(host->layer()->activeTransition()) << "the disappearance fades";
    EXPECT_EQ(host->layer()->activeTransition()->type, kCATransitionFade);
}

TEST_F(KQLoadingHudTest, LayoutCentresAnImageOfAtMostNinetyAndSizesTheButton) {
    hud->setStatus(3);
    layout();
    // The image is a square of 90 centred across 320: (320 - 90) / 2 = 115. The title starts 10
    // below it, at 100.
    EXPECT_EQ(hud->imageView()->frame(), CGRectMake(115, 0, 90, 90));
    EXPECT_EQ(hud->textLabel()->frame(), CGRectMake(0, 100, 320, 30));
    const CGRect b = hud->reloadBtn()->frame();
    EXPECT_EQ(b.size.width, 90) << "a short title gets the image's width";
    EXPECT_EQ(CGRectGetMidX(b), 160);
    EXPECT_EQ(CGRectGetMidY(b), 150);

    // A long title: fitted width + 20.
    hud->setTextTile(std::string("哎呀"), std::string("网络不给力点我重新加载一下吧"), nullptr, nullptr, KQHudImage{}, 3);
    // The status is already 3, so it has to leave and come back for the new title to be applied.
    hud->setStatus(2);
    hud->setStatus(3);
    layout();
    // A separate button with the same font and title measures the fitted width, so the expectation
    // doesn't depend on the glyph widths of one font.
    auto probe = std::make_shared<UIButton>();
    probe->titleLabel()->setFont(hud->reloadBtn()->titleLabel()->font());
    probe->setTitle(std::string("网络不给力点我重新加载一下吧"), UIControlStateNormal);
    probe->sizeToFit();
    // Makes sure the title is really wider than the image; otherwise the 90-point minimum would
    // apply and the sum below would test nothing.
    ASSERT_GT(probe->frame().size.width, 90);
    EXPECT_EQ(hud->reloadBtn()->frame().size.width, probe->frame().size.width + 20);
    EXPECT_EQ(hud->imageView()->image()->name(), "bg_erro") << "no new image keeps the old one";

    auto narrow = std::make_shared<KQLoadingHud>(CGRectMake(0, 0, 60, 200));
    narrow->setStatus(3);
    narrow->setNeedsLayout();
    narrow->layoutIfNeeded();
    // With only 60 points of width the image shrinks to 60 and stays square, leaving no margin at
    // the sides.
    EXPECT_EQ(narrow->imageView()->frame(), CGRectMake(0, 0, 60, 60));
}

// The offline page's "刷新一下": the button keeps room around its title (it
// once hugged the glyphs, about 16 points high).
TEST_F(KQLoadingHudTest, TheNoNetworkButtonKeepsRoomAroundItsTitle) {
    hud->setSubTitleStr(std::string("请检查您的网络设置"));
    hud->setStatus(5);
    layout();
    UIButton& b = *hud->reloadBtn();
    ASSERT_FALSE(b.isHidden());
    EXPECT_EQ(b.currentTitleText(), "刷新一下");
    // The pass above places the button; its title is placed by the button's own layout, which has
    // to run before the title's frame is read.
    b.layoutIfNeeded();
    const CGRect title = b.titleLabel()->frame();
    const double h = b.frame().size.height;
    EXPECT_GE(h, 26.0);
    // Both gaps are taken in the button's own coordinates. A title 16 high in a button 28 high
    // would leave 6 above and below, which passes.
    EXPECT_GE(title.origin.y, 5.5) << "the border keeps off the glyphs";
    EXPECT_GE(h - CGRectGetMaxY(title), 5.5);
    EXPECT_LE(CGRectGetMaxY(hud->subTitle()->frame()), b.frame().origin.y) << "below the subtitle";
}

TEST_F(KQLoadingHudTest, NewConfigurationShowsOnlyAtTheNextChangeAndRetryCallsBack) {
    int reloads = 0;
    hud->addTarget(this, [&] { ++reloads; });
    hud->setStatus(3);
    // Writes straight into the stored texts of the failure status while that status is showing, so
    // the label must not follow yet.
    hud->fail().title = "加载失败";
    hud->setStatus(3);
    EXPECT_EQ(hud->textLabel()->textValue(), "哎呀...出错了") << "the same status again changes nothing";
    layout();
    uitest::tap(*hud->reloadBtn());
    EXPECT_EQ(reloads, 1);

    auto picture = UIImage::imageNamed("not_net");
    // Status 4 has no button by default; giving it a title is what makes the button appear. The
    // callback added earlier serves it as well.
    hud->setTextTile(std::string("暂无订单"), std::string("去看看"), nullptr, nullptr, picture, 4);
    hud->setStatus(4);
    layout();
    EXPECT_EQ(hud->textLabel()->textValue(), "暂无订单");
    EXPECT_FALSE(hud->reloadBtn()->isHidden());
    EXPECT_EQ(hud->imageView()->image(), picture);
    uitest::tap(*hud->reloadBtn());
    EXPECT_EQ(reloads, 2);

    hud->setTextTile(std::string("x"), std::nullopt, nullptr, nullptr, KQHudImage{}, 7);  // ignored
    // The number is stored although it has no texts of its own, so status() can differ from what
    // the labels show.
    hud->setStatus(9);
    EXPECT_EQ(hud->status(), 9);
    EXPECT_EQ(hud->textLabel()->textValue(), "暂无订单") << "an unknown status keeps what is shown";
}

TEST(KQLoadingHud, FramesPlayForTheLoadingStatusAndHidingWithoutSuperviewHasNoFade) {
    auto hud = std::make_shared<KQLoadingHud>(CGRectMake(0, 0, 320, 200));
    auto a = UIImage::imageNamed("bg_erro"), b = UIImage::imageNamed("not_net");
    // A list of pictures in place of a single one turns the image view into an animation.
    hud->setTextTile(std::string("加载中"), std::nullopt, nullptr, nullptr, std::vector<UIImagePtr>{a, b}, 2);
    hud->setStatus(2);
    EXPECT_TRUE(hud->imageView()->isAnimating());
    EXPECT_EQ(hud->imageView()->animationDuration(), 0.25);
    hud->setStatus(1);
    // Hiding has to stop the frames too, or they would go on running in a view nobody sees.
    EXPECT_FALSE(hud->imageView()->isAnimating());
    EXPECT_TRUE(hud->isHidden());
}

// The notice of a screen whose content did not load: one per slot, in the
// middle of the view at any size, saying what failed over its picture, and
// its button tries again.
TEST(KQLoadingHud, ALoadFailedNoticeIsMadeOnceInTheMiddleAndItsButtonRetries) {
    struct Case {
        const char* what;
        const char* title;
        const char* image;    // nullptr: none given
        const char* expected; // the picture shown
    };
    const Case cases[] = {
        {"own picture", "订单详情加载失败", "order_list_empty", "order_list_empty"},
        {"built-in picture", "统计数据加载失败", nullptr, "bg_erro"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto view = std::make_shared<UIView>(CGRectMake(0, 0, 320, 500));
        // Only observes the notice; the parent view holds the strong reference. That is why taking
        // the notice out of its parent empties the slot.
        std::weak_ptr<KQLoadingHud> slot;
        int retries = 0;
        const UIImagePtr image = c.image ? UIImage::imageNamed(c.image) : nullptr;
        KQLoadingHud& notice =
            KQLoadingHud::showLoadFailed(slot, *view, c.title, image, view.get(), [&] { ++retries; });
        ASSERT_EQ(slot.lock().get(), &notice);
        EXPECT_EQ(notice.superview(), view.get());
        // Height 200 in a view of 500: (500 - 200) / 2 = 150.
        EXPECT_EQ(notice.frame(), CGRectMake(0, 150, 320, 200));
        EXPECT_EQ(notice.status(), KQHudStatus::Failed);
        EXPECT_FALSE(notice.isHidden());
        EXPECT_EQ(notice.textLabel()->textValue(), c.title);
        EXPECT_EQ(notice.reloadBtn()->currentTitleText(), "点我重试");
        ASSERT_TRUE(notice.imageView()->image());
        EXPECT_EQ(notice.imageView()->image()->name(), c.expected);

        // A taller view keeps it in the middle and across.
        view->setFrame(CGRectMake(0, 0, 375, 700));
        // No layout is requested here: resizing the parent alone has to move the notice to 700 / 2
        // = 350.
        EXPECT_EQ(CGRectGetMidY(notice.frame()), 350);
        EXPECT_EQ(notice.frame().size.width, 375);

        notice.setNeedsLayout();
        notice.layoutIfNeeded();
        uitest::tap(*notice.reloadBtn());
        EXPECT_EQ(retries, 1);

        // Failing again: the same notice shows its failure again.
        notice.setStatus(KQHudStatus::Done);
        // The retry passed here is empty on purpose. If it replaced the first one, the counter
        // would stay at 1 after the next tap.
        KQLoadingHud& again = KQLoadingHud::showLoadFailed(slot, *view, c.title, image, view.get(), [] {});
        EXPECT_EQ(&again, &notice);
        EXPECT_EQ(again.status(), KQHudStatus::Failed);
        EXPECT_EQ(view->subviews().size(), 1u);
        uitest::tap(*again.reloadBtn());
        EXPECT_EQ(retries, 2) << "the first retry stays";

        // Once taken away, the next failure makes a new one.
        notice.removeFromSuperview();
        // The removal released the last owner, so notice and again refer to a destroyed object
        // from here on and must not be used.
        ASSERT_TRUE(slot.expired());
        KQLoadingHud& fresh = KQLoadingHud::showLoadFailed(slot, *view, c.title, image, view.get(), [] {});
        EXPECT_EQ(fresh.superview(), view.get());
        // The new notice takes the present size of the parent: (700 - 200) / 2 = 250, and 375
        // across.
        EXPECT_EQ(fresh.frame(), CGRectMake(0, 250, 375, 200));
    }
}

} // namespace
