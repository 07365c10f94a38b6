/*
 * Supplies the vendor identifier without hyphens and a readable model name for the machine
 * identifier. The lookup takes its text as a parameter, so it also works for a machine other than
 * the present one; kq_deviceModel merely feeds it this device's. Neither path reports an error.
 */
#include "Classes/kits/UIDevice+KQExtension.h"

#include "Platform/Device/DeviceIdentity.h"

#include <algorithm>
#include <map>

std::string kq_formatedIdentifierForVendor() {
    std::string id = DeviceIdentity::identifierForVendor();
    // std::remove only shifts the kept characters forward and returns their new end; erase then
    // cuts off the leftover tail, so "AB-CD" becomes "ABCD".
    id.erase(std::remove(id.begin(), id.end(), '-'), id.end());
    return id;
}

std::string kq_deviceModelForMachine(const std::string& machine) {
    // Built on the first call and only read afterwards. Several identifiers share a name, such as
    // "iPad2,1" and "iPad2,2", so a name cannot be turned back into its identifier.
    static const std::map<std::string, std::string> models = {
        {"iPhone1,1", "iPhone 2G"},      {"iPhone1,2", "iPhone 3G"},      {"iPhone2,1", "iPhone 3GS"},
        {"iPhone3,1", "iPhone 4"},       {"iPhone3,2", "iPhone 4"},       {"iPhone3,3", "iPhone 4"},
        {"iPhone4,1", "iPhone 4S"},      {"iPhone5,1", "iPhone 5"},       {"iPhone5,2", "iPhone 5"},
        {"iPhone5,3", "iPhone 5c"},      {"iPhone5,4", "iPhone 5c"},      {"iPhone6,1", "iPhone 5s"},
        {"iPhone6,2", "iPhone 5s"},      {"iPhone7,1", "iPhone 6 Plus"},  {"iPhone7,2", "iPhone 6"},
        {"iPhone8,1", "iPhone 6s"},      {"iPhone8,2", "iPhone 6s Plus"}, {"iPod1,1", "iPod Touch 1G"},
        {"iPod2,1", "iPod Touch 2G"},    {"iPod3,1", "iPod Touch 3G"},    {"iPod4,1", "iPod Touch 4G"},
        {"iPod5,1", "iPod Touch 5G"},    {"iPad1,1", "iPad 1G"},          {"iPad2,1", "iPad 2"},
        {"iPad2,2", "iPad 2"},           {"iPad2,3", "iPad 2"},           {"iPad2,4", "iPad 2"},
        {"iPad2,5", "iPad Mini 1G"},     {"iPad2,6", "iPad Mini 1G"},     {"iPad2,7", "iPad Mini 1G"},
        {"iPad3,1", "iPad 3"},           {"iPad3,2", "iPad 3"},           {"iPad3,3", "iPad 3"},
        {"iPad3,4", "iPad 4"},           {"iPad3,5", "iPad 4"},           {"iPad3,6", "iPad 4"},
        {"iPad4,1", "iPad Air"},         {"iPad4,2", "iPad Air"},         {"iPad4,3", "iPad Air"},
        {"iPad4,4", "iPad Mini 2G"},     {"iPad4,5", "iPad Mini 2G"},     {"iPad4,6", "iPad Mini 2G"},
        {"i386", "iPhone Simulator"},    {"x86_64", "iPhone Simulator"},
    };
    // The match is exact, including case; "iPhone9,1" has no entry and comes back unchanged.
    auto it = models.find(machine);
    return it == models.end() ? machine : it->second;
}

std::string kq_deviceModel() { return kq_deviceModelForMachine(DeviceIdentity::machineIdentifier()); }
