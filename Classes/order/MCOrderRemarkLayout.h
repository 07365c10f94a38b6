#pragma once
// The order remarks grid's flow layout: every element the flow places comes
// out moved down by headerHeight (the diner's message above the sections),
// and the content is taller by headerHeight + footerHeight (the note area
// below them). It prepares again on every bounds change.

#include "Classes/kits/KQHeaderOffsetFlowLayout.h"

class MCOrderRemarkLayout : public KQHeaderOffsetFlowLayout {
public:
    double headerHeight = 0;
    double footerHeight = 0;

    double headerOffset() const override { return headerHeight; }
    double extraContentHeight() const override { return headerHeight + footerHeight; }
};
