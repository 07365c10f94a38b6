#pragma once
// Network reachability, read afresh at every question.
//
// The reading comes from Qt's network information (the platform's network
// manager). When the platform cannot tell (no backend, or it answers
// "unknown"), the network counts as reachable: requests then fail on their own
// if it is not. The environment variable MERCHANT_REACHABILITY ("wifi",
// "wwan" or "none") pins the answer for a run; tests pin it with
// setOverrideForTesting().

#include <optional>

enum class NetworkStatus { NotReachable, ReachableViaWiFi, ReachableViaWWAN };

class Reachability {
public:
    // The local network (Wi-Fi, or a wired network on a desktop).
    static NetworkStatus localWiFiStatus();
    // Any route to the internet, cellular included.
    static NetworkStatus internetStatus();

    // Test-only: pins both answers (NotReachable: flight mode); none restores
    // the platform's reading.
    static void setOverrideForTesting(std::optional<NetworkStatus> status);
};
