#pragma once
// The camera picture as a layer of the view tree: a layer that can be added
// to a view's layer (addSublayer) and draws the newest frame of its session's
// preview under the preview's video gravity, clipped to its bounds. It asks
// for a repaint every time the session has a new frame, so whatever draws the
// view tree (the window backend, a snapshot) shows the live picture.
//
// Like other free-standing layers it is drawn above its host view's own
// content and below the host's subviews.

#include "Platform/Device/AVCaptureVideoPreviewLayer.h"
#include "Platform/UIKit/CALayer.h"

#include <cstdint>
#include <memory>
#include <string>

class AVCaptureVideoPreviewDrawingLayer : public CALayer {
public:
    static std::shared_ptr<AVCaptureVideoPreviewDrawingLayer> layerWithSession(
        const std::shared_ptr<AVCaptureSession>& session);

    // The session's preview this layer draws (its frame follows the layer's
    // bounds at every drawing).
    const std::shared_ptr<AVCaptureVideoPreviewLayer>& preview() const { return preview_; }
    const std::shared_ptr<AVCaptureSession>& session() const { return preview_->session(); }
    const std::string& videoGravity() const { return preview_->videoGravity(); }
    void setVideoGravity(const std::string& gravity);

    // Where the picture lies in the bounds now (empty before the first frame).
    CGRect videoRect() const;

    void drawContent(CGContext& ctx) const override;

    explicit AVCaptureVideoPreviewDrawingLayer(std::shared_ptr<AVCaptureVideoPreviewLayer> preview);

private:
    std::shared_ptr<AVCaptureVideoPreviewLayer> preview_;
    // The last frame turned into an image, kept until a newer one comes.
    mutable std::shared_ptr<UIImage> image_;
    mutable std::uint64_t imageSerial_ = 0;
};
