#pragma once
// The answer of an asynchronous call, passed on once, and whether it came.
//
// A request's call returns no handle both when it sent nothing and when it
// answered before returning (from memory, or refused before sending); a
// caller that showed a HUD must take it down in the first case only:
//
//     AnswerOnce once;
//     auto op = manager->save(param, once.wrap([hud](const Code& code) { ... hud->hide(true); }));
//     if (!op && !once.came() && hud) hud->hide(false); // nothing was sent, nothing will come
//
// Some sources answer twice (a dialog reports the file chosen, then that it
// closed): every call after the first is dropped, so the answer is one.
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
