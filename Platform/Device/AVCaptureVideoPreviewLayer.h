#pragma once
// The live camera picture of a session. The screen that shows it gives it a
// frame (its place in the view, in points) and a gravity; the drawing code
// reads currentFrame() and videoRect() and repaints when told a new frame
// has come (setFrameObserver).

#include "Platform/Device/AVCaptureSession.h"
#include "Platform/Device/VideoFrame.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

inline const std::string AVLayerVideoGravityResize = "AVLayerVideoGravityResize";
inline const std::string AVLayerVideoGravityResizeAspect = "AVLayerVideoGravityResizeAspect";
inline const std::string AVLayerVideoGravityResizeAspectFill = "AVLayerVideoGravityResizeAspectFill";

class AVCaptureVideoPreviewLayer : public std::enable_shared_from_this<AVCaptureVideoPreviewLayer> {
public:
    struct Rect {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
        bool operator==(const Rect&) const = default;
    };

    static std::shared_ptr<AVCaptureVideoPreviewLayer> layerWithSession(const std::shared_ptr<AVCaptureSession>& session);

    const std::shared_ptr<AVCaptureSession>& session() const { return session_; }

    const std::string& videoGravity() const { return gravity_; }
    // An unknown gravity is refused and leaves the gravity as it was.
    void setVideoGravity(const std::string& gravity);

    Rect frame() const { return frame_; }
    void setFrame(const Rect& frame) { frame_ = frame; }
    Rect bounds() const { return {0, 0, frame_.width, frame_.height}; }

    // The newest camera picture (null before the first) and its number.
    VideoFrame currentFrame() const;
    std::uint64_t frameSerial() const;

    // Where the picture lies in the layer's bounds under the gravity (it may
    // reach past the bounds with aspect fill; the drawing clips it). Empty
    // while there is no picture.
    Rect videoRect() const;

    // Called on the main thread whenever the session has a new frame.
    void setFrameObserver(std::function<void()> observer) { observer_ = std::move(observer); }

private:
    friend class AVCaptureSession;
    explicit AVCaptureVideoPreviewLayer(std::shared_ptr<AVCaptureSession> session) : session_(std::move(session)) {}
    void frameArrived();

    std::shared_ptr<AVCaptureSession> session_;
    std::string gravity_ = AVLayerVideoGravityResizeAspect;
    Rect frame_;
    std::function<void()> observer_;
};
