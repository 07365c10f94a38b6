#pragma once
// A section of the order detail; the class only tells the kind of section.

#include "Classes/kits/KQTableGroupData.h"

class MCOrderDetailRemarkGroup : public KQTableGroupData {};
