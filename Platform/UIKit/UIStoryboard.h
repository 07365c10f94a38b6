#pragma once
// Storyboards: a registry of named storyboards, each mapping screen
// identifiers to factories, with an initial screen and the segues that leave
// each screen.
//
// The layout a phone app keeps in a storyboard is built by each screen's own
// code; what stays here is the naming: which screen an identifier makes and
// where a segue leads. Subsystems register their screens at start-up:
//
//   auto sb = UIStoryboard::storyboardWithName("Order");
//   sb->registerViewController("MCOrderIndexVC", [] { return std::make_shared<MCOrderIndexVC>(); });
//   sb->setInitialViewControllerIdentifier("MCOrderIndexVC");
//   sb->registerSegue("MCOrderIndexVC", "toOrderDetailVC", "MCOrderDetailVC");
//
// Any name gives a storyboard (an empty one until something registers in
// it), so a screen of a subsystem not built yet is asked for by name and
// simply not made (nullptr): every request, made or not, is recorded for
// tests (requests()).
//
// Segues: performSegueWithIdentifier(id, sender) on a screen made by a
// storyboard finds the segue registered for that screen, makes the
// destination, calls the source's prepareForSegue(segue, sender), then shows
// the destination: pushed (animated) on the source's navigation controller,
// or presented when it has none (modal segues always present).

#include "Platform/UIKit/UIViewController.h"

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

enum class UIStoryboardSegueKind { Push = 0, Modal = 1 };

class UIStoryboardSegue {
public:
    UIStoryboardSegue(std::string identifier, UIViewController::Ptr source, UIViewController::Ptr destination,
                      UIStoryboardSegueKind kind)
        : identifier_(std::move(identifier)), source_(std::move(source)), destination_(std::move(destination)),
          kind_(kind) {}
    virtual ~UIStoryboardSegue() = default;
    const std::string& identifier() const { return identifier_; }
    const UIViewController::Ptr& sourceViewController() const { return source_; }
    const UIViewController::Ptr& destinationViewController() const { return destination_; }
    UIStoryboardSegueKind kind() const { return kind_; }
    // Shows the destination (push, else present).
    virtual void perform();

private:
    std::string identifier_;
    UIViewController::Ptr source_;
    UIViewController::Ptr destination_;
    UIStoryboardSegueKind kind_;
};

class UIStoryboard : public std::enable_shared_from_this<UIStoryboard> {
public:
    using Factory = std::function<UIViewController::Ptr()>;

    // The storyboard of that name (made empty on first use).
    static std::shared_ptr<UIStoryboard> storyboardWithName(const std::string& name);
    const std::string& name() const { return name_; }

    // ---- registration ----
    void registerViewController(const std::string& identifier, Factory factory);
    bool hasViewController(const std::string& identifier) const { return factories_.count(identifier) > 0; }
    void setInitialViewControllerIdentifier(const std::string& identifier) { initial_ = identifier; }
    const std::string& initialViewControllerIdentifier() const { return initial_; }
    void registerSegue(const std::string& sourceIdentifier, const std::string& segueIdentifier,
                       const std::string& destinationIdentifier, UIStoryboardSegueKind kind = UIStoryboardSegueKind::Push);

    // ---- making screens ----
    // nullptr when nothing is registered for it (the request is recorded).
    UIViewController::Ptr instantiateInitialViewController();
    UIViewController::Ptr instantiateViewControllerWithIdentifier(const std::string& identifier);

    // ---- what was asked for ----
    struct Request {
        std::string storyboard;
        std::string identifier;   // the screen's identifier ("" for an initial screen with none set)
        bool initial = false;     // instantiateInitialViewController
        std::string segue;        // the segue's identifier when made by a segue
        bool made = false;        // a screen was made
    };
    static const std::vector<Request>& requests();
    // Test-only: forgets the requests (registrations stay).
    static void resetForTesting();
    // Test-only: forgets every registration too.
    static void removeAllRegistrationsForTesting();

private:
    friend class UIViewController;
    struct SegueEntry {
        std::string destination;
        UIStoryboardSegueKind kind;
    };
    explicit UIStoryboard(std::string name) : name_(std::move(name)) {}
    UIViewController::Ptr make(const std::string& identifier, Request request);
    const SegueEntry* segueFrom(const std::string& source, const std::string& segue) const;

    std::string name_;
    std::string initial_;
    std::map<std::string, Factory> factories_;
    std::map<std::pair<std::string, std::string>, SegueEntry> segues_;
};
