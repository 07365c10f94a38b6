#include "Platform/Foundation/JsonValue.h"

#include "Platform/Foundation/NSNumber.h"

JsonParseResult parseJson(std::string_view text) {
    JsonParseResult r;
    try {
        r.value = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        r.error = e.what();
    }
    return r;
}

JsonParseResult parseJson(const Bytes& data) {
    return parseJson(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

std::string compactJsonString(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string jsonValueDescription(const Json& value) {
    switch (value.type()) {
    case Json::value_t::string: return value.get_ref<const std::string&>();
    case Json::value_t::boolean: return value.get<bool>() ? "1" : "0";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return *jsonNumberDescription(value);
    case Json::value_t::null:
    case Json::value_t::discarded: return "";
    default: return compactJsonString(value);
    }
}
