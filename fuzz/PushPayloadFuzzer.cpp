// Push messages as the channel brings them: the bytes of a poll reply are
// read as the HTTP client reads a reply, checked as the poll checks it, and
// its messages handed over by the push service to the application, whose
// delegate maps each payload's "data" into the app's push record.

#include "fuzz/FuzzSupport.h"

#include "Classes/core/MCAuthMiMsg.h"
#include "Platform/Device/RemoteNotificationService.h"
#include "Platform/Foundation/JsonValue.h"
#include "Platform/UIKit/UIApplication.h"

namespace {

class Delegate : public UIApplicationDelegate {
public:
    void didReceiveRemoteNotification(UIApplication&, const Json& userInfo) override {
        if (!userInfo.is_object()) fuzz::fail("a payload that is no dictionary was handed over");
        auto data = userInfo.find("data");
        if (data == userInfo.end() || !data->is_object()) return;
        auto msg = MCAuthMiMsg::kt_instanceWithDictionary(*data);
        if (!msg) fuzz::fail("a dictionary gave no push record");
        (void)msg->accountRights();
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start(false);
    UIApplication::sharedApplication().setDelegate(std::make_shared<Delegate>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const JsonParseResult reply = parseJson(fuzz::text(data, size));
    if (!reply.ok()) return 0;
    const Json& r = *reply.value;
    if (!r.is_object() || !r.contains("messages") || !r["messages"].is_array()) return 0;
    auto& service = RemoteNotificationService::shared();
    service.resetForTesting(); // every input starts from "nothing seen yet"
    service.deliver(r["messages"]);
    return 0;
}
