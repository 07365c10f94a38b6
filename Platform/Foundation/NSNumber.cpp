/*
 * Converts a boxed number between its kinds. The kind selects which stored member holds the value,
 * and each accessor switches on it: bools and integers share the signed member, while unsigned,
 * double and decimal values have their own. Conversions to integers clamp instead of overflowing,
 * and the intValue() and unsignedLongLongValue() accessors build on longLongValue() for the kinds
 * they don't handle themselves.
 */
#include "Platform/Foundation/NSNumber.h"

#include "Platform/Foundation/Json.h"

#include <cmath>
#include <limits>

namespace {

std::string doubleDescription(double d) {
    // NaN and infinities are handled first because the JSON writer would give "null" for them.
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d < 0 ? "-inf" : "inf";
    // Below 1e15 a whole double is exact and fits long long, so 7.0 gives "7" and negative zero
    // gives "0".
    if (d == std::trunc(d) && std::fabs(d) < 1e15) {
        return std::to_string(static_cast<long long>(d));
    }
    std::string s = Json(d).dump(); // shortest round-trip form
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s;
}

template <class T>
T clampDouble(double d) {
    // Casting NaN or an out-of-range double to an integer is undefined, so both are caught before
    // the cast. For int64 the maximum rounds up to 2^63 as a double; the comparison must be >=
    // because 2^63 itself does not fit.
    if (std::isnan(d)) return 0;
    d = std::trunc(d);
    if (d <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (d >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(d);
}

} // namespace

std::optional<NSNumber> NSNumber::fromJson(const Json& v) {
    switch (v.type()) {
    case Json::value_t::boolean: return NSNumber(v.get<bool>());
    case Json::value_t::number_integer: return NSNumber(v.get<std::int64_t>());
    case Json::value_t::number_unsigned: {
        // The parser reads every non-negative whole number as unsigned; keep
        // those that fit as ordinary whole numbers.
        const auto u = v.get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(INT64_MAX)) return NSNumber(static_cast<std::int64_t>(u));
        return NSNumber(u);
    }
    case Json::value_t::number_float: return NSNumber(v.get<double>());
    default: return std::nullopt;
    }
}

std::optional<NSNumber> NSNumber::numberFromString(std::string_view text) {
    auto dec = NSDecimalNumber::fromString(text);
    if (!dec) return std::nullopt;
    if (text.find_first_of(".eE") == std::string_view::npos) {
        // A whole text too large for int64, such as "9223372036854775808", falls through and is
        // kept as a decimal.
        if (auto whole = dec->int64Value()) return NSNumber(*whole);
    }
    return NSNumber(*dec);
}

bool NSNumber::hasFraction() const {
    switch (kind_) {
    // NaN differs from its own truncation, so without the finite check it would count as having a
    // fraction.
    case Kind::Double: return std::isfinite(d_) && d_ != std::trunc(d_);
    case Kind::Decimal: return dec_.decimalPlaces() > 0;
    default: return false;
    }
}

bool NSNumber::boolValue() const {
    switch (kind_) {
    case Kind::Bool:
    case Kind::Integer: return i_ != 0;
    case Kind::Unsigned: return u_ != 0;
    case Kind::Double: return d_ != 0;
    case Kind::Decimal: return !dec_.isZero();
    }
    return false;
}

std::int64_t NSNumber::longLongValue() const {
    switch (kind_) {
    case Kind::Bool:
    case Kind::Integer: return i_;
    case Kind::Unsigned:
        return u_ > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(u_);
    case Kind::Double: return clampDouble<std::int64_t>(d_);
    case Kind::Decimal: {
        // Rounding is chosen by sign to truncate toward zero: 3.7 goes down to 3 and -3.7 goes up
        // to -3.
        const NSDecimalNumber t = dec_.rounding(0, dec_.isNegative() ? NSRoundingMode::Up : NSRoundingMode::Down);
        // No value here means the whole part is outside int64, so the sign picks the limit to
        // return.
        if (auto v = t.int64Value()) return *v;
        return t.isNegative() ? INT64_MIN : INT64_MAX;
    }
    }
    return 0;
}

int NSNumber::intValue() const {
    if (kind_ == Kind::Double) return clampDouble<int>(d_);
    const std::int64_t v = longLongValue();
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int>(v);
}

std::uint64_t NSNumber::unsignedLongLongValue() const {
    if (kind_ == Kind::Unsigned) return u_;
    // Doubles are clamped against the uint64 range directly; going through longLongValue() would
    // cap them at INT64_MAX.
    if (kind_ == Kind::Double) return d_ <= 0 ? 0 : clampDouble<std::uint64_t>(d_);
    const std::int64_t v = longLongValue();
    return v < 0 ? 0 : static_cast<std::uint64_t>(v);
}

double NSNumber::doubleValue() const {
    switch (kind_) {
    case Kind::Bool:
    case Kind::Integer: return static_cast<double>(i_);
    case Kind::Unsigned: return static_cast<double>(u_);
    case Kind::Double: return d_;
    case Kind::Decimal: return dec_.doubleValue();
    }
    return 0;
}

NSDecimalNumber NSNumber::decimalValue() const {
    switch (kind_) {
    case Kind::Bool:
    case Kind::Integer: return NSDecimalNumber(i_);
    case Kind::Unsigned:
        if (u_ <= static_cast<std::uint64_t>(INT64_MAX)) return NSDecimalNumber(static_cast<std::int64_t>(u_));
        // Values above INT64_MAX would turn negative in a signed cast, so they pass through their
        // decimal text, which keeps every digit.
        return *NSDecimalNumber::fromString(std::to_string(u_));
    case Kind::Double: return NSDecimalNumber::fromDouble(d_).value_or(NSDecimalNumber());
    case Kind::Decimal: return dec_;
    }
    return {};
}

std::string NSNumber::stringValue() const {
    switch (kind_) {
    case Kind::Bool:
    case Kind::Integer: return std::to_string(i_);
    case Kind::Unsigned: return std::to_string(u_);
    case Kind::Double: return doubleDescription(d_);
    case Kind::Decimal: return dec_.stringValue();
    }
    return {};
}

Json NSNumber::toJson() const {
    switch (kind_) {
    case Kind::Bool: return Json(i_ != 0);
    case Kind::Integer: return Json(i_);
    case Kind::Unsigned: return Json(u_);
    case Kind::Double: return Json(d_);
    case Kind::Decimal:
        if (auto whole = dec_.int64Value()) return Json(*whole);
        return Json(dec_.doubleValue());
    }
    return Json();
}

bool NSNumber::operator==(const NSNumber& o) const {
    // One double is enough to make both sides compare as doubles, so integer 9007199254740993
    // equals double 9007199254740992, the integer being rounded on conversion. NaN equals nothing,
    // itself included. Other kinds compare as decimals, so true equals 1.
    if (kind_ == Kind::Double || o.kind_ == Kind::Double) return doubleValue() == o.doubleValue();
    return decimalValue() == o.decimalValue();
}

std::optional<std::string> jsonNumberDescription(const Json& value) {
    // Goes through fromJson(), so JSON true gives "1", 7.50 gives "7.5", and a string holding
    // digits gives nullopt.
    auto n = NSNumber::fromJson(value);
    if (!n) return std::nullopt;
    return n->stringValue();
}
