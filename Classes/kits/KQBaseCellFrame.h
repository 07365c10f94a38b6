#pragma once
// The base of precomputed cell layouts: made for the width the row will be
// shown at; a subclass's model setter formats the row's texts once, computes
// its subviews' frames within that width and sets the height, so that the
// table's height question and the cell's layout read the same numbers and
// scrolling computes nothing.

#include "Platform/UIKit/CGGeometry.h"

#include <memory>

class KQBaseCellFrame {
public:
    virtual ~KQBaseCellFrame() = default;

    // A frame of the kind T for a content width (height 0 until the model
    // is set).
    template <class T = KQBaseCellFrame>
    static std::shared_ptr<T> cellFrameWithWillDisplayContentWidth(double width) {
        auto f = std::make_shared<T>();
        f->initWithWillDisplayContentWidth(width);
        return f;
    }
    virtual void initWithWillDisplayContentWidth(double width) { contentSize = CGSize{width, 0}; }

    CGSize contentSize{};
    double height() const { return contentSize.height; }
};
