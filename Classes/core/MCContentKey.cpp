/*
 * Turns a tree of typed values into JSON text that can serve as a key for some content.
 * MCContentKey() and MCContentList() build an object or a list value and call text(), which
 * converts the tree recursively through contentJson() and dumps it. A single field entId with the
 * text 7 becomes {"entId":"7"}.
 */
#include "Classes/core/MCContentKey.h"

#include "Platform/Foundation/Json.h"

namespace {

Json contentJson(const MCContentValue& value) {
    switch (value.kind()) {
    case MCContentValue::Kind::text:
        return value.string();
    case MCContentValue::Kind::boolean:
        // A boolean is kept in the integer slot; the comparison makes it true or false in the JSON
        // instead of a number.
        return value.integer() != 0;
    case MCContentValue::Kind::integer:
        return value.integer();
    case MCContentValue::Kind::natural:
        return value.natural();
    case MCContentValue::Kind::real:
        return value.real();
    case MCContentValue::Kind::list: {
        Json list = Json::array();
        for (const MCContentValue& item : value.items()) list.push_back(contentJson(item));
        return list;
    }
    case MCContentValue::Kind::object: {
        Json object = Json::object();
        // Keys and items are parallel vectors paired by index. If a key occurs twice, the later
        // item replaces the earlier one.
        for (std::size_t i = 0; i < value.items().size(); ++i) object[value.keys()[i]] = contentJson(value.items()[i]);
        return object;
    }
    }
    // Reached only if the kind matches none of the cases; the value then becomes JSON null.
    return nullptr;
}

} // namespace

MCContentValue::MCContentValue(const std::vector<std::string>& texts) : kind_(Kind::list) {
    items_.reserve(texts.size());
    for (const std::string& text : texts) items_.emplace_back(text);
}

MCContentValue MCContentValue::list(std::initializer_list<MCContentValue> items) {
    MCContentValue value(Kind::list);
    value.items_.assign(items.begin(), items.end());
    return value;
}

MCContentValue MCContentValue::object(std::initializer_list<std::pair<std::string_view, MCContentValue>> fields) {
    MCContentValue value(Kind::object);
    // Adds one key and one item per field, which keeps both vectors the same length, as
    // contentJson() requires.
    for (const auto& [key, item] : fields) {
        value.keys_.emplace_back(key);
        value.items_.push_back(item);
    }
    return value;
}

std::string MCContentValue::text() const { return contentJson(*this).dump(); }

std::string MCContentKey(std::initializer_list<std::pair<std::string_view, MCContentValue>> fields) {
    return MCContentValue::object(fields).text();
}

std::string MCContentList(std::initializer_list<MCContentValue> items) { return MCContentValue::list(items).text(); }
