#pragma once
// The application's pull-down refresh header: 45 points high, a centred bold
// label telling the state and the turning image at its left.

#include "Classes/kits/KTRefreshHeader.h"
#include "Platform/UIKit/UILabel.h"

class MCRefreshHeader : public KTRefreshHeader {
public:
    explicit MCRefreshHeader(const CGRect& frame = CGRectZero);
    static std::shared_ptr<MCRefreshHeader> refreshView() { return std::make_shared<MCRefreshHeader>(); }

    UILabel* textLabel() const { return textLabel_.lock().get(); }

    void refreshViewChangeUIWhenNormal() override;
    void refreshViewChangeUIWhenWillLoading() override;
    void refreshViewChangeUIWhenLoading() override;
    void refreshViewChangeUIWhenFinishLoading() override;
    void layoutSubviews() override;
    std::string className() const override { return "MCRefreshHeader"; }

    static constexpr double kHeight = 45;

private:
    std::weak_ptr<UILabel> textLabel_;
};
