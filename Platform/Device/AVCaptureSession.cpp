/*
 * Runs the path from camera to delegate. receiveFrame() keeps the newest frame, hands it to the
 * Decoder with the types the metadata outputs ask for, and has the preview layers told on the main
 * thread; codes found come back through deliverCodes(). Every start and stop raises run_, and
 * frames, failures and codes carry the number of the run they belong to, so late arrivals are
 * dropped. mutex_ guards the session's state and is released before devices are started or stopped
 * and before layers, delegates or observers are called, because these may call back into the
 * session.
 */
#include "Platform/Device/AVCaptureSession.h"

#include "Platform/Device/AVCaptureVideoPreviewLayer.h"
#include "Platform/Device/BarcodeDecoder.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <thread>

// The code reader's worker: one thread, one waiting frame at most.
struct AVCaptureSession::Decoder {
    // A frame with the types to look for; run travels with it so that deliverCodes() can tell
    // whether the codes are still wanted.
    struct Job {
        VideoFrame frame;
        std::vector<AVMetadataObjectType> types;
        std::uint64_t run = 0;
    };

    // The thread starts in the body, not in the initialiser list, because loop() uses the mutex,
    // conditions and flags, which must all be built first.
    explicit Decoder(std::weak_ptr<AVCaptureSession> owner) : owner_(std::move(owner)) {
        thread_ = std::thread([this] { loop(); });
    }
    ~Decoder() {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        cv_.notify_all();
        // Blocks until a decode in hand is finished. A frame still waiting is not read, since
        // loop() tests quit_ before it takes a job.
        thread_.join();
    }

    void submit(Job job) {
        {
            std::lock_guard lock(mutex_);
            // Overwrites a job not yet taken. If frame 1 is being decoded when frames 2 and 3
            // arrive, frame 3 replaces frame 2, which is never read.
            pending_ = std::move(job);
        }
        cv_.notify_one();
    }
    // Drops the waiting job only. One already in hand runs to its end, and its codes are stopped
    // later by the run check.
    void clear() {
        std::lock_guard lock(mutex_);
        pending_.reset();
    }
    bool waitIdle(double seconds) {
        std::unique_lock lock(mutex_);
        return idleCv_.wait_for(lock, std::chrono::duration<double>(seconds),
                                [this] { return !pending_.has_value() && !busy_; });
    }

private:
    void loop() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                cv_.wait(lock, [this] { return quit_ || pending_.has_value(); });
                if (quit_) return;
                job = std::move(*pending_);
                pending_.reset();
                // Set under the same lock that empties pending_, so waitIdle() cannot see a moment
                // with neither a waiting nor a busy job while a frame is in hand.
                busy_ = true;
            }
            // Decoding runs without the lock, so submit() and clear() need not wait for it.
            auto codes = BarcodeDecoder::decode(job.frame, job.types);
            if (!codes.empty()) {
                // The queued task holds the session weakly: codes on their way do not keep it
                // alive and vanish with it.
                std::weak_ptr<AVCaptureSession> owner = owner_;
                const std::uint64_t run = job.run;
                RunLoop::main().async([owner, run, codes = std::move(codes)] {
                    if (auto session = owner.lock()) session->deliverCodes(run, codes);
                });
            }
            {
                // Comes after the codes are queued, so a caller released by waitIdle() can count
                // on finding them in the main queue.
                std::lock_guard lock(mutex_);
                busy_ = false;
            }
            idleCv_.notify_all();
        }
    }

    std::weak_ptr<AVCaptureSession> owner_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::condition_variable idleCv_;
    std::optional<Job> pending_;
    bool busy_ = false;
    bool quit_ = false;
    std::thread thread_;
};

namespace {
bool knownPreset(const std::string& p) {
    return p == AVCaptureSessionPresetHigh || p == AVCaptureSessionPresetMedium || p == AVCaptureSessionPresetLow ||
           p == AVCaptureSessionPresetPhoto;
}
} // namespace

std::shared_ptr<AVCaptureSession> AVCaptureSession::session() {
    return std::shared_ptr<AVCaptureSession>(new AVCaptureSession());
}

AVCaptureSession::AVCaptureSession() = default;

AVCaptureSession::~AVCaptureSession() {
    // Stop the worker first: it holds only a weak reference to us.
    decoder_.reset();
    // Checks the owner because another session may have taken the device over; stopping it then
    // would cut off that session's stream.
    if (streamingDevice_ && streamingDevice_->streamOwner_ == this) {
        streamingDevice_->streamOwner_ = nullptr;
        streamingDevice_->stopStreaming();
    }
}

// --- configuration -----------------------------------------------------------

std::string AVCaptureSession::sessionPreset() const {
    std::lock_guard lock(mutex_);
    return preset_;
}

bool AVCaptureSession::canSetSessionPreset(const std::string& preset) const { return knownPreset(preset); }

void AVCaptureSession::setSessionPreset(const std::string& preset) {
    if (!knownPreset(preset)) {
        std::fprintf(stderr, "capture session: unknown preset \"%s\" refused\n", preset.c_str());
        return;
    }
    std::lock_guard lock(mutex_);
    preset_ = preset;
}

bool AVCaptureSession::canAddInput(const std::shared_ptr<AVCaptureInput>& input) const {
    // The session link is weak, so an input whose session has been destroyed counts as free and
    // can be added again.
    if (!input || input->session_.lock()) return false;
    std::lock_guard lock(mutex_);
    if (std::find(inputs_.begin(), inputs_.end(), input) != inputs_.end()) return false;
    const bool isCamera = dynamic_cast<AVCaptureDeviceInput*>(input.get()) != nullptr;
    if (isCamera) {
        for (const auto& i : inputs_) {
            if (dynamic_cast<AVCaptureDeviceInput*>(i.get())) return false;
        }
    }
    return true;
}

void AVCaptureSession::addInput(const std::shared_ptr<AVCaptureInput>& input) {
    if (!canAddInput(input)) {
        std::fprintf(stderr, "capture session: input refused (none, already in a session, or a second camera)\n");
        return;
    }
    input->session_ = weak_from_this();
    std::lock_guard lock(mutex_);
    inputs_.push_back(input);
    // Cached connections name the old camera input. connectionFor() builds new ones, enabled
    // again, when codes are next delivered.
    connections_.clear();
}

void AVCaptureSession::removeInput(const std::shared_ptr<AVCaptureInput>& input) {
    std::shared_ptr<AVCaptureDevice> stopDevice;
    {
        std::lock_guard lock(mutex_);
        auto it = std::find(inputs_.begin(), inputs_.end(), input);
        if (it == inputs_.end()) return;
        inputs_.erase(it);
        input->session_.reset();
        connections_.clear();
        // Only the input whose device is streaming needs a stop. The session itself stays running,
        // without a camera.
        if (auto* di = dynamic_cast<AVCaptureDeviceInput*>(input.get()); di && di->device() == streamingDevice_) {
            stopDevice = streamingDevice_;
            streamingDevice_.reset();
        }
    }
    // Done after the lock is released; the owner check spares a device that another session has
    // since taken over.
    if (stopDevice && stopDevice->streamOwner_ == this) {
        stopDevice->streamOwner_ = nullptr;
        stopDevice->stopStreaming();
    }
}

std::vector<std::shared_ptr<AVCaptureInput>> AVCaptureSession::inputs() const {
    std::lock_guard lock(mutex_);
    return inputs_;
}

bool AVCaptureSession::hasVideoInput() const { return videoDevice() != nullptr; }

std::shared_ptr<AVCaptureDevice> AVCaptureSession::videoDevice() const {
    std::lock_guard lock(mutex_);
    for (const auto& i : inputs_) {
        if (auto* di = dynamic_cast<AVCaptureDeviceInput*>(i.get())) return di->device();
    }
    return nullptr;
}

bool AVCaptureSession::canAddOutput(const std::shared_ptr<AVCaptureOutput>& output) const {
    if (!output || output->session_.lock()) return false;
    std::lock_guard lock(mutex_);
    return std::find(outputs_.begin(), outputs_.end(), output) == outputs_.end();
}

void AVCaptureSession::addOutput(const std::shared_ptr<AVCaptureOutput>& output) {
    if (!canAddOutput(output)) {
        std::fprintf(stderr, "capture session: output refused (none, or already in a session)\n");
        return;
    }
    output->session_ = weak_from_this();
    std::lock_guard lock(mutex_);
    outputs_.push_back(output);
}

void AVCaptureSession::removeOutput(const std::shared_ptr<AVCaptureOutput>& output) {
    std::lock_guard lock(mutex_);
    auto it = std::find(outputs_.begin(), outputs_.end(), output);
    if (it == outputs_.end()) return;
    outputs_.erase(it);
    output->session_.reset();
    // The map is keyed by the output's address, so the entry must go along with the output.
    connections_.erase(output.get());
}

std::vector<std::shared_ptr<AVCaptureOutput>> AVCaptureSession::outputs() const {
    std::lock_guard lock(mutex_);
    return outputs_;
}

// --- running ---------------------------------------------------------------

bool AVCaptureSession::isRunning() const {
    std::lock_guard lock(mutex_);
    return running_;
}

std::optional<AVError> AVCaptureSession::runtimeError() const {
    std::lock_guard lock(mutex_);
    return runtimeError_;
}

VideoFrame AVCaptureSession::latestFrame() const {
    std::lock_guard lock(mutex_);
    return latest_;
}

std::uint64_t AVCaptureSession::frameSerial() const {
    std::lock_guard lock(mutex_);
    return frameSerial_;
}

bool AVCaptureSession::waitUntilDecoderIdleForTesting(double wallBoundSeconds) {
    // The wait happens outside mutex_, which receiveFrame() and deliverCodes() need. The plain
    // pointer holds because decoder_ is made once and kept until the session is destroyed.
    Decoder* decoder;
    {
        std::lock_guard lock(mutex_);
        decoder = decoder_.get();
    }
    return decoder ? decoder->waitIdle(wallBoundSeconds) : true;
}

// Off the main thread the start is only queued, so isRunning() may still be false on return, and a
// session destroyed before its turn is skipped.
void AVCaptureSession::startRunning() {
    if (!MainQueue::isMainThread()) {
        std::weak_ptr<AVCaptureSession> weak = weak_from_this();
        MainQueue::async([weak] {
            if (auto self = weak.lock()) self->startOnMain();
        });
        return;
    }
    startOnMain();
}

void AVCaptureSession::stopRunning() {
    if (!MainQueue::isMainThread()) {
        std::weak_ptr<AVCaptureSession> weak = weak_from_this();
        MainQueue::async([weak] {
            if (auto self = weak.lock()) self->stopOnMain();
        });
        return;
    }
    stopOnMain();
}

void AVCaptureSession::startOnMain() {
    // Fetched before locking, as videoDevice() takes the same non-recursive mutex.
    auto device = videoDevice();
    std::uint64_t run;
    {
        std::lock_guard lock(mutex_);
        if (running_) return;
        running_ = true;
        // With run_ at 0, the first start makes it 1, a stop 2 and the next start 3, so anything
        // still marked 1 no longer matches.
        run = ++run_;
        runtimeError_.reset();
        latest_ = {};
        // Made at the first start and reused by later runs; stopping only clears its waiting
        // frame.
        if (!decoder_) decoder_ = std::make_unique<Decoder>(weak_from_this());
        streamingDevice_ = device;
    }
    if (!device) return;   // runs, but there is nothing to see

    if (!device->isConnected()) {
        AVError e;
        e.code = AVErrorDeviceNotConnected;
        e.localizedDescription = "The camera is not connected.";
        // Takes the same path as a failure while running, so the session stops again and observers
        // get the notification.
        deviceFailed(run, e);
        return;
    }
    // A device streams to one session: the newest one takes it over.
    device->streamOwner_ = this;
    std::weak_ptr<AVCaptureSession> weak = weak_from_this();
    // Called without mutex_, since a device may send its first frame at once and receiveFrame()
    // locks it. Both handlers hold the session weakly, so the device does not keep it alive.
    device->startStreaming(
        [weak, run](VideoFrame frame) {
            if (auto self = weak.lock()) self->receiveFrame(std::move(frame), run);
        },
        [weak, run](AVError error) {
            if (auto self = weak.lock()) self->deviceFailed(run, error);
        });
}

void AVCaptureSession::stopOnMain() {
    std::shared_ptr<AVCaptureDevice> device;
    {
        std::lock_guard lock(mutex_);
        if (!running_) return;
        running_ = false;
        // From here a frame being decoded, or codes already queued, fail the run check.
        ++run_;
        device = std::move(streamingDevice_);
        if (decoder_) decoder_->clear();
    }
    if (device && device->streamOwner_ == this) {
        device->streamOwner_ = nullptr;
        device->stopStreaming();
    }
}

void AVCaptureSession::deviceFailed(std::uint64_t run, const AVError& error) {
    {
        std::lock_guard lock(mutex_);
        // Ignores a failure from an earlier run, or one reported after the session was stopped, so
        // it cannot end a newer run.
        if (!running_ || run != run_) return;
        runtimeError_ = error;
    }
    // Stopping before posting means observers see isRunning() as false with runtimeError() already
    // set, and may start the session again.
    stopOnMain();
    NSNotificationCenter::defaultCenter().postNotificationName(
        AVCaptureSessionRuntimeErrorNotification, shared_from_this(),
        Json{{"code", error.code}, {"localizedDescription", error.localizedDescription}});
}

void AVCaptureSession::receiveFrame(VideoFrame frame, std::uint64_t run) {
    if (frame.isNull()) return;
    {
        std::lock_guard lock(mutex_);
        // Check and submit share one lock, so stopOnMain() cannot clear the decoder between them
        // and leave a frame of an ended run waiting.
        if (!running_ || run != run_) return;
        latest_ = frame;
        ++frameSerial_;

        // Each frame is decoded once for all outputs: if one asks for types A and B and another
        // for B and C, the decoder gets A, B and C. With no types chosen, nothing is decoded.
        std::vector<AVMetadataObjectType> types;
        for (const auto& o : outputs_) {
            auto* meta = dynamic_cast<AVCaptureMetadataOutput*>(o.get());
            if (!meta) continue;
            for (auto& t : meta->metadataObjectTypes()) {
                if (std::find(types.begin(), types.end(), t) == types.end()) types.push_back(t);
            }
        }
        if (!types.empty() && decoder_) decoder_->submit({std::move(frame), std::move(types), run});
    }
    if (MainQueue::isMainThread()) {
        notifyPreviewLayers();
    } else {
        std::weak_ptr<AVCaptureSession> weak = weak_from_this();
        MainQueue::async([weak] {
            if (auto self = weak.lock()) self->notifyPreviewLayers();
        });
    }
}

// Returns the same connection on repeated calls, so a delegate's setEnabled(false) lasts across
// frames until the inputs change. With no camera input the connection is still made, with an empty
// input.
std::shared_ptr<AVCaptureConnection> AVCaptureSession::connectionFor(const std::shared_ptr<AVCaptureOutput>& output) {
    std::lock_guard lock(mutex_);
    auto& c = connections_[output.get()];
    if (!c) {
        std::shared_ptr<AVCaptureInput> input;
        for (const auto& i : inputs_) {
            if (dynamic_cast<AVCaptureDeviceInput*>(i.get())) input = i;
        }
        c = std::make_shared<AVCaptureConnection>(input, output);
    }
    return c;
}

void AVCaptureSession::deliverCodes(std::uint64_t run,
                                    const std::vector<std::shared_ptr<AVMetadataMachineReadableCodeObject>>& codes) {
    std::vector<std::shared_ptr<AVCaptureOutput>> outputs;
    {
        std::lock_guard lock(mutex_);
        if (!running_ || run != run_) return;
        // Works on a copy, so a delegate may add or remove outputs during the loop without
        // upsetting it.
        outputs = outputs_;
    }
    // Keep ourselves alive while a delegate may drop its last reference.
    auto self = shared_from_this();
    for (const auto& o : outputs) {
        {
            // A delegate before this one may have stopped the session.
            std::lock_guard lock(mutex_);
            if (!running_ || run != run_) return;
        }
        auto meta = std::dynamic_pointer_cast<AVCaptureMetadataOutput>(o);
        if (!meta) continue;
        auto delegate = meta->metadataObjectsDelegate();
        if (!delegate) continue;
        // The codes cover the types of all outputs together, so each output gets only those it
        // asked for, by its types as they stand now rather than when the frame was read.
        const auto types = meta->metadataObjectTypes();
        std::vector<std::shared_ptr<AVMetadataObject>> objects;
        for (const auto& c : codes) {
            if (std::find(types.begin(), types.end(), c->type()) != types.end()) objects.push_back(c);
        }
        if (objects.empty()) continue;
        auto connection = connectionFor(o);
        if (!connection->isEnabled()) continue;
        delegate->captureOutput(o, objects, connection);
    }
}

void AVCaptureSession::addPreviewLayer(const std::shared_ptr<AVCaptureVideoPreviewLayer>& layer) {
    std::lock_guard lock(mutex_);
    previewLayers_.push_back(layer);
}

void AVCaptureSession::notifyPreviewLayers() {
    std::vector<std::shared_ptr<AVCaptureVideoPreviewLayer>> layers;
    {
        std::lock_guard lock(mutex_);
        // Layers are held weakly and need not sign off; those that are gone are removed here, at
        // the next frame.
        std::erase_if(previewLayers_, [](const auto& w) { return w.expired(); });
        for (const auto& w : previewLayers_) {
            if (auto l = w.lock()) layers.push_back(l);
        }
    }
    // The shared pointers keep the layers alive through the calls, and with mutex_ released a
    // layer can ask for latestFrame().
    for (const auto& l : layers) l->frameArrived();
}
