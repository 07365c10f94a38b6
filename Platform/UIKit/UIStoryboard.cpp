/*
 * Keeps one process-wide table of storyboards by name and one log of requests, and turns
 * identifiers into screens. Direct instantiation and segues both go through make(), which runs the
 * factory, ties the new screen to its storyboard and logs the outcome.
 * performSegueWithIdentifier() relies on that tie: the storyboard pointer and identifier stored on
 * the screen are what it looks segues up by.
 */
#include "Platform/UIKit/UIStoryboard.h"

#include "Platform/UIKit/UINavigationController.h"

namespace {
// A function-local static is built on the first call, so storyboards can be registered during
// static initialisation in whatever order the source files run.
std::map<std::string, std::shared_ptr<UIStoryboard>>& registry() {
    static std::map<std::string, std::shared_ptr<UIStoryboard>> r;
    return r;
}
std::vector<UIStoryboard::Request>& requestLog() {
    static std::vector<UIStoryboard::Request> r;
    return r;
}
} // namespace

std::shared_ptr<UIStoryboard> UIStoryboard::storyboardWithName(const std::string& name) {
    auto& r = registry();
    auto it = r.find(name);
    if (it != r.end()) return it->second;
    // The constructor is private, out of reach of std::make_shared. The storyboard must still be
    // owned by a shared_ptr, since make() calls shared_from_this().
    std::shared_ptr<UIStoryboard> sb(new UIStoryboard(name));
    r.emplace(name, sb);
    return sb;
}

// An empty factory removes the entry instead of being stored, so make() can call whatever it finds
// without testing it.
void UIStoryboard::registerViewController(const std::string& identifier, Factory factory) {
    if (factory) factories_[identifier] = std::move(factory);
    else factories_.erase(identifier);
}

void UIStoryboard::registerSegue(const std::string& sourceIdentifier, const std::string& segueIdentifier,
                                 const std::string& destinationIdentifier, UIStoryboardSegueKind kind) {
    // Keyed by source and segue together, so two screens may use the same segue identifier for
    // different destinations. Registering a pair again replaces its entry.
    segues_[{sourceIdentifier, segueIdentifier}] = SegueEntry{destinationIdentifier, kind};
}

const UIStoryboard::SegueEntry* UIStoryboard::segueFrom(const std::string& source, const std::string& segue) const {
    auto it = segues_.find({source, segue});
    return it == segues_.end() ? nullptr : &it->second;
}

UIViewController::Ptr UIStoryboard::make(const std::string& identifier, Request request) {
    UIViewController::Ptr vc;
    auto it = factories_.find(identifier);
    if (it != factories_.end()) vc = it->second();
    if (vc) {
        vc->storyboardIdentifier = identifier;
        vc->storyboard_ = shared_from_this();
    }
    // Logged only after the factory has run, so a screen that the factory itself requests appears
    // earlier in the log. A factory that returns null counts as not made.
    request.made = static_cast<bool>(vc);
    requestLog().push_back(std::move(request));
    return vc;
}

UIViewController::Ptr UIStoryboard::instantiateInitialViewController() {
    Request r;
    r.storyboard = name_;
    r.identifier = initial_;
    r.initial = true;
    return make(initial_, std::move(r));
}

UIViewController::Ptr UIStoryboard::instantiateViewControllerWithIdentifier(const std::string& identifier) {
    Request r;
    r.storyboard = name_;
    r.identifier = identifier;
    return make(identifier, std::move(r));
}

const std::vector<UIStoryboard::Request>& UIStoryboard::requests() { return requestLog(); }

void UIStoryboard::resetForTesting() { requestLog().clear(); }

void UIStoryboard::removeAllRegistrationsForTesting() {
    registry().clear();
    requestLog().clear();
}

void UIStoryboardSegue::perform() {
    if (!source_ || !destination_) return;
    if (kind_ == UIStoryboardSegueKind::Push)
        if (UINavigationController* nav = source_->navigationController()) {
            nav->pushViewController(destination_, true);
            return;
        }
    source_->presentViewController(destination_, true);
}

// A screen's segues live in the storyboard that made it.
void UIViewController::performSegueWithIdentifier(const std::string& identifier, const std::any& sender) {
    // Holds the source screen through the callbacks below, which may drop its other owners.
    auto keep = shared_from_this();
    std::shared_ptr<UIStoryboard> sb = storyboard_;
    const UIStoryboard::SegueEntry* entry = sb ? sb->segueFrom(storyboardIdentifier, identifier) : nullptr;
    if (!entry) {
        // No such segue: recorded (so tests see what was asked), nothing shown.
        UIStoryboard::Request r;
        r.storyboard = sb ? sb->name() : "";
        r.segue = identifier;
        requestLog().push_back(std::move(r));
        return;
    }
    // A refusal returns before make(), so unlike an unknown segue it leaves no entry in the log.
    if (!shouldPerformSegueWithIdentifier(identifier, sender)) return;
    UIStoryboard::Request r;
    r.storyboard = sb->name();
    r.identifier = entry->destination;
    r.segue = identifier;
    const UIStoryboardSegueKind kind = entry->kind;
    auto dest = sb->make(entry->destination, std::move(r));
    if (!dest) return;
    UIStoryboardSegue segue(identifier, keep, dest, kind);
    prepareForSegue(segue, sender);
    segue.perform();
}
