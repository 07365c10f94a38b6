#pragma once
// The popup that asks which block to add to the promotion page: a sheet at the
// bottom with the choices "添加文字" and "添加图片" and "取消", over a dimmed
// window. A tap above the sheet closes it without adding anything; a tap on a
// choice closes it and tells the delegate (with no delegate it stays open).

#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIView.h"

#include <memory>
#include <string>

class MCAddTextOrImageView;

class MCAddTextOrImageViewDelegate {
public:
    virtual ~MCAddTextOrImageViewDelegate() = default;
    // view:addText: and view:addImage: (the same argument types, hence two names).
    virtual void viewAddText(MCAddTextOrImageView& /*popup*/, UIView& /*addText*/) {}
    virtual void viewAddImage(MCAddTextOrImageView& /*popup*/, UIView& /*addImage*/) {}
};

class MCAddTextOrImageView : public UIView {
public:
    static constexpr double kSheetHeight = 160;

    // Builds the popup (the screen's size).
    static std::shared_ptr<MCAddTextOrImageView> initView();

    std::weak_ptr<MCAddTextOrImageViewDelegate> delegate;

    // Fills the key window and shows there.
    void show();
    bool isDialog() const override { return superview() != nullptr; }
    void close();
    // The cancel button's action.
    void cancel();
    // The choices' actions.
    void addText();
    void addImage();

    UIView* addTextView() const { return addTextView_.get(); }
    UIView* addImageView() const { return addImageView_.get(); }
    UIButton* closeButton() const { return closeButton_.get(); }
    UIButton* cancelButton() const { return cancelButton_.get(); }
    UIView* sheet() const { return sheet_.get(); }

    void layoutSubviews() override;
    std::string className() const override { return "MCAddTextOrImageView"; }

private:
    void build();
    void choose(bool text);

    std::shared_ptr<UIButton> closeButton_, cancelButton_;
    std::shared_ptr<UIView> sheet_, addTextView_, addImageView_;
};
