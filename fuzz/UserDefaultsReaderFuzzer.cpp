// The user-defaults file as the program finds it at start: any bytes in
// "user-defaults.cbor", read by NSUserDefaults, then the session, the
// submits and the creations kept in it read as the app does. A file that cannot be read is
// moved aside and the defaults start empty.

#include "fuzz/FuzzSupport.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCRemotePushNotificationManager.h"
#include "Classes/core/MCWelcomeVC.h"
#include "Classes/core/MCKeptCreations.h"
#include "Classes/order/MCOrderReduction.h"
#include "Classes/ordering/MCPendingCartSubmits.h"
#include "Classes/returncoupon/MCSendCouponVC.h"
#include "Classes/print/MCPrintManager.h"
#include "Classes/setting/MCCompanyInfoVC.h"
#include "Platform/Foundation/NSKeyedArchiver.h"
#include "Platform/Foundation/NSUserDefaults.h"

#include <fstream>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto dir = fuzz::dataDirectory() / "defaults";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    const auto file = dir / NSUserDefaults::kFileName;
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    NSUserDefaults defaults(file);
    const Json all = defaults.dictionaryRepresentation();
    if (!all.is_object()) fuzz::fail("the defaults are no dictionary");
    if (auto session = defaults.dataForKey(kMCAccountDefaultsKey))
        (void)NSKeyedUnarchiver::unarchiveObjectWithData<std::shared_ptr<MCAccount>>(*session);
    (void)defaults.objectForKey(kMCNewOrderRemindKey);
    (void)defaults.integerForKey(kMCPrinterFontKey);
    (void)defaults.boolForKey(kMCShowWelcomeFlagKey);
    // The submits kept for the next start, read record by record as the start
    // reads them.
    if (const Json kept = defaults.objectForKey(MCPendingCartSubmits::kDefaultsKey); kept.is_array())
        for (const auto& record : kept) (void)MCPendingCartSubmits::fromJson(record);
    // The creations kept for the next start, and what each kind's check reads
    // of them.
    if (const Json kept = defaults.objectForKey(MCKeptCreations::kDefaultsKey); kept.is_array())
        for (const auto& record : kept)
            if (const auto creation = MCKeptCreations::fromJson(record)) {
                (void)MCOrderReduction::keptCheck(creation->check);
                (void)MCSendCouponVC::keptCheck(creation->check);
                (void)MCCompanyInfoVC::keptCheck(creation->check);
            }
    return 0;
}
