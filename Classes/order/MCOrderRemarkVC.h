#pragma once
// The order remarks ("备注"): one serving label chosen from the store's list
// and a free note, saved with the navigation bar's "保存". Above them, read
// only, the message the diner left with the order ("顾客留言"), when there
// is one.
//
// Opened for an order (orderInfo), the saved label and note go to the server
// (a busy HUD over the whole window, so nothing acts and the screen stays
// until the answer; "00" shows "保存备注信息成功！" and closes the screen;
// "03", the order changed meanwhile, shows "保存备注信息失败！", has the order
// screens reload ("MCOrderStatusChange") and closes the screen; anything
// else "保存备注信息失败！" and the screen stays). When the answer is lost
// (a time-out, a cut connection), the screen reads the order back: holding
// the note and the label sent, the save succeeded (as on "00", the order
// screens told); else it says so (未查到) and keeps what was typed, and the
// next "保存" reads the order back again before it sends. The save belongs
// to the order (MCRecordOutcome), as its other actions do: the remarks opened
// again for it, from the detail or a row, find a late save first. Opened for
// a new order (finishAction set, no order), saving sends nothing and hands
// the chosen label (or nothing) and the note to the block.
//
// The labels load when the screen opens, then, for an order, the order
// itself: the note and the chosen label are those the server holds now, not
// those of the order the opener handed over (a stale list or search row);
// read otherwise than the opener knew it, the screens showing the order
// are told ("MCOrderStatusChange"). The note field is built with them.
// Until they have loaded, and for good when either fails to load, "保存" is
// disabled: without the field the screen knows nothing of the stored note
// and label, and saving would blank both.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/kits/KQPlaceHolderTextView.h"
#include "Classes/kits/KQTableGroupData.h"
#include "Classes/order/MCChoiceGridVC.h"
#include "Classes/order/MCOrderInfo.h"
#include "Classes/order/MCOrderManager.h"
#include "Classes/order/MCOrderRemarkLayout.h"
#include "Classes/order/MCOrderScreenInput.h"
#include "Classes/order/MCRemarkLabelInfo.h"
#include "Platform/UIKit/UIBarButtonItem.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCOrderRemarkVC : public MCChoiceGridVC, public MCOrderScreenInput {
public:
    static constexpr const char* kStoryboardIdentifier = "MCOrderRemarkVC";
    static constexpr const char* kHeaderIdentifier = "remarkGroupHeader";

    using FinishAction = std::function<void(const std::shared_ptr<UIViewController>& screen,
                                            const std::shared_ptr<MCRemarkLabelInfo>& label, const std::string& note)>;

    // Registers the screen in the storyboard "Order" (once).
    static void registerStoryboard();

    MCOrderRemarkVC() = default;

    // Set by the opener before the screen loads.
    std::shared_ptr<MCOrderInfo> orderInfo;
    FinishAction finishAction;
    void setOrderInfo(const std::shared_ptr<MCOrderInfo>& info) override { orderInfo = info; }

    // The sections: one, "补充说明", whose items are the labels
    // (std::shared_ptr<MCRemarkLabelInfo>), once they have loaded.
    const std::vector<std::shared_ptr<KQTableGroupData>>& dataSource() const { return dataSource_; }
    UICollectionView* collectionView() const { return collectionView_.get(); }
    MCOrderRemarkLayout* remarkLayout() const { return layout_.get(); }
    // The diner's message block (nullptr without a message).
    UIView* messageView() const { return messageView_.get(); }
    // The note area and its field (nullptr until the labels have loaded).
    UIView* noteView() const { return noteView_.get(); }
    KQPlaceHolderTextView* textView() const { return textView_.get(); }
    UIBarButtonItem* saveItem() const { return saveItem_.get(); }
    // The chosen label's position.
    const std::optional<NSIndexPath>& currentSelectedIndexPath() const { return currentSelectedIndexPath_; }
    // The distance between the grid's bottom and the bottom of the view
    // (the keyboard's height while it shows).
    double collectionViewBottom = 0;

    void doSave();

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    // UICollectionViewDataSource
    NSInteger numberOfSectionsInCollectionView(UICollectionView&) override;
    NSInteger numberOfItemsInSection(UICollectionView&, NSInteger section) override;
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& collectionView,
                                                                 const NSIndexPath& indexPath) override;
    // UICollectionViewDelegate
    void didSelectItemAtIndexPath(UICollectionView& collectionView, const NSIndexPath& indexPath) override;

    std::string className() const override { return "MCOrderRemarkVC"; }

private:
    void adjustContent();
    void loadData();
    // Builds the labels' grid and the note field (filled from orderInfo).
    void updateViewWithData(const std::vector<std::shared_ptr<MCRemarkLabelInfo>>& labels);
    std::shared_ptr<MCRemarkLabelInfo> labelAt(const NSIndexPath& path) const;
    void keyboardWillChangeFrame(const NSNotification& notification) override;
    std::optional<std::string> sectionTitle(NSInteger section) const override;

    std::shared_ptr<MCOrderRemarkLayout> layout_;
    std::shared_ptr<UIView> messageView_;
    std::shared_ptr<UIView> noteView_;
    std::shared_ptr<KQPlaceHolderTextView> textView_;
    std::shared_ptr<UIBarButtonItem> saveItem_;
    std::vector<std::shared_ptr<KQTableGroupData>> dataSource_;
    std::optional<NSIndexPath> currentSelectedIndexPath_;
    // What a save sends: the note and the chosen label's id.
    struct SentRemark {
        std::string note;
        std::string servingId;
    };
    SentRemark remarkNow() const;
    // What a save carries: the action, the order, the note and the label.
    static std::string remarkContent(const std::string& orderId, const SentRemark& remark);
    void leave();
    // The outcome kept for the order's actions (MCRecordOutcome).
    MCChangeOutcome* orderOutcome() const;
    static bool checkSaved(const std::string& orderId, const SentRemark& sent, MCChangeOutcome::Found found);
};
