/*
 * Holds the state of bar items and of a navigation item without drawing them: whoever shows an
 * item reads the getters and hears of changes in one of two ways. UIBarItem keeps any number of
 * observers and gives each the name of the changed property. UINavigationItem has a single handler
 * without arguments, so its owner has to read everything again. Taps take another path, from
 * performAction() to the stored action, which receives the item itself.
 */
#pragma once
// Bar items: navigation bar buttons (title, image, custom view, fixed and
// flexible spaces) with target-action, tab bar items (title, images, badge)
// whose changes can be observed, and the navigation item a controller shows
// in a navigation bar.

#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIView.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

enum class UIBarButtonItemStyle { Plain = 0, Bordered = 1, Done = 2 };
// A separate type from the style: asking for the system item Done sets a title but leaves style()
// at Plain.
enum class UIBarButtonSystemItem { Done = 0, Cancel = 1, Edit = 2, Save = 3, Add = 4, FlexibleSpace = 5, FixedSpace = 6 };

class UIBarItem {
public:
    virtual ~UIBarItem() = default;
    const std::optional<std::string>& title() const { return title_; }
    virtual void setTitle(const std::optional<std::string>& t);
    UIImagePtr image() const { return image_; }
    virtual void setImage(const UIImagePtr& i);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e);
    NSInteger tag = 0;

    // Change observation (key-value style): the block gets the property name
    // ("title", "image", "selectedImage", "badgeValue", "enabled").
    using Observer = std::function<void(const std::string& key)>;
    // The owner is only an identity for removeObserver(): it is compared by address and not kept
    // alive. An owner whose block uses it has to remove itself before it is destroyed.
    void addObserver(const void* owner, Observer block);
    void removeObserver(const void* owner);

protected:
    // Open to subclasses so that they can report keys of their own, as UITabBarItem does with
    // "badgeValue".
    void notify(const std::string& key);

private:
    std::optional<std::string> title_;
    UIImagePtr image_;
    bool enabled_ = true;
    // Owner and block pairs in the order they were added, which is also the order of the calls.
    std::vector<std::pair<const void*, Observer>> observers_;
};

// Only the title, image and enabled setters inherited from UIBarItem notify observers. Custom
// view, style, width, tint and action are plain stores, so code that shows the item is not told
// when they change.
class UIBarButtonItem : public UIBarItem {
public:
    using Action = std::function<void(UIBarButtonItem&)>;
    UIBarButtonItem() = default;
    static std::shared_ptr<UIBarButtonItem> itemWithTitle(const std::string& title, UIBarButtonItemStyle style,
                                                          Action action);
    static std::shared_ptr<UIBarButtonItem> itemWithImage(const UIImagePtr& image, UIBarButtonItemStyle style,
                                                          Action action);
    // The item starts with no title, image or action.
    static std::shared_ptr<UIBarButtonItem> itemWithCustomView(const std::shared_ptr<UIView>& view);
    // The action may be left out, which suits the spaces; performAction() then does nothing.
    static std::shared_ptr<UIBarButtonItem> itemWithSystemItem(UIBarButtonSystemItem item, Action action = {});

    std::shared_ptr<UIView> customView() const { return customView_; }
    void setCustomView(const std::shared_ptr<UIView>& v) { customView_ = v; }
    UIBarButtonItemStyle style() const { return style_; }
    void setStyle(UIBarButtonItemStyle s) { style_ = s; }
    // Set only by itemWithSystemItem(), and empty for items made in other ways.
    std::optional<UIBarButtonSystemItem> systemItem() const { return systemItem_; }
    // Width of a fixed space (may be negative to pull neighbours outwards).
    double width() const { return width_; }
    void setWidth(double w) { width_ = w; }
    UIColorPtr tintColor() const { return tint_; }
    void setTintColor(const UIColorPtr& c) { tint_ = c; }
    void setAction(Action a) { action_ = std::move(a); }
    bool hasAction() const { return static_cast<bool>(action_); }
    // What a tap on the item does (a custom view handles its own touches).
    void performAction();

private:
    std::shared_ptr<UIView> customView_;
    UIBarButtonItemStyle style_ = UIBarButtonItemStyle::Plain;
    std::optional<UIBarButtonSystemItem> systemItem_;
    double width_ = 0;
    UIColorPtr tint_;
    Action action_;
};

class UITabBarItem : public UIBarItem {
public:
    UITabBarItem() = default;
    UITabBarItem(const std::optional<std::string>& title, const UIImagePtr& image, const UIImagePtr& selectedImage);
    UIImagePtr selectedImage() const { return selectedImage_; }
    void setSelectedImage(const UIImagePtr& i);
    const std::optional<std::string>& badgeValue() const { return badgeValue_; }
    void setBadgeValue(const std::optional<std::string>& v);

private:
    UIImagePtr selectedImage_;
    std::optional<std::string> badgeValue_;
};

// A change inside a button held here, such as a new title, goes to that button's own observers and
// does not reach the change handler.
class UINavigationItem {
public:
    std::optional<std::string> title() const { return title_; }
    void setTitle(const std::optional<std::string>& t);
    std::shared_ptr<UIView> titleView() const { return titleView_; }
    void setTitleView(const std::shared_ptr<UIView>& v);
    using Items = std::vector<std::shared_ptr<UIBarButtonItem>>;
    const Items& leftBarButtonItems() const { return left_; }
    void setLeftBarButtonItems(const Items& items);
    // The single-item calls work on the same list as the plural ones. With items A and B this
    // returns A, and setLeftBarButtonItem(C) replaces both, leaving only C.
    std::shared_ptr<UIBarButtonItem> leftBarButtonItem() const { return left_.empty() ? nullptr : left_.front(); }
    void setLeftBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item);
    const Items& rightBarButtonItems() const { return right_; }
    void setRightBarButtonItems(const Items& items);
    std::shared_ptr<UIBarButtonItem> rightBarButtonItem() const { return right_.empty() ? nullptr : right_.front(); }
    void setRightBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item);
    std::shared_ptr<UIBarButtonItem> backBarButtonItem() const { return back_; }
    void setBackBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item);
    bool hidesBackButton() const { return hidesBack_; }
    void setHidesBackButton(bool h);

    // Called after any change (the navigation bar redraws).
    void setChangeHandler(std::function<void()> h) { onChange_ = std::move(h); }

private:
    void changed();
    std::optional<std::string> title_;
    std::shared_ptr<UIView> titleView_;
    Items left_, right_;
    std::shared_ptr<UIBarButtonItem> back_;
    bool hidesBack_ = false;
    // One handler at a time: a second setChangeHandler() replaces the first. While it is empty,
    // changes are stored without a call.
    std::function<void()> onChange_;
};
