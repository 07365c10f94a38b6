/*
 * Looks up reply values so that a failed lookup yields a null value instead of an exception.
 */
#include "Classes/kits/NSDictionary+KTExtenstion.h"

#include "Platform/Foundation/Json.h"

const Json& kt_valueForKey(const Json& dictionary, const char* key) {
    // Static because a reference to it is returned; a plain local would dangle.
    static const Json none;
    if (!dictionary.is_object()) return none;
    const auto it = dictionary.find(key);
    return it == dictionary.end() ? none : *it;
}

const Json& kt_valueForKey(const Json* dictionary, const char* key) {
    static const Json none;
    return dictionary ? kt_valueForKey(*dictionary, key) : none;
}

Json kt_returnCode(const Json& reply) { return kt_valueForKey(reply, "returnCode"); }
