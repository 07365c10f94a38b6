#pragma once
// The desk grid's flow layout. It makes room above the grid for the desk
// entry view: every element the flow places comes out moved down (105 when
// the diner block is left out, 190 with it), and the content is taller by
// that and 70 more, which leave room for the confirm button below the last
// row. It prepares again on every bounds change.

#include "Classes/kits/KQHeaderOffsetFlowLayout.h"

class MCChooseDeskFlowLayout : public KQHeaderOffsetFlowLayout {
public:
    bool notShowTopWrapper = false;

    double headerOffset() const override { return notShowTopWrapper ? 105 : 190; }
    double extraContentHeight() const override { return notShowTopWrapper ? 175 : 260; }
};
