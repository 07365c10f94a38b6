#include "Platform/Foundation/WeakDelegate.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Listener {
    virtual ~Listener() = default;
    virtual void hear() = 0;
};

struct Owned : Listener, std::enable_shared_from_this<Owned> {
    int heard = 0;
    void hear() override { ++heard; }
};

// Sets itself while it is made (not owned by a shared_ptr yet), as a view
// does for the recognisers and subviews it owns.
struct SelfSetting : Listener, std::enable_shared_from_this<SelfSetting> {
    WeakDelegate<Listener> holder;
    SelfSetting() { holder.set(this); }
    void hear() override {}
};

struct Plain : Listener {
    void hear() override {}
};

void call(const WeakDelegate<Listener>& d) {
    if (auto* l = d.get()) l->hear();
}

} // namespace

TEST(WeakDelegate, AGoneDelegateIsNeverCalledHoweverItWasSet) {
    enum class Form { WeakPtr, SharedPtr, PlainPointerToOwnedObject };
    for (Form form : {Form::WeakPtr, Form::SharedPtr, Form::PlainPointerToOwnedObject}) {
        SCOPED_TRACE(static_cast<int>(form));
        WeakDelegate<Listener> d;
        EXPECT_FALSE(d);
        auto owned = std::make_shared<Owned>();
        switch (form) {
        case Form::WeakPtr: d.set(std::weak_ptr<Listener>(owned)); break;
        case Form::SharedPtr: d.set(owned); break;
        case Form::PlainPointerToOwnedObject: d.set(owned.get()); break;
        }
        ASSERT_EQ(d.get(), static_cast<Listener*>(owned.get()));
        call(d);
        EXPECT_EQ(owned->heard, 1);
        EXPECT_EQ(owned.use_count(), 1) << "the holder does not keep it alive";
        owned.reset();
        EXPECT_FALSE(d);
        EXPECT_EQ(d.get(), nullptr);
        call(d); // nothing to call: no use after free (AddressSanitizer)
    }
}

TEST(WeakDelegate, UnownedOnlyWhenNoOwnerCanBeFound) {
    // Made in its own constructor: held unowned, and works while it lives.
    auto self = std::make_shared<SelfSetting>();
    EXPECT_EQ(self->holder.get(), static_cast<Listener*>(self.get()));

    // Only the interface's type, or no shared ownership at all: unowned.
    Plain onStack;
    WeakDelegate<Listener> d;
    d.set(&onStack);
    EXPECT_EQ(d.get(), &onStack);
    auto viaInterface = std::make_shared<Owned>();
    d.set(static_cast<Listener*>(viaInterface.get()));
    EXPECT_EQ(d.get(), static_cast<Listener*>(viaInterface.get()));

    // A later setting replaces the earlier one, in either direction.
    auto a = std::make_shared<Owned>();
    d.set(&onStack);
    d.set(a.get());
    EXPECT_EQ(d.get(), static_cast<Listener*>(a.get()));
    a.reset();
    EXPECT_EQ(d.get(), nullptr) << "the unowned pointer set before does not come back";
    d.set(static_cast<Owned*>(nullptr));
    EXPECT_FALSE(d);
    auto b = std::make_shared<Owned>();
    d.set(b);
    d.reset();
    EXPECT_FALSE(d);
}
