/*
 * Converts the preview's newest frame to an image and paints it on request. A new frame travels
 * from the preview's observer to setNeedsDisplay, and the later drawContent call pulls the
 * picture. The converted image is cached by frame serial, so repaints without a new frame skip the
 * conversion.
 */
#include "Platform/Device/AVCaptureVideoPreviewDrawingLayer.h"

#include "Platform/Device/VideoFrameQt.h"
#include "Platform/UIKit/CGContext.h"
#include "Platform/UIKit/UIImage.h"

std::shared_ptr<AVCaptureVideoPreviewDrawingLayer> AVCaptureVideoPreviewDrawingLayer::layerWithSession(
    const std::shared_ptr<AVCaptureSession>& session) {
    auto layer = std::make_shared<AVCaptureVideoPreviewDrawingLayer>(
        AVCaptureVideoPreviewLayer::layerWithSession(session));
    std::weak_ptr<AVCaptureVideoPreviewDrawingLayer> weak = layer;
    // The layer owns the preview and the preview owns this callback, so a strong capture would
    // keep both alive forever.
    layer->preview_->setFrameObserver([weak] {
        if (auto self = weak.lock()) self->setNeedsDisplay();
    });
    return layer;
}

AVCaptureVideoPreviewDrawingLayer::AVCaptureVideoPreviewDrawingLayer(
    std::shared_ptr<AVCaptureVideoPreviewLayer> preview)
    : preview_(std::move(preview)) {}

void AVCaptureVideoPreviewDrawingLayer::setVideoGravity(const std::string& gravity) {
    preview_->setVideoGravity(gravity);
    setNeedsDisplay();
}

CGRect AVCaptureVideoPreviewDrawingLayer::videoRect() const {
    const CGRect b = bounds();
    // The preview works from a zero origin; the layer's own origin is added back below. With
    // bounds at (10, 20), a picture at (0, 25) lands at (10, 45).
    preview_->setFrame({0, 0, b.size.width, b.size.height});
    const auto r = preview_->videoRect();
    return CGRectMake(b.origin.x + r.x, b.origin.y + r.y, r.width, r.height);
}

void AVCaptureVideoPreviewDrawingLayer::drawContent(CGContext& ctx) const {
    CALayer::drawContent(ctx);   // background colour, if any
    const CGRect rect = videoRect();
    if (CGRectIsEmpty(rect)) return;
    // Read before the frame: if a newer frame slips in between, the next drawing converts again
    // instead of keeping a stale picture.
    const std::uint64_t serial = preview_->frameSerial();
    if (!image_ || serial != imageSerial_) {
        const VideoFrame frame = preview_->currentFrame();
        if (frame.isNull()) return;
        image_ = std::make_shared<UIImage>(std::make_shared<const QImage>(qImageFromVideoFrame(frame)), 1.0);
        imageSerial_ = serial;
    }
    ctx.saveGState();
    ctx.clipToRect(bounds());
    ctx.drawImage(rect, *image_);
    ctx.restoreGState();
}
