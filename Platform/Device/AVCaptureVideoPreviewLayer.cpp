/*
 * Computes where a session's newest frame lies under the chosen gravity and passes on the news of
 * new frames. Frames are not stored here: picture and serial are fetched from the session at each
 * call. Without a session the frame is null and the serial 0.
 */
#include "Platform/Device/AVCaptureVideoPreviewLayer.h"

#include <algorithm>
#include <cstdio>

std::shared_ptr<AVCaptureVideoPreviewLayer> AVCaptureVideoPreviewLayer::layerWithSession(
    const std::shared_ptr<AVCaptureSession>& session) {
    auto layer = std::shared_ptr<AVCaptureVideoPreviewLayer>(new AVCaptureVideoPreviewLayer(session));
    if (session) session->addPreviewLayer(layer);
    return layer;
}

// Refusing other strings keeps gravity_ one of three values, which lets videoRect treat whatever
// is left as aspect fit.
void AVCaptureVideoPreviewLayer::setVideoGravity(const std::string& gravity) {
    if (gravity != AVLayerVideoGravityResize && gravity != AVLayerVideoGravityResizeAspect &&
        gravity != AVLayerVideoGravityResizeAspectFill) {
        std::fprintf(stderr, "preview layer: unknown video gravity \"%s\" refused\n", gravity.c_str());
        return;
    }
    gravity_ = gravity;
}

VideoFrame AVCaptureVideoPreviewLayer::currentFrame() const {
    return session_ ? session_->latestFrame() : VideoFrame{};
}

std::uint64_t AVCaptureVideoPreviewLayer::frameSerial() const { return session_ ? session_->frameSerial() : 0; }

AVCaptureVideoPreviewLayer::Rect AVCaptureVideoPreviewLayer::videoRect() const {
    const VideoFrame f = currentFrame();
    if (f.isNull() || frame_.width <= 0 || frame_.height <= 0) return {};
    const double w = frame_.width;
    const double h = frame_.height;
    if (gravity_ == AVLayerVideoGravityResize) return {0, 0, w, h};
    // A 200x100 frame in a 100x100 layer gives sx 0.5 and sy 1. Fit takes 0.5, so 100x50 at (0,
    // 25); fill takes 1, so 200x100 at (-50, 0).
    const double sx = w / f.width;
    const double sy = h / f.height;
    const double scale = gravity_ == AVLayerVideoGravityResizeAspectFill ? std::max(sx, sy) : std::min(sx, sy);
    const double vw = f.width * scale;
    const double vh = f.height * scale;
    return {(w - vw) / 2, (h - vh) / 2, vw, vh};
}

void AVCaptureVideoPreviewLayer::frameArrived() {
    if (observer_) observer_();
}
