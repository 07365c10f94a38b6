#pragma once
// System sounds. The phone's vibration is system sound 4095; on the desktop
// the program beeps instead (a BEL on the terminal it runs in). Every sound
// played is remembered, newest last, so tests can see that it was played.

#include <cstdint>
#include <vector>

using SystemSoundID = std::uint32_t;

inline constexpr SystemSoundID kSystemSoundID_Vibrate = 4095;

void AudioServicesPlaySystemSound(SystemSoundID soundID);

// The sounds played since the start or the last reset (the newest 1000).
std::vector<SystemSoundID> AudioServicesPlayedSystemSounds();
// Test-only: forgets the sounds played.
void AudioServicesResetForTesting();
