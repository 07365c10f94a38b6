#pragma once
// Transitions added to a view's layer. An empty key adds the transition
// without a key (it replaces nothing).

#include "Platform/UIKit/CAAnimation.h"
#include "Platform/UIKit/UIView.h"

#include <memory>
#include <string>

std::shared_ptr<CATransition> kq_transitionWithType(const std::string& type, const std::string& subType, double duration,
                                                    const std::string& key);
void kq_startTransitionAniamtionInView(UIView& view, const std::string& type, const std::string& subType,
                                       double duration, const std::string& key);
// The fade type with no subtype (callers pass 0.25 s).
void kq_startFadeTransitionInView(UIView& view, double duration, const std::string& key);
