/*
 * Changes bar item state and reports it. The reporting setters store the new value first and then
 * call out, so a callback that reads the item sees the new state. None of them compares with the
 * old value, so setting an equal value reports again. Bar items pass a property name to a list of
 * observers through notify(), while the navigation item calls its one handler through changed().
 */
#include "Platform/UIKit/UIBarButtonItem.h"

#include <algorithm>

void UIBarItem::setTitle(const std::optional<std::string>& t) {
    title_ = t;
    notify("title");
}
void UIBarItem::setImage(const UIImagePtr& i) {
    image_ = i;
    notify("image");
}
void UIBarItem::setEnabled(bool e) {
    enabled_ = e;
    notify("enabled");
}
// An empty block is dropped, because calling an empty std::function in notify() would throw. One
// owner may add several blocks.
void UIBarItem::addObserver(const void* owner, Observer block) {
    if (block) observers_.emplace_back(owner, std::move(block));
}
// Takes out every block added with this owner; an unknown owner changes nothing.
void UIBarItem::removeObserver(const void* owner) {
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(), [owner](const auto& o) { return o.first == owner; }),
                     observers_.end());
}
void UIBarItem::notify(const std::string& key) {
    // The loop runs over a copy, so a block can add or remove observers without invalidating the
    // iteration. A block removed during the round is still called in it, and one added waits for
    // the next change.
    const auto obs = observers_;
    for (const auto& o : obs) o.second(key);
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::itemWithTitle(const std::string& title, UIBarButtonItemStyle style,
                                                                Action action) {
    auto i = std::make_shared<UIBarButtonItem>();
    i->setTitle(title);
    i->style_ = style;
    i->action_ = std::move(action);
    return i;
}
std::shared_ptr<UIBarButtonItem> UIBarButtonItem::itemWithImage(const UIImagePtr& image, UIBarButtonItemStyle style,
                                                                Action action) {
    auto i = std::make_shared<UIBarButtonItem>();
    i->setImage(image);
    i->style_ = style;
    i->action_ = std::move(action);
    return i;
}
std::shared_ptr<UIBarButtonItem> UIBarButtonItem::itemWithCustomView(const std::shared_ptr<UIView>& view) {
    auto i = std::make_shared<UIBarButtonItem>();
    i->customView_ = view;
    return i;
}
std::shared_ptr<UIBarButtonItem> UIBarButtonItem::itemWithSystemItem(UIBarButtonSystemItem item, Action action) {
    auto i = std::make_shared<UIBarButtonItem>();
    i->systemItem_ = item;
    i->action_ = std::move(action);
    // The two spaces fall to default and get no title, so systemItem() is what tells them apart.
    switch (item) {
    case UIBarButtonSystemItem::Done: i->setTitle("完成"); break;
    case UIBarButtonSystemItem::Cancel: i->setTitle("取消"); break;
    case UIBarButtonSystemItem::Edit: i->setTitle("编辑"); break;
    case UIBarButtonSystemItem::Save: i->setTitle("存储"); break;
    case UIBarButtonSystemItem::Add: i->setTitle("+"); break;
    default: break;
    }
    return i;
}
void UIBarButtonItem::performAction() {
    if (action_ && isEnabled()) action_(*this);
}

UITabBarItem::UITabBarItem(const std::optional<std::string>& title, const UIImagePtr& image, const UIImagePtr& selected) {
    // Nobody can observe the item while it is being constructed, so these notifications reach no
    // block and the selected image is stored directly.
    UIBarItem::setTitle(title);
    UIBarItem::setImage(image);
    selectedImage_ = selected;
}
void UITabBarItem::setSelectedImage(const UIImagePtr& i) {
    selectedImage_ = i;
    notify("selectedImage");
}
void UITabBarItem::setBadgeValue(const std::optional<std::string>& v) {
    badgeValue_ = v;
    notify("badgeValue");
}

void UINavigationItem::changed() {
    if (onChange_) onChange_();
}
void UINavigationItem::setTitle(const std::optional<std::string>& t) {
    title_ = t;
    changed();
}
void UINavigationItem::setTitleView(const std::shared_ptr<UIView>& v) {
    titleView_ = v;
    changed();
}
void UINavigationItem::setLeftBarButtonItems(const Items& items) {
    left_ = items;
    changed();
}
void UINavigationItem::setLeftBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item) {
    // Null leaves the list empty instead of storing a null entry, and the single-item getter then
    // returns nullptr.
    left_.clear();
    if (item) left_.push_back(item);
    changed();
}
void UINavigationItem::setRightBarButtonItems(const Items& items) {
    right_ = items;
    changed();
}
void UINavigationItem::setRightBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item) {
    right_.clear();
    if (item) right_.push_back(item);
    changed();
}
void UINavigationItem::setBackBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item) {
    back_ = item;
    changed();
}
void UINavigationItem::setHidesBackButton(bool h) {
    hidesBack_ = h;
    changed();
}
