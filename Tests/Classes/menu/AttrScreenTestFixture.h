#pragma once
// The dish editor's attribute screens under test: a key window with a
// navigation controller on a plain home screen, and attribute groups made
// from short descriptions. These screens talk to no server.

#include "Classes/ordering/MCMerchantMenuDishSubProperty.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UINavigationBar.h"
#include "Tests/Classes/ordering/NavigationWindowFixture.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class AttrScreenTest : public WithNavigationWindow<> {
protected:
    void push(const std::shared_ptr<UIViewController>& vc) {
        nav->pushViewController(vc, true);
        settle();
    }
    static void settle() {
        testenv::advance(2);
        testenv::runUntilIdle();
    }
    UIButton* barButton(bool left) const {
        const auto& views = left ? nav->navigationBar()->leftViews() : nav->navigationBar()->rightViews();
        for (const auto& v : views)
            if (auto* b = dynamic_cast<UIButton*>(v.get())) return b;
        return nullptr;
    }
    void tapBar(bool left) {
        UIButton* b = barButton(left);
        ASSERT_TRUE(b);
        uitest::tap(*b);
        settle();
    }
    void tapBack() { tapBar(true); }

    // A group from its name and options; "*" after a name marks an offered
    // option ("大*" is offered, "小" is not).
    static std::shared_ptr<MCMerchantMenuDishSubProperty> group(const std::string& name,
                                                               const std::vector<std::string>& options) {
        auto g = std::make_shared<MCMerchantMenuDishSubProperty>();
        g->name = name;
        std::vector<std::shared_ptr<MCMerchantMenuDishSubPropertyItem>> list;
        for (const auto& o : options) {
            auto item = std::make_shared<MCMerchantMenuDishSubPropertyItem>();
            const bool offered = !o.empty() && o.back() == '*';
            item->optionName = offered ? o.substr(0, o.size() - 1) : o;
            item->isAvailable = !offered;
            list.push_back(item);
        }
        g->list = list;
        return g;
    }
    // The group the other way round.
    static std::vector<std::string> describe(const MCMerchantMenuDishSubProperty& g) {
        std::vector<std::string> out;
        if (g.list)
            for (const auto& o : *g.list) out.push_back(o->optionName.value_or("<nil>") + (o->isAvailable ? "" : "*"));
        return out;
    }
};
