#pragma once
// A bordered button whose title stands at the left and whose image stands at
// the right edge.

#include "Classes/kits/KQBorderBtn.h"

class MCRightImageBtn : public KQBorderBtn {
public:
    explicit MCRightImageBtn(const CGRect& frame = CGRectZero);
    void layoutSubviews() override;
    std::string className() const override { return "MCRightImageBtn"; }
};
