/*
 * Checks that a device identifier is made once, kept in a file of the data directory and replaced
 * when the stored text is unusable, and that the machine identifier is not empty.
 * resetForTesting() stands between reads so that the next one starts from the file.
 */
#include "Platform/Device/DeviceIdentity.h"
#include "Platform/Foundation/DataDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

TEST(DeviceIdentity, IdentifierIsMadeOnceAndKept) {
    std::filesystem::remove(DataDirectory::file("device_identifier"));
    DeviceIdentity::resetForTesting();
    const std::string first = DeviceIdentity::identifierForVendor();
    EXPECT_TRUE(std::regex_match(first, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")))
        << first;
    DeviceIdentity::resetForTesting(); // as a new run: read back from the file
    EXPECT_EQ(DeviceIdentity::identifierForVendor(), first);

    // A damaged file is replaced by a new identifier.
    std::ofstream(DataDirectory::file("device_identifier")) << "garbage";
    DeviceIdentity::resetForTesting();
    const std::string second = DeviceIdentity::identifierForVendor();
    EXPECT_NE(second, first);
    EXPECT_EQ(second.size(), 36u);
    // The replacement has to be stored as well, not just returned.
    DeviceIdentity::resetForTesting();
    EXPECT_EQ(DeviceIdentity::identifierForVendor(), second);
}

TEST(DeviceIdentity, MachineIdentifierComesFromTheKernel) {
    EXPECT_FALSE(DeviceIdentity::machineIdentifier().empty());
}
