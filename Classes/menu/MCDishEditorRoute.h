#pragma once
// Opening the editor of one dish of the menu: a set meal (dishType other
// than 0) goes to the set-meal editor ("MCAddSetMealVC" of the storyboard
// "dish") by its dish id, any other dish to the edit dish screen
// ("MCEditDishVC") with the record itself. The editor is told which screen to
// go back to after a successful save (nullptr: one level back).
//
// The editors take what they are handed through MCDishEditorTarget.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/core/MCRecordKey.h"
#include "Classes/kits/MCFoundChange.h"
#include "Classes/kits/MCFoundFields.h"
#include "Classes/ordering/MCMerchantMenuDish.h"
#include "Platform/UIKit/UIViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class MCDishEditorTarget {
public:
    virtual ~MCDishEditorTarget() = default;
    // The edit dish screen: the dish to edit.
    virtual void setEditDish(const std::shared_ptr<MCMerchantMenuDish>& dish) { (void)dish; }
    // The set-meal editor: the set meal to load.
    virtual void setOutdishId(const std::optional<std::string>& dishId) { (void)dishId; }
    virtual void setPopToViewController(const std::shared_ptr<UIViewController>& vc) = 0;
};

inline constexpr const char* kMCDishStoryboardName = "dish";
inline constexpr const char* kMCAddSetMealIdentifier = "MCAddSetMealVC";
inline constexpr const char* kMCEditDishIdentifier = "MCEditDishVC";
inline constexpr const char* kMCEditDishChangeDishSuccess = "EditDishVCChangeDishSuccess";

// The editor of the dish, prepared (nullptr when that editor is not there).
UIViewController::Ptr MCDishEditorForDish(const std::shared_ptr<MCMerchantMenuDish>& dish,
                                          const std::shared_ptr<UIViewController>& popTo);
// Makes the editor and pushes it animated on the screen's navigation controller.
void MCPushDishEditor(UIViewController& from, const std::shared_ptr<MCMerchantMenuDish>& dish,
                      const std::shared_ptr<UIViewController>& popTo);

// What an editor keeps from one save to the next. The outcome of a save
// belongs to the dish it changes, not to the editor (MCRecordKey): an
// update under the dish's record, a new dish under a new dish's record by its
// name and a new set meal under a new set meal's (a set meal named like a
// plain dish is another record), so an editor opened afresh for the same dish
// (or 添加菜品 again with the same name) after 不再等待 checks the earlier save
// before it sends: found with what it holds, the success and nothing sent;
// found with other content, as the rule of the outcome says (an update says
// the earlier one was saved and sends its own; a creation names what landed
// and sends nothing); a creation not found while it may still arrive asks
// before it is sent again. An editor that has sent under a record keeps it
// while that outcome is unknown or under way, so its own corrected retry
// checks its earlier send even after the name changed; then its saves go
// under its dish again.
//
// A save whose answer was lost is looked up in the menu before anything
// shows: a new dish by its name among the store's dishes (the dish group
// query, where a new dish is on sale), a changed dish by its id (the dish
// load by id), compared with everything it sent that the read returns (name,
// price, number, unit, description, dish groups, attributes, combination
// prices, side dishes, a set meal's members, a new picture). A field sent
// that the read leaves out cannot be judged: 无法确认, and the next save asks
// before it is sent again. Found, the save's success shows once; not found,
// what was typed stays and the next save looks again before it sends, so a
// dish the server added late is not added twice. Found after the form was
// corrected, a new dish is named and nothing is sent, and every editor saving
// under that new dish's record becomes the editor of the dish that landed
// (its id, its title): its next save changes that dish with what the form
// holds then. A changed dish is saved again with what the form holds now.
// Every such finding is told to the menu's screens (kMCMenuFoundChange,
// MCFoundChange.h, naming the editor whose save it was), with the dish as
// found kept for them (MCFoundDish).
class MCDishSaving {
public:
    MCDishSaving();
    ~MCDishSaving();
    MCDishSaving(const MCDishSaving&) = delete;
    MCDishSaving& operator=(const MCDishSaving&) = delete;

    // One save at a time: a save, its picture upload or its check is under way.
    bool running() const;
    // The record the next save of `dish` goes under.
    std::optional<MCRecordKey> recordFor(const MCMerchantMenuDish& dish) const;

    // MCSaveEditedDish's own: the record of the last send, what it sent, by
    // which editor.
    std::optional<MCRecordKey> record;
    std::shared_ptr<MCMerchantMenuDish> dish;
    std::weak_ptr<UIViewController> editor;
    std::string noun;
    bool storingPicture = false;
};

// The record a save of the dish changes, as MCDishSaving names it (none for
// a new dish without a name).
std::optional<MCRecordKey> MCDishRecord(const MCMerchantMenuDish& dish);
// The dish as the last finding about `dishId` found it on the server
// (nullptr when none was found in this run).
std::shared_ptr<const MCMerchantMenuDish> MCFoundDish(const std::string& dishId);

// An open editor's watch for its dish found saved late by another editor
// (kMCMenuFoundChange naming the dish the editor changes): the dish as found
// (MCFoundDish) goes into the fields the person has not changed, at once
// while the editor shows, else when it shows next, by the forms' one rule
// (MCFoundFields, Classes/kits/MCFoundFields.h).
class MCFoundDishFields {
public:
    // Whether a field of the form (by its name in `form`) takes the server's value.
    using Take = MCFoundFields::Take;
    using Apply = std::function<void(const MCMerchantMenuDish& found, const Take& take)>;

    // From the editor's viewDidLoad. `dishId`: the dish it changes now (none:
    // nothing to take); `form`: the form's fields as shown, by name; `apply`:
    // the dish as found into the form, and into the record a save under way
    // sends, for each field `take` allows.
    void watch(UIViewController& editor, std::function<std::optional<std::string>()> dishId,
               std::function<Json()> form, Apply apply);
    // The form shows what the person starts from (the editor opened, or its
    // dish loaded); findings before that are not taken.
    void opened() { fields_.opened(); }
    // From the editor's viewWillAppear.
    void shown() { fields_.shown(); }

private:
    MCFoundFields fields_;
    std::function<std::optional<std::string>()> dishId_;
};

// The editors' save, once the dish holds what was typed: the picture is
// stored first (storePicture answers with its path, "" for no new picture; a
// failure ends there), under a "保存中，请稍后.." HUD over the window while
// that takes a request; then the dish is updated when it has a dish id and
// added otherwise, as the editor's one change (MCChangeOutcome::change,
// under the same text). It ends with "更新<noun>成功" / "添加<noun>成功", or
// the failure: "10" the number is taken, "20" the name, else "请稍后再试"; a
// lost answer is found out (MCDishSaving). After an update `saved(true)`
// runs and the editor returns to popTo when that is still on its navigation
// stack, else one level back; after an add the editor goes one level back,
// then `saved(false)` runs. An editor that is gone by then moves nothing,
// but a saved dish is still told. `saving` is the editor's own.
//
// `formNow` (optional) gives what the editor's form holds now, as
// MCDishSentContent: a save found made while the editor was left for a
// chooser is then taken as the success only while the form still holds it;
// otherwise the editor says so and keeps the form.
//
// The picture upload itself is not looked up: repeated, it only stores the
// picture again under a new path, and the menu changes with the dish request
// alone.
using MCDishPictureStore = std::function<void(std::function<void(bool success, const std::string& path)> done)>;
void MCSaveEditedDish(UIViewController& editor, MCDishSaving& saving, const std::shared_ptr<MCMerchantMenuDish>& dish,
                      const std::string& noun, const MCDishPictureStore& storePicture,
                      const std::shared_ptr<UIViewController>& popTo, std::function<void(bool updated)> saved,
                      std::function<std::string()> formNow = nullptr);
// What a save of the dish sends, its picture aside, as text.
std::string MCDishSentContent(const MCMerchantMenuDish& dish);
