/*
 * Keeps the one process-wide mapping between window pixels and the interface's reference units.
 * The static setters check their input, write the shared instance and raise its version, which
 * tells canvases to lay out again; the const methods derive scale, canvas size and offset from the
 * stored fields on each call. With the reference lock off, the canvas takes the window's shape;
 * with it on, the canvas stays at the reference size and is centred in the window.
 */
#include "engine/input/screen_mapping.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <glm/common.hpp>

#include "engine/base/log.h"

namespace engine {

namespace {

ScreenMapping s_Mapping;

// Insets that would leave less than half the screen are no notch but a mistake in a setting:
// that axis then stays whole, so the game stays usable.
void ApplyInsets() {
  // Insets run left, top, right, bottom while the area has a bottom-left origin, so the low corner
  // is (left, bottom) and top is taken off the height. On a 1920 pixel width, a left inset of 100
  // gives 100 to 1920; one of 1000 leaves 920, less than 960, so that axis returns to 0 to 1920.
  const glm::vec2 size = s_Mapping.pixelSize;
  const glm::vec4& inset = s_Mapping.safeAreaInsets;
  glm::vec2 lo(inset.x, inset.w);
  glm::vec2 hi(size.x - inset.z, size.y - inset.y);
  for (int axis = 0; axis < 2; ++axis) {
    if (hi[axis] - lo[axis] < size[axis] * 0.5f) {
      lo[axis] = 0.f;
      hi[axis] = size[axis];
    }
  }
  s_Mapping.safeAreaMin = lo;
  s_Mapping.safeAreaMax = hi;
}

}  // namespace

float ScreenMapping::MatchScale(const glm::vec2& screen, const glm::vec2& reference, float match) {
  if (screen.x <= 0.f || screen.y <= 0.f || reference.x <= 0.f || reference.y <= 0.f) return 1.f;
  // Blending logarithms makes doubling one side and halving the other cancel out. For 3840 x 1080
  // against 1920 x 1080 at match 0.5, the logs are 1 and 0, the blend is 0.5 and the scale is
  // about 1.414.
  const float logWidth = std::log2(screen.x / reference.x);
  const float logHeight = std::log2(screen.y / reference.y);
  const float t = std::clamp(match, 0.f, 1.f);
  return std::exp2(logWidth + (logHeight - logWidth) * t);
}

float ScreenMapping::ScaleFactor() const {
  if (lockToReference) {
    // The smaller ratio lets the whole reference screen fit. At 2560 x 1080 the ratios are 1.33
    // and 1, so the scale is 1 and CanvasOffset leaves 320 pixels on the left and right.
    return std::min(pixelSize.x / kReferenceResolution.x, pixelSize.y / kReferenceResolution.y);
  }
  return MatchScale(pixelSize, kReferenceResolution, kMatchWidthOrHeight);
}

glm::vec2 ScreenMapping::CanvasSize() const {
  if (lockToReference) return kReferenceResolution;
  return pixelSize / ScaleFactor();
}

glm::vec2 ScreenMapping::CanvasOffset() const {
  if (!lockToReference) return glm::vec2(0.f);
  return (pixelSize - kReferenceResolution * ScaleFactor()) * 0.5f;
}

// Writing through this reference does not raise the version; the setters do.
ScreenMapping& ScreenMapping::Current() {
  return s_Mapping;
}

void ScreenMapping::SetPixelSize(const glm::vec2& pixels) {
  if (!(pixels.x > 0.f && pixels.y > 0.f && std::isfinite(pixels.x) && std::isfinite(pixels.y))) {
    Log::Errorf("screen: pixel size must be positive (got %g x %g); kept %g x %g", pixels.x,
                pixels.y, s_Mapping.pixelSize.x, s_Mapping.pixelSize.y);
    return;
  }
  s_Mapping.pixelSize = pixels;
  // Needs the new pixel size in place. It rebuilds the area from the stored insets, replacing one
  // given through SetSafeArea.
  ApplyInsets();
  ++s_Mapping.version;
}

void ScreenMapping::SetSafeAreaInsets(const glm::vec4& insets) {
  const bool valid = std::isfinite(insets.x) && std::isfinite(insets.y) &&
                     std::isfinite(insets.z) && std::isfinite(insets.w) && insets.x >= 0.f &&
                     insets.y >= 0.f && insets.z >= 0.f && insets.w >= 0.f;
  if (!valid) {
    Log::Errorf("screen: safe-area insets must be pixels >= 0 (got %g, %g, %g, %g); kept none",
                insets.x, insets.y, insets.z, insets.w);
    return;
  }
  s_Mapping.safeAreaInsets = insets;
  ApplyInsets();
  ++s_Mapping.version;
}

std::optional<glm::vec4> ScreenMapping::ParseInsets(std::string_view text) {
  constexpr float kMaxInset = 4096.f;
  glm::vec4 insets(0.f);
  for (int i = 0; i < 4; ++i) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    float value = 0.f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also accepts "inf" and "nan", hence the finite test. It does not skip leading
    // spaces, which is why they are removed by hand.
    if (error != std::errc() || !std::isfinite(value) || value < 0.f || value > kMaxInset) {
      return std::nullopt;
    }
    insets[i] = value;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (i < 3) {
      if (text.empty() || text.front() != ',') return std::nullopt;
      text.remove_prefix(1);
    }
  }
  if (!text.empty()) return std::nullopt;
  return insets;
}

void ScreenMapping::SetDensity(float dotsPerInch) {
  constexpr float kMillimetresPerInch = 25.4f;
  // Beyond these no screen a thumb can use exists; a driver that says so is wrong.
  constexpr float kMinDpi = 50.f, kMaxDpi = 2000.f;
  // 254 dots per inch become 10 pixels per millimetre. Zero, negative and NaN mean unknown and
  // pass without a warning; other values outside the range are logged.
  const bool known = std::isfinite(dotsPerInch) && dotsPerInch >= kMinDpi && dotsPerInch <= kMaxDpi;
  if (!known && dotsPerInch > 0.f) {
    Log::Warningf("screen: a density of %g dots per inch is not believable; taken as unknown",
                  dotsPerInch);
  }
  s_Mapping.pixelsPerMillimetre = known ? dotsPerInch / kMillimetresPerInch : 0.f;
  ++s_Mapping.version;
}

void ScreenMapping::SetTouchScreen(bool touch) {
  if (s_Mapping.touchScreen == touch) return;
  s_Mapping.touchScreen = touch;
  ++s_Mapping.version;
}

float ScreenMapping::MillimetresToReference(float millimetres, float fallback) const {
  // A replay must land on the same widgets with the same gestures on any machine.
  if (pixelsPerMillimetre <= 0.f || lockToReference) return fallback;
  // At 10 pixels per millimetre and a scale of 2, 9 mm span 45 reference units.
  return millimetres * pixelsPerMillimetre / ScaleFactor();
}

void ScreenMapping::SetSafeArea(const glm::vec2& min, const glm::vec2& max) {
  // Corners given in the wrong order are sorted before clamping, so the low corner never exceeds
  // the high one.
  const glm::vec2 lo = glm::clamp(glm::min(min, max), glm::vec2(0.f), s_Mapping.pixelSize);
  const glm::vec2 hi = glm::clamp(glm::max(min, max), glm::vec2(0.f), s_Mapping.pixelSize);
  s_Mapping.safeAreaMin = lo;
  s_Mapping.safeAreaMax = hi;
  ++s_Mapping.version;
}

void ScreenMapping::SetLockToReference(bool lock) {
  if (s_Mapping.lockToReference == lock) return;
  s_Mapping.lockToReference = lock;
  ++s_Mapping.version;
}

void ScreenMapping::Reset() {
  // The count carries on across the reset; going back to 1 could match a version a canvas has
  // already seen and hide the change.
  const std::uint32_t version = s_Mapping.version + 1;
  s_Mapping = ScreenMapping{};
  s_Mapping.version = version;
}

}  // namespace engine
