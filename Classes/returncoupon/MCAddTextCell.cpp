#include "Classes/returncoupon/MCAddTextCell.h"

#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/UIColor+KQExtension.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

MCAddTextCell::MCAddTextCell(const std::string& reuseIdentifier)
    : UITableViewCell(UITableViewCellStyle::Default, reuseIdentifier) {
    setupSubView();
}

MCAddTextCell::~MCAddTextCell() {
    *alive_ = false;
    cancelPictureLoad();
}

void MCAddTextCell::setupSubView() {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    cellView_ = std::make_shared<UIView>();
    ruleView_ = std::make_shared<UIView>();
    ruleView_->setBackgroundColor(UIColor::colorWithWhite(1, 0.3));
    ruleLabel_ = std::make_shared<UILabel>();
    ruleLabel_->setFont(UIFont::systemFontOfSize(MCAddTextFrame::kTextFontSize));
    ruleLabel_->setNumberOfLines(0);
    ruleLabel_->setBackgroundColor(UIColor::clearColor());
    nextImage_ = std::make_shared<UIImageView>(UIImage::imageNamed("icon_right_arrow"));
    addImageView_ = std::make_shared<UIImageView>();
    addImageView_->setClipsToBounds(true);
    deleteBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    deleteBtn_->setImage(UIImage::imageNamed("delete_icon"), UIControlStateNormal);
    deleteBtn_->addAction([this](UIControl&) { deleteCell(); }, UIControlEventTouchUpInside);

    contentView()->addSubview(cellView_);
    contentView()->addSubview(ruleView_);
    contentView()->addSubview(ruleLabel_);
    contentView()->addSubview(nextImage_);
    contentView()->addSubview(addImageView_);
    contentView()->addSubview(deleteBtn_);
}

std::shared_ptr<MCAddTextCell> MCAddTextCell::cellWithTabelView(
    UITableView& tableView, const std::shared_ptr<MCReturnTemplateInfo>& templateInfo) {
    auto cell = std::dynamic_pointer_cast<MCAddTextCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier));
    if (!cell) cell = std::make_shared<MCAddTextCell>(kReuseIdentifier);
    cell->templateInfo = templateInfo;
    return cell;
}

void MCAddTextCell::prepareForReuse() {
    UITableViewCell::prepareForReuse();
    cancelPictureLoad();
}

void MCAddTextCell::cancelPictureLoad() {
    if (loadId_ != 0) RemoteImageLoader::sharedInstance().cancel(loadId_);
    loadId_ = 0;
}

void MCAddTextCell::applyColours() {
    const auto text = [](const std::optional<std::string>& s) { return s.value_or(""); };
    setBackgroundColor(colorWithString(templateInfo ? text(templateInfo->baseColor) : ""));
    contentView()->setBackgroundColor(UIColor::clearColor());
    if (templateInfo && !text(templateInfo->editTextColor).empty())
        cellView_->setBackgroundColor(colorWithString(*templateInfo->editTextColor));
    ruleLabel_->setBackgroundColor(UIColor::clearColor());
    if (templateInfo && !text(templateInfo->fontColor).empty())
        ruleLabel_->setTextColor(colorWithString(*templateInfo->fontColor));
}

void MCAddTextCell::setDataFrame(const std::shared_ptr<MCAddTextFrame>& frame) {
    dataFrame_ = frame;
    cancelPictureLoad();
    addImageView_->setImage(nullptr);
    const auto info = frame ? frame->info() : nullptr;
    ruleLabel_->setText(info ? info->content.value_or("") : std::string());
    applyColours();
    placeSubviews();
    if (!info || info->isText()) return;
    if (info->image) {
        addImageView_->setImage(info->image);
        return;
    }
    const auto url = MCReturnTemplateInfo::mobileSitePictureURL(info->content);
    if (!url) return; // nothing to load: the row keeps its height
    // A picture in the caches answers before loadImage returns (and gets no
    // id); a later answer clears the id it ends.
    loadId_ = RemoteImageLoader::sharedInstance().loadImage(
        *url, KQWhileAlive(alive_, [this, frame](const UIImagePtr& image) {
            loadId_ = 0;
            pictureArrived(frame, image);
        }));
}

void MCAddTextCell::pictureArrived(const std::shared_ptr<MCAddTextFrame>& frame, const UIImagePtr& image) {
    if (frame != dataFrame_) return;
    addImageView_->setImage(image);
    // The row's height so far is the frame's: a report only when the picture
    // changes it, so the reload that follows (whose load comes from the cache
    // with the same height) and a failed load (which keeps the 10-point row)
    // report nothing.
    const double before = frame->cellHeight;
    const double after = frame->layoutWithImage(image);
    placeSubviews();
    if (after == before) return;
    cellHeight = after;
    // Told on the next turn of the run loop: a picture from the memory cache
    // answers while the table is still asking for this cell.
    MainQueue::async(KQWhileAlive(this, [](const auto& self) { self->refreshImage(); }));
}

void MCAddTextCell::placeSubviews() {
    const auto& f = dataFrame_;
    cellView_->setFrame(f ? f->contenViewF : CGRectZero);
    ruleView_->setFrame(f ? f->ruleViewF : CGRectZero);
    ruleLabel_->setFrame(f ? f->ruleTextF : CGRectZero);
    deleteBtn_->setFrame(f ? f->deleteF : CGRectZero);
    nextImage_->setFrame(f ? f->nextF : CGRectZero);
    addImageView_->setFrame(f ? f->imageF : CGRectZero);
    // The parts a block's type leaves empty are not shown.
    for (const auto& v : {std::static_pointer_cast<UIView>(ruleView_), std::static_pointer_cast<UIView>(ruleLabel_),
                          std::static_pointer_cast<UIView>(nextImage_), std::static_pointer_cast<UIView>(addImageView_)})
        v->setHidden(CGRectIsEmpty(v->frame()));
}

void MCAddTextCell::deleteCell() {
    if (auto d = delegate.lock()) d->view(*this, *deleteBtn_, dataFrame_);
}

void MCAddTextCell::refreshImage() {
    if (auto d = delegate.lock()) d->view(*this, cellHeight);
}
