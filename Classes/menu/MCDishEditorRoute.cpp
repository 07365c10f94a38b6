#include "Classes/menu/MCDishEditorRoute.h"

#include "Classes/kits/MCFoundChange.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/menu/MCDishManager.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIStoryboard.h"

#include <algorithm>
#include <map>
#include <type_traits>
#include <vector>

UIViewController::Ptr MCDishEditorForDish(const std::shared_ptr<MCMerchantMenuDish>& dish,
                                          const std::shared_ptr<UIViewController>& popTo) {
    if (!dish) return nullptr;
    auto sb = UIStoryboard::storyboardWithName(kMCDishStoryboardName);
    const bool setMeal = dish->dishType != 0;
    auto editor = sb->instantiateViewControllerWithIdentifier(setMeal ? kMCAddSetMealIdentifier : kMCEditDishIdentifier);
    if (auto* target = dynamic_cast<MCDishEditorTarget*>(editor.get())) {
        if (setMeal)
            target->setOutdishId(dish->dishId);
        else
            target->setEditDish(dish);
        target->setPopToViewController(popTo);
    }
    return editor;
}

void MCPushDishEditor(UIViewController& from, const std::shared_ptr<MCMerchantMenuDish>& dish,
                      const std::shared_ptr<UIViewController>& popTo) {
    auto editor = MCDishEditorForDish(dish, popTo);
    if (!editor) return;
    if (auto* nav = from.navigationController()) nav->pushViewController(editor, true);
}

std::string MCDishSentContent(const MCMerchantMenuDish& dish) {
    Json form = MCDishManager::dishParameters(dish, "", false);
    form.erase("dishPic");
    return form.dump();
}

namespace {

// The editors' savings that live now, so that a creation found landed turns
// each editor saving under it into the editor of the dish that landed.
std::vector<MCDishSaving*>& liveSavings() {
    static std::vector<MCDishSaving*> savings;
    return savings;
}

std::map<std::string, std::shared_ptr<const MCMerchantMenuDish>>& foundDishes() {
    static std::map<std::string, std::shared_ptr<const MCMerchantMenuDish>> found;
    return found;
}

} // namespace

MCDishSaving::MCDishSaving() { liveSavings().push_back(this); }

MCDishSaving::~MCDishSaving() {
    auto& savings = liveSavings();
    savings.erase(std::remove(savings.begin(), savings.end(), this), savings.end());
}

bool MCDishSaving::running() const { return storingPicture || (record && record->outcome().running()); }

std::optional<MCRecordKey> MCDishSaving::recordFor(const MCMerchantMenuDish& dish) const {
    if (record && record->unsettled()) return *record;
    return MCDishRecord(dish);
}

std::optional<MCRecordKey> MCDishRecord(const MCMerchantMenuDish& dish) {
    if (dish.dishId && !dish.dishId->empty()) return MCRecordKey::dish(*dish.dishId);
    const std::string name = dish.dishName().value_or("");
    return dish.dishType != 0 ? MCRecordKey::newSetMeal(name) : MCRecordKey::newDish(name);
}

std::shared_ptr<const MCMerchantMenuDish> MCFoundDish(const std::string& dishId) {
    const auto it = foundDishes().find(dishId);
    return it == foundDishes().end() ? nullptr : it->second;
}

// ---- a finding from elsewhere ------------------------------------------------------

void MCFoundDishFields::watch(UIViewController& editor, std::function<std::optional<std::string>()> dishId,
                              std::function<Json()> form, Apply apply) {
    dishId_ = std::move(dishId);
    fields_.watch(
        editor, kMCMenuFoundChange,
        [this](const NSNotification& note) {
            const auto id = dishId_ ? dishId_() : std::nullopt;
            return id && note.userInfo().is_object() && note.userInfo().value("dishId", Json()) == Json(*id);
        },
        std::move(form),
        [this, apply = std::move(apply)](const Json&) {
            const auto id = dishId_ ? dishId_() : std::nullopt;
            const auto found = id ? MCFoundDish(*id) : nullptr;
            if (!found || !apply) return;
            fields_.take([&](const Take& take) { apply(*found, take); });
        });
}

namespace {

const std::string kSavingText = "保存中，请稍后..";

// Money as the text of its whole fen (exact, never a float).
std::string comparedFen(const std::optional<NSNumber>& fen) { return fen ? fen->decimalValue().stringValue() : "0"; }

// What a save of the dish sends that a read of the dish returns, in one form
// for what was sent and what was read: the name, price, unit, description,
// number, kind and groups as the request sends them; the attribute groups in
// their order, each with its named options in order and whether each is
// offered; the combination prices by their key and the side dishes by their
// name (the request sends both as JSON objects, which carry no order), money
// in fen; the set meal's members in order, each with its dish, count,
// combination, price and side dishes taken; and the picture when a new one
// was sent ("" sends none: the stored picture stays).
//
// `read`: the dish as a read returned it, where a field the read left out is
// null; else the dish as sent, where a list not sent (none to send) is empty.
Json dishFields(const MCMerchantMenuDish& dish, bool read) {
    const Json form = MCDishManager::dishParameters(dish, "", false);
    Json fields = Json::object();
    for (const char* key : {"dishName", "price", "unit", "dishInfo", "dishNo", "dishType"})
        fields[key] = form.contains(key) ? form[key] : Json("");
    const auto listed = [read](const auto& list, auto each) -> Json {
        if (!list) return read ? Json(nullptr) : each(std::remove_cvref_t<decltype(*list)>{});
        return each(*list);
    };

    // The groups a dish is in are always read (the group list names each
    // group's dishes): a dish read without them is in none.
    std::vector<std::string> groups;
    if (dish.groups)
        for (const auto& g : *dish.groups)
            if (g && g->idStr && !g->idStr->empty()) groups.push_back(*g->idStr);
    std::sort(groups.begin(), groups.end());
    fields["groups"] = groups;
    // A nameless option is none: the request says nothing of its offer.
    fields["attributes"] = listed(dish.propsList, [](const auto& list) {
        Json groups = Json::array();
        for (const auto& g : list) {
            Json options = Json::array();
            if (g && g->list)
                for (const auto& o : *g->list)
                    if (o && o->optionName && !o->optionName->empty())
                        options.push_back(Json::array({*o->optionName, o->isAvailable}));
            groups.push_back(Json::array({g ? g->name.value_or("") : "", options}));
        }
        return groups;
    });
    fields["prices"] = listed(dish.priceProps, [](const auto& list) {
        Json prices = Json::object();
        for (const auto& p : list)
            if (p) prices[p->options.value_or("")] = comparedFen(p->price);
        return prices;
    });
    fields["sides"] = listed(dish.auxiliary, [](const auto& list) {
        Json sides = Json::object();
        for (const auto& side : list)
            if (side) sides[side->dishName().value_or("")] = comparedFen(side->dishPrice);
        return sides;
    });
    fields["members"] = listed(dish.setMealDishList, [](const auto& list) {
        Json members = Json::array();
        for (const auto& m : list) {
            if (!m) continue;
            Json sides = Json::array();
            if (m->subDishList)
                for (const auto& side : *m->subDishList)
                    if (side && side->num() != 0)
                        sides.push_back(Json::array({side->dishId.value_or(""), side->num(), comparedFen(side->dishPrice)}));
            members.push_back({{"dishId", m->dishId.value_or("")},
                               {"num", m->num()},
                               {"attrCombo", m->attrCombo.value_or("")},
                               {"price", comparedFen(m->dishPrice)},
                               {"sides", sides}});
        }
        return members;
    });
    if (read) {
        // The dish read names its picture "dishPic", the set meal's editor
        // reads it as "saveDishPic".
        const auto& shown = dish.dishPic && !dish.dishPic->empty() ? dish.dishPic : dish.saveDishPic;
        fields["picture"] = shown ? Json(*shown) : (dish.dishPic ? Json(*dish.dishPic) : Json(nullptr));
    } else if (dish.dishPic && !dish.dishPic->empty()) {
        fields["picture"] = *dish.dishPic;
    }
    return fields;
}

Json savedFields(const MCMerchantMenuDish& dish) { return dishFields(dish, false); }

enum class Holds { Yes, No, CannotJudge };

// Whether the stored dish holds what was sent. The groups count only when
// some were sent (a set meal saved without groups stays in the set-meal
// group). A field the read leaves out cannot be judged, unless nothing was
// sent in it (a list the request did not send is none, which a read may
// leave out); a field that differs is enough to say the save is not there.
Holds holdsSent(const MCMerchantMenuDish& stored, const Json& sent) {
    const Json found = dishFields(stored, true);
    bool unjudged = false;
    for (const auto& [key, value] : sent.items()) {
        if (key == "groups" && value.empty()) continue;
        const Json held = found.value(key, Json());
        if (held.is_null()) {
            if (!value.empty()) unjudged = true;
            continue;
        }
        if (held != value) return Holds::No;
    }
    return unjudged ? Holds::CannotJudge : Holds::Yes;
}

using Landed = std::function<void(const MCMerchantMenuDish& stored)>;

// Finds out whether the save described by `sent` was made: a changed dish
// through its load by id, a new one by its name among the store's dishes.
// `landed` gets the stored dish the check found holding what was sent.
MCChangeOutcome::Check checkSaved(const std::optional<std::string>& dishId, Json sent, Landed landed) {
    if (dishId)
        return [id = *dishId, sent, landed](MCChangeOutcome::Found found) {
            return MCDishManager::querSetMealDetail(
                       id, [sent, found, landed](const MCDishManager::Code& code,
                                                 const std::shared_ptr<MCMerchantMenuDish>& dish) {
                           if (code != "00" || !dish) {
                               found(MCFound::CannotTell, "");
                               return;
                           }
                           switch (holdsSent(*dish, sent)) {
                           case Holds::Yes:
                               landed(*dish);
                               found(MCFound::Happened, "");
                               return;
                           case Holds::No:
                               found(MCFound::NotFound, "");
                               return;
                           case Holds::CannotJudge:
                               found(MCFound::CannotJudge, "");
                               return;
                           }
                       }) != nullptr;
        };
    return [sent, landed](MCChangeOutcome::Found found) {
        return MCDishManager::sharedInstance()->queryDishGroups(
                   [sent, found, landed](const MCDishManager::Code& code,
                                         const std::optional<MCMerchantMenuDishArray>& dishes, const auto&) {
                       if (code != "00" || !dishes) {
                           found(MCFound::CannotTell, "");
                           return;
                       }
                       const std::string name = sent["dishName"];
                       bool named = false, unjudged = false;
                       for (const auto& d : *dishes) {
                           if (!d || d->dishName().value_or("") != name) continue;
                           const Holds holds = holdsSent(*d, sent);
                           if (holds == Holds::Yes) {
                               landed(*d);
                               found(MCFound::Happened, "");
                               return;
                           }
                           (holds == Holds::CannotJudge ? unjudged : named) = true;
                       }
                       if (unjudged)
                           found(MCFound::CannotJudge, "");
                       // A dish of that name that differs from what was sent
                       // is not told apart from one saved before.
                       else if (named)
                           found(MCFound::CannotTell, "已有名为“" + name + "”的菜品，与此次保存的内容不同");
                       else
                           found(MCFound::NotFound, "");
                   }) != nullptr;
    };
}

// The dish request under the editor's change: what it sends, how a lost
// answer is looked up, and where the editor goes after the success.
void sendSave(UIViewController& editor, MCDishSaving& saving, const std::shared_ptr<MCMerchantMenuDish>& dish,
              const std::string& noun, const std::weak_ptr<UIViewController>& popTo,
              const std::function<void(bool updated)>& saved, const std::function<std::string()>& formNow) {
    const bool update = dish->dishId && !dish->dishId->empty();
    const std::string action = update ? "更新" : "添加";
    std::weak_ptr<UIViewController> weak = editor.weak_from_this();
    const auto named = saving.recordFor(*dish);
    if (!named) {
        showTextHud(action + noun + "失败，请稍后再试", editor.view(), 1.0);
        return;
    }
    const MCRecordKey record = *named;
    saving.record = record;
    saving.dish = dish;
    saving.editor = weak;
    saving.noun = noun;
    // A save found made after its answer was lost is told to the menu's
    // screens, naming the editor whose save it was (the others, an editor of
    // the same dish opened since, bring their forms up to date). A new dish
    // that landed turns every editor saving under its record into the editor
    // of that dish, so its next save changes that dish with what the form
    // holds then.
    auto landed = [weak, record, creation = !update](const MCMerchantMenuDish& stored) {
        const bool hasId = stored.dishId && !stored.dishId->empty();
        if (hasId) foundDishes()[*stored.dishId] = std::make_shared<const MCMerchantMenuDish>(stored);
        if (creation && hasId)
            for (MCDishSaving* saving : liveSavings()) {
                auto screen = saving->editor.lock();
                if (saving->record != record || !screen || !saving->dish) continue;
                if (saving->dish->dishId && !saving->dish->dishId->empty()) continue;
                saving->dish->dishId = stored.dishId;
                screen->setTitle("编辑" + saving->noun);
            }
        auto finder = weak.lock();
        MCTellFoundChange(kMCMenuFoundChange, finder.get(), hasId ? Json{{"dishId", *stored.dishId}} : Json(nullptr));
    };
    record.outcome().change(
        editor,
        {.busyText = kSavingText,
         .kind = update ? MCChangeKind::Update : MCChangeKind::Creation,
         .content = MCDishSentContent(*dish),
         .contentNow = formNow,
         .label = dish->dishName().value_or(""),
         .check = checkSaved(update ? dish->dishId : std::nullopt, savedFields(*dish), landed),
         .send = [dish, update, noun, action, saved](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             auto answered = [reply, update, noun, action, saved](const MCDishManager::Code& code) {
                 if (reply.unknown(code)) return;
                 if (code == "10")
                     reply.failed(action + noun + "失败，菜品编号已存在");
                 else if (code == "20")
                     reply.failed(action + noun + "失败，菜品名称已存在");
                 else if (code != "00")
                     reply.failed(action + noun + "失败，请稍后再试");
                 else {
                     // An editor that has gone (only a new root takes it while
                     // the HUD covers the window) runs no success of its own:
                     // the saved dish is still told.
                     if (!reply.screen<UIViewController>() && saved) saved(update);
                     reply.happened();
                 }
             };
             return update ? MCDishManager::sharedInstance()->updateDish(reply.permit(), dish, answered)
                           : MCDishManager::sharedInstance()->addNewDish(reply.permit(), dish, answered);
         },
         .successText = action + noun + "成功",
         .happened =
             [weak, popTo, update, saved](const MCChangeOutcome::Hud&) {
                 if (update && saved) saved(true);
                 auto screen = weak.lock();
                 auto* nav = screen ? screen->navigationController() : nullptr;
                 if (nav) {
                     const auto target = popTo.lock();
                     const auto stack = nav->viewControllers();
                     if (update && target && std::find(stack.begin(), stack.end(), target) != stack.end())
                         nav->popToViewController(target, true);
                     else
                         nav->popViewControllerAnimated(true);
                 }
                 if (!update && saved) saved(false);
             }});
}

} // namespace

void MCSaveEditedDish(UIViewController& editor, MCDishSaving& saving, const std::shared_ptr<MCMerchantMenuDish>& dish,
                      const std::string& noun, const MCDishPictureStore& storePicture,
                      const std::shared_ptr<UIViewController>& popTo, std::function<void(bool updated)> saved,
                      std::function<std::string()> formNow) {
    // The picture is stored first, under a HUD of its own when that takes a
    // request; a picture stored again on a retry is only an unused file.
    struct Upload {
        bool answered = false;
        std::shared_ptr<ProgressHud> hud;
    };
    auto upload = std::make_shared<Upload>();
    saving.storingPicture = true;
    std::weak_ptr<UIViewController> weakPopTo = popTo;
    auto done = [weak = editor.weak_from_this(), saving = &saving, dish, noun, weakPopTo, upload,
                 saved = std::move(saved), formNow = std::move(formNow)](bool success, const std::string& path) {
        upload->answered = true;
        // The saving is the editor's own. An editor that has gone (a new
        // root) sends nothing: its session has ended.
        auto screen = weak.lock();
        if (!screen) {
            if (upload->hud) upload->hud->hide(false);
            return;
        }
        saving->storingPicture = false;
        if (!success) {
            hideWithError(upload->hud ? upload->hud : showChangeHud(kSavingText, screen->view()),
                          "上传图片失败，请稍候再试...");
            return;
        }
        if (upload->hud) upload->hud->hide(false);
        dish->dishPic = path;
        sendSave(*screen, *saving, dish, noun, weakPopTo, saved, formNow);
    };
    storePicture(done);
    if (!upload->answered) upload->hud = showChangeHud(kSavingText, editor.view());
}
