#pragma once
// The progress HUD: a rounded dark panel centred over a view, with a spinner
// and a label (indeterminate mode) or the label alone (text mode). It covers
// the view it is shown in and takes its touches while shown, from the moment
// show() is called (its fade-in lets touches land on it). Showing and
// hiding fade over 0.3 s when animated; hide(animated, delay) hides after a
// delay on the run loop's clock; with removeFromSuperViewOnHide the HUD leaves
// its view once hidden. Shown in a view that an open dialog covers (an
// alert, a popup: UIView::isDialog), it goes above the dialog, covering the
// dialog's container, so the message is seen and the dialog's buttons wait.
//
// Every HUD shown is recorded in log() with its texts, mode and times, so
// tests can read the messages a screen showed and for how long.

#include "Platform/UIKit/UIActivityIndicatorView.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIView.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

enum class ProgressHudMode { Indeterminate = 0, Determinate = 1, CustomView = 2, Text = 3 };

class ProgressHud : public UIView {
public:
    struct LogEntry {
        std::vector<std::string> texts;  // every label text it showed, in order
        std::string text;                // the last one
        ProgressHudMode mode = ProgressHudMode::Indeterminate;
        double shownAt = 0;
        std::optional<double> hideRequestedAt;  // when hide was asked
        std::optional<double> hideDelay;        // the delay asked with it
        std::optional<double> hiddenAt;         // when it started to hide
        const UIView* host = nullptr;
        // Seconds from showing to hiding (nullopt while shown).
        std::optional<double> duration() const {
            if (!hiddenAt) return std::nullopt;
            return *hiddenAt - shownAt;
        }
    };

    explicit ProgressHud(const CGRect& frame);
    // Sized to cover the view (not yet added).
    static std::shared_ptr<ProgressHud> hudForView(const UIView& view);
    // Makes a HUD, adds it to the view and shows it.
    static std::shared_ptr<ProgressHud> showHUDAddedTo(const std::shared_ptr<UIView>& view, bool animated);
    // The top-most HUD in the view (nullptr when none).
    static std::shared_ptr<ProgressHud> HUDForView(const UIView& view);
    static bool hideHUDForView(const UIView& view, bool animated);
    static int hideAllHUDsForView(const UIView& view, bool animated);

    ProgressHudMode mode() const { return mode_; }
    void setMode(ProgressHudMode m);
    const std::string& labelText() const { return labelText_; }
    void setLabelText(const std::string& t);
    const std::string& detailsLabelText() const { return detailsText_; }
    void setDetailsLabelText(const std::string& t);
    UIFontPtr labelFont() const { return label_->font(); }
    void setLabelFont(const UIFontPtr& f);
    double margin() const { return margin_; }
    void setMargin(double m);
    double progress() const { return progress_; }
    void setProgress(double p);
    std::shared_ptr<UIView> customView() const { return customView_; }
    void setCustomView(const std::shared_ptr<UIView>& v);
    // A button under the texts (a busy HUD's way out): a title and what a tap
    // does; an empty title takes it away. The HUD keeps taking every other
    // touch. Turning into a text message or hiding takes it away too.
    void setActionButton(const std::string& title, std::function<void()> action);
    // The button while it is offered, else nullptr.
    std::shared_ptr<UIButton> actionButton() const { return actionTitle_.empty() ? nullptr : action_; }
    double yOffset() const { return yOffset_; }
    void setYOffset(double y);
    bool dimBackground = false;
    bool removeFromSuperViewOnHide = false;
    std::function<void()> completionBlock;

    void show(bool animated);
    void hide(bool animated);
    void hide(bool animated, double afterDelay);
    bool isShown() const { return shown_; }
    // The panel's frame in the HUD's coordinates.
    CGRect panelFrame() const { return panel_->frame(); }
    const std::shared_ptr<UILabel>& label() const { return label_; }
    const std::shared_ptr<UIActivityIndicatorView>& indicator() const { return indicator_; }

    void layoutSubviews() override;
    std::string className() const override { return "ProgressHud"; }

    static constexpr double kFadeDuration = 0.3;
    static const std::vector<std::shared_ptr<LogEntry>>& log();
    static void resetLogForTesting();

private:
    void done();
    void updateLog();
    ProgressHudMode mode_ = ProgressHudMode::Indeterminate;
    std::string labelText_, detailsText_;
    double margin_ = 20;
    double progress_ = 0;
    double yOffset_ = 0;
    std::shared_ptr<UIView> panel_;
    std::shared_ptr<UILabel> label_;
    std::shared_ptr<UILabel> details_;
    std::shared_ptr<UIActivityIndicatorView> indicator_;
    std::shared_ptr<UIView> customView_;
    std::shared_ptr<UIButton> action_;
    std::string actionTitle_;
    std::function<void()> onAction_;
    bool shown_ = false;
    std::uint64_t hideTask_ = 0;
    std::shared_ptr<LogEntry> entry_;
};
