/*
 * Finds the video camera a scanner reads from and delivers its pictures through a frame handler,
 * with a failure handler for a lost camera. The lookup tries the devices set by tests first, then
 * a still image named by an environment variable, then the system's default camera; the first two
 * share one locked state. A real camera builds its Qt objects when streaming starts and thins out
 * the frames. The simulated one sends its current picture from a main run loop timer that is set
 * anew after each frame.
 */
#include "Platform/Device/AVCaptureDevice.h"

#include "Platform/Device/VideoFrameQt.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

// Shared by the lookup, the permission query and the test setters; each of them holds the mutex
// while it uses the fields.
struct LookupState {
    std::mutex mutex;
    // No value means no override, while an empty list means that there is no camera.
    std::optional<std::vector<std::shared_ptr<AVCaptureDevice>>> testDevices;
    std::optional<AVAuthorizationStatus> testStatus;
    std::string envImagePath;                              // the image the env device shows
    std::shared_ptr<AVSimulatedCaptureDevice> envDevice;   // kept so every lookup gets the same one
};

LookupState& lookup() {
    // Created on first use, which the language makes thread-safe, so lookups from several threads
    // get the same state.
    static LookupState s;
    return s;
}

// The machine's camera through Qt Multimedia. Qt objects are made when
// streaming starts (on the main thread), so the device can be looked up and
// checked from any thread.
class QtCameraCaptureDevice : public AVCaptureDevice {
public:
    explicit QtCameraCaptureDevice(const QCameraDevice& device)
        : AVCaptureDevice(device.id().toStdString(), device.description().toStdString()), device_(device) {}
    // Stops the camera while the members its callbacks use still exist.
    ~QtCameraCaptureDevice() override { stopStreaming(); }

    bool isConnected() const override { return connected_.load(); }

    // Starting again replaces the running stream. The handlers are in place before the camera
    // starts, so the first frame already finds them.
    void startStreaming(FrameHandler onFrame, FailureHandler onFailure) override {
        stopStreaming();
        onFrame_ = std::move(onFrame);
        onFailure_ = std::move(onFailure);
        camera_ = std::make_unique<QCamera>(device_);
        sink_ = std::make_unique<QVideoSink>();
        capture_ = std::make_unique<QMediaCaptureSession>();
        capture_->setCamera(camera_.get());
        capture_->setVideoSink(sink_.get());

        // The sink is also the connection's context, so the connection ends when stopStreaming
        // destroys the sink. The camera does the same for its error signal.
        QObject::connect(sink_.get(), &QVideoSink::videoFrameChanged, sink_.get(),
                         [this](const QVideoFrame& frame) { onQtFrame(frame); });
        QObject::connect(camera_.get(), &QCamera::errorOccurred, camera_.get(),
                         [this](QCamera::Error error, const QString& text) {
                             if (error == QCamera::NoError) return;
                             // Nothing here sets this back to true: after an error the object
                             // stays unconnected, and a new lookup makes a new one.
                             connected_ = false;
                             AVError e;
                             e.code = AVErrorDeviceNotConnected;
                             e.localizedDescription = text.toStdString();
                             // The queued call holds copies of the handler and the error, not this
                             // device, which may be stopped or destroyed before the call runs.
                             auto failure = onFailure_;
                             // The session's handler may stop this device:
                             // leave the Qt signal first.
                             MainQueue::async([failure, e] {
                                 if (failure) failure(e);
                             });
                         });
        camera_->start();
    }

    // The handlers go first, so a frame that still arrives during the stop is dropped in
    // onQtFrame. The capture session goes before the sink and the camera, which it refers to
    // without owning them. Without a stream there is nothing to do.
    void stopStreaming() override {
        onFrame_ = nullptr;
        onFailure_ = nullptr;
        if (camera_) camera_->stop();
        capture_.reset();
        sink_.reset();
        camera_.reset();
    }

    bool isStreaming() const override { return camera_ != nullptr; }

private:
    void onQtFrame(const QVideoFrame& frame) {
        if (!onFrame_ || !frame.isValid()) return;
        // Converting a frame costs more than the decoder can use: a camera
        // gives 30 a second, fifteen are plenty to read a code and to draw.
        const auto now = std::chrono::steady_clock::now();
        // At 30 frames a second they come about 33.3 ms apart: the one after a taken frame is
        // dropped, the next, at 66.7 ms, passes, which gives 15 a second. A limit of 67 ms would
        // drop that one too and leave 10.
        if (now - lastFrame_ < std::chrono::milliseconds(66)) return;
        lastFrame_ = now;
        VideoFrame converted = videoFrameFromQImage(frame.toImage());
        if (!converted.isNull()) onFrame_(std::move(converted));
    }

    QCameraDevice device_;
    std::atomic<bool> connected_{true};
    std::unique_ptr<QCamera> camera_;
    std::unique_ptr<QVideoSink> sink_;
    std::unique_ptr<QMediaCaptureSession> capture_;
    FrameHandler onFrame_;
    FailureHandler onFailure_;
    std::chrono::steady_clock::time_point lastFrame_{};
};

} // namespace

// --- lookup ---------------------------------------------------------------

std::shared_ptr<AVCaptureDevice> AVCaptureDevice::defaultDeviceWithMediaType(const AVMediaType& mediaType) {
    if (mediaType != AVMediaTypeVideo) return nullptr;
    auto& s = lookup();
    {
        std::lock_guard lock(s.mutex);
        // The test list wins over the environment and the real camera; an empty one gives null.
        if (s.testDevices) return s.testDevices->empty() ? nullptr : s.testDevices->front();

        const char* env = std::getenv("MERCHANT_CAMERA_IMAGE");
        if (env && *env) {
            // The same path returns the same object without reading the file again; a changed path
            // makes a new device.
            if (s.envDevice && s.envImagePath == env) return s.envDevice;
            auto device = AVSimulatedCaptureDevice::device("Simulated Camera (" + std::string(env) + ")");
            std::string error;
            // A picture that cannot be read gives no camera at all, rather than falling back to
            // the real one. The failure is not stored, so the next lookup tries the file again.
            if (!device->showImageFile(env, &error)) {
                std::fprintf(stderr, "camera: MERCHANT_CAMERA_IMAGE: %s\n", error.c_str());
                return nullptr;
            }
            s.envDevice = device;
            s.envImagePath = env;
            return device;
        }
    }
    const QCameraDevice qtDefault = QMediaDevices::defaultVideoInput();
    if (qtDefault.isNull()) return nullptr;
    // Each lookup makes a new object, and the camera is not opened until startStreaming.
    return std::make_shared<QtCameraCaptureDevice>(qtDefault);
}

AVAuthorizationStatus AVCaptureDevice::authorizationStatusForMediaType(const AVMediaType& mediaType) {
    auto& s = lookup();
    std::lock_guard lock(s.mutex);
    // A status set by a test applies to every media type.
    if (s.testStatus) return *s.testStatus;
    // The desktop grants the program the camera; a refusal by the system
    // shows up as an error when the camera starts.
    return mediaType == AVMediaTypeVideo ? AVAuthorizationStatus::Authorized : AVAuthorizationStatus::Restricted;
}

// An empty list plays a machine without a camera; passing no value brings back the normal lookup.
void AVCaptureDevice::setDevicesForTesting(std::optional<std::vector<std::shared_ptr<AVCaptureDevice>>> devices) {
    auto& s = lookup();
    std::lock_guard lock(s.mutex);
    s.testDevices = std::move(devices);
}

void AVCaptureDevice::setAuthorizationStatusForTesting(std::optional<AVAuthorizationStatus> status) {
    auto& s = lookup();
    std::lock_guard lock(s.mutex);
    s.testStatus = status;
}

// Dropping the environment device makes the next lookup read the image anew even if the path is
// the same. Whoever still holds the old device keeps it.
void AVCaptureDevice::resetForTesting() {
    auto& s = lookup();
    std::lock_guard lock(s.mutex);
    s.testDevices.reset();
    s.testStatus.reset();
    s.envDevice.reset();
    s.envImagePath.clear();
}

// --- the simulated camera -------------------------------------------------

std::shared_ptr<AVSimulatedCaptureDevice> AVSimulatedCaptureDevice::device(std::string name) {
    // The device has to be owned by a shared_ptr from the start: scheduleNext relies on
    // weak_from_this, and without an owner no tick would send a frame.
    return std::shared_ptr<AVSimulatedCaptureDevice>(new AVSimulatedCaptureDevice(std::move(name)));
}

// The id is derived from the name: "Door" becomes "simulated:Door", so two devices of one name
// also share the id.
AVSimulatedCaptureDevice::AVSimulatedCaptureDevice(std::string name)
    : AVCaptureDevice("simulated:" + name, name) {}

AVSimulatedCaptureDevice::~AVSimulatedCaptureDevice() {
    // A tick_ of 0 means that no timer is waiting.
    if (tick_) RunLoop::main().cancel(tick_);
}

// A picture that fails to load leaves the present one in place. A new one is seen with the next
// tick; the stream need not be restarted.
bool AVSimulatedCaptureDevice::showImageFile(const std::string& path, std::string* error) {
    VideoFrame frame = VideoFrame::fromImageFile(path, error);
    if (frame.isNull()) return false;
    current_ = std::move(frame);
    return true;
}

bool AVSimulatedCaptureDevice::showEncodedImage(const Bytes& data, std::string* error) {
    VideoFrame frame = VideoFrame::fromEncodedImage(data, error);
    if (frame.isNull()) return false;
    current_ = std::move(frame);
    return true;
}

void AVSimulatedCaptureDevice::showFrame(VideoFrame frame) { current_ = std::move(frame); }

// The stream goes on, with the blank picture in place of this one.
void AVSimulatedCaptureDevice::showNothing() { current_ = {}; }

void AVSimulatedCaptureDevice::setFrameInterval(double seconds) {
    // Zero and negative values are ignored, so the timer cannot run without a pause. A tick
    // already waiting keeps its old delay.
    if (seconds > 0) interval_ = seconds;
}

void AVSimulatedCaptureDevice::setConnected(bool connected) {
    connected_ = connected;
    if (!connected && isStreaming()) {
        // Copied first because stopStreaming clears the handler. The handler is called directly,
        // after the stream has ended. Connecting again changes only the flag and does not resume
        // the stream.
        auto failure = onFailure_;
        stopStreaming();
        AVError e;
        e.code = AVErrorDeviceNotConnected;
        e.localizedDescription = "The camera was disconnected.";
        if (failure) failure(e);
    }
}

void AVSimulatedCaptureDevice::startStreaming(FrameHandler onFrame, FailureHandler onFailure) {
    stopStreaming();
    onFrame_ = std::move(onFrame);
    onFailure_ = std::move(onFailure);
    // Even the first frame goes through the run loop, with no delay.
    scheduleNext(0);
}

void AVSimulatedCaptureDevice::stopStreaming() {
    if (tick_) RunLoop::main().cancel(tick_);
    tick_ = 0;
    onFrame_ = nullptr;
    onFailure_ = nullptr;
}

void AVSimulatedCaptureDevice::scheduleNext(double delay) {
    // The timer holds the device only weakly, so a running stream does not keep it alive.
    std::weak_ptr<AVCaptureDevice> weak = weak_from_this();
    tick_ = RunLoop::main().after(delay, [weak] {
        auto self = std::static_pointer_cast<AVSimulatedCaptureDevice>(weak.lock());
        if (!self) return;
        // Cleared before the frame is sent, so that sendFrame can tell a timer set by the receiver
        // from the one that has just fired.
        self->tick_ = 0;
        self->sendFrame();
    });
}

void AVSimulatedCaptureDevice::sendFrame() {
    if (!onFrame_) return;
    ++framesSent_;
    // A copy, because the receiver may stop the stream and so clear onFrame_ while it is being
    // called. If it starts a new stream instead, tick_ is already set and the test below keeps a
    // second timer from running beside it.
    auto handler = onFrame_;
    handler(current_.isNull() ? blankFrame() : current_);
    // The receiver may have stopped the stream while taking the frame.
    if (onFrame_ && !tick_) scheduleNext(interval_);
}

// One byte for each pixel, 64 * 48 = 3072 in all.
VideoFrame AVSimulatedCaptureDevice::blankFrame() const {
    // A dark 64 x 48 picture: a covered lens still gives frames.
    return VideoFrame::fromGray(64, 48, Bytes(64 * 48, 16));
}
