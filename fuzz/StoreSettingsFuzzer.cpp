// The store settings replies from bytes to what the setting screens read: the
// store's base settings, the authorised devices with their rights, the
// rolling ads with their templates, and the version lookup compared with the
// program's own version.

#include "fuzz/FuzzSupport.h"

#include "Classes/kits/NSDictionary+KTExtenstion.h"
#include "Classes/setting/MCAboutVC.h"
#include "Classes/setting/MCAuthorizedDevice.h"
#include "Classes/setting/MCCompanyBriefInfo.h"
#include "Classes/setting/MCCompanyInfo.h"
#include "Classes/setting/MCadQuery.h"
#include "Platform/Foundation/JsonValue.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const JsonParseResult parsed = parseJson(fuzz::text(data, size));
    // Bytes that do not parse as JSON end the run here, so parsed.value is dereferenced only when
    // it holds a document.
    if (!parsed.ok()) return 0;
    const Json& reply = *parsed.value;
    // The body goes to the readers below whatever its JSON kind, so each must cope with an object,
    // an array, a scalar or nothing usable.
    const Json& body = kt_valueForKey(&reply, "data");

    (void)MCCompanyInfo::kt_instanceWithDictionary(body);
    (void)MCCompanyBriefInfo::kt_instanceWithDictionary(body);
    if (auto devices = MCAuthorizedDevice::kt_instanceArrayWithArray(body))
        for (const auto& d : *devices) {
            // The rights are read through d just below, so a null entry has to stop the run before
            // that.
            if (!d) fuzz::fail("a device that is no record");
            (void)MCAuthorizedDevice::isGranted(d->orderRight);
            (void)MCAuthorizedDevice::isGranted(d->verifyCouponRight);
            (void)MCAuthorizedDevice::isGranted(d->returnCouponRight);
        }
    if (auto ads = MCadQuery::kt_instanceArrayWithArray(body))
        for (const auto& ad : *ads)
            if (!ad) fuzz::fail("an ad that is no record");
    (void)MCadQuery::kt_instanceWithDictionary(body);

    const Json& results = kt_valueForKey(&reply, "results");
    if (results.is_array())
        for (const auto& entry : results)
            if (entry.is_object() && entry.contains("version") && entry["version"].is_string()) {
                const std::string version = entry["version"];
                const int c = MCAboutVC::compareVersions(version, "1.0.0");
                // Swapping the arguments must turn the order round, while the size of the result
                // may differ. With c = 1 and -2 the other way, -2 differs from -1 but the signs
                // are opposite, so it passes; with 1 both ways, both tests for "greater" agree and
                // the run fails. Equal versions (c = 0) are not judged here.
                if (MCAboutVC::compareVersions("1.0.0", version) != -c && (c != 0))
                    if ((MCAboutVC::compareVersions("1.0.0", version) > 0) == (c > 0))
                        fuzz::fail("versions that compare one way both ways");
            }
    return 0;
}
