// Interface widgets on the screen-space canvas. A canvas maps the portrait reference
// resolution (1080 x 1920) into the screen, letterboxed: a widget's local position is in
// reference units, its world position is its screen position in pixels (origin bottom-left).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/sprite.h"

namespace platform {

class Canvas : public Component {
 public:
  BRAKKON_COMPONENT(Canvas)
  static constexpr float kReferenceWidth = 1080, kReferenceHeight = 1920;
  int sortOrder = 0;  // higher canvases draw on top and take the pointer first

  // The scale from reference units to pixels for a screen, fitting the whole reference area.
  static float scaleFor(int screenW, int screenH);
  // Places the canvas object at the screen's centre with that scale.
  void fitTo(int screenW, int screenH);
};

// The size of a widget in reference units, centred on its object's position.
class UIRect : public Component {
 public:
  BRAKKON_COMPONENT(UIRect)
  Vec2 size{100, 100};
  // The rectangle on the screen in pixels.
  Rect screenRect() const;
};

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class Image : public Component {
 public:
  BRAKKON_COMPONENT(Image)
  SpriteRef sprite;  // none: a plain coloured rectangle
  Color color;
  FillMethod fillMethod = FillMethod::None;
  bool fillClockwise = true;
  bool raycastTarget = true;
  // Fill amount 0..1 (values outside are kept in that range; NaN, as from an empty gauge's 0/0,
  // counts as empty).
  float fillAmount() const { return fill_; }
  void setFillAmount(float f) { fill_ = !(f > 0) ? 0 : (f > 1 ? 1 : f); }
  void inspect(Fields& f) const override;

 private:
  float fill_ = 1;
};

enum class TextAlign { Left, Center, Right };

class Text : public Component {
 public:
  BRAKKON_COMPONENT(Text)
  std::string text;
  float fontSize = 64;  // reference units
  Color color{0, 0, 0, 1};
  TextAlign align = TextAlign::Center;
  bool bold = false;
  bool raycastTarget = false;
  // A rim drawn around every glyph, so that the text reads on any background; none while its
  // colour is clear. Its width is a share of the font size.
  Color outlineColor{0, 0, 0, 0};
  float outlineShare = 0.06f;
  void inspect(Fields& f) const override;
};

class Slider : public Component {
 public:
  BRAKKON_COMPONENT(Slider)
  float minValue = 0, maxValue = 1;
  float value() const { return value_; }
  // NaN counts as the minimum.
  void setValue(float v) { value_ = !(v >= minValue) ? minValue : (v > maxValue ? maxValue : v); }
  Color fillColor{0.2f, 0.8f, 0.3f, 1};
  Color backColor{0.15f, 0.15f, 0.15f, 1};
  void inspect(Fields& f) const override;

 private:
  float value_ = 0;
};

// A control bound to an operation: a press and release on the same object clicks it.
class Button : public Component {
 public:
  BRAKKON_COMPONENT(Button)
  std::function<void()> onClick;
  bool interactable = true;
};

enum class PointerEventType { Down, Up };

// Pointer-down and pointer-up hooks that code adds at run time.
class PointerHooks : public Component {
 public:
  BRAKKON_COMPONENT(PointerHooks)
  struct Entry {
    PointerEventType type;
    std::function<void()> callback;
  };
  std::vector<Entry> entries;
  void add(PointerEventType type, std::function<void()> cb) { entries.push_back({type, std::move(cb)}); }
  void fire(PointerEventType type) const;
};

}  // namespace platform
