#pragma once
// Content inset and size shortcuts on scroll views (the pull-to-refresh views
// move the insets with them). Written for any scroll view type with
// contentInset()/setContentInset(UIEdgeInsets) and contentSize().

#include "Platform/UIKit/CGGeometry.h"

template <class ScrollView>
double kt_contentInsetTop(const ScrollView& s) {
    return s.contentInset().top;
}
template <class ScrollView>
void setKt_contentInsetTop(ScrollView& s, double top) {
    UIEdgeInsets i = s.contentInset();
    i.top = top;
    s.setContentInset(i);
}
template <class ScrollView>
void setKt_contentInsetBottom(ScrollView& s, double bottom) {
    UIEdgeInsets i = s.contentInset();
    i.bottom = bottom;
    s.setContentInset(i);
}
template <class ScrollView>
double kt_contentSizeHeight(const ScrollView& s) {
    return s.contentSize().height;
}
