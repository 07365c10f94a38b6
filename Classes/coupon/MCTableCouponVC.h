#pragma once
// "验券" with a desk (scene "MCTableCouponVC" of the storyboard
// "checkcoupon"): as MCCheckCouponTableVC, and the staff say where the diner
// sits, as a hall desk or a room, by typing its number or by tapping one of
// the store's common desks. The desk of the selected kind is sent with the
// verification ("deskType" "2" hall or "1" room, "deskNo" its field); a
// selected kind whose field is empty is refused with "请填写桌位号" and
// nothing is sent, also when the other field holds a number.

#include "Classes/coupon/MCCheckCouponTableVC.h"
#include "Classes/order/MCChooseTableCell.h"
#include "Classes/order/MCDeskInfo.h"
#include "Platform/UIKit/UICollectionView.h"
#include "Platform/UIKit/UICollectionViewFlowLayout.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITextField.h"

#include <memory>
#include <vector>

struct NSNotification;

class MCTableCouponVC : public MCCheckCouponTableVC,
                        public UITextFieldDelegate,
                        public UICollectionViewDataSource,
                        public UICollectionViewDelegate {
public:
    static constexpr const char* kDeskStoryboardIdentifier = "MCTableCouponVC";
    static constexpr double kDeskLineHeight = 35;

    ~MCTableCouponVC() override;
    void loadView() override;
    void viewDidLoad() override;
    std::string className() const override { return "MCTableCouponVC"; }

    // ---- actions ----
    void confirmCheck();
    void changeDeskType(UIButton& button);

    // ---- text fields ----
    void textFieldDidBeginEditing(UITextField& textField) override;
    bool textFieldShouldReturn(UITextField& textField) override;

    // ---- the desk grid ----
    NSInteger numberOfItemsInSection(UICollectionView&, NSInteger) override;
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& collectionView,
                                                                 const NSIndexPath& indexPath) override;
    void didSelectItemAtIndexPath(UICollectionView& collectionView, const NSIndexPath& indexPath) override;
    // Grid lines of n desks, three to a line.
    static NSInteger gridLines(std::size_t desks) { return static_cast<NSInteger>((desks + 2) / 3); }

    void keyboardWillChangeFrame(const NSNotification& notification);

    // ---- state, for tests ----
    UIButton* hallChooseBtn() const { return hallChooseBtn_.get(); }
    UIButton* roomChooseBtn() const { return roomChooseBtn_.get(); }
    UITextField* hallNameTextField() const { return hallNameTextField_.get(); }
    UITextField* roomNameTextField() const { return roomNameTextField_.get(); }
    UILabel* deskTitle() const { return deskTitle_.get(); }
    UICollectionView* collectionView() const { return collectionView_.get(); }
    const std::vector<std::shared_ptr<MCDeskInfo>>& dataSource() const { return dataSource_; }
    double collectionHeight() const { return collectionHeight_; }
    double scollViewHeight() const { return scollViewHeight_; }
    double collectionBottom() const { return collectionBottom_; }

protected:
    void layoutContent() override;
    void foldChanged() override { updateViewConstraints(); }
    void confirmTapped() override { confirmCheck(); }
    void updateViewConstraints();

private:
    void initDesk();
    void loadDesks();
    void choose(bool room);

    std::shared_ptr<UIButton> hallChooseBtn_, roomChooseBtn_;
    std::shared_ptr<UITextField> hallNameTextField_, roomNameTextField_;
    std::shared_ptr<UILabel> deskTitle_;
    std::shared_ptr<UICollectionViewFlowLayout> layout_;
    std::shared_ptr<UICollectionView> collectionView_;
    std::vector<std::shared_ptr<MCDeskInfo>> dataSource_;
    double collectionHeight_ = 0;
    double scollViewHeight_ = 380;
    double collectionBottom_ = 0;
    bool observing_ = false;
};
