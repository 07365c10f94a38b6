#pragma once
// Outputs of a capture session, and the connection between an input and an
// output.

#include <memory>

class AVCaptureInput;
class AVCaptureSession;

class AVCaptureOutput {
public:
    virtual ~AVCaptureOutput() = default;

protected:
    friend class AVCaptureSession;
    // The session this output belongs to (set by the session).
    std::weak_ptr<AVCaptureSession> session_;
};

class AVCaptureConnection {
public:
    AVCaptureConnection(std::weak_ptr<AVCaptureInput> input, std::weak_ptr<AVCaptureOutput> output)
        : input_(std::move(input)), output_(std::move(output)) {}
    std::shared_ptr<AVCaptureInput> input() const { return input_.lock(); }
    std::shared_ptr<AVCaptureOutput> output() const { return output_.lock(); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

private:
    std::weak_ptr<AVCaptureInput> input_;
    std::weak_ptr<AVCaptureOutput> output_;
    bool enabled_ = true;
};
