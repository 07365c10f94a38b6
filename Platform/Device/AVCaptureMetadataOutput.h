#pragma once
// The output that reads machine-readable codes from the session's frames.
//
// Which codes it reports is set with setMetadataObjectTypes(); the types on
// offer (availableMetadataObjectTypes()) are known only once the output
// belongs to a session that has a camera input, so set the types after adding
// the output. Codes are found off the main thread and reported to the
// delegate on the main queue, while the session runs; a frame without codes
// of the chosen types reports nothing.

#include "Platform/Device/AVCaptureOutput.h"
#include "Platform/Device/AVMetadataObject.h"
#include "Platform/Foundation/RunLoop.h"

#include <memory>
#include <mutex>
#include <vector>

class AVCaptureMetadataOutputObjectsDelegate {
public:
    virtual ~AVCaptureMetadataOutputObjectsDelegate() = default;
    // The codes found in one frame, in the order they were found.
    virtual void captureOutput(const std::shared_ptr<AVCaptureOutput>& output,
                               const std::vector<std::shared_ptr<AVMetadataObject>>& metadataObjects,
                               const std::shared_ptr<AVCaptureConnection>& connection) {
        (void)output;
        (void)metadataObjects;
        (void)connection;
    }
};

class AVCaptureMetadataOutput : public AVCaptureOutput,
                                public std::enable_shared_from_this<AVCaptureMetadataOutput> {
public:
    static std::shared_ptr<AVCaptureMetadataOutput> output();

    // The delegate is held weakly. The one queue there is for delivery is the
    // main run loop.
    void setMetadataObjectsDelegate(std::weak_ptr<AVCaptureMetadataOutputObjectsDelegate> delegate,
                                    RunLoop& queue);
    std::shared_ptr<AVCaptureMetadataOutputObjectsDelegate> metadataObjectsDelegate() const;

    std::vector<AVMetadataObjectType> availableMetadataObjectTypes() const;
    std::vector<AVMetadataObjectType> metadataObjectTypes() const;
    // Throws std::invalid_argument, changing nothing, when a type is not
    // available (see above).
    void setMetadataObjectTypes(const std::vector<AVMetadataObjectType>& types);

private:
    AVCaptureMetadataOutput() = default;
    mutable std::mutex mutex_;
    std::weak_ptr<AVCaptureMetadataOutputObjectsDelegate> delegate_;
    std::vector<AVMetadataObjectType> types_;
};
