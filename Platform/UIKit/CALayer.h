#pragma once
// Layers: the drawn side of a view (corner radius, border, shadow, clipping,
// extra sublayers such as shape layers) and the home of layer animations.
//
// Every view owns one layer (view->layer()); its geometry, opacity, hidden
// state and clipping are the view's own (reading or setting them on the layer
// goes to the view). Layers made on their own (shape layers, gradient layers,
// plain layers used as lines) keep their own geometry and are drawn above
// their host view's content, below its subviews, in sublayer order.

#include "Platform/UIKit/CAAnimation.h"
#include "Platform/UIKit/CGGeometry.h"
#include "Platform/UIKit/UIBezierPath.h"
#include "Platform/UIKit/UIColor.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class UIView;
class UIImage;
class CALayer;
using CALayerPtr = std::shared_ptr<CALayer>;

// The run loop's clock in seconds (the phone's media time).
double CACurrentMediaTime();

inline const char* const kCAFillRuleNonZero = "non-zero";
inline const char* const kCAFillRuleEvenOdd = "even-odd";
inline const char* const kCALineCapButt = "butt";
inline const char* const kCALineCapRound = "round";
inline const char* const kCALineCapSquare = "square";

// What layer animations change at a moment (composed over the model values).
struct CALayerAnimatedState {
    double scaleX = 1, scaleY = 1;
    double rotation = 0;
    double translateX = 0, translateY = 0;
    std::optional<double> opacity;
    std::optional<CGPoint> position;
    std::optional<double> strokeStart, strokeEnd;
    bool any = false;
};

class CALayer : public std::enable_shared_from_this<CALayer> {
public:
    CALayer();
    virtual ~CALayer();
    static CALayerPtr layer() { return std::make_shared<CALayer>(); }

    // The view this layer draws, if any.
    UIView* delegateView() const { return view_; }

    // ---- geometry (the view's when backed by a view) ----
    CGRect frame() const;
    void setFrame(const CGRect& r);
    CGRect bounds() const;
    void setBounds(const CGRect& r);
    CGPoint position() const;
    void setPosition(const CGPoint& p);
    CGPoint anchorPoint() const { return {0.5, 0.5}; }
    CGAffineTransform affineTransform() const;
    void setAffineTransform(const CGAffineTransform& t);
    double opacity() const;
    void setOpacity(double o);
    bool isHidden() const;
    void setHidden(bool h);
    bool masksToBounds() const;
    void setMasksToBounds(bool m);
    UIColorPtr backgroundColor() const;
    void setBackgroundColor(const UIColorPtr& c);

    // ---- look ----
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double r);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double w);
    UIColorPtr borderColor() const { return borderColor_; }  // nil: none (drawn black when width > 0)
    void setBorderColor(const UIColorPtr& c);
    UIColorPtr shadowColor() const { return shadowColor_; }  // black by default
    void setShadowColor(const UIColorPtr& c);
    double shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(double o);
    CGSize shadowOffset() const { return shadowOffset_; }  // (0, -3) by default
    void setShadowOffset(const CGSize& s);
    double shadowRadius() const { return shadowRadius_; }  // 3 by default
    void setShadowRadius(double r);
    UIBezierPathPtr shadowPath() const { return shadowPath_; }
    void setShadowPath(const UIBezierPathPtr& p);
    bool shouldRasterize() const { return shouldRasterize_; }
    void setShouldRasterize(bool v) { shouldRasterize_ = v; }
    double rasterizationScale() const { return rasterizationScale_; }
    void setRasterizationScale(double s) { rasterizationScale_ = s; }
    // An image drawn filling the bounds (under the sublayers).
    std::shared_ptr<UIImage> contents() const { return contents_; }
    void setContents(const std::shared_ptr<UIImage>& image);
    std::string name;

    // ---- sublayers (layers of their own, not subviews) ----
    const std::vector<CALayerPtr>& sublayers() const { return sublayers_; }
    CALayer* superlayer() const { return superlayer_; }
    void addSublayer(const CALayerPtr& layer);
    void insertSublayerAtIndex(const CALayerPtr& layer, std::size_t index);
    void insertSublayerBelow(const CALayerPtr& layer, const CALayer* sibling);
    void insertSublayerAbove(const CALayerPtr& layer, const CALayer* sibling);
    void removeFromSuperlayer();
    // The layer's mask: drawing is limited to where the mask layer is opaque
    // (shape layers: their filled path).
    CALayerPtr mask() const { return mask_; }
    void setMask(const CALayerPtr& m);

    // ---- animations ----
    // Adds a copy under the key (replacing, finished = NO, any animation of
    // that key); an empty key never replaces.
    void addAnimation(const std::shared_ptr<CAAnimation>& anim, const std::string& key = "");
    void removeAnimationForKey(const std::string& key);
    void removeAllAnimations();
    std::shared_ptr<CAAnimation> animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    bool hasAnimations() const { return !animations_.empty(); }
    // What the running animations change now.
    CALayerAnimatedState animatedState() const;
    // A running transition, if any: its progress (0..1), type and the picture
    // of the layer taken when it was added (what fades out).
    struct TransitionState {
        double progress = 1;
        std::string type, subtype;
        std::shared_ptr<UIImage> before;
    };
    std::optional<TransitionState> activeTransition() const;

    // Draws the layer (and its view's subtree) into the current graphics
    // context at the origin of its bounds, with model values.
    void renderInContext(class CGContext& ctx);

    // Draws this layer's own content (shape layers: the path; gradient layers:
    // the gradient; plain layers: background and contents) in its bounds.
    virtual void drawContent(class CGContext& ctx) const;

    // Bumps on every change of how this layer (or its view) looks.
    std::uint64_t displayVersion() const { return version_; }
    void setNeedsDisplay();

protected:
    void changed();

private:
    friend class UIView;
    struct Running {
        std::string key;
        std::shared_ptr<CAAnimation> anim;
        double start = 0;  // clock time the animation starts
        std::uint64_t task = 0;
        std::uint64_t serial = 0;
        std::shared_ptr<UIImage> before;  // transitions
    };
    void finish(std::uint64_t serial);
    void stop(Running r, bool finished);

    UIView* view_ = nullptr;
    CALayer* superlayer_ = nullptr;
    std::vector<CALayerPtr> sublayers_;
    CALayerPtr mask_;
    // Own geometry (layers without a view).
    CGRect bounds_{};
    CGPoint position_{};
    CGAffineTransform transform_{};
    double opacity_ = 1;
    bool hidden_ = false;
    bool masksToBounds_ = false;
    UIColorPtr background_;

    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    UIColorPtr borderColor_;
    UIColorPtr shadowColor_;
    double shadowOpacity_ = 0;
    CGSize shadowOffset_{0, -3};
    double shadowRadius_ = 3;
    UIBezierPathPtr shadowPath_;
    bool shouldRasterize_ = false;
    double rasterizationScale_ = 1;
    std::shared_ptr<UIImage> contents_;
    std::vector<Running> animations_;
    std::uint64_t nextSerial_ = 1;
    std::uint64_t version_ = 1;
};

class CAShapeLayer : public CALayer {
public:
    static std::shared_ptr<CAShapeLayer> layer() { return std::make_shared<CAShapeLayer>(); }
    UIBezierPathPtr path() const { return path_; }
    void setPath(const UIBezierPathPtr& p);
    UIColorPtr fillColor() const { return fillColor_; }  // black by default
    void setFillColor(const UIColorPtr& c);
    UIColorPtr strokeColor() const { return strokeColor_; }  // nil by default
    void setStrokeColor(const UIColorPtr& c);
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double w);
    std::string fillRule() const { return fillRule_; }
    void setFillRule(const std::string& rule);
    std::string lineCap() const { return lineCap_; }
    void setLineCap(const std::string& cap);
    std::vector<double> lineDashPattern() const { return dash_; }
    void setLineDashPattern(const std::vector<double>& d);
    double strokeStart() const { return strokeStart_; }
    void setStrokeStart(double v);
    double strokeEnd() const { return strokeEnd_; }
    void setStrokeEnd(double v);

    void drawContent(CGContext& ctx) const override;

private:
    UIBezierPathPtr path_;
    UIColorPtr fillColor_ = UIColor::blackColor();
    UIColorPtr strokeColor_;
    double lineWidth_ = 1;
    std::string fillRule_ = kCAFillRuleNonZero;
    std::string lineCap_ = kCALineCapButt;
    std::vector<double> dash_;
    double strokeStart_ = 0, strokeEnd_ = 1;
};

class CAGradientLayer : public CALayer {
public:
    static std::shared_ptr<CAGradientLayer> layer() { return std::make_shared<CAGradientLayer>(); }
    std::vector<UIColorPtr> colors;
    std::vector<double> locations;
    CGPoint startPoint{0.5, 0};  // unit coordinates of the bounds
    CGPoint endPoint{0.5, 1};
    void drawContent(CGContext& ctx) const override;
};
