#pragma once
// Small things many screens share: storyboard and notification names, the
// screen's width, the text of an optional string, saturating NSInteger sums,
// adding a view and keeping it.

#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIView.h"

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kOrderStoryboard = "Order";
inline constexpr const char* kSettingStoryboard = "Setting";
// Posted when an order's status changed (accepted, refused, paid, ...).
inline constexpr const char* kOrderStatusChange = "MCOrderStatusChange";
// Posted when a diner's payment has arrived (the payment push); userInfo
// {"orderId": the paid order's id}.
inline constexpr const char* kOrderPaymentArrived = "MCOrderPaymentArrived";

inline double screenWidth() { return UIScreen::mainScreen().bounds().size.width; }

inline std::string text(const std::optional<std::string>& value) { return value.value_or(std::string()); }

// a + b, held at NSInteger's ends instead of overflowing
inline NSInteger saturatingAdd(NSInteger a, NSInteger b) {
    NSInteger sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<NSInteger>::max() : std::numeric_limits<NSInteger>::min();
    return sum;
}

template <class T>
std::shared_ptr<T> addTo(UIView& parent, std::shared_ptr<T> view) {
    parent.addSubview(view);
    return view;
}

// The parts joined with the separator between them; no separator follows
// what is still empty (leading empty parts leave no trace).
inline std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : separator) + p;
    return out;
}

// The server's "succeeded" code.
inline const std::optional<std::string> kReplyOk("00");
