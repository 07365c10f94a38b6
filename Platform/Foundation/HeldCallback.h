#pragma once
// A callback kept inside a wrapper lambda: callable through the wrapper's
// const call operator even when the callback keeps state of its own (a
// mutable lambda). Shared by the wrappers that pass a call on or drop it
// (AnswerOnce, KQWhileAlive).

template <class Fn>
struct HeldCallback {
    mutable Fn fn;
};
