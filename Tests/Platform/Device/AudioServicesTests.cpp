/*
 * Plays two sounds through the services and reads back the record of what was played, which keeps
 * call order until the reset empties it.
 */
#include "Platform/Device/AudioServices.h"

#include <gtest/gtest.h>

TEST(AudioServicesTests, RemembersEverySoundPlayedUntilReset) {
    AudioServicesResetForTesting();
    AudioServicesPlaySystemSound(kSystemSoundID_Vibrate);
    AudioServicesPlaySystemSound(1007);
    EXPECT_EQ(AudioServicesPlayedSystemSounds(), (std::vector<SystemSoundID>{4095, 1007}));
    AudioServicesResetForTesting();
    EXPECT_TRUE(AudioServicesPlayedSystemSounds().empty());
}
