#pragma once
// Capture devices: the cameras the machine offers, looked up by media type.
//
// The default video device is, in this order: the devices a test installed
// with setDevicesForTesting(); a simulated camera showing the image file named
// by $MERCHANT_CAMERA_IMAGE (for running the program on a machine without a
// camera); the machine's default camera through Qt Multimedia; none.
//
// A device streams frames to at most one capture session at a time. Frames
// may arrive on any thread; the session takes care of that.

#include "Platform/Device/AVError.h"
#include "Platform/Device/VideoFrame.h"
#include "Platform/Foundation/RunLoop.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

using AVMediaType = std::string;
inline const AVMediaType AVMediaTypeVideo = "vide";
inline const AVMediaType AVMediaTypeAudio = "soun";

enum class AVAuthorizationStatus {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    Authorized = 3,
};

class AVCaptureDevice : public std::enable_shared_from_this<AVCaptureDevice> {
public:
    using FrameHandler = std::function<void(VideoFrame)>;
    // Called (main thread) when the device stops on its own: unplugged,
    // refused, broken.
    using FailureHandler = std::function<void(AVError)>;

    virtual ~AVCaptureDevice() = default;

    static std::shared_ptr<AVCaptureDevice> defaultDeviceWithMediaType(const AVMediaType& mediaType);
    static AVAuthorizationStatus authorizationStatusForMediaType(const AVMediaType& mediaType);

    const std::string& uniqueID() const { return uniqueID_; }
    const std::string& localizedName() const { return localizedName_; }
    bool hasMediaType(const AVMediaType& mediaType) const { return mediaType == AVMediaTypeVideo; }

    // Whether the device is there and can be opened now.
    virtual bool isConnected() const = 0;

    // --- streaming (used by the capture session; main thread) -------------
    // Starts sending frames to `onFrame`, replacing any earlier receiver.
    virtual void startStreaming(FrameHandler onFrame, FailureHandler onFailure) = 0;
    virtual void stopStreaming() = 0;
    virtual bool isStreaming() const = 0;

    // --- test-only ---------------------------------------------------------
    // The devices the lookup offers (first = default); an empty list means
    // "no camera". std::nullopt goes back to the real lookup.
    static void setDevicesForTesting(std::optional<std::vector<std::shared_ptr<AVCaptureDevice>>> devices);
    // Overrides the authorisation status; std::nullopt: authorised.
    static void setAuthorizationStatusForTesting(std::optional<AVAuthorizationStatus> status);
    static void resetForTesting();

protected:
    AVCaptureDevice(std::string uniqueID, std::string localizedName)
        : uniqueID_(std::move(uniqueID)), localizedName_(std::move(localizedName)) {}

private:
    friend class AVCaptureSession;
    std::string uniqueID_;
    std::string localizedName_;
    const void* streamOwner_ = nullptr;   // the session the device streams to
};

// A camera that "sees" a picture chosen by the caller: tests and the program
// without a camera use it so the real decoder runs on real code images.
// While streaming it sends the current picture at once and then every
// frameInterval() seconds of the run loop's clock (so tests move it with
// advance()). Main thread only.
class AVSimulatedCaptureDevice : public AVCaptureDevice {
public:
    static std::shared_ptr<AVSimulatedCaptureDevice> device(std::string name = "Simulated Camera");
    ~AVSimulatedCaptureDevice() override;

    // What the camera sees. A picture that cannot be read leaves the current
    // one in place and returns false with the reason in `error`.
    bool showImageFile(const std::string& path, std::string* error = nullptr);
    bool showEncodedImage(const Bytes& data, std::string* error = nullptr);
    void showFrame(VideoFrame frame);
    // The lens is covered: frames keep coming, all of them blank.
    void showNothing();
    const VideoFrame& currentFrame() const { return current_; }

    double frameInterval() const { return interval_; }
    void setFrameInterval(double seconds);

    // An unplugged device cannot be opened; unplugging a streaming device
    // stops it with AVErrorDeviceNotConnected.
    void setConnected(bool connected);
    bool isConnected() const override { return connected_.load(); }

    void startStreaming(FrameHandler onFrame, FailureHandler onFailure) override;
    void stopStreaming() override;
    bool isStreaming() const override { return static_cast<bool>(onFrame_); }

    // How many frames it has sent since it was made.
    int framesSent() const { return framesSent_; }

private:
    explicit AVSimulatedCaptureDevice(std::string name);
    void scheduleNext(double delay);
    void sendFrame();
    VideoFrame blankFrame() const;

    VideoFrame current_;
    double interval_ = 0.1;
    std::atomic<bool> connected_{true};   // read by device inputs on any thread
    FrameHandler onFrame_;
    FailureHandler onFailure_;
    RunLoop::TaskId tick_ = 0;
    int framesSent_ = 0;
};
