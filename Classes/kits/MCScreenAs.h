#pragma once
// A screen made by a storyboard (or a segue's destination), taken as the class
// that receives what its opener hands over. The opener names that class, so
// the compiler checks every member it sets; the one thing left to the running
// program is whether the storyboard made that class. When it did not, that is
// a fault of the program: it is reported on stderr and nothing is returned, so
// the opener opens nothing rather than a screen that never got what it needs.
//
//   auto preview = MCScreenAs<MCPreviewReturnCouponVC>(sb->instantiateViewControllerWithIdentifier(id));
//   if (!preview) return;
//   preview->from = ...;

#include "Platform/UIKit/UIViewController.h"

#include <cstdio>
#include <memory>
#include <typeinfo>

template <class Receiver>
std::shared_ptr<Receiver> MCScreenAs(const UIViewController::Ptr& screen) {
    if (!screen) return nullptr; // nothing registered: the storyboard keeps the request
    auto taken = std::dynamic_pointer_cast<Receiver>(screen);
    if (!taken)
        std::fprintf(stderr, "screen hand-over: %s does not take what its opener hands over (%s); it is not opened\n",
                     screen->className().c_str(), typeid(Receiver).name());
    return taken;
}
