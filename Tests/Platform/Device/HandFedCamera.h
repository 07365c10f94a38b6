/*
 * Stands in for a camera in tests: startStreaming() keeps the frame handler, and push() converts
 * an image and calls that handler directly, so push() belongs between startStreaming() and
 * stopStreaming().
 */
#pragma once
// A camera whose frames a test hands over one at a time.

#include "Platform/Device/AVCaptureDevice.h"
#include "Platform/Device/VideoFrameQt.h"

#include <QImage>

#include <gtest/gtest.h>

class HandFedCamera : public AVCaptureDevice {
public:
    HandFedCamera() : AVCaptureDevice("hand-fed", "Hand-fed Camera") {}
    bool isConnected() const override { return true; }
    // The failure handler is dropped, so this camera never reports a failure.
    void startStreaming(FrameHandler onFrame, FailureHandler) override { onFrame_ = std::move(onFrame); }
    void stopStreaming() override { onFrame_ = nullptr; }
    bool isStreaming() const override { return static_cast<bool>(onFrame_); }
    void push(const QImage& image) {
        ASSERT_TRUE(onFrame_) << "the camera is not streaming";
        onFrame_(videoFrameFromQImage(image));
    }

private:
    FrameHandler onFrame_;
};
