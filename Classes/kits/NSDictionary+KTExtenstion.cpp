#include "Classes/kits/NSDictionary+KTExtenstion.h"

Json kt_returnCode(const Json& reply) {
    if (!reply.is_object()) return Json();
    auto it = reply.find("returnCode");
    return it == reply.end() ? Json() : *it;
}
