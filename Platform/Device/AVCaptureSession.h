#pragma once
// A capture session joins a camera input to outputs: while it runs, the
// camera's frames go to the preview layers and to the code reader of each
// metadata output.
//
// Configuration (inputs, outputs, preset) may be done from any thread.
// startRunning()/stopRunning() belong to the main thread; called elsewhere
// they are carried out on the main queue. Codes are read on a worker thread
// of the session, one frame at a time (frames that arrive while it is busy
// replace each other, so it always reads the newest), and are reported on the
// main queue only while the session still runs the same run that saw them:
// once stopRunning() has been called nothing more is reported, even for a
// frame read before.
//
// A camera that fails while running stops the session and posts
// AVCaptureSessionRuntimeErrorNotification (object: the session, user info:
// {"code", "localizedDescription"}).

#include "Platform/Device/AVCaptureInput.h"
#include "Platform/Device/AVCaptureMetadataOutput.h"
#include "Platform/Device/AVCaptureOutput.h"
#include "Platform/Device/VideoFrame.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

inline const std::string AVCaptureSessionPresetHigh = "AVCaptureSessionPresetHigh";
inline const std::string AVCaptureSessionPresetMedium = "AVCaptureSessionPresetMedium";
inline const std::string AVCaptureSessionPresetLow = "AVCaptureSessionPresetLow";
inline const std::string AVCaptureSessionPresetPhoto = "AVCaptureSessionPresetPhoto";
inline const std::string AVCaptureSessionRuntimeErrorNotification = "AVCaptureSessionRuntimeErrorNotification";

class AVCaptureVideoPreviewLayer;

class AVCaptureSession : public std::enable_shared_from_this<AVCaptureSession> {
public:
    static std::shared_ptr<AVCaptureSession> session();
    ~AVCaptureSession();
    AVCaptureSession(const AVCaptureSession&) = delete;
    AVCaptureSession& operator=(const AVCaptureSession&) = delete;

    // --- configuration -------------------------------------------------------
    std::string sessionPreset() const;
    bool canSetSessionPreset(const std::string& preset) const;
    // An unknown preset is refused and leaves the preset as it was.
    void setSessionPreset(const std::string& preset);

    // One camera input at a time; an input already in a session is refused.
    bool canAddInput(const std::shared_ptr<AVCaptureInput>& input) const;
    // Adds when canAddInput(); otherwise says why on stderr and changes nothing.
    void addInput(const std::shared_ptr<AVCaptureInput>& input);
    void removeInput(const std::shared_ptr<AVCaptureInput>& input);
    std::vector<std::shared_ptr<AVCaptureInput>> inputs() const;
    bool hasVideoInput() const;

    bool canAddOutput(const std::shared_ptr<AVCaptureOutput>& output) const;
    void addOutput(const std::shared_ptr<AVCaptureOutput>& output);
    void removeOutput(const std::shared_ptr<AVCaptureOutput>& output);
    std::vector<std::shared_ptr<AVCaptureOutput>> outputs() const;

    // --- running -------------------------------------------------------------
    void startRunning();
    void stopRunning();
    bool isRunning() const;
    // The error that stopped the last run, if a camera failure did.
    std::optional<AVError> runtimeError() const;

    // The newest frame of the current run (null before the first) and a
    // number that grows with every frame. Any thread.
    VideoFrame latestFrame() const;
    std::uint64_t frameSerial() const;

    // Test-only: blocks until the code reader has no frame waiting or in
    // hand (its results are then queued on the main queue), or until
    // `wallBoundSeconds` have passed. Returns whether it became idle.
    bool waitUntilDecoderIdleForTesting(double wallBoundSeconds = 10.0);

private:
    friend class AVCaptureVideoPreviewLayer;
    struct Decoder;

    AVCaptureSession();
    std::shared_ptr<AVCaptureDevice> videoDevice() const;
    void startOnMain();
    void stopOnMain();
    void receiveFrame(VideoFrame frame, std::uint64_t run);
    void deliverCodes(std::uint64_t run, const std::vector<std::shared_ptr<AVMetadataMachineReadableCodeObject>>& codes);
    void deviceFailed(std::uint64_t run, const AVError& error);
    void addPreviewLayer(const std::shared_ptr<AVCaptureVideoPreviewLayer>& layer);
    void notifyPreviewLayers();
    std::shared_ptr<AVCaptureConnection> connectionFor(const std::shared_ptr<AVCaptureOutput>& output);

    mutable std::mutex mutex_;
    std::string preset_ = AVCaptureSessionPresetHigh;
    std::vector<std::shared_ptr<AVCaptureInput>> inputs_;
    std::vector<std::shared_ptr<AVCaptureOutput>> outputs_;
    std::map<const AVCaptureOutput*, std::shared_ptr<AVCaptureConnection>> connections_;
    std::vector<std::weak_ptr<AVCaptureVideoPreviewLayer>> previewLayers_;
    bool running_ = false;
    std::uint64_t run_ = 0;          // grows at every start and stop
    std::shared_ptr<AVCaptureDevice> streamingDevice_;
    std::optional<AVError> runtimeError_;
    VideoFrame latest_;
    std::uint64_t frameSerial_ = 0;
    std::unique_ptr<Decoder> decoder_;
};
