/*
 * Opens the camera, shows its picture with a dimmed surround and a moving line, and passes the
 * first code read to a block or the delegate. viewDidLoad starts the opening, which builds the
 * capture session on a worker queue and returns to the main queue, where scanStarted puts up the
 * rest of the screen or, without a session, just the extra button. Frames that depend on the
 * view's size are set in viewDidLayoutSubviews. After that the session runs only while the screen
 * shows: viewWillDisappear stops it, as does a code being read, and viewWillAppear starts it
 * again.
 */
#include "Classes/kits/KQQRScanVC.h"

#include "Classes/kits/CATransition+KQTransition.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Platform/Device/AVCaptureDevice.h"
#include "Platform/Device/AVCaptureInput.h"
#include "Platform/Device/AudioServices.h"
#include "Platform/Foundation/NSOperationQueue.h"
#include "Platform/UIKit/UIScreen.h"

#include <stdexcept>

namespace {
const std::vector<AVMetadataObjectType>& scannedTypes() {
    static const std::vector<AVMetadataObjectType> types = {AVMetadataObjectTypeQRCode, AVMetadataObjectTypeEAN13Code,
                                                            AVMetadataObjectTypeEAN8Code,
                                                            AVMetadataObjectTypeCode128Code};
    return types;
}
UIColorPtr accentBlue(double alpha = 1.0) { return UIColor::colorWithRed(22 / 255.0, 94 / 255.0, 181 / 255.0, alpha); }
} // namespace

// A display link on a run loop is kept by that loop, so it has to be invalidated here to stop
// ticking.
KQQRScanVC::~KQQRScanVC() {
    if (scanLineLink_) scanLineLink_->invalidate();
}

// Needs a scanner already owned by a shared_ptr, so it can't be used from a constructor.
std::shared_ptr<KQQRScanVC> KQQRScanVC::selfPtr() {
    return std::static_pointer_cast<KQQRScanVC>(shared_from_this());
}

// Everything is a share of the width. At 400 points the square is 280 wide at (60, 120), so its
// bottom edge lies at 400, equal to the width. Before the view is loaded the result is an empty
// rectangle, because asking for the view here would load it.
CGRect KQQRScanVC::scanRect() const {
    const double w = isViewLoaded() ? const_cast<KQQRScanVC*>(this)->view()->bounds().size.width : 0;
    return CGRectMake(0.15 * w, 0.30 * w, 0.70 * w, 0.70 * w);
}

void KQQRScanVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    view()->setBackgroundColor(UIColor::whiteColor());

    // Busy over the whole navigation stack while the camera opens.
    UIViewController* nav = parentViewController();
    while (nav && !nav->asNavigationController()) nav = nav->parentViewController();
    // Without a navigation controller above it, the screen shows the indicator over its own view.
    std::shared_ptr<UIView> hudHost = nav ? nav->view() : view();
    if (auto hud = ProgressHud::showHUDAddedTo(hudHost, true)) {
        hud->removeFromSuperViewOnHide = true;
        hud_ = hud;
    }

    // The error is not passed on: scanStarted tells failure by the null session alone.
    startQRCodeScan(KQWhileAlive(this, [](const auto& self, const std::shared_ptr<AVCaptureSession>& session,
                                           const std::optional<AVError>&) { self->scanStarted(session); }));
}

void KQQRScanVC::startQRCodeScan(ScanCompletion completion) {
    if (!completion) return;
    // Looked up before the work moves to the other queue, then moved along with it.
    auto device = AVCaptureDevice::defaultDeviceWithMediaType(AVMediaTypeVideo);
    // The scanner is held weakly, never locked on the worker: it is
    // released on the main thread only. So the guard that shows the session
    // is made here and only called on the main queue.
    auto show = KQWhileAlive(this, [completion](const auto& self, const std::shared_ptr<AVCaptureSession>& session) {
        // The preview goes into the view before the completion runs, so the mask that scanStarted
        // adds afterwards lies above the camera picture.
        auto layer = AVCaptureVideoPreviewDrawingLayer::layerWithSession(session);
        layer->setVideoGravity(AVLayerVideoGravityResizeAspectFill);
        layer->setFrame(self->view()->frame());
        self->view()->layer()->addSublayer(layer);
        self->scanLayer_ = layer;
        completion(session, std::nullopt);
    });
    // Taken on the main thread as a weak pointer, so the worker neither locks the scanner nor
    // keeps it alive.
    std::weak_ptr<AVCaptureMetadataOutputObjectsDelegate> reader = selfPtr();
    // Everything made on the worker is handed back to the main queue to be
    // released there: devices and sessions belong to the main thread.
    GlobalQueue::async([reader, show, device = std::move(device), completion]() mutable {
        AVError error;
        auto input = AVCaptureDeviceInput::deviceInputWithDevice(device, &error);
        if (!input) {
            // The device travels in the block although nothing there uses it: that way its last
            // reference goes on the main queue.
            MainQueue::async([completion, error, device = std::move(device)] { completion(nullptr, error); });
            return;
        }
        auto output = AVCaptureMetadataOutput::output();
        // Codes found are delivered on the main run loop, so captureOutput may touch views
        // directly.
        output->setMetadataObjectsDelegate(reader, RunLoop::main());
        auto session = AVCaptureSession::session();
        session->setSessionPreset(AVCaptureSessionPresetHigh);
        session->addInput(input);
        session->addOutput(output);
        try {
            // Has to come after the output has joined the session: which types an output offers
            // depends on the session's camera, and asking for one it lacks throws.
            output->setMetadataObjectTypes(scannedTypes());
        } catch (const std::invalid_argument& e) {
            // The session refused the camera (it is in use elsewhere): no
            // reader can be set up, so this is no working scanner.
            AVError refused{AVFoundationErrorDomain, AVErrorDeviceAlreadyUsedByAnotherSession, e.what()};
            MainQueue::async([completion, refused, device = std::move(device), session = std::move(session),
                              input = std::move(input), output = std::move(output)] { completion(nullptr, refused); });
            return;
        }
        // Dropped while the session still holds them, so neither is destroyed on the worker.
        input.reset();    // the session holds both
        output.reset();
        MainQueue::async([show, session = std::move(session), device = std::move(device)] { show(session); });
    });
}

// Called once the opening has ended, with a null session when it failed. The busy indicator goes
// away in both cases.
void KQQRScanVC::scanStarted(const std::shared_ptr<AVCaptureSession>& session) {
    if (auto hud = hud_.lock()) hud->hide(true);
    kq_startFadeTransitionInView(*view(), 0.25, "");
    if (!session) {
        // A desktop seldom has a camera: the white screen still offers the
        // extra button (the only road to a manual entry), nothing else.
        addActionButton(true);
        view()->setNeedsLayout();
        return;
    }

    session_ = session;
    const double width = view()->bounds().size.width;
    const CGRect square = scanRect();
    auto mask = overLayer(view()->bounds(), square);
    view()->layer()->addSublayer(mask);
    overLayer_ = mask;
    // The line starts 10 points below the square's top, so moving it by the height less 10 brings
    // it to the bottom edge: 270 points for a square of 280.
    scanLineMoveRange_ = square.size.width - 10;

    session_->startRunning();
    startMoveScanLine();

    // Placed at the top for now; viewDidLayoutSubviews moves it below the square.
    auto notice = std::make_shared<UILabel>(CGRectMake(0, 0, width, 20));
    notice->setText(std::string(kNoticeText));
    notice->setFont(UIFont::boldSystemFontOfSize(15));
    notice->setTextColor(UIColor::lightGrayColor());
    notice->setTextAlignment(NSTextAlignment::Center);
    view()->addSubview(notice);
    noticeLabel_ = notice;

    if (headSubTitle) {
        auto subtitle = std::make_shared<UILabel>(CGRectZero);
        subtitle->setText(*headSubTitle);
        subtitle->setFont(UIFont::boldSystemFontOfSize(15));
        subtitle->setTextColor(UIColor::lightGrayColor());
        subtitle->setTextAlignment(NSTextAlignment::Center);
        // Fixes the height, which the layout reads back when it centres the label above the
        // square.
        subtitle->sizeToFit();
        view()->addSubview(subtitle);
        titleNoticeLabel_ = subtitle;
    }

    addActionButton(false);
    // The labels and the button have no final position yet, so a layout pass is requested.
    view()->setNeedsLayout();
}

void KQQRScanVC::addActionButton(bool onWhite) {
    // No title means no button.
    if (!buttonTitle || buttonTitle->length() == 0) return;
    NSAttributedStringPtr title = buttonTitle;
    if (onWhite) {
        // Parts written in white for the dimmed camera picture would vanish
        // on the white screen: they are drawn in dark grey there.
        title = buttonTitle->attributedSubstringFromRange(NSRange{0, buttonTitle->length()});
        const auto white = UIColor::whiteColor();
        // Walks the runs of the original while changing the copy, so the ranges stay put during
        // the loop and buttonTitle keeps its colours.
        for (const auto& run : buttonTitle->runs())
            if (run.attributes.foregroundColor && run.attributes.foregroundColor->isEqual(*white)) {
                NSTextAttributes grey;
                grey.foregroundColor = UIColor::darkGrayColor();
                title->addAttributes(grey, run.range);
            }
    }
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setAttributedTitle(title, UIControlStateNormal);
    button->addTarget(
        this,
        KQWhileAlive(this, [](const auto& self, UIControl& sender) { self->btnClick(static_cast<UIButton&>(sender)); }),
        UIControlEventTouchUpInside);
    button->sizeToFit();
    // Only x is settled here, centred on the screen's width; y follows in viewDidLayoutSubviews.
    CGRect f = button->frame();
    f.origin.x = (UIScreen::mainScreen().bounds().size.width - f.size.width) / 2;
    button->setFrame(f);
    view()->addSubview(button);
    actionBtn_ = button;
}

// Returns the mask for the caller to add, but puts the scan line into the view itself, since that
// is a view and not a layer. The rectangle is in the coordinates of the view's bounds.
std::shared_ptr<CAShapeLayer> KQQRScanVC::overLayer(const CGRect& bounds, const CGRect& rect) {
    auto container = CAShapeLayer::layer();
    container->setFrame(bounds);
    container->setPath(UIBezierPath::bezierPathWithRect(bounds));
    container->setFillColor(UIColor::clearColor());

    // Everything but the square is darkened.
    auto dim = CAShapeLayer::layer();
    dim->setFrame(bounds);
    auto dimPath = UIBezierPath::bezierPathWithRect(bounds);
    dimPath->appendPath(*UIBezierPath::bezierPathWithRect(rect));
    dim->setPath(dimPath);
    // With the even-odd rule a point in the square lies inside both rectangles, counts two and
    // stays clear; a point outside it counts one and is darkened.
    dim->setFillRule(kCAFillRuleEvenOdd);
    dim->setFillColor(UIColor::blackColor());
    dim->setOpacity(0.5);
    container->addSublayer(dim);

    auto frameLayer = CAShapeLayer::layer();
    frameLayer->setFrame(bounds);
    frameLayer->setPath(UIBezierPath::bezierPathWithRect(rect));
    frameLayer->setFillColor(UIColor::clearColor());
    frameLayer->setStrokeColor(UIColor::whiteColor());
    container->addSublayer(frameLayer);

    // An L of two 15 x 3 bars at each corner, one point outside the square.
    const double x = rect.origin.x, y = rect.origin.y;
    // For the square at (60, 120) with side 280, r is 340 and b is 400. The upright bar at the
    // bottom right then starts at (338, 386) and ends at (341, 401), one point beyond the corner.
    const double r = CGRectGetMaxX(rect), b = CGRectGetMaxY(rect);
    const double arm = 15, thick = 3;
    const CGRect bars[] = {
        CGRectMake(x - 1, y - 1, arm, thick),         CGRectMake(x - 1, y - 1, thick, arm),
        CGRectMake(r + 1 - arm, y - 1, arm, thick),   CGRectMake(r + 1 - thick, y - 1, thick, arm),
        CGRectMake(r + 1 - thick, b + 1 - arm, thick, arm), CGRectMake(r + 1 - arm, b + 1 - thick, arm, thick),
        CGRectMake(x - 1, b + 1 - thick, arm, thick), CGRectMake(x - 1, b + 1 - arm, thick, arm),
    };
    auto corners = CAShapeLayer::layer();
    corners->setFrame(bounds);
    auto cornerPath = UIBezierPath::bezierPath();
    for (const CGRect& bar : bars) cornerPath->appendPath(*UIBezierPath::bezierPathWithRect(bar));
    corners->setPath(cornerPath);
    corners->setFillColor(accentBlue());
    container->addSublayer(corners);

    // Five points narrower than the square on each side and starting 10 below its top, which
    // scanLineMoveRange_ relies on.
    auto line = std::make_shared<UIView>(CGRectMake(x + 5, y + 10, rect.size.width - 10, 2));
    line->setBackgroundColor(accentBlue(0.8));
    view()->addSubview(line);
    scanLine_ = line;
    return container;
}

void KQQRScanVC::startMoveScanLine() {
    // One link at most; a second would double the line's speed.
    if (scanLineLink_) return;
    scanLineLink_ = CADisplayLink::displayLinkWithTarget(
        KQWhileAlive(this, [](const auto& self, CADisplayLink&) { self->updateScanLinePosition(); }));
    scanLineLink_->addToRunLoop(RunLoopMode::Common);
}

void KQQRScanVC::stopMoveScanLine() {
    if (!scanLineLink_) return;
    scanLineLink_->invalidate();
    // Besides being invalidated the link must be forgotten, or startMoveScanLine would take it for
    // a running one and do nothing.
    scanLineLink_.reset();
}

// Runs on each tick of the display link and moves the line down 2 points by its transform, leaving
// the frame alone. With a range of 270 it gets to the bottom after 135 ticks, and the next one
// puts it back at the top.
void KQQRScanVC::updateScanLinePosition() {
    auto line = scanLine_.lock();
    if (!line) return;
    CGAffineTransform t = line->transform();
    if (t.ty < scanLineMoveRange_) t = CGAffineTransformTranslate(t, 0, 2);
    else t = CGAffineTransformIdentity;
    line->setTransform(t);
    line->setNeedsDisplay();
}

void KQQRScanVC::viewDidLayoutSubviews() {
    MCBaseVC::viewDidLayoutSubviews();
    const CGRect bounds = view()->bounds();
    const double width = bounds.size.width;
    if (auto layer = scanLayer_.lock()) layer->setFrame(bounds);
    if (auto mask = overLayer_.lock()) mask->setFrame(bounds);
    auto notice = noticeLabel_.lock();
    if (notice) {
        CGRect f = notice->frame();
        // Ten points below the square, whose bottom edge is at 0.30 + 0.70 of the width: at 400
        // points wide, y is 410.
        f.origin.y = 0.30 * width + 0.70 * width + 10;
        notice->setFrame(f);
    }
    if (auto button = actionBtn_.lock()) {
        // Under the notice, or where the notice would be without a camera.
        const double top = notice ? CGRectGetMaxY(notice->frame()) : 0.30 * width + 0.70 * width + 10 + 20;
        CGRect f = button->frame();
        // Centred in the space that is left: with top at 430, a height of 700 and a button of 30,
        // y is 430 + 240 / 2 = 550.
        f.origin.y = top + (bounds.size.height - top - f.size.height) / 2;
        button->setFrame(f);
    }
    if (auto subtitle = titleNoticeLabel_.lock()) {
        const double h = subtitle->frame().size.height;
        // Centred in the strip above the square: at 400 points wide the strip is 120 high, so a
        // label of 20 gets y = 50.
        subtitle->setFrame(CGRectMake(0, (0.30 * width - h) / 2, UIScreen::mainScreen().bounds().size.width, h));
    }
}

void KQQRScanVC::viewWillAppear(bool animated) {
    MCBaseVC::viewWillAppear(animated);
    // Does nothing on a first appearance while the camera is still opening, as scanStarted starts
    // the session then. It matters on coming back, after leaving the screen or reading a code has
    // stopped the session.
    if (session_ && !session_->isRunning()) {
        session_->startRunning();
        startMoveScanLine();
    }
}

void KQQRScanVC::viewWillDisappear(bool animated) {
    MCBaseVC::viewWillDisappear(animated);
    if (session_) {
        session_->stopRunning();
        // The link goes too, so the line does not keep ticking behind another screen.
        stopMoveScanLine();
    }
}

void KQQRScanVC::captureOutput(const std::shared_ptr<AVCaptureOutput>&,
                               const std::vector<std::shared_ptr<AVMetadataObject>>& metadataObjects,
                               const std::shared_ptr<AVCaptureConnection>&) {
    if (metadataObjects.empty()) return;
    // Stopped before anyone hears of the code, so that one scan is reported and not a stream of
    // them. Nothing here starts it again; viewWillAppear does.
    if (session_) session_->stopRunning();
    // Only the first object counts. If it is not a machine-readable code, the receiver is still
    // called, with no value.
    const auto first = std::dynamic_pointer_cast<AVMetadataMachineReadableCodeObject>(metadataObjects.front());
    AudioServicesPlaySystemSound(kSystemSoundID_Vibrate);
    const std::optional<std::string> code = first ? first->stringValue() : std::nullopt;
    // Keeps the scanner alive through the call, even if the receiver closes the screen.
    auto self = selfPtr();
    // The block goes before the delegate, which is asked only when no block is set.
    if (didPareseQRCode) {
        auto block = didPareseQRCode;   // the block may replace itself
        block(self, true, code);
    } else if (auto d = delegate.lock()) {
        d->scanVC(self, code);
    }
}

void KQQRScanVC::btnClick(UIButton&) {
    auto button = actionBtn_.lock();
    if (!button) return;
    if (buttonClickHanlder) {
        // Called through a copy, so the handler may be replaced while it runs.
        auto block = buttonClickHanlder;
        block(selfPtr(), button);
    }
}
