#pragma once
// The ordering screens the homes and the cart open by name (storyboard
// "Order": "MCMerchantMenuVC" the menu, "MCChooseTableVC" the desk chooser),
// and the two small interfaces through which those screens take what the
// homes give them. Apart from the scan support (MCHomeScanSupport.h), so that
// the screens themselves do not read the scanner and the camera.

#include "Platform/UIKit/UIViewController.h"

#include <functional>
#include <memory>

class MCDeskInfo;
class MCSimpleMerchantInfo;

inline constexpr const char* kMCOrderStoryboardName = "Order";
inline constexpr const char* kMCMerchantMenuVCIdentifier = "MCMerchantMenuVC";
inline constexpr const char* kMCChooseTableVCIdentifier = "MCChooseTableVC";

// The menu for placing an order: either titled "点菜" with no desk, or given
// the desk's record before it shows.
class MCMerchantMenuScreen {
public:
    virtual ~MCMerchantMenuScreen() = default;
    virtual void setMerhantInfo(const std::shared_ptr<MCSimpleMerchantInfo>& info) = 0;
};

// The desk chooser. With a finish block set, its confirm button hands the
// chosen desk to the block and does nothing else.
class MCChooseTableScreen {
public:
    using FinishChooseTableAction =
        std::function<void(const std::shared_ptr<UIViewController>& chooser, const std::shared_ptr<MCDeskInfo>& desk)>;
    virtual ~MCChooseTableScreen() = default;
    virtual void setIsNotShowTopInfoWrapper(bool notShown) = 0;
    virtual void setFinishChooseTableAction(FinishChooseTableAction action) = 0;
};
