/*
 * Runs the scanner screen against simulated cameras, from a decoded picture through to the block
 * or delegate that receives the text. Appearing starts the session and the moving line; the first
 * code stops the session but leaves the line running, and disappearing stops both. Decoding
 * happens away from the main queue, so tests wait with runUntil or drain the decoder before they
 * check a result. Devices, authorisation and played sounds are shared static state, which the
 * fixture resets around tests. Without a usable camera the same screen is expected to stay blank
 * apart from an optional button.
 */
#include "Classes/kits/KQQRScanVC.h"
#include "Platform/Device/AVCaptureDevice.h"
#include "Platform/Device/AudioServices.h"
#include "Platform/Device/VideoFrameQt.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Platform/Device/CodeImages.h"
#include "Tests/Platform/Device/HandFedCamera.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

// Parallel lists with one entry for each call of the block, so index i describes the same delivery
// in all three. Assigning {} starts a new count.
struct Received {
    std::vector<std::optional<std::string>> codes;
    std::vector<bool> flags;
    std::vector<KQQRScanVC*> scanners;
};

// Records what arrives by the delegate route, apart from Received, so a test can tell which of the
// two routes was used.
class RecordingScanDelegate : public KQQRScanVCDelegate {
public:
    std::vector<std::optional<std::string>> codes;
    void scanVC(const std::shared_ptr<KQQRScanVC>&, const std::optional<std::string>& code) override {
        codes.push_back(code);
    }
};

class KQQRScanVCTest : public ::testing::Test {
protected:
    // Played sounds are cleared too, because tests count them or use them as a sign that a code
    // was read.
    void SetUp() override {
        AVCaptureDevice::resetForTesting();
        AudioServicesResetForTesting();
        camera = AVSimulatedCaptureDevice::device();
        AVCaptureDevice::setDevicesForTesting(std::vector<std::shared_ptr<AVCaptureDevice>>{camera});
    }
    // Hides the scanner before letting go of it, since leaving the screen is what stops the
    // display link. Queued work then runs out before the devices are reset. Tests that have
    // already dropped the scanner skip the hide.
    void TearDown() override {
        if (scanner && scanner->isViewLoaded()) hide();
        scanner.reset();
        testenv::runUntilIdle();
        AVCaptureDevice::resetForTesting();
    }

    // Makes the scanner, loads and shows it, and waits until the camera
    // pipeline has answered (the HUD is gone).
    std::shared_ptr<KQQRScanVC> open(const std::function<void(KQQRScanVC&)>& configure = {}) {
        scanner = std::make_shared<KQQRScanVC>();
        scanner->setTitle(std::string("扫一扫"));
        // Has to come before view(), which loads the screen: the titles, button and block must be
        // in place when it is built and the first frame is read.
        if (configure) configure(*scanner);
        scanner->beginAppearanceTransition(true, false);
        scanner->view();
        scanner->endAppearanceTransition();
        // A scanner without a HUD counts as answered, so this wait also ends when there is no
        // camera.
        EXPECT_TRUE(testenv::runUntil([&] {
            auto hud = scanner->hud();
            return !hud || !hud->isShown();
        })) << "the pipeline never answered";
        testenv::runUntilIdle();   // layout pass
        return scanner;
    }
    // Sends the disappearing pair of calls by hand, standing in for a container; the view stays
    // loaded, so the scanner can be shown again afterwards.
    void hide() {
        scanner->beginAppearanceTransition(false, false);
        scanner->endAppearanceTransition();
    }
    // Keeps the scanner as a raw pointer. A stored shared_ptr would keep it alive and defeat the
    // tests that expect it to be released.
    void blockRecording(KQQRScanVC& s) {
        s.didPareseQRCode = [this](const std::shared_ptr<KQQRScanVC>& sc, bool ok, const std::optional<std::string>& c) {
            received.codes.push_back(c);
            received.flags.push_back(ok);
            received.scanners.push_back(sc.get());
        };
    }

    std::shared_ptr<AVSimulatedCaptureDevice> camera;
    // The fixture's own strong reference. Tests that check for release must reset it before they
    // look at their weak pointer.
    std::shared_ptr<KQQRScanVC> scanner;
    Received received;
};

// --- reading codes ----------------------------------------------------------------

TEST_F(KQQRScanVCTest, ReadsQRAndEANCodesBackExactlyAndDeliversTheFirstOnce) {
    struct Case {
        const char* name;
        std::string text;
        bool qr;
    };
    const std::vector<Case> cases = {
        {"chinese", "扫码点餐：桌号 A12，欢迎光临！老王家常菜", true},
        {"auth_url",
         "https://sdm.example.com/sdm/web/wx/authUrl.action?entId=1001?authId=ab12%E5%BA%97&regId=7f3c9e01a2", true},
        {"ean13", "6901234567892", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AudioServicesResetForTesting();
        received = {};
        const QImage code = c.qr ? codeimages::qr(c.text) : codeimages::barcode(ZXing::BarcodeFormat::EAN13, c.text);
        // The picture is in front of the camera before the screen opens, and it stays there. A
        // session that went on running would therefore read the same code again during the extra
        // second below.
        ASSERT_TRUE(camera->showImageFile(codeimages::savePng(codeimages::scene(code), std::string("scan_") + c.name)));

        open([&](KQQRScanVC& s) { blockRecording(s); });
        ASSERT_TRUE(scanner->session());
        ASSERT_TRUE(testenv::runUntil([&] { return !received.codes.empty(); }));
        EXPECT_EQ(received.codes[0], std::optional<std::string>(c.text));
        EXPECT_EQ(received.flags[0], true);
        EXPECT_EQ(received.scanners[0], scanner.get());

        // The session stopped: more time brings no second delivery, the line
        // keeps moving and the screen stays.
        EXPECT_FALSE(scanner->session()->isRunning());
        testenv::advance(1.0);
        testenv::runUntilIdle();
        EXPECT_EQ(received.codes.size(), 1u);
        // Exactly one sound for one delivery; a second entry would mean that another code had been
        // handled.
        EXPECT_EQ(AudioServicesPlayedSystemSounds(), std::vector<SystemSoundID>{4095});
        EXPECT_TRUE(scanner->scanLineLink());
        hide();
        scanner.reset();
    }
}

TEST_F(KQQRScanVCTest, OnlyTheFirstCodeIsDeliveredEvenWhenMoreWereAlreadyRead) {
    // This camera delivers a frame when one is pushed, which lets the test decide how many are
    // decoded before the main queue runs.
    auto hand = std::make_shared<HandFedCamera>();
    AVCaptureDevice::setDevicesForTesting(std::vector<std::shared_ptr<AVCaptureDevice>>{hand});
    open([&](KQQRScanVC& s) { blockRecording(s); });
    ASSERT_TRUE(scanner->session());

    // Two frames read before the main queue gets to the first result.
    hand->push(codeimages::scene(codeimages::qr("第一张")));
    // Waits for the decoder without running the main queue, so the first result is still queued
    // when the second picture is read. Running the loop here would stop the session too early and
    // miss the case being tested.
    ASSERT_TRUE(scanner->session()->waitUntilDecoderIdleForTesting());
    hand->push(codeimages::scene(codeimages::qr("第二张")));
    ASSERT_TRUE(scanner->session()->waitUntilDecoderIdleForTesting());
    testenv::runUntilIdle();
    ASSERT_EQ(received.codes.size(), 1u);
    EXPECT_EQ(received.codes[0], "第一张");
    EXPECT_EQ(AudioServicesPlayedSystemSounds().size(), 1u);

    // Several codes in one picture: one delivery, of one of them.
    received = {};
    hide();
    // The first code stopped the session, so the screen has to disappear and appear again before
    // another picture can be read.
    scanner->beginAppearanceTransition(true, false);
    scanner->endAppearanceTransition();
    QImage picture(900, 500, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.drawImage(20, 20, codeimages::qr("桌号 8"));
        painter.drawImage(420, 200, codeimages::barcode(ZXing::BarcodeFormat::EAN13, "6901234567892"));
    }
    hand->push(picture);
    ASSERT_TRUE(scanner->session()->waitUntilDecoderIdleForTesting());
    testenv::runUntilIdle();
    ASSERT_EQ(received.codes.size(), 1u);
    // Either text is accepted, because the test does not fix which of two codes in one picture is
    // found first.
    EXPECT_TRUE(received.codes[0] == "桌号 8" || received.codes[0] == "6901234567892");
}

TEST_F(KQQRScanVCTest, TheBlockTakesPrecedenceOverTheDelegateAndWithNeitherNothingIsDelivered) {
    const QImage code = codeimages::scene(codeimages::qr("desk-7"));
    camera->showFrame(videoFrameFromQImage(code));
    // toBlock and toDelegate are the deliveries expected on each route. With both set the counts
    // are 1 and 0, so the delegate gets nothing, not a second copy.
    struct Case {
        const char* name;
        bool block;
        bool delegate;
        std::size_t toBlock, toDelegate;
    };
    const std::vector<Case> cases = {
        {"both", true, true, 1, 0},
        {"delegate only", false, true, 0, 1},
        {"neither", false, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AudioServicesResetForTesting();
        received = {};
        // Made in each case, even where it is not attached, so that its count can be checked for
        // zero. This local reference also keeps it alive until the checks are done.
        auto delegate = std::make_shared<RecordingScanDelegate>();
        open([&](KQQRScanVC& s) {
            if (c.block) blockRecording(s);
            if (c.delegate) s.delegate = delegate;
        });
        // The sound marks the first code because it is played in all three cases; waiting for a
        // delivery would time out when there is neither a block nor a delegate.
        ASSERT_TRUE(testenv::runUntil([&] { return !AudioServicesPlayedSystemSounds().empty(); }));
        testenv::runUntilIdle();
        EXPECT_FALSE(scanner->session()->isRunning()) << "the first code stops the session in every case";
        EXPECT_EQ(received.codes.size(), c.toBlock);
        EXPECT_EQ(delegate->codes.size(), c.toDelegate);
        if (c.toDelegate && !delegate->codes.empty()) {
            EXPECT_EQ(delegate->codes[0], "desk-7");
        }
        hide();
        scanner.reset();
    }
}

TEST_F(KQQRScanVCTest, ShowingTheScannerAgainRestartsTheSessionAndTheLine) {
    camera->showFrame(videoFrameFromQImage(codeimages::scene(codeimages::qr("again"))));
    open([&](KQQRScanVC& s) { blockRecording(s); });
    ASSERT_TRUE(testenv::runUntil([&] { return received.codes.size() == 1; }));

    hide();
    EXPECT_FALSE(scanner->session()->isRunning());
    EXPECT_FALSE(scanner->scanLineLink()) << "leaving the screen stops the display link";
    std::weak_ptr<KQQRScanVC> weak = scanner;

    // Shows the same loaded scanner again, with its block still set. The camera has kept its
    // picture, so a restarted session is bound to read the code a second time.
    scanner->beginAppearanceTransition(true, false);
    scanner->endAppearanceTransition();
    EXPECT_TRUE(scanner->scanLineLink());
    ASSERT_TRUE(testenv::runUntil([&] { return received.codes.size() == 2; }));
    EXPECT_EQ(received.codes[1], "again");

    // Once gone from screen nothing keeps it alive.
    hide();
    // The weak pointer must expire at once, without another turn of the loop, so neither the
    // block, the display link nor the session may still own the scanner.
    scanner.reset();
    EXPECT_TRUE(weak.expired());
}

TEST_F(KQQRScanVCTest, PushedOnANavigationStackItIsBusyOverTheStackAndScansAgainWhenShownAgain) {
    camera->showFrame(videoFrameFromQImage(codeimages::scene(codeimages::qr("https://example.com/menu?entId=1001&deskNum=8"))));
    auto window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    auto home = std::make_shared<UIViewController>();
    auto nav = std::make_shared<UINavigationController>(home);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();

    scanner = std::make_shared<KQQRScanVC>();
    blockRecording(*scanner);
    // Here the navigation controller sends the appearance calls, so open() and hide() are not
    // used.
    nav->pushViewController(scanner, false);
    // Holding the HUD separately lets the test look at its superview after it has been taken off
    // the screen.
    auto hud = scanner->hud();
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->superview(), nav->view().get()) << "busy over the whole stack";
    ASSERT_TRUE(testenv::runUntil([&] { return received.codes.size() == 1; }));
    EXPECT_EQ(received.codes[0], "https://example.com/menu?entId=1001&deskNum=8");
    testenv::advance(0.5);
    EXPECT_FALSE(hud->superview()) << "the HUD leaves once hidden";
    EXPECT_EQ(nav->topViewController(), scanner) << "the scanner never closes itself";

    // Covered by another screen and shown again: the session runs again.
    nav->pushViewController(std::make_shared<UIViewController>(), false);
    // Being covered counts as leaving the screen: session and line stop although the scanner is
    // still on the stack, and the pop below starts both again.
    EXPECT_FALSE(scanner->session()->isRunning());
    EXPECT_FALSE(scanner->scanLineLink());
    nav->popViewControllerAnimated(false);
    EXPECT_TRUE(scanner->scanLineLink());
    ASSERT_TRUE(testenv::runUntil([&] { return received.codes.size() == 2; }));

    // Popped: released once the stack lets go.
    std::weak_ptr<KQQRScanVC> weak = scanner;
    // The pop drops the stack's reference and the reset drops the fixture's. Running to idle then
    // lets queued work finish before the check.
    nav->popViewControllerAnimated(false);
    scanner.reset();
    testenv::runUntilIdle();
    EXPECT_TRUE(weak.expired());
    window.reset();
}

// --- without a camera -----------------------------------------------------------

// Without a camera (or the right to use it) the screen stays white: no
// picture, mask, line or labels, nothing retried. The extra button stays,
// because on a machine without a camera it is the one road its owner offers
// round the scan (the desk typed by hand); its white words, meant for the
// dimmed picture, are dark grey on the white screen.
TEST_F(KQQRScanVCTest, WithoutACameraOrItsPermissionTheScreenStaysBlankButForTheButton) {
    // An empty device list and a denied permission are different ways to have no usable camera,
    // and both must give the same screen. The last case shows that nothing at all is added when no
    // button title is set.
    struct Case {
        const char* name;
        bool hasCamera;
        std::optional<AVAuthorizationStatus> status;
        bool withButton;
    };
    const std::vector<Case> cases = {
        {"no camera", false, std::nullopt, true},
        {"denied", true, AVAuthorizationStatus::Denied, true},
        {"no camera, no button asked for", false, std::nullopt, false},
    };
    const auto blue = UIColor::colorWithRed(22 / 255.0, 94 / 255.0, 181 / 255.0, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AVCaptureDevice::setDevicesForTesting(c.hasCamera ? std::vector<std::shared_ptr<AVCaptureDevice>>{camera}
                                                          : std::vector<std::shared_ptr<AVCaptureDevice>>{});
        AVCaptureDevice::setAuthorizationStatusForTesting(c.status);
        std::vector<UIButton*> taps;
        open([&](KQQRScanVC& s) {
            blockRecording(s);
            s.headSubTitle = std::string("扫描员工二维码");
            if (c.withButton) {
                // Two colours in one title show that the recolouring goes by part: the white words
                // turn dark grey while the blue ones keep their colour.
                NSTextAttributes white, accent;
                white.foregroundColor = UIColor::whiteColor();
                accent.foregroundColor = blue;
                auto title = NSAttributedString::make("扫不上？", white);
                title->appendString("直接输入", accent);
                s.buttonTitle = title;
                s.buttonClickHanlder = [&](const std::shared_ptr<KQQRScanVC>&, const std::shared_ptr<UIButton>& b) {
                    taps.push_back(b.get());
                };
            }
        });
        // Leaves time for a late retry or layer to turn up before its absence is checked.
        testenv::advance(1.0);
        EXPECT_FALSE(scanner->session());
        EXPECT_FALSE(scanner->scanLayer());
        EXPECT_FALSE(scanner->maskLayer());
        EXPECT_FALSE(scanner->scanLine());
        EXPECT_FALSE(scanner->scanLineLink());
        EXPECT_FALSE(scanner->noticeLabel());
        EXPECT_FALSE(scanner->titleNoticeLabel());
        EXPECT_TRUE(scanner->view()->layer()->sublayers().empty());
        ASSERT_TRUE(scanner->view()->backgroundColor());
        EXPECT_TRUE(scanner->view()->backgroundColor()->isEqual(*UIColor::whiteColor()));
        if (c.withButton) {
            auto button = scanner->actionBtn();
            ASSERT_TRUE(button);
            EXPECT_EQ(scanner->view()->subviews(), (std::vector<std::shared_ptr<UIView>>{button}))
                << "the HUD is gone and only the button was added";
            // Centred, below where the notice stands with a camera.
            const double W = scanner->view()->bounds().size.width, H = scanner->view()->bounds().size.height;
            const CGRect bf = button->frame();
            EXPECT_GT(bf.size.width, 0);
            EXPECT_NEAR(CGRectGetMidX(bf), UIScreen::mainScreen().bounds().size.width / 2, 1e-9);
            // Midway between W + 30 and the bottom of the view. W + 30 is where the notice would
            // end, as it starts at W + 10 and is 20 high; for a width of 375 that is 405.
            EXPECT_NEAR(CGRectGetMidY(bf), (W + 30 + H) / 2, 1e-9);
            auto title = button->attributedTitleForState(UIControlStateNormal);
            ASSERT_TRUE(title);
            EXPECT_EQ(title->string(), "扫不上？直接输入");
            // Length and index count characters, not UTF-8 bytes: the first four are the words
            // that were white, and the remaining four are the accent.
            for (std::size_t i = 0; i < title->length(); ++i) {
                const auto colour = title->attributesAtIndex(i).foregroundColor;
                ASSERT_TRUE(colour) << i;
                EXPECT_TRUE(colour->isEqual(*(i < 4 ? UIColor::darkGrayColor() : blue))) << i;
            }
            EXPECT_EQ(uitest::tap(*button), button.get());
            EXPECT_EQ(taps, (std::vector<UIButton*>{button.get()}));
        } else {
            EXPECT_FALSE(scanner->actionBtn());
            EXPECT_TRUE(scanner->view()->subviews().empty()) << "the HUD is gone and nothing else was added";
        }
        // The block was installed, so an empty list means that nothing was delivered, not that
        // nothing was listening.
        EXPECT_TRUE(received.codes.empty());
        EXPECT_TRUE(AudioServicesPlayedSystemSounds().empty());
        // Showing it again retries nothing.
        hide();
        scanner->beginAppearanceTransition(true, false);
        scanner->endAppearanceTransition();
        EXPECT_FALSE(scanner->session());
        hide();
        scanner.reset();
    }
    AVCaptureDevice::setAuthorizationStatusForTesting(std::nullopt);
}

// --- the screen -------------------------------------------------------------------

TEST_F(KQQRScanVCTest, TheScanLineMovesTwoPointsAFrameOnTheRunLoopsClockAndWrapsAtTheRange) {
    // No picture means that no code can arrive and stop the session while the line is being timed.
    camera->showNothing();
    open();
    auto line = scanner->scanLine();
    ASSERT_TRUE(line);
    const double width = scanner->view()->bounds().size.width;
    EXPECT_DOUBLE_EQ(scanner->scanLineMoveRange(), 0.70 * width - 10);
    // For a width of 375 the square starts at (56.25, 112.5) with side 262.5. The line is inset by
    // 5 on either side and starts 10 below the top: (61.25, 122.5), 252.5 wide.
    EXPECT_EQ(line->frame(), CGRectMake(0.15 * width + 5, 0.30 * width + 10, 0.70 * width - 10, 2));

    const double frame = 1.0 / CADisplayLink::kFramesPerSecond;
    // The extra half frame puts each reading between two ticks, so rounding cannot add or lose
    // one: ten ticks have fired, at 2 points each.
    testenv::advance(frame * 10.5);
    EXPECT_DOUBLE_EQ(line->transform().ty, 20.0);

    // 0.70 * 375 - 10 = 252.5: the 127th frame reaches 254, the 128th jumps back.
    testenv::advance(frame * 117);
    EXPECT_DOUBLE_EQ(line->transform().ty, 254.0);
    testenv::advance(frame);
    EXPECT_TRUE(CGAffineTransformIsIdentity(line->transform()));
    testenv::advance(frame);
    EXPECT_DOUBLE_EQ(line->transform().ty, 2.0);

    // Stopped with the screen: the clock moves, the line does not.
    hide();
    // Hiding keeps the offset where it was, and starting again goes on from there instead of from
    // the top.
    const CGAffineTransform held = line->transform();
    testenv::advance(1.0);
    EXPECT_EQ(line->transform(), held);
    // startMoveScanLine twice makes one link.
    scanner->startMoveScanLine();
    auto link = scanner->scanLineLink();
    // A second link would tick as well and move the line by 4 points in the frame below instead of
    // 2.
    scanner->startMoveScanLine();
    EXPECT_EQ(scanner->scanLineLink(), link);
    testenv::advance(frame * 1.5);
    EXPECT_DOUBLE_EQ(line->transform().ty, held.ty + 2);
}

TEST_F(KQQRScanVCTest, MaskSquareLabelsAndTheExtraButtonAreLaidOutAroundTheSquare) {
    camera->showNothing();
    std::vector<std::pair<KQQRScanVC*, UIButton*>> taps;
    open([&](KQQRScanVC& s) {
        s.headSubTitle = std::string("扫描桌台二维码点餐");
        s.buttonTitle = NSAttributedString::make("输入桌号");
        s.buttonClickHanlder = [&](const std::shared_ptr<KQQRScanVC>& sc, const std::shared_ptr<UIButton>& b) {
            taps.emplace_back(sc.get(), b.get());
        };
    });
    const CGRect bounds = scanner->view()->bounds();
    const double W = bounds.size.width;
    // The top margin and the side add up to 0.30 W + 0.70 W, so the square's bottom edge is
    // exactly at W. The notice label below it relies on this with its W + 10.
    const CGRect square = CGRectMake(0.15 * W, 0.30 * W, 0.70 * W, 0.70 * W);
    EXPECT_EQ(scanner->scanRect(), square);

    // The camera picture, then the mask above it, both over the whole view.
    const auto& sublayers = scanner->view()->layer()->sublayers();
    ASSERT_EQ(sublayers.size(), 2u);
    EXPECT_EQ(sublayers[0], scanner->scanLayer());
    EXPECT_EQ(sublayers[1], scanner->maskLayer());
    EXPECT_EQ(scanner->scanLayer()->videoGravity(), AVLayerVideoGravityResizeAspectFill);
    EXPECT_EQ(scanner->scanLayer()->frame(), bounds);
    EXPECT_EQ(scanner->maskLayer()->frame(), bounds);

    auto mask = scanner->maskLayer();
    ASSERT_EQ(mask->sublayers().size(), 3u);
    // The order of the sublayers matters to this test: the dimming shape is at the bottom and the
    // corner marks are on top.
    auto dim = std::dynamic_pointer_cast<CAShapeLayer>(mask->sublayers()[0]);
    auto corners = std::dynamic_pointer_cast<CAShapeLayer>(mask->sublayers()[2]);
    ASSERT_TRUE(dim && corners);
    // With even-odd filling a point inside both the outer shape and the square is enclosed twice
    // and stays unfilled, which leaves the clear window in the dimmed area.
    EXPECT_EQ(dim->fillRule(), kCAFillRuleEvenOdd);
    EXPECT_DOUBLE_EQ(dim->opacity(), 0.5);
    const CGPoint inSquare{CGRectGetMidX(square), CGRectGetMidY(square)};
    const CGPoint outside{10, 10};
    UIBezierPath dimPath = *dim->path();
    EXPECT_FALSE(dimPath.containsPoint(inSquare)) << "the square is not dimmed";
    EXPECT_TRUE(dimPath.containsPoint(outside));
    // Each corner's L stands one point outside the square.
    const double R = CGRectGetMaxX(square), B = CGRectGetMaxY(square);
    // The points lie on both sides of the square's edge, 0.5 outside and 1.5 inside, and touch all
    // four corners. At 13 points along an arm there is still ink; the miss at 16 below shows that
    // the arm has ended.
    for (CGPoint p : {CGPoint{square.origin.x - 0.5, square.origin.y + 10}, CGPoint{square.origin.x + 13, square.origin.y + 1.5},
                      CGPoint{R + 0.5, square.origin.y + 13}, CGPoint{R - 13, B + 0.5}, CGPoint{square.origin.x + 1.5, B - 13}}) {
        EXPECT_TRUE(corners->path()->containsPoint(p)) << p.x << "," << p.y;
    }
    EXPECT_FALSE(corners->path()->containsPoint({square.origin.x + 16, square.origin.y + 1}));
    EXPECT_FALSE(corners->path()->containsPoint(inSquare));

    auto notice = scanner->noticeLabel();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text(), std::optional<std::string>("将二维码放入框内，即可自动扫描"));
    EXPECT_EQ(notice->frame(), CGRectMake(0, W + 10, W, 20));

    auto subtitle = scanner->titleNoticeLabel();
    ASSERT_TRUE(subtitle);
    const double h = subtitle->frame().size.height;
    EXPECT_GT(h, 0);
    // Centred in the strip above the square. With W = 375 the strip is 112.5 high, so a label 20
    // high would start at 46.25.
    EXPECT_EQ(subtitle->frame(), CGRectMake(0, (0.30 * W - h) / 2, UIScreen::mainScreen().bounds().size.width, h));

    auto button = scanner->actionBtn();
    ASSERT_TRUE(button);
    const CGRect bf = button->frame();
    EXPECT_NEAR(CGRectGetMidX(bf), UIScreen::mainScreen().bounds().size.width / 2, 1e-9);
    // The same rule as on the screen without a camera, measured here from the real notice label:
    // halfway between its lower edge and the bottom of the view.
    EXPECT_NEAR(CGRectGetMidY(bf), (CGRectGetMaxY(notice->frame()) + bounds.size.height) / 2, 1e-9);
    uitest::tap(*button);
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0].first, scanner.get());
    EXPECT_EQ(taps[0].second, button.get());
}

TEST_F(KQQRScanVCTest, AnEmptySubtitleStillAddsItsLabelAndAnEmptyButtonTitleAddsNoButton) {
    camera->showNothing();
    open([&](KQQRScanVC& s) {
        // The subtitle is optional, and a set but empty string still counts as given, so its label
        // is made. A button title without characters, on the other hand, is treated as no button.
        s.headSubTitle = std::string("");
        s.buttonTitle = NSAttributedString::make("");
    });
    ASSERT_TRUE(scanner->titleNoticeLabel());
    EXPECT_EQ(scanner->titleNoticeLabel()->text(), std::optional<std::string>(""));
    EXPECT_FALSE(scanner->actionBtn());
    EXPECT_TRUE(scanner->noticeLabel());
}

TEST_F(KQQRScanVCTest, TheCameraPictureIsDrawnUnderTheMask) {
    // A mid-grey picture: bright in the square, half as bright around it.
    camera->showFrame(VideoFrame::fromGray(640, 480, Bytes(640 * 480, 200)));
    open();
    // Rendering before the first frame has come through would show an empty picture layer.
    ASSERT_TRUE(testenv::runUntil([&] { return scanner->session()->frameSerial() > 0; }));
    testenv::advance(0.3);   // past the fade-in
    auto image = scanner->view()->renderImage();
    ASSERT_TRUE(image);
    const CGRect square = scanner->scanRect();
    // Takes the lowest byte of the ARGB value, which is blue; in a grey picture the three colour
    // channels are equal, so one is enough.
    const auto grey = [&](double x, double y) { return image->pixelARGB(int(x), int(y)) & 0xFF; };
    EXPECT_NEAR(grey(CGRectGetMidX(square), CGRectGetMidY(square)), 200, 3);
    EXPECT_NEAR(grey(20, 20), 100, 3);
    // Near the bottom edge a picture that was merely fitted would be missing: 640 x 480 scaled to
    // a width of 375 is about 281 high and would leave bands above and below.
    EXPECT_NEAR(grey(20, scanner->view()->bounds().size.height - 20), 100, 3) << "aspect fill covers the view";
}

} // namespace
