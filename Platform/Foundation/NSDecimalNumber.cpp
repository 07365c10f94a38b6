/*
 * Does decimal arithmetic on a 128-bit integer mantissa and a power-of-ten exponent. Results are
 * built through fromParts, which strips trailing zeros, or by changes that cannot introduce any;
 * equality relies on that, as it compares the two parts directly. Sums and products are computed
 * exactly where they fit, and otherwise give up low digits by half-to-even rounding. Division and
 * rounding to a scale share the same four rounding modes.
 */
#include "Platform/Foundation/NSDecimalNumber.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace {

using i128 = __int128;
// A signed 128-bit integer reaches about 1.7 x 10^38, so each 38-digit number fits and 10^38 is
// the largest power of ten that does.
constexpr int kMaxDigits = 38;
// Checked when reading text; arithmetic does not apply this limit to its results.
constexpr int kMaxExponent = 128;

i128 pow10(int n) { // n in [0, 38]
    i128 r = 1;
    for (int i = 0; i < n; ++i) r *= 10;
    return r;
}

int digitCount(i128 v) {
    if (v < 0) v = -v;
    int n = 1;
    while (v >= 10) {
        v /= 10;
        ++n;
    }
    return n;
}

// Divides m by 10^d (d >= 1) and rounds the quotient by `mode`.
i128 divRound(i128 m, int d, NSRoundingMode mode) {
    if (m == 0) return 0;
    if (d > kMaxDigits) {
        // |m| < 10^38 <= half of 10^d: everything rounds to zero except the
        // directed modes, which move one unit away.
        if (mode == NSRoundingMode::Up) return m > 0 ? 1 : 0;
        if (mode == NSRoundingMode::Down) return m < 0 ? -1 : 0;
        return 0;
    }
    const i128 p = pow10(d);
    i128 q = m / p;
    i128 r = m % p; // same sign as m
    if (r == 0) return q;
    const bool neg = m < 0;
    const i128 ar = neg ? -r : r;
    const i128 twice = ar * 2; // ar < p <= 10^38, so 2*ar fits
    // Integer division has already truncated toward zero, so each mode just decides whether to
    // step one unit away from it. For -25 / 10, q is -2 and the remainder is a tie: Down and Plain
    // give -3, Up and Bankers give -2.
    switch (mode) {
    case NSRoundingMode::Down:
        return neg ? q - 1 : q;
    case NSRoundingMode::Up:
        return neg ? q : q + 1;
    case NSRoundingMode::Plain:
        if (twice >= p) return neg ? q - 1 : q + 1;
        return q;
    case NSRoundingMode::Bankers:
        if (twice > p || (twice == p && (q % 2 != 0))) return neg ? q - 1 : q + 1;
        return q;
    }
    return q;
}

bool mulOverflow(i128 a, i128 b, i128* out) { return __builtin_mul_overflow(a, b, out); }

// Brings (m, e) to at most 38 digits, rounding half to even.
void fitDigits(i128& m, int& e) {
    const int n = digitCount(m);
    if (n > kMaxDigits) {
        const int d = n - kMaxDigits;
        m = divRound(m, d, NSRoundingMode::Bankers);
        e += d;
        // 38 nines rounded up become 10^38, which has 39 digits; its last digit is zero, so this
        // division loses nothing.
        if (digitCount(m) > kMaxDigits) { // 999..9 rounded up
            m /= 10;
            e += 1;
        }
    }
}

} // namespace

NSDecimalNumber::NSDecimalNumber(std::int64_t mantissa, int exponent) : mantissa_(mantissa), exponent_(exponent) {
    normalise();
}

NSDecimalNumber NSDecimalNumber::fromParts(i128 mantissa, int exponent) {
    NSDecimalNumber r;
    r.mantissa_ = mantissa;
    r.exponent_ = exponent;
    r.normalise();
    return r;
}

void NSDecimalNumber::normalise() {
    // Zero has a single form with exponent 0. Without this return the loop below would never end,
    // since 0 % 10 is always 0.
    if (mantissa_ == 0) {
        exponent_ = 0;
        return;
    }
    while (mantissa_ % 10 == 0) {
        mantissa_ /= 10;
        ++exponent_;
    }
}

std::optional<NSDecimalNumber> NSDecimalNumber::fromString(std::string_view s) {
    std::size_t i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        neg = s[i] == '-';
        ++i;
    }
    i128 m = 0;
    int digits = 0;     // significant digits taken into m
    int exponent = 0;
    bool anyDigit = false;
    bool point = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            // Leading zeros do not use up the 38 digits, but those after the point still shift the
            // exponent: "0.05" ends as mantissa 5, exponent -2.
            if (m == 0 && c == '0') {
                if (point) --exponent;
                continue;
            }
            if (digits >= kMaxDigits) return std::nullopt;
            m = m * 10 + (c - '0');
            ++digits;
            if (point) --exponent;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!anyDigit) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool eneg = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            eneg = s[i] == '-';
            ++i;
        }
        int ev = 0;
        bool eDigit = false;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
            eDigit = true;
            ev = ev * 10 + (s[i] - '0');
            // Stops a long run of exponent digits before it can overflow the int.
            if (ev > 10 * kMaxExponent) return std::nullopt;
        }
        if (!eDigit) return std::nullopt;
        exponent += eneg ? -ev : ev;
    }
    if (i != s.size()) return std::nullopt;
    const NSDecimalNumber r = fromParts(neg ? -m : m, exponent);
    // Tested after normalising, so the limit applies to the stored exponent and not to the one
    // written in the text.
    if (r.exponent_ > kMaxExponent || r.exponent_ < -kMaxExponent) return std::nullopt;
    return r;
}

std::optional<NSDecimalNumber> NSDecimalNumber::fromDouble(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    // nlohmann writes the shortest text that reads back to the same double.
    return fromString(nlohmann::json(value).dump());
}

std::string NSDecimalNumber::stringValue() const {
    i128 m = mantissa_;
    const bool neg = m < 0;
    if (neg) m = -m;
    std::string digits;
    // Runs at least once, so zero gives "0" and not an empty text.
    do {
        digits.push_back(static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m != 0);
    std::reverse(digits.begin(), digits.end());
    std::string out = neg ? "-" : "";
    if (exponent_ >= 0) {
        out += digits;
        if (mantissa_ != 0) out.append(static_cast<std::size_t>(exponent_), '0');
    } else {
        const std::size_t frac = static_cast<std::size_t>(-exponent_);
        // Mantissa 5 with exponent -2 needs one zero of padding and gives "0.05"; 1234 with -2
        // takes the other branch and is split into "12" and "34".
        if (digits.size() <= frac) {
            out += "0.";
            out.append(frac - digits.size(), '0');
            out += digits;
        } else {
            out += digits.substr(0, digits.size() - frac);
            out += '.';
            out += digits.substr(digits.size() - frac);
        }
    }
    return out;
}

double NSDecimalNumber::doubleValue() const { return std::strtod(stringValue().c_str(), nullptr); }

std::optional<std::int64_t> NSDecimalNumber::int64Value() const {
    // In normalised form a negative exponent always means a fractional part.
    if (exponent_ < 0) return std::nullopt;
    // A nonzero mantissa times 10^19 is already beyond int64; this also keeps the argument of
    // pow10 in range.
    if (exponent_ > 18) return std::nullopt;
    i128 v;
    if (mulOverflow(mantissa_, pow10(exponent_), &v)) return std::nullopt;
    if (v > INT64_MAX || v < INT64_MIN) return std::nullopt;
    return static_cast<std::int64_t>(v);
}

NSDecimalNumber NSDecimalNumber::multiplyingByPowerOf10(int power) const {
    NSDecimalNumber r = *this;
    // Zero must keep exponent 0, or it would no longer equal other zeros.
    if (r.mantissa_ != 0) r.exponent_ += power;
    return r;
}

NSDecimalNumber NSDecimalNumber::negated() const {
    NSDecimalNumber r = *this;
    r.mantissa_ = -r.mantissa_;
    return r;
}

NSDecimalNumber NSDecimalNumber::adding(const NSDecimalNumber& o) const {
    if (o.mantissa_ == 0) return *this;
    if (mantissa_ == 0) return o;
    i128 a = mantissa_, b = o.mantissa_;
    int ea = exponent_, eb = o.exponent_;
    // Starting at the finer exponent keeps the sum exact when it fits: 12.5 + 0.25 becomes 1250 +
    // 25 at exponent -2, which is 12.75. Each failed attempt raises the target by one.
    int target = std::min(ea, eb);
    for (;;) {
        i128 sa, sb, sum;
        const int da = ea - target, db = eb - target;
        bool ok = da <= kMaxDigits && db <= kMaxDigits && !mulOverflow(a, pow10(da), &sa) &&
                  !mulOverflow(b, pow10(db), &sb) && !__builtin_add_overflow(sa, sb, &sum);
        if (ok) {
            fitDigits(sum, target);
            return fromParts(sum, target);
        }
        // Does not fit: give up the lowest digit of the finer operand.
        ++target;
        if (ea < target) {
            a = divRound(a, target - ea, NSRoundingMode::Bankers);
            ea = target;
        }
        if (eb < target) {
            b = divRound(b, target - eb, NSRoundingMode::Bankers);
            eb = target;
        }
    }
}

NSDecimalNumber NSDecimalNumber::subtracting(const NSDecimalNumber& o) const { return adding(o.negated()); }

NSDecimalNumber NSDecimalNumber::multiplying(const NSDecimalNumber& o) const {
    i128 a = mantissa_, b = o.mantissa_;
    int e = exponent_ + o.exponent_;
    i128 p;
    while (mulOverflow(a, b, &p)) {
        // Drop a digit from the longer operand until the product fits.
        if (digitCount(a) >= digitCount(b)) {
            a = divRound(a, 1, NSRoundingMode::Bankers);
        } else {
            b = divRound(b, 1, NSRoundingMode::Bankers);
        }
        // Dropping a digit divided one operand by ten, so the exponent makes up for it.
        ++e;
    }
    fitDigits(p, e);
    return fromParts(p, e);
}

std::optional<NSDecimalNumber> NSDecimalNumber::dividing(const NSDecimalNumber& o, int scale,
                                                         NSRoundingMode mode) const {
    if (o.mantissa_ == 0) return std::nullopt;
    // Q = round(m1 * 10^(e1 - e2 + scale) / m2)
    const int p = exponent_ - o.exponent_ + scale;
    i128 num = mantissa_, den = o.mantissa_;
    if (p >= 0) {
        if (p > kMaxDigits || mulOverflow(num, pow10(p), &num)) return std::nullopt;
    } else {
        if (-p > kMaxDigits || mulOverflow(den, pow10(-p), &den)) {
            NSDecimalNumber z; // the quotient is far below the last kept digit
            return z.rounding(scale, mode);
        }
    }
    // With a positive denominator the remainder takes the numerator's sign, which the rounding
    // below uses as the sign of the quotient.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    i128 q = num / den;
    i128 r = num % den;
    if (r != 0) {
        const bool neg = num < 0;
        const i128 ar = neg ? -r : r;
        // Compares the remainder with what is left of the divisor instead of doubling it, which
        // could overflow.
        const bool overHalf = ar > den - ar;
        const bool half = ar == den - ar;
        bool away = false;
        switch (mode) {
        case NSRoundingMode::Down: away = neg; break;
        case NSRoundingMode::Up: away = !neg; break;
        case NSRoundingMode::Plain: away = overHalf || half; break;
        case NSRoundingMode::Bankers: away = overHalf || (half && q % 2 != 0); break;
        }
        if (away) q += neg ? -1 : 1;
    }
    return fromParts(q, -scale);
}

NSDecimalNumber NSDecimalNumber::rounding(int scale, NSRoundingMode mode) const {
    // Already has no more decimals than asked for. Otherwise d low digits go: 12.345 at scale 2
    // drops one and gives 12.34 under Bankers, and 1250 at scale -2 gives 1200.
    if (-exponent_ <= scale) return *this;
    const int d = -exponent_ - scale;
    return fromParts(divRound(mantissa_, d, mode), -scale);
}

std::strong_ordering NSDecimalNumber::operator<=>(const NSDecimalNumber& o) const {
    // The sign of the difference orders values whose exponents differ: 12.5 - 12.25 is positive,
    // so 12.5 is greater.
    const NSDecimalNumber diff = subtracting(o);
    if (diff.mantissa_ == 0) return std::strong_ordering::equal;
    return diff.mantissa_ < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
}
