#pragma once
// Inputs of a capture session: a camera wrapped for capture.

#include "Platform/Device/AVCaptureDevice.h"

#include <memory>

class AVCaptureSession;

class AVCaptureInput {
public:
    virtual ~AVCaptureInput() = default;

protected:
    friend class AVCaptureSession;
    // The session this input belongs to (set by the session).
    std::weak_ptr<AVCaptureSession> session_;
};

class AVCaptureDeviceInput : public AVCaptureInput {
public:
    // Opens `device` for capture. Fails, returning nullptr and filling
    // `outError` when given, when there is no device, the program may not use
    // the camera, or the device is gone. Safe from any thread.
    static std::shared_ptr<AVCaptureDeviceInput> deviceInputWithDevice(const std::shared_ptr<AVCaptureDevice>& device,
                                                                       AVError* outError);

    const std::shared_ptr<AVCaptureDevice>& device() const { return device_; }

private:
    explicit AVCaptureDeviceInput(std::shared_ptr<AVCaptureDevice> device) : device_(std::move(device)) {}
    std::shared_ptr<AVCaptureDevice> device_;
};
