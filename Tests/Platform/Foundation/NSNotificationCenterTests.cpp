/*
 * Checks which observers a posted notification reaches, and what removal does during and between
 * deliveries. All tests share the one default center. Delivery happens within the post call, so
 * the counters can be read straight after it.
 */
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSNotificationCenter.h"

#include <gtest/gtest.h>

TEST(NSNotificationCenter, DeliversByNameAndSender) {
    auto& nc = NSNotificationCenter::defaultCenter();
    int any = 0, named = 0, fromSender = 0;
    auto sender = std::make_shared<int>(1);
    // An empty name and a null sender filter nothing out, so this block also gets "other", three
    // posts in all.
    auto t1 = nc.addObserverForName("", nullptr, [&](const NSNotification&) { ++any; });
    auto t2 = nc.addObserverForName("MCOrderStatusChange", nullptr, [&](const NSNotification& n) {
        ++named;
        EXPECT_EQ(n.userInfo().value("orderId", ""), "A1");
    });
    // The sender is matched by address; the first post has no sender and does not reach this
    // block.
    auto t3 = nc.addObserverForName("MCOrderStatusChange", sender.get(), [&](const NSNotification&) { ++fromSender; });
    nc.postNotificationName("MCOrderStatusChange", nullptr, {{"orderId", "A1"}});
    nc.postNotificationName("MCOrderStatusChange", sender, {{"orderId", "A1"}});
    nc.postNotificationName("other");
    EXPECT_EQ(any, 3);
    EXPECT_EQ(named, 2);
    EXPECT_EQ(fromSender, 1);
}

TEST(NSNotificationCenter, ObserverRemovedDuringDeliveryIsNotCalled) {
    auto& nc = NSNotificationCenter::defaultCenter();
    int first = 0, second = 0;
    int targetObserver = 0;
    nc.addObserver(&first, "HideAllAlert", nullptr, [&](const NSNotification&) {
        ++first;
        // The target was registered when the post began, yet removal must take effect within the
        // same delivery. The observer then removes itself while its own block is running.
        nc.removeObserver(&targetObserver);
        nc.removeObserver(&first);
    });
    nc.addObserver(&targetObserver, "HideAllAlert", nullptr, [&](const NSNotification&) { ++second; });
    nc.postNotificationName("HideAllAlert");
    nc.postNotificationName("HideAllAlert");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    // The count covers the whole shared center, so registrations left by earlier tests in the
    // process would show here.
    EXPECT_EQ(nc.observerCount(), 0u);
}

TEST(NSNotificationCenter, RemovalByNameKeepsOtherRegistrations) {
    auto& nc = NSNotificationCenter::defaultCenter();
    int in = 0, out = 0;
    nc.addObserver(this, "signIn_notification", nullptr, [&](const NSNotification&) { ++in; });
    nc.addObserver(this, "signout_notification", nullptr, [&](const NSNotification&) { ++out; });
    nc.removeObserver(this, "signIn_notification");
    nc.postNotificationName("signIn_notification");
    nc.postNotificationName("signout_notification");
    EXPECT_EQ(in, 0);
    EXPECT_EQ(out, 1);
}
