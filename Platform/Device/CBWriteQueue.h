#pragma once
// Writes with response to one peripheral, one on the air at a time: the next
// value goes out when the previous one was answered (or failed), so every
// answer belongs to the oldest write and the peripheral hears the values in
// the order they were written. The adapter backend keeps one per peripheral.

#include "Platform/Device/CoreBluetooth.h"

#include <deque>
#include <functional>
#include <memory>
#include <utility>

class CBWriteQueue {
public:
    struct Write {
        Bytes value;
        std::shared_ptr<CBCharacteristic> characteristic;
    };
    // Puts the value on the air; false when it cannot (the write then fails
    // with CBErrorNotConnected at once).
    using Sender = std::function<bool(const Write&)>;
    // Reports the end of a write (error none: written).
    using Completion = std::function<void(const Write&, const std::shared_ptr<NSError>&)>;

    CBWriteQueue(Sender send, Completion done) : send_(std::move(send)), done_(std::move(done)) {}

    void push(Write write) {
        pending_.push_back(std::move(write));
        if (!inFlight_) sendNext();
    }

    // The peripheral answered the write on the air.
    void answered(const std::shared_ptr<NSError>& error = nullptr) {
        if (!inFlight_ || pending_.empty()) return;
        Write write = std::move(pending_.front());
        pending_.pop_front();
        inFlight_ = false;
        done_(write, error);
        sendNext();
    }

    // The connection is gone: every write not yet answered fails.
    void failAll(const std::shared_ptr<NSError>& error) {
        std::deque<Write> failed;
        failed.swap(pending_);
        inFlight_ = false;
        for (const auto& write : failed) done_(write, error);
    }

    std::size_t size() const { return pending_.size(); }
    bool isWriting() const { return inFlight_; }

private:
    void sendNext() {
        while (!pending_.empty() && !inFlight_) {
            if (send_(pending_.front())) {
                inFlight_ = true;
                return;
            }
            Write write = std::move(pending_.front());
            pending_.pop_front();
            done_(write, NSError::errorWithDomain(CBErrorDomain, CBErrorNotConnected, "The device is not connected."));
        }
    }

    Sender send_;
    Completion done_;
    std::deque<Write> pending_;
    bool inFlight_ = false;
};
