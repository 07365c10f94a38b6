/*
 * Pins one network status after another through the testing override and checks the local-network
 * and internet answers derived from it.
 */
#include "Platform/Foundation/Reachability.h"

#include <gtest/gtest.h>

TEST(Reachability, ACellularLinkReachesTheInternetButNotTheLocalNetwork) {
    struct Case {
        NetworkStatus pinned, local, internet;
    };
    const Case cases[] = {
        {NetworkStatus::ReachableViaWiFi, NetworkStatus::ReachableViaWiFi, NetworkStatus::ReachableViaWiFi},
        {NetworkStatus::ReachableViaWWAN, NetworkStatus::NotReachable, NetworkStatus::ReachableViaWWAN},
        {NetworkStatus::NotReachable, NetworkStatus::NotReachable, NetworkStatus::NotReachable},
    };
    for (const auto& c : cases) {
        Reachability::setOverrideForTesting(c.pinned);
        EXPECT_EQ(Reachability::localWiFiStatus(), c.local) << static_cast<int>(c.pinned);
        EXPECT_EQ(Reachability::internetStatus(), c.internet) << static_cast<int>(c.pinned);
    }
    // The override outlives the test body, so clearing it with nullopt keeps the last pinned
    // status from reaching later tests.
    Reachability::setOverrideForTesting(std::nullopt);
}
