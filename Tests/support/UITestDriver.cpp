/*
 * Plays a person's input into a view tree and reads back what the tree shows. A gesture lays out
 * the root, hands UITouchRouter a touch in root coordinates and moves the main run loop's clock by
 * hand between its phases; ending it runs the loop until idle, so queued work is done before the
 * caller checks anything. Searches down the tree go through collect, and textOf decides what
 * counts as a view's text. The HUD helpers read the shared ProgressHud::log(), newest entry last.
 */
#include "Tests/support/UITestDriver.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/CGContext.h"
#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UINavigationBar.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UITextField.h"
#include "Platform/UIKit/UITextView.h"

#include <QString>

namespace uitest {

CGPoint rootPoint(const UIView& view) {
    const CGRect b = view.bounds();
    return rootPoint(view, CGPoint{CGRectGetMidX(b), CGRectGetMidY(b)});
}

CGPoint rootPoint(const UIView& view, const CGPoint& p) { return view.convertPointToView(p, nullptr); }

UIView* tapAt(const UIView& view, const CGPoint& p) {
    UIView* root = view.rootView();
    root->layoutIfNeeded();
    // Converted only after the layout above, because layout can still move the view.
    const CGPoint at = rootPoint(view, p);
    auto t = UITouchRouter::begin(root, at);
    // Read while the finger is down, since ending the touch runs handlers that may change the
    // tree.
    UIView* hit = t->view();
    RunLoop::main().advance(0.05);
    UITouchRouter::end(t, at);
    RunLoop::main().runUntilIdle();
    return hit;
}

UIView* tap(const UIView& view) {
    const CGRect b = view.bounds();
    return tapAt(view, CGPoint{CGRectGetMidX(b), CGRectGetMidY(b)});
}

void longPress(const UIView& view, double seconds) {
    UIView* root = view.rootView();
    root->layoutIfNeeded();
    const CGPoint at = rootPoint(view);
    auto t = UITouchRouter::begin(root, at);
    // The clock moves with the touch still down, so a recogniser timing the hold can fire before
    // the lift.
    RunLoop::main().advance(seconds);
    UITouchRouter::end(t, at);
    RunLoop::main().runUntilIdle();
}

std::shared_ptr<UITouch> pan(const UIView& view, const CGPoint& from, const CGPoint& to, double seconds, int steps,
                             bool lift) {
    UIView* root = view.rootView();
    root->layoutIfNeeded();
    // Both ends are fixed in root coordinates before the touch begins, so the path stays straight
    // even if the view scrolls or moves under the finger.
    const CGPoint a = rootPoint(view, from), b = rootPoint(view, to);
    auto t = UITouchRouter::begin(root, a);
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        RunLoop::main().advance(seconds / steps);
        // With the defaults of 0.3 s and 10 steps a move comes every 0.03 s; a drag from x 100 to
        // 200 is at 150 for i = 5 (k = 0.5), and the last k is 1, so the finger is on b before it
        // lifts.
        const double k = static_cast<double>(i) / steps;
        UITouchRouter::move(t, CGPoint{a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k});
    }
    if (lift) {
        UITouchRouter::end(t, b);
        RunLoop::main().runUntilIdle();
    }
    return t;
}

// The point is already in root coordinates, so it is not converted. at_ keeps the latest point
// because lift ends the touch where the finger last was.
Finger::Finger(const UIView& anyViewOfTree, const CGPoint& down) : at_(down) {
    UIView* root = anyViewOfTree.rootView();
    root->layoutIfNeeded();
    touch_ = UITouchRouter::begin(root, down);
}
void Finger::moveTo(const CGPoint& p, double after) {
    RunLoop::main().advance(after);
    at_ = p;
    UITouchRouter::move(touch_, p);
}
void Finger::lift(double after) {
    RunLoop::main().advance(after);
    UITouchRouter::end(touch_, at_);
    RunLoop::main().runUntilIdle();
}
void Finger::cancel() {
    UITouchRouter::cancel(touch_);
    RunLoop::main().runUntilIdle();
}

namespace {
// Splits by code point: half a surrogate pair has no UTF-8 form of its own, so both halves go out
// together. A letter followed by an emoji stored as a pair is three UTF-16 units but two strings.
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    const QString q = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    for (qsizetype i = 0; i < q.size(); ++i) {
        if (q.at(i).isHighSurrogate() && i + 1 < q.size()) {
            out.push_back(q.mid(i, 2).toStdString());
            ++i;
        } else {
            out.push_back(q.mid(i, 1).toStdString());
        }
    }
    return out;
}
} // namespace

int typeText(UITextField& field, const std::string& text) {
    if (!field.isFirstResponder()) field.becomeFirstResponder();
    int accepted = 0;
    // A refused character does not stop the typing: the rest are still tried, and only the
    // accepted ones count.
    for (const auto& c : characters(text))
        if (field.insertText(c)) ++accepted;
    RunLoop::main().runUntilIdle();
    return accepted;
}

int typeText(UITextView& view, const std::string& text) {
    if (!view.isFirstResponder()) view.becomeFirstResponder();
    int accepted = 0;
    for (const auto& c : characters(text))
        if (view.insertText(c)) ++accepted;
    RunLoop::main().runUntilIdle();
    return accepted;
}

void deleteBackward(UITextField& field, int times) {
    for (int i = 0; i < times; ++i) field.deleteBackward();
    RunLoop::main().runUntilIdle();
}

void pressReturn(UITextField& field) {
    field.returnKey();
    RunLoop::main().runUntilIdle();
}

namespace {
// Parents come before their children. With visibleOnly a hidden or nearly transparent view drops
// its whole subtree, so a hidden root gives an empty list; ancestors above the root are not looked
// at. The const_cast lets callers act on what they find.
void collect(const UIView& v, bool visibleOnly, std::vector<UIView*>& out) {
    if (visibleOnly && (v.isHidden() || v.alpha() <= 0.01)) return;
    out.push_back(const_cast<UIView*>(&v));
    for (const auto& s : v.subviews()) collect(*s, visibleOnly, out);
}
// nullopt means the view has no text to report, which is not the same as an empty text. Without
// the label exception below, visibleTexts could list a button's title twice.
std::optional<std::string> textOf(const UIView* v) {
    if (auto* b = dynamic_cast<const UIButton*>(v)) return b->currentTitle();
    if (auto* l = dynamic_cast<const UILabel*>(v)) {
        // A button's own title label is reported through the button.
        if (dynamic_cast<const UIButton*>(l->superview())) return std::nullopt;
        return l->text();
    }
    if (auto* f = dynamic_cast<const UITextField*>(v)) return f->text();
    if (auto* t = dynamic_cast<const UITextView*>(v)) return t->text();
    return std::nullopt;
}
} // namespace

std::vector<UIView*> allViews(const UIView& root, bool visibleOnly) {
    std::vector<UIView*> out;
    collect(root, visibleOnly, out);
    return out;
}

UIView* findViewWithText(const UIView& root, const std::string& text, bool visibleOnly) {
    for (UIView* v : allViews(root, visibleOnly)) {
        auto t = textOf(v);
        if (t && *t == text) return v;
    }
    return nullptr;
}

std::string textCutIn(const UILabel& label) {
    const std::string text = label.textValue();
    if (text.empty()) return {};
    const CGRect b = label.bounds();
    const CGRect r = label.textRectForBounds(b, label.numberOfLines());
    // Insets are taken as mirrored, as the label draws them.
    const double width = b.size.width - 2 * (r.origin.x - b.origin.x);
    const double height = b.size.height - 2 * (r.origin.y - b.origin.y);
    // A label may shrink its text to fit, so the text is measured at the drawn size: 16 points at
    // a scale of 0.75 is measured at 12.
    const UIFontPtr font = label.font()->fontWithSize(label.font()->pointSize() * label.displayedFontScale());
    constexpr double kSlack = 0.01;
    std::string problems;
    std::size_t start = 0;
    int lines = 0;
    for (;;) { // each line of the text on its own
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        ++lines;
        const CGSize one = sizeWithFont(line, font);
        // Without a line limit (0) a long line may wrap, so its width is not held against it; with
        // a limit, each line has to fit unwrapped.
        if (label.numberOfLines() != 0 && one.width > width + kSlack)
            problems += "\"" + line + "\" needs " + std::to_string(one.width) + " of " + std::to_string(width) +
                        " wide; ";
        if (end == std::string::npos) break;
        start = end + 1;
    }
    NSTextAttributes attributes;
    attributes.font = font;
    // Every line, wrapped at the width, with no line limit.
    const CGSize all =
        UITextLayoutText(NSAttributedString(text, attributes), width, 0, NSLineBreakMode::ByWordWrapping).size;
    if (all.height > height + kSlack)
        problems += "needs " + std::to_string(all.height) + " of " + std::to_string(height) + " high; ";
    // Counts the text's own newlines, not wraps: three short lines under a limit of 2 are reported
    // here.
    if (label.numberOfLines() > 0 && lines > label.numberOfLines())
        problems += std::to_string(lines) + " lines in a label of " + std::to_string(label.numberOfLines()) + "; ";
    if (label.isTruncated()) problems += "drawn cut; ";
    return problems;
}

UIButton* barButton(const UINavigationController& nav, bool left) {
    const auto bar = nav.navigationBar();
    if (!bar) return nullptr;
    for (const auto& v : left ? bar->leftViews() : bar->rightViews())
        if (auto* b = dynamic_cast<UIButton*>(v.get())) return b;
    return nullptr;
}

UIButton* findButtonWithTitle(const UIView& root, const std::string& title, bool visibleOnly) {
    for (UIButton* b : findAll<UIButton>(root, visibleOnly))
        if (b->currentTitle() == title) return b;
    return nullptr;
}

UIView* findViewWithIdentifier(const UIView& root, const std::string& identifier) {
    for (UIView* v : allViews(root, false))
        if (v->accessibilityIdentifier() == identifier) return v;
    return nullptr;
}

std::vector<std::string> visibleTexts(const UIView& root) {
    std::vector<std::string> out;
    for (UIView* v : allViews(root, true)) {
        auto t = textOf(v);
        if (t && !t->empty()) out.push_back(*t);
    }
    return out;
}

bool isShown(const UIView& view) {
    // Walks up where collect walks down, so a hidden ancestor counts. Alphas are tested one view
    // at a time, not multiplied.
    for (const UIView* v = &view; v; v = v->superview())
        if (v->isHidden() || v->alpha() <= 0.01) return false;
    return true;
}

std::vector<std::string> hudTexts() {
    std::vector<std::string> out;
    for (const auto& e : ProgressHud::log()) out.push_back(e->text);
    return out;
}

std::string lastHudText() { return ProgressHud::log().empty() ? std::string() : ProgressHud::log().back()->text; }

// The caller shares ownership of the entry, so it stays readable after leaving the log.
std::shared_ptr<ProgressHud::LogEntry> lastHud() {
    return ProgressHud::log().empty() ? nullptr : ProgressHud::log().back();
}

std::shared_ptr<ProgressHud::LogEntry> firstHud() {
    return ProgressHud::log().empty() ? nullptr : ProgressHud::log().front();
}

double lastHudDuration() {
    if (ProgressHud::log().empty()) return -1;
    const auto d = ProgressHud::log().back()->duration();
    return d ? *d : -1;
}

UIImagePtr solidImage(double w, double h, const UIColorPtr& colour) {
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(w, h), false, 1);
    UIGraphicsGetCurrentContext()->setFillColor(colour ? colour : UIColor::redColor());
    UIGraphicsGetCurrentContext()->fillRect(CGRectMake(0, 0, w, h));
    // Taken before the context ends, as the image comes from the current context.
    auto img = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return img;
}

} // namespace uitest
