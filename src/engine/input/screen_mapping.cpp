#include "engine/input/screen_mapping.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "engine/base/log.h"

namespace engine {

namespace {
ScreenMapping s_Mapping;
}

float ScreenMapping::MatchScale(const glm::vec2& screen, const glm::vec2& reference, float match) {
  if (screen.x <= 0.f || screen.y <= 0.f || reference.x <= 0.f || reference.y <= 0.f) return 1.f;
  const float logWidth = std::log2(screen.x / reference.x);
  const float logHeight = std::log2(screen.y / reference.y);
  const float t = std::clamp(match, 0.f, 1.f);
  return std::exp2(logWidth + (logHeight - logWidth) * t);
}

float ScreenMapping::ScaleFactor() const {
  if (lockToReference) {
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
  s_Mapping.safeAreaMin = glm::vec2(0.f);
  s_Mapping.safeAreaMax = pixels;
  ++s_Mapping.version;
}

void ScreenMapping::SetSafeArea(const glm::vec2& min, const glm::vec2& max) {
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
  const std::uint32_t version = s_Mapping.version + 1;
  s_Mapping = ScreenMapping{};
  s_Mapping.version = version;
}

}  // namespace engine
