/*
 * Plain value holder for four edge distances, with public fields and no checking, so a negative
 * value is kept as given. A default-constructed object has zero on every side, and distanceWithTop
 * returns the four-argument form in shared ownership.
 */
#pragma once
// Four insets in points, used to place a cell's separator line.

#include <memory>

class NSDirectionDistance {
public:
    NSDirectionDistance() = default;
    NSDirectionDistance(double top, double bottom, double left, double right)
        : topDistance(top), bottomDistance(bottom), leftDistance(left), rightDistance(right) {}
    static std::shared_ptr<NSDirectionDistance> distanceWithTop(double top, double bottom, double left, double right) {
        return std::make_shared<NSDirectionDistance>(top, bottom, left, right);
    }

    double topDistance = 0;
    double bottomDistance = 0;
    double leftDistance = 0;
    double rightDistance = 0;
};
