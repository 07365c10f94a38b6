#pragma once
// What list screens call to pull-to-refresh: attach a header (behind the
// rows) or a footer (in front), start a header load from code, and report
// that a header or footer load has finished. The scroll view remembers its
// header and footer without owning them (its subviews do).
//
// The start and finish operations may be called from any thread: they post
// to the main queue, and look the header or footer up when they run.

#include "Classes/kits/KTAbstractRefreshView.h"
#include "Platform/UIKit/UIScrollView.h"

#include <memory>

std::shared_ptr<KTAbstractRefreshView> kt_refreshHeader(const UIScrollView& scrollView);
void setKt_refreshHeader(UIScrollView& scrollView, const std::shared_ptr<KTAbstractRefreshView>& header);
std::shared_ptr<KTAbstractRefreshView> kt_refreshFooter(const UIScrollView& scrollView);
void setKt_refreshFooter(UIScrollView& scrollView, const std::shared_ptr<KTAbstractRefreshView>& footer);

// Replaces any attached header; the header becomes the first subview.
void kt_addRefreshHeaderView(UIScrollView& scrollView, const std::shared_ptr<KTAbstractRefreshView>& header);
// Replaces any attached footer; the footer becomes the last subview.
void kt_addRefreshFooterView(UIScrollView& scrollView, const std::shared_ptr<KTAbstractRefreshView>& footer);
void kt_removeRefreshHeader(UIScrollView& scrollView);
void kt_removeRefreshFooter(UIScrollView& scrollView);

void kt_refreshHeaderStartAction(UIScrollView& scrollView);
void kt_refreshHeaderFinishAction(UIScrollView& scrollView);
void kt_refreshFooterFinishAction(UIScrollView& scrollView);
