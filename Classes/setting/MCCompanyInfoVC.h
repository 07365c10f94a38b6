#pragma once
// "企业资料": the boss reads and corrects four items of the store's profile
// (name, telephone area code, telephone, address) and sees the QR code of the
// store's micro-site, which magnifies and saves to the photo album.
//
// The four values live in the screen's own model: filled from the fetched
// profile, changed by each edit of a row's field, and read by the save, so
// a row that has scrolled away or been reused still counts.
//
// A save whose answer is lost (a time-out, a cut connection) is checked
// against the profile the server holds: the same four values are a save made,
// anything else is none (the typed values stay, and the next save checks
// again before it sends). The save belongs to the store's profile, not to
// the screen: 企业资料 opened again after the person stopped waiting and left
// checks the earlier save when it shows and before its own save sends, so a
// save made late is found, never sent twice, and a corrected form is sent
// as its own save. A save found made late by another 企业资料 (the person
// stopped waiting and opened the profile afresh) goes into the fields the
// person has not changed here (MCFoundFields), also into a save of this
// screen under way, so its correction keeps the name found saved. A save
// is kept on disk from just before it goes until its outcome is known
// (MCKeptCreations, kind kKeptKind, with the fields sent), so one left
// unknown when the program ended is checked at the next start and before
// the next save, whose send then carries the values found landed in the
// fields the person has not changed.
//
// Registered as "MCCompanyInfoVC" of the storyboard "Setting".

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/kits/MCFoundFields.h"
#include "Classes/setting/MCCompanyInfo.h"
#include "Classes/setting/MCQRCodeMagnifyView.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UITableView.h"

#include <array>
#include <memory>
#include <string>

class MCCompanyInfoVC : public MCBaseVC,
                        public UITableViewDataSource,
                        public UITableViewDelegate,
                        public MCQRCodeMagnifyViewDeleate {
public:
    static void registerStoryboard();

    // A save of the profile kept for the next start (MCKeptCreations), and
    // its check made from what was kept (nullptr: not four texts).
    static constexpr const char* kKeptKind = "profile";
    static MCChangeOutcome::Check keptCheck(const Json& check);

    std::shared_ptr<UITableView> myTableView;
    std::shared_ptr<MCCompanyInfo> info;
    std::string qrCodeStr;

    // Name, area code, telephone, address: what the rows show and the save
    // sends (its fields are listed once, in MCCompanyInfoVC.cpp).
    struct Profile {
        std::string name, areaID, tel, address;
    };
    std::array<std::string, 4> fields() const { return {values_.name, values_.areaID, values_.tel, values_.address}; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void getCompanyInfo();
    void saveButtonClickedAction();
    void showQrCode();
    void viewError(MCQRCodeMagnifyView& view, const std::shared_ptr<NSError>& error) override;

    UIButton* saveButton() const { return saveButton_.lock().get(); }
    // The footer's QR button of the last reload.
    UIButton* qrButton() const { return qrButton_.lock().get(); }
    std::shared_ptr<MCQRCodeMagnifyView> magnifyView() const { return magnifyView_.lock(); }

    NSInteger numberOfRowsInSection(UITableView&, NSInteger) override { return 4; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return 45.0; }
    std::optional<double> heightForHeaderInSection(UITableView&, NSInteger) override { return 0.0; }
    std::optional<double> heightForFooterInSection(UITableView&, NSInteger) override { return 230.0; }
    std::shared_ptr<UIView> viewForFooterInSection(UITableView& tableView, NSInteger section) override;

    std::string className() const override { return "MCCompanyInfoVC"; }

private:
    // The save made: the new name in the account, and back.
    void saved(const std::string& name);
    // The fields by name, as a finding tells them.
    Json formFields() const;
    // A profile found saved late by another screen's check.
    void takeFoundProfile(const Json& told);

    Profile values_;
    // What this screen's last save sends: a finding taken while it waits
    // (the check before the send) goes out with it.
    std::shared_ptr<Profile> sending_;
    MCFoundFields foundFields_;
    std::weak_ptr<UIButton> saveButton_, qrButton_;
    std::weak_ptr<MCQRCodeMagnifyView> magnifyView_;
};
