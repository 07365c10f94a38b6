#pragma once
// What a change's send carried, as the text its outcome keeps and compares
// (MCChangeOutcome::Change::content and contentNow, the kept creations on
// disk): the JSON text of an object or a list of the sent values.
//
//     .content = MCContentKey({{"action", action}, {"orderId", orderId}}),
//     .contentNow = [this] { return MCContentList({text_->text(), status_}); },
//
// A screen builds it without the JSON type; MCContentKey.cpp writes it with
// that type, so the text is the one `Json{{"action", action}, ...}.dump()`
// gives (keys in order, the same numbers and escapes): content kept by an
// earlier version still compares equal.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class MCContentValue {
public:
    MCContentValue(const char* text) : kind_(Kind::text), text_(text) {}
    MCContentValue(std::string_view text) : kind_(Kind::text), text_(text) {}
    MCContentValue(std::string text) : kind_(Kind::text), text_(std::move(text)) {}
    MCContentValue(const std::vector<std::string>& texts);
    MCContentValue(bool value) : kind_(Kind::boolean), integer_(value ? 1 : 0) {}
    MCContentValue(int value) : kind_(Kind::integer), integer_(value) {}
    MCContentValue(long value) : kind_(Kind::integer), integer_(value) {}
    MCContentValue(long long value) : kind_(Kind::integer), integer_(value) {}
    MCContentValue(unsigned value) : kind_(Kind::natural), natural_(value) {}
    MCContentValue(unsigned long value) : kind_(Kind::natural), natural_(value) {}
    MCContentValue(unsigned long long value) : kind_(Kind::natural), natural_(value) {}
    MCContentValue(double value) : kind_(Kind::real), real_(value) {}

    // A list of values, and an object of named values, inside a key.
    static MCContentValue list(std::initializer_list<MCContentValue> items);
    static MCContentValue object(std::initializer_list<std::pair<std::string_view, MCContentValue>> fields);

    // The JSON text of the value.
    std::string text() const;

    enum class Kind { text, boolean, integer, natural, real, list, object };
    Kind kind() const { return kind_; }
    const std::string& string() const { return text_; }
    std::int64_t integer() const { return integer_; }
    std::uint64_t natural() const { return natural_; }
    double real() const { return real_; }
    // A list's items; an object's values, named by keys() in the same order.
    const std::vector<MCContentValue>& items() const { return items_; }
    const std::vector<std::string>& keys() const { return keys_; }

private:
    explicit MCContentValue(Kind kind) : kind_(kind) {}
    Kind kind_;
    std::string text_;
    std::int64_t integer_ = 0;
    std::uint64_t natural_ = 0;
    double real_ = 0;
    std::vector<std::string> keys_;
    std::vector<MCContentValue> items_;
};

// The key of named values: the JSON text of the object {name: value, ...}.
std::string MCContentKey(std::initializer_list<std::pair<std::string_view, MCContentValue>> fields);
// The key of values in order: the JSON text of the list [value, ...].
std::string MCContentList(std::initializer_list<MCContentValue> items);
