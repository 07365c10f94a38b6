#pragma once
// What a request's call did, as its caller needs to know before any answer:
//
// - Sent: the request is on its way; its callback comes once, later (an
//   answer, a failure, a time-out), unless the operation is cancelled.
// - AnsweredAlready: the callback has already run, before the call returned
//   (no network "-501", a refusal before sending such as an amount that is
//   not whole fen, an answer from memory). Nothing is under way.
// - NothingSent: nothing was sent and no callback will ever come (nobody is
//   signed in, or there was nothing to ask). A caller that shows a busy state
//   ends it itself.
//
// So a screen that showed a HUD asks the one question it means:
//
//     auto sent = manager->save(param, [hud](const std::string& code) { ... hud->hide(true); });
//     if (sent.nothingSent() && hud) hud->hide(false);
//
// As a stored handle it behaves as the operation did: true only while a
// request was sent, `->` and cancel() reach the operation, and it compares
// equal to nullptr when there is no operation.

#include "Platform/Foundation/HTTPClient.h"

#include <cstddef>
#include <memory>
#include <utility>

class MCSentRequest {
public:
    enum class Kind { Sent, AnsweredAlready, NothingSent };

    // Nothing sent: also the empty handle a screen keeps before its first
    // request.
    MCSentRequest() = default;
    // A request on its way (a null operation counts as nothing sent).
    static MCSentRequest sent(std::shared_ptr<HTTPRequestOperation> operation) {
        MCSentRequest r;
        if (operation) {
            r.kind_ = Kind::Sent;
            r.operation_ = std::move(operation);
        }
        return r;
    }
    // The callback has run before the call returns.
    static MCSentRequest answered() {
        MCSentRequest r;
        r.kind_ = Kind::AnsweredAlready;
        return r;
    }
    // Nothing was sent and no callback will come.
    static MCSentRequest none() { return MCSentRequest(); }

    Kind kind() const { return kind_; }
    bool wasSent() const { return kind_ == Kind::Sent; }
    bool answeredAlready() const { return kind_ == Kind::AnsweredAlready; }
    bool nothingSent() const { return kind_ == Kind::NothingSent; }
    explicit operator bool() const { return wasSent(); }

    // The request under way; nullptr unless it was sent.
    const std::shared_ptr<HTTPRequestOperation>& operation() const { return operation_; }
    HTTPRequestOperation* operator->() const { return operation_.get(); }
    // Cancels the request when one was sent: its callback will not come.
    void cancel() const {
        if (operation_) operation_->cancel();
    }
    // Forgets the request (it is not cancelled): nothing sent again.
    void reset() { *this = MCSentRequest(); }
    MCSentRequest& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    friend bool operator==(const MCSentRequest& r, std::nullptr_t) { return !r.operation_; }

private:
    Kind kind_ = Kind::NothingSent;
    std::shared_ptr<HTTPRequestOperation> operation_;
};
