/*
 * Answers what kind of network is there by asking three sources in turn: the test override, the
 * environment variable, then Qt. pinned() covers the first two and internetStatus() falls through
 * to Qt only when both are empty. localWiFiStatus() is derived from internetStatus(), so a pinned
 * answer governs both.
 */
#include "Platform/Foundation/Reachability.h"

#include <QCoreApplication>
#include <QNetworkInformation>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {
std::mutex g_reachabilityMutex;
std::optional<NetworkStatus> g_override;

std::optional<NetworkStatus> fromEnvironment() {
    const char* v = std::getenv("MERCHANT_REACHABILITY");
    if (!v) return std::nullopt;
    if (std::strcmp(v, "wifi") == 0) return NetworkStatus::ReachableViaWiFi;
    if (std::strcmp(v, "wwan") == 0) return NetworkStatus::ReachableViaWWAN;
    if (std::strcmp(v, "none") == 0) return NetworkStatus::NotReachable;
    // An unrecognised value counts as unset, so Qt is asked.
    return std::nullopt;
}

std::optional<NetworkStatus> pinned() {
    std::lock_guard lock(g_reachabilityMutex);
    // The override wins over the environment.
    if (g_override) return g_override;
    return fromEnvironment();
}

// Tries to load the backend once, on the first call, and only if the application object exists by
// then. The result is null while no backend is loaded.
QNetworkInformation* information() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (QCoreApplication::instance())
            QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    });
    return QNetworkInformation::instance();
}
} // namespace

NetworkStatus Reachability::internetStatus() {
    if (auto p = pinned()) return *p;
    QNetworkInformation* info = information();
    if (!info) return NetworkStatus::ReachableViaWiFi;
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Disconnected:
        return NetworkStatus::NotReachable;
    case QNetworkInformation::Reachability::Unknown:
        return NetworkStatus::ReachableViaWiFi;
    // Every other state counts as reachable, even a purely local one; a medium that is not
    // cellular, unknown included, is reported as Wi-Fi.
    default:
        return info->transportMedium() == QNetworkInformation::TransportMedium::Cellular
                   ? NetworkStatus::ReachableViaWWAN
                   : NetworkStatus::ReachableViaWiFi;
    }
}

NetworkStatus Reachability::localWiFiStatus() {
    // Only a Wi-Fi (or wired) link counts; a cellular one does not.
    return internetStatus() == NetworkStatus::ReachableViaWiFi ? NetworkStatus::ReachableViaWiFi
                                                                : NetworkStatus::NotReachable;
}

void Reachability::setOverrideForTesting(std::optional<NetworkStatus> status) {
    std::lock_guard lock(g_reachabilityMutex);
    g_override = status;
}
