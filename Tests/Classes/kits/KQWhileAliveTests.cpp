/*
 * Checks a wrapper that ties a callback to the life of its owner: the owner is held weakly, looked
 * up at each call and, while it lives, handed to the callback as a shared pointer. The owner may
 * be given as a shared pointer, a plain pointer to an object that can share itself, or a bool
 * token that must also hold true. After the end a void callback does nothing, while the answering
 * form returns a fallback chosen when it was made.
 */
#include "Classes/kits/KQWhileAlive.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// shared_from_this() yields a pointer to Base even when called on a Screen, so the callbacks below
// that take a shared_ptr<Screen> prove that the wrapper brings back the derived type.
struct Base : std::enable_shared_from_this<Base> {
    virtual ~Base() = default;
};

struct Screen : Base {
    std::vector<std::string> heard;
    // An answer needs a value for a gone owner: -1 here.
    std::function<int(const std::string&)> answerer() {
        // The answer is the length of the text, which is never negative, so -1 can be told apart
        // from a real answer.
        return KQWhileAliveOr(this, -1, [](const std::shared_ptr<Screen>& self, const std::string& text) {
            self->heard.push_back(text);
            return static_cast<int>(text.size());
        });
    }
};

} // namespace

TEST(KQWhileAliveTests, AnOwnerGivenByItsSharedPointerIsHeldWeaklyAndHandedOverUntilItEnds) {
    auto screen = std::make_shared<Screen>();
    std::function<void(const std::string&, int)> callback =
        KQWhileAlive(screen, [](const std::shared_ptr<Screen>& self, const std::string& text, int n) {
            self->heard.push_back(text + std::to_string(n));
        });
    callback("a", 1);
    callback("b", 2);
    EXPECT_EQ(screen->heard, (std::vector<std::string>{"a1", "b2"}));

    std::weak_ptr<Screen> gone = screen;
    screen.reset();
    // A weak pointer expires when the last strong one goes, so a strong copy inside the callback
    // would show up here.
    ASSERT_TRUE(gone.expired()) << "the callback does not keep its owner";
    callback("c", 3); // the owner has gone: nothing runs, nothing crashes
}

TEST(KQWhileAliveTests, ACallbackInsideACallbackGuardsOnTheOwnerItWasHanded) {
    // The owner's own type is kept (no cast back from the base that
    // enable_shared_from_this names), and the inner callback holds it weakly.
    auto screen = std::make_shared<Screen>();
    std::function<void()> later;
    auto outer = KQWhileAlive(screen.get(), [&later](const auto& self, const std::string& text) {
        // The text is captured by copy, because the reference parameter is bound to a temporary
        // that ends with the outer call, while the inner callback runs later.
        later = KQWhileAlive(self, [text](const std::shared_ptr<Screen>& again) { again->heard.push_back(text); });
    });
    // This call must come first: it fills later, and calling an empty std::function throws.
    outer("x");
    later();
    EXPECT_EQ(screen->heard, std::vector<std::string>{"x"});
    screen.reset();
    later(); // gone: nothing runs
}

TEST(KQWhileAliveTests, AnAnswerIsTheCallbacksWhileTheOwnerLivesAndTheNamedFallbackAfter) {
    auto screen = std::make_shared<Screen>();
    auto answer = screen->answerer();
    EXPECT_EQ(answer("four"), 4);
    // The list is looked at before the reset, since it goes away with the screen.
    ASSERT_EQ(screen->heard.size(), 1u);
    screen.reset();
    EXPECT_EQ(answer("four"), -1);
}

TEST(KQWhileAliveTests, SelfFormRunsWhileTheOwnerLives) {
    auto screen = std::make_shared<Screen>();
    auto heard = KQWhileAlive(screen.get(), [](const std::shared_ptr<Screen>& self, const std::string& text) {
        self->heard.push_back(text);
    });
    heard("a");
    EXPECT_EQ(screen->heard, std::vector<std::string>{"a"});
    screen.reset();
    heard("b"); // gone: nothing runs
}

TEST(KQWhileAliveTests, LivenessTokenRunsWhileItLivesAndHoldsTrue) {
    auto alive = std::make_shared<bool>(true);
    int runs = 0;
    // A unique_ptr cannot be copied, so the wrapper has to move the argument through to the
    // callback.
    std::function<void(std::unique_ptr<int>)> callback = KQWhileAlive(alive, [&runs](std::unique_ptr<int> value) {
        runs += *value;
    });
    callback(std::make_unique<int>(2));
    EXPECT_EQ(runs, 2);

    *alive = false; // the owner's destructor has begun
    callback(std::make_unique<int>(5));
    EXPECT_EQ(runs, 2);
    *alive = true;
    // The flag is read at each call and not remembered: the 5 was dropped while it was false, and
    // the 1 now brings 2 up to 3.
    callback(std::make_unique<int>(1));
    EXPECT_EQ(runs, 3);
    alive.reset(); // the owner has gone
    callback(std::make_unique<int>(7));
    EXPECT_EQ(runs, 3);
}

TEST(KQWhileAliveTests, WeaklyHeldTokenWorksAsTheTokenItself) {
    auto alive = std::make_shared<bool>(true);
    std::weak_ptr<bool> weak = alive;
    int runs = 0;
    std::function<void()> callback = KQWhileAlive(weak, [&runs] { ++runs; });
    callback();
    alive.reset();
    callback();
    EXPECT_EQ(runs, 1);

    // A token already gone when the callback is made: it never runs.
    std::function<void()> late = KQWhileAlive(weak, [&runs] { ++runs; });
    late();
    EXPECT_EQ(runs, 1);
}

TEST(KQWhileAliveTests, CallbackMayKeepStateBetweenCallsThroughAConstWrapper) {
    auto alive = std::make_shared<bool>(true);
    std::vector<int> seen;
    // The counter lives in the one stored lambda. A wrapper that copied the lambda for each call
    // would give 1 and 1 instead of 1 and 2.
    const auto callback = KQWhileAlive(alive, [&seen, count = 0]() mutable { seen.push_back(++count); });
    callback();
    callback();
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}
