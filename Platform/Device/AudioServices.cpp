#include "Platform/Device/AudioServices.h"

#include <cstdio>
#include <mutex>
#include <unistd.h>

namespace {
std::mutex g_audioMutex;
std::vector<SystemSoundID> g_played;
constexpr std::size_t kKeep = 1000;
} // namespace

void AudioServicesPlaySystemSound(SystemSoundID soundID) {
    {
        std::lock_guard lock(g_audioMutex);
        if (g_played.size() >= kKeep) g_played.erase(g_played.begin());
        g_played.push_back(soundID);
    }
    // Only a terminal can sound a bell; a BEL in a log file is noise.
    if (isatty(STDERR_FILENO)) {
        std::fputc('\a', stderr);
        std::fflush(stderr);
    }
}

std::vector<SystemSoundID> AudioServicesPlayedSystemSounds() {
    std::lock_guard lock(g_audioMutex);
    return g_played;
}

void AudioServicesResetForTesting() {
    std::lock_guard lock(g_audioMutex);
    g_played.clear();
}
