#pragma once
// The dish grid of a sold-out chooser page: tiles half the screen wide and
// 70 high, two to a row, with no spacing.

#include "Platform/UIKit/UICollectionViewFlowLayout.h"

class MCChooseSoldOutDisheContentVCFlowLayout : public UICollectionViewFlowLayout {
public:
    static constexpr double kItemHeight = 70;
    MCChooseSoldOutDisheContentVCFlowLayout();
};
