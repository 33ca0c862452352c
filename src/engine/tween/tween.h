#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/base/random.h"
#include "engine/scene/handle.h"
#include "engine/tween/ease.h"

namespace engine {

/// How a looping tween starts its next cycle.
enum class LoopType : std::uint8_t {
  Restart,      // jumps back to the start value
  Yoyo,         // plays backwards on every second cycle
  Incremental,  // each cycle continues from where the last ended (numeric values only)
};

/// Characters shown in place of the part of a text reveal not yet written.
enum class ScrambleMode : std::uint8_t {
  None,       // the text is typed in; the old text's remainder shows after the written part
  All,        // A-Z, a-z, 0-9
  Uppercase,  // A-Z
  Lowercase,  // a-z
  Numerals,   // 0-9
  Custom,     // the characters given to SetScramble (ASCII)
};

namespace detail {
enum class TweenValueKind : std::uint8_t { Vector, Quaternion, Angle, Shake, Text, Sequence };

template <class T>
struct TweenValueTraits;
template <>
struct TweenValueTraits<float> {
  static constexpr TweenValueKind kKind = TweenValueKind::Vector;
  static constexpr int kComponents = 1;
  static glm::vec4 Pack(float v) { return {v, 0.f, 0.f, 0.f}; }
  static float Unpack(const glm::vec4& v) { return v.x; }
};
template <>
struct TweenValueTraits<glm::vec2> {
  static constexpr TweenValueKind kKind = TweenValueKind::Vector;
  static constexpr int kComponents = 2;
  static glm::vec4 Pack(const glm::vec2& v) { return {v.x, v.y, 0.f, 0.f}; }
  static glm::vec2 Unpack(const glm::vec4& v) { return {v.x, v.y}; }
};
template <>
struct TweenValueTraits<glm::vec3> {
  static constexpr TweenValueKind kKind = TweenValueKind::Vector;
  static constexpr int kComponents = 3;
  static glm::vec4 Pack(const glm::vec3& v) { return {v.x, v.y, v.z, 0.f}; }
  static glm::vec3 Unpack(const glm::vec4& v) { return {v.x, v.y, v.z}; }
};
template <>
struct TweenValueTraits<glm::vec4> {  // colours are RGBA in a vec4
  static constexpr TweenValueKind kKind = TweenValueKind::Vector;
  static constexpr int kComponents = 4;
  static glm::vec4 Pack(const glm::vec4& v) { return v; }
  static glm::vec4 Unpack(const glm::vec4& v) { return v; }
};
template <>
struct TweenValueTraits<glm::quat> {
  static constexpr TweenValueKind kKind = TweenValueKind::Quaternion;
  static constexpr int kComponents = 4;
  static glm::vec4 Pack(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
  static glm::quat Unpack(const glm::vec4& v) { return {v.w, v.x, v.y, v.z}; }
};

using PackedGetter = std::function<glm::vec4()>;
using PackedSetter = std::function<void(const glm::vec4&)>;
}  // namespace detail

/// A handle to a running tween: a value animated from where it is when the tween starts to an
/// end value over a duration, through an easing curve. Tweens are pooled by the TweenManager and
/// advanced in the engine's tween phase; completion callbacks fire there. The handle is weak: once
/// the tween has ended (completed or killed) every call on it does nothing and IsActive() is
/// false, so a kept handle may be killed safely at any time. A default-constructed handle is null.
///
/// Defaults: ease OutQuad, one cycle, scaled time, no delay. The start value is read from the
/// getter on the tween's first step (after its delay), not when it is made, so a tween queued in
/// a sequence continues from whatever the earlier steps left.
class Tween {
 public:
  Tween() = default;

  /// Animates the value behind `getter`/`setter` to `end` over `seconds` (>= 0; 0 jumps on the
  /// first step). T is float, glm::vec2, glm::vec3, glm::vec4 (colour) or glm::quat (slerped).
  /// Lambdas capturing a Handle fit the callback's inline storage, so making one does not
  /// allocate once the pool is warm.
  template <class T, class Getter, class Setter>
  static Tween To(Getter getter, Setter setter, const T& end, float seconds) {
    using Traits = detail::TweenValueTraits<T>;
    return Create(
        Traits::kKind, Traits::kComponents,
        [getter = std::move(getter)]() { return Traits::Pack(static_cast<T>(getter())); },
        [setter = std::move(setter)](const glm::vec4& v) { setter(Traits::Unpack(v)); },
        Traits::Pack(end), seconds);
  }

  /// Turns an angle in degrees to `endDegrees` the short way round (at most 180 degrees).
  static Tween ToAngle(std::function<float()> getter, std::function<void(float)> setter,
                       float endDegrees, float seconds);

  /// Reveals `text` over `seconds`, starting from the text `getter` returns at the start. Rich-text
  /// markup (`<color=...>`, `</color>`, `<size=...>`; `<sprite ...>` counts as one character)
  /// stays intact and is never cut. Characters are whole UTF-8 code points. See SetScramble and
  /// SetRichText. The setter receives a view into the tween's own buffer, valid during the call.
  /// While the `TextTranslator` has a translation of `text`, the translation is typed, and the
  /// last step hands over `text` itself for a label to translate.
  static Tween ToText(std::function<std::string_view()> getter,
                      std::function<void(std::string_view)> setter, std::string_view text,
                      float seconds);

  /// Shakes a 3-vector around its start value for `seconds` and returns it there. `strength` is the
  /// largest offset per axis; `vibrato` the number of swings per second (1..60); `randomness`
  /// (0..180 degrees) how far each swing may turn away from the reverse of the last one. With
  /// `fadeOut` the swings shrink to nothing. The swings are drawn from `rng` now, so a seeded
  /// stream gives the same shake every run.
  /// Like To, small lambdas (one Handle) stay in the callbacks' inline storage.
  template <class Getter, class Setter>
  static Tween Shake(Getter getter, Setter setter, float seconds, const glm::vec3& strength,
                     Random& rng, int vibrato = 10, float randomness = 90.f, bool fadeOut = true) {
    return CreateShake([getter = std::move(getter)]() { return glm::vec4(getter(), 0.f); },
                       [setter = std::move(setter)](const glm::vec4& v) { setter(glm::vec3(v)); },
                       seconds, strength, rng, vibrato, randomness, fadeOut);
  }

  /// Curve applied to each cycle.
  Tween& SetEase(Ease ease);
  /// `loops` cycles (-1: endless; 0 is taken as 1). Endless tweens never complete.
  Tween& SetLoops(int loops, LoopType loopType = LoopType::Restart);
  /// True: advance on unscaled time, so the tween runs while the time scale is 0.
  Tween& SetUpdate(bool unscaledTime);
  /// Seconds to wait before the first step (also inside a sequence, after its slot).
  Tween& SetDelay(float seconds);
  /// Binds the tween to an object or component: TweenManager::Kill(target) finds it, and it is
  /// killed (without completing) as soon as the target is destroyed.
  Tween& SetTarget(Handle<Trackable> target);
  /// Rounds every written value to whole units.
  Tween& SetSnapping(bool snapping);
  /// Text reveals only: whether markup is recognised (default true).
  Tween& SetRichText(bool richText);
  /// Text reveals only: the unwritten part shows random characters of `mode`, drawn from a stream
  /// derived from `rng` (which advances). Spaces and line breaks stay as they are.
  Tween& SetScramble(ScrambleMode mode, Random& rng, std::string_view customCharacters = {});
  /// Called once when the tween reaches its natural end (or Complete / Kill(true)); never when it
  /// is killed or its target dies.
  Tween& OnComplete(std::function<void()> callback);
  /// Called once when the tween ends for any reason, after OnComplete.
  Tween& OnKill(std::function<void()> callback);
  /// Called after every step that changed the value.
  Tween& OnUpdate(std::function<void()> callback);

  /// Ends the tween where it is, without OnComplete; with `complete`, jumps to the end value and
  /// completes first. Inside a sequence, refused (the sequence owns it).
  void Kill(bool complete = false);
  /// Jumps to the end value, fires OnComplete and ends.
  void Complete();
  void Pause();
  void Play();

  /// The tween exists (not yet ended).
  bool IsActive() const;
  /// Active and not paused.
  bool IsPlaying() const;
  /// Active and owned by a sequence.
  bool IsNested() const;
  /// Seconds played, delay excluded, all cycles.
  float Elapsed() const;
  /// One cycle's seconds, or every cycle's (-1 for endless) with `includeLoops`.
  float Duration(bool includeLoops = false) const;

  explicit operator bool() const { return IsActive(); }
  friend bool operator==(const Tween& a, const Tween& b) {
    return a.m_Index == b.m_Index && a.m_Generation == b.m_Generation;
  }

 protected:
  friend class TweenManager;
  friend class Sequence;

  static Tween Create(detail::TweenValueKind kind, int components, detail::PackedGetter getter,
                      detail::PackedSetter setter, const glm::vec4& end, float seconds);
  static Tween CreateShake(detail::PackedGetter getter, detail::PackedSetter setter, float seconds,
                           const glm::vec3& strength, Random& rng, int vibrato, float randomness,
                           bool fadeOut);

  std::uint32_t m_Index = 0;
  std::uint32_t m_Generation = 0;  // 0: null handle
};

/// A timeline of tweens and callbacks played as one tween. Children are placed by Append (after
/// everything so far), Join (beside the last placed child), Insert (at an absolute time); a
/// child's own ease and loops play inside its slot, and the sequence's ease (default Linear)
/// bends the whole timeline. Added tweens belong to the sequence from then on: the manager no
/// longer steps them, and TweenManager::Kill(target) does not reach them (bind the sequence
/// itself with SetTarget). A sequence is locked once it starts: later additions are refused.
class Sequence : public Tween {
 public:
  Sequence() = default;

  /// A new, empty sequence that starts on the next tween step.
  static Sequence Create();

  Sequence& Append(const Tween& tween);
  Sequence& Join(const Tween& tween);
  Sequence& Insert(float atSeconds, const Tween& tween);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float atSeconds, std::function<void()> callback);
  Sequence& AppendInterval(float seconds);

  Sequence& SetEase(Ease ease) { return Same(Tween::SetEase(ease)); }
  Sequence& SetLoops(int loops, LoopType loopType = LoopType::Restart) {
    return Same(Tween::SetLoops(loops, loopType));
  }
  Sequence& SetUpdate(bool unscaledTime) { return Same(Tween::SetUpdate(unscaledTime)); }
  Sequence& SetDelay(float seconds) { return Same(Tween::SetDelay(seconds)); }
  Sequence& SetTarget(Handle<Trackable> target) { return Same(Tween::SetTarget(target)); }
  Sequence& OnComplete(std::function<void()> callback) {
    return Same(Tween::OnComplete(std::move(callback)));
  }
  Sequence& OnKill(std::function<void()> callback) {
    return Same(Tween::OnKill(std::move(callback)));
  }

 private:
  Sequence& Same(Tween&) { return *this; }
};

}  // namespace engine
