/*
 * Sizes the tiles once, at construction: a screen 375 wide gives tiles of 187.5 by 70.
 */
#include "Classes/menu/MCChooseSoldOutDisheContentVCFlowLayout.h"

#include "Platform/UIKit/UIScreen.h"

MCChooseSoldOutDisheContentVCFlowLayout::MCChooseSoldOutDisheContentVCFlowLayout() {
    itemSize = CGSizeMake(UIScreen::mainScreen().bounds().size.width * 0.5, kItemHeight);
    minimumLineSpacing = 0;
    minimumInteritemSpacing = 0;
}
