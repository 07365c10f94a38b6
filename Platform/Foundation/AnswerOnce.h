#pragma once
// The answer of an asynchronous call, passed on once, and whether it came.
//
// Some sources answer twice (a dialog reports the file chosen, then that it
// closed), or two sources race for one answer (a time-out and the reply it
// waits for): every call after the first is dropped, so the answer is one.
//
//     AnswerOnce ended;
//     auto timeout = MainQueue::after(30, ended.wrap([hud] { hideWithError(hud, "连接超时"); }));
//     connect(device, ended.wrap([hud, timeout](bool ok) { RunLoop::main().cancel(timeout); ... }));
//
// came() tells whether the answer has been given, for a source that may
// answer before its call returns (a picture from the memory cache).
//
// The wrapped callback returns nothing: a dropped call has no value to give.

#include "Platform/Foundation/HeldCallback.h"

#include <memory>
#include <type_traits>
#include <utility>

class AnswerOnce {
public:
    // `fn` on the first call of the returned callback; later calls do nothing.
    // Copies of the callback share the one answer.
    template <class Fn>
    auto wrap(Fn fn) const {
        return [came = came_, held = HeldCallback<Fn>{std::move(fn)}](auto&&... args) {
            static_assert(std::is_void_v<std::invoke_result_t<Fn&, decltype(args)...>>,
                          "an answer passed on once returns nothing");
            if (*came) return;
            *came = true;
            held.fn(std::forward<decltype(args)>(args)...);
        };
    }

    // True once a wrapped callback has been called.
    bool came() const { return *came_; }

private:
    std::shared_ptr<bool> came_ = std::make_shared<bool>(false);
};
