/*
 * Holds the delegate and the chosen code types for one output, while the session does the reading
 * and calls the delegate. Both fields are guarded by mutex_, since the session reads the types on
 * whichever thread a frame arrives. The types on offer depend on the session's camera input.
 */
#include "Platform/Device/AVCaptureMetadataOutput.h"

#include "Platform/Device/AVCaptureSession.h"
#include "Platform/Device/BarcodeDecoder.h"

#include <algorithm>
#include <stdexcept>

std::shared_ptr<AVCaptureMetadataOutput> AVCaptureMetadataOutput::output() {
    return std::shared_ptr<AVCaptureMetadataOutput>(new AVCaptureMetadataOutput());
}

void AVCaptureMetadataOutput::setMetadataObjectsDelegate(
    std::weak_ptr<AVCaptureMetadataOutputObjectsDelegate> delegate, RunLoop& queue) {
    if (&queue != &RunLoop::main()) {
        throw std::invalid_argument("metadata objects are delivered on the main queue only");
    }
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

std::shared_ptr<AVCaptureMetadataOutputObjectsDelegate> AVCaptureMetadataOutput::metadataObjectsDelegate() const {
    std::lock_guard lock(mutex_);
    return delegate_.lock();
}

std::vector<AVMetadataObjectType> AVCaptureMetadataOutput::availableMetadataObjectTypes() const {
    auto session = session_.lock();
    if (!session || !session->hasVideoInput()) return {};
    return BarcodeDecoder::supportedTypes();
}

std::vector<AVMetadataObjectType> AVCaptureMetadataOutput::metadataObjectTypes() const {
    std::lock_guard lock(mutex_);
    return types_;
}

void AVCaptureMetadataOutput::setMetadataObjectTypes(const std::vector<AVMetadataObjectType>& types) {
    // Asked before mutex_ is taken: this call locks the session's mutex, and the session reads
    // metadataObjectTypes() with that mutex held, so the opposite order could deadlock. An empty
    // list passes the check and turns reading off for this output.
    const auto available = availableMetadataObjectTypes();
    for (const auto& t : types) {
        if (std::find(available.begin(), available.end(), t) == available.end()) {
            throw std::invalid_argument("unsupported metadata object type \"" + t +
                                        "\" (add the output to a session with a camera input first)");
        }
    }
    std::lock_guard lock(mutex_);
    types_ = types;
}
