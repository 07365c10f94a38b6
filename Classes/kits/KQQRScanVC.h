#pragma once
// The full-screen code scanner: the default camera's live picture under a
// dimmed mask with a framed square and a moving scan line. It reads QR,
// EAN-13, EAN-8 and Code 128 codes anywhere in the picture (the square only
// guides the user) and hands the text of the first code it reads to its
// owner: the result block when set, else the delegate. It decides nothing
// about the text and never closes itself; the owner pops it or pushes
// another screen.
//
// Usage: make it with std::make_shared, set the title and the block (or
// delegate), optionally headSubTitle, buttonTitle and buttonClickHanlder,
// then push it. The first code stops the session and vibrates; the scanner
// reads again when it is shown again. Without a camera (or without the
// right to use it) the screen stays white and nothing is retried; the extra
// button is still there (its white parts drawn dark grey), so a manual road
// offered through it stays open on a machine without a camera.

#include "Classes/kits/MCBaseVC.h"
#include "Platform/Device/AVCaptureMetadataOutput.h"
#include "Platform/Device/AVCaptureSession.h"
#include "Platform/Device/AVCaptureVideoPreviewDrawingLayer.h"
#include "Platform/Foundation/NSTimer.h"
#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class KQQRScanVC;

class KQQRScanVCDelegate {
public:
    virtual ~KQQRScanVCDelegate() = default;
    // The text of the code read (nil for a code that holds no text).
    virtual void scanVC(const std::shared_ptr<KQQRScanVC>& scanner, const std::optional<std::string>& code) {
        (void)scanner;
        (void)code;
    }
};

class KQQRScanVC : public MCBaseVC, public AVCaptureMetadataOutputObjectsDelegate {
public:
    using ParseBlock =
        std::function<void(const std::shared_ptr<KQQRScanVC>& scanner, bool success, const std::optional<std::string>& code)>;
    using ButtonBlock = std::function<void(const std::shared_ptr<KQQRScanVC>& scanner, const std::shared_ptr<UIButton>& button)>;
    using ScanCompletion =
        std::function<void(const std::shared_ptr<AVCaptureSession>& session, const std::optional<AVError>& error)>;

    KQQRScanVC() = default;
    ~KQQRScanVC() override;

    // ---- set by the creator before the view loads ----
    std::weak_ptr<KQQRScanVCDelegate> delegate;
    // Shown above the square; none when nil (an empty text still adds the label).
    std::optional<std::string> headSubTitle;
    // Receives the code; takes precedence over the delegate.
    ParseBlock didPareseQRCode;
    ButtonBlock buttonClickHanlder;
    // Title of the extra button under the notice; no button when nil or empty.
    NSAttributedStringPtr buttonTitle;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // Builds the camera pipeline off the main thread and calls the completion
    // on the main queue with the session, or with nil and the error when the
    // camera cannot be opened. A nil completion does nothing.
    void startQRCodeScan(ScanCompletion completion);
    // The mask over everything but the square (dim layer, white frame, blue
    // corners). Also makes the scan line and adds it to the view.
    std::shared_ptr<CAShapeLayer> overLayer(const CGRect& bounds, const CGRect& rect);
    void startMoveScanLine();
    void stopMoveScanLine();
    // One display frame: the line moves 2 points down, or back to the top
    // once it has travelled scanLineMoveRange.
    void updateScanLinePosition();
    void btnClick(UIButton& sender);

    void captureOutput(const std::shared_ptr<AVCaptureOutput>& output,
                       const std::vector<std::shared_ptr<AVMetadataObject>>& metadataObjects,
                       const std::shared_ptr<AVCaptureConnection>& connection) override;

    // ---- what the screen holds (for its owner and tests) ----
    const std::shared_ptr<AVCaptureSession>& session() const { return session_; }
    std::shared_ptr<AVCaptureVideoPreviewDrawingLayer> scanLayer() const { return scanLayer_.lock(); }
    std::shared_ptr<CAShapeLayer> maskLayer() const { return overLayer_.lock(); }
    std::shared_ptr<UIView> scanLine() const { return scanLine_.lock(); }
    const std::shared_ptr<CADisplayLink>& scanLineLink() const { return scanLineLink_; }
    double scanLineMoveRange() const { return scanLineMoveRange_; }
    std::shared_ptr<ProgressHud> hud() const { return hud_.lock(); }
    std::shared_ptr<UILabel> noticeLabel() const { return noticeLabel_.lock(); }
    std::shared_ptr<UILabel> titleNoticeLabel() const { return titleNoticeLabel_.lock(); }
    std::shared_ptr<UIButton> actionBtn() const { return actionBtn_.lock(); }
    // The guide square for the view's current width.
    CGRect scanRect() const;

    std::string className() const override { return "KQQRScanVC"; }

    static constexpr const char* kNoticeText = "将二维码放入框内，即可自动扫描";

private:
    std::shared_ptr<KQQRScanVC> selfPtr();
    void scanStarted(const std::shared_ptr<AVCaptureSession>& session);
    // The extra button, when it has a title; onWhite: on the white screen of
    // a scanner without a camera.
    void addActionButton(bool onWhite);

    std::shared_ptr<AVCaptureSession> session_;
    std::weak_ptr<AVCaptureVideoPreviewDrawingLayer> scanLayer_;
    std::weak_ptr<CAShapeLayer> overLayer_;
    std::weak_ptr<UIView> scanLine_;
    std::shared_ptr<CADisplayLink> scanLineLink_;
    double scanLineMoveRange_ = 0;
    std::weak_ptr<ProgressHud> hud_;
    std::weak_ptr<UILabel> noticeLabel_;
    std::weak_ptr<UILabel> titleNoticeLabel_;
    std::weak_ptr<UIButton> actionBtn_;
};
