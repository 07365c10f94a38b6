#pragma once
// Shown when the scanned code is no device-authorisation code.

#include "Classes/kits/MCBaseVC.h"

class MCScanErrorVC : public MCBaseVC {
public:
    void viewDidLoad() override;
    std::string className() const override { return "MCScanErrorVC"; }
};
