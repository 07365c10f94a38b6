#pragma once
// One row of a settings table. The row's kind (its class) decides the
// accessory on the right and how a tap is handled: the item's `option` block
// runs when set; otherwise an arrow row pushes a new screen made by
// `destControllerClass`, titled with the row's title.
//
// The makers are inherited by every kind and make an item of the kind they
// are called on: KTSettingArrowItem::itemWithTitle("关于") is an arrow item.

#include "Platform/Foundation/Types.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIViewController.h"

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// The makers of a kind T.
template <class T>
struct KTSettingItemMakers {
    static std::shared_ptr<T> itemWithTitle(const std::string& title) {
        auto item = std::make_shared<T>();
        item->title = title;
        return item;
    }
    static std::shared_ptr<T> itemWithIcon(const std::optional<std::string>& icon, const std::string& title) {
        auto item = itemWithTitle(title);
        item->icon = icon;
        return item;
    }
};

class KTSettingItem : public KTSettingItemMakers<KTSettingItem> {
public:
    KTSettingItem() = default;
    virtual ~KTSettingItem() = default;

    std::optional<std::string> icon;      // image name of the left icon
    std::string title;                    // the main text
    std::optional<std::string> subTitle;  // the detail text on the right
    UIFontPtr titleFont, subTitleFont;    // applied when set
    UIColorPtr titleColor;                // applied when set
    NSInteger titleLineNumber = 1;
    // Run when the row is tapped (takes precedence over the destination).
    std::function<void()> option;
    // Makes the screen an arrow row pushes (the phone's destination class).
    std::function<UIViewController::Ptr()> destControllerClass;

    // Free payload for the screen (a row's record); an empty dictionary
    // (Json object) on first read.
    std::any& objectData();
    void setObjectData(std::any data) { objectData_ = std::move(data); }

private:
    std::any objectData_;
};
