#pragma once
// A section of the edit dish table that may end in a full-width button: the
// footer text is its title, btnImage its image, and sectionFooterClickAction
// runs with the section's index when it is tapped. A section shows the button
// only with a click action and a footer text or image.

#include "Platform/Foundation/NSInteger.h"
#include "Classes/kits/KQTableGroupData.h"
#include "Platform/Foundation/Types.h"
#include "Platform/UIKit/UIImage.h"

#include <functional>

class MCEditDishGroupData : public KQTableGroupData {
public:
    UIImagePtr btnImage;
    std::function<void(NSInteger section)> sectionFooterClickAction;

    bool showsFooterButton() const {
        return static_cast<bool>(sectionFooterClickAction) && ((footer && !footer->empty()) || btnImage);
    }
};
