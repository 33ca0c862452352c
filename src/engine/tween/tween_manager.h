#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/base/random.h"
#include "engine/scene/handle.h"
#include "engine/tween/phase_hook_slot.h"
#include "engine/tween/tween.h"

namespace engine {

namespace detail {

struct SequenceItem {
  float start = 0.f;               // seconds into the sequence, delay included
  std::uint32_t tween = 0;         // record index of a child tween; unused for callbacks
  std::function<void()> callback;  // set for callbacks
  bool isCallback = false;
  bool reached = false;   // this cycle has played (callback fired / tween started) past `start`
  bool finished = false;  // a child tween has reached its end in this cycle
};

struct TweenRecord {
  static constexpr int kMaxShakePoints = 64;

  std::uint32_t generation = 1;
  bool alive = false;
  bool nested = false;  // owned by a sequence
  std::uint32_t parent = 0;
  bool started = false;  // start value captured
  bool paused = false;
  bool unscaled = false;
  bool snapping = false;
  bool richText = true;
  bool killRequested = false;
  TweenValueKind kind = TweenValueKind::Vector;
  int components = 1;
  Ease ease = Ease::OutQuad;
  LoopType loopType = LoopType::Restart;
  int loops = 1;  // -1 endless
  float duration = 0.f;
  float delay = 0.f;
  float delayElapsed = 0.f;
  float elapsed = 0.f;
  Handle<Trackable> target;
  bool hasTarget = false;

  glm::vec4 startValue{0.f};
  glm::vec4 endValue{0.f};
  PackedGetter getter;
  PackedSetter setter;
  std::function<void()> onComplete;
  std::function<void()> onKill;
  std::function<void()> onUpdate;

  // Shakes: offsets from the start value the shake passes through, ending at zero.
  std::array<glm::vec3, kMaxShakePoints> shakePoints{};
  int shakePointCount = 0;

  // Text reveals.
  std::function<std::string_view()> textGetter;
  std::function<void(std::string_view)> textSetter;
  std::string textEnd;
  std::string textShown;  // textEnd in the interface's language, when it has a translation
  bool textTranslated = false;
  std::string textStart;
  std::string textOut;
  std::string scrambleCharacters;
  ScrambleMode scramble = ScrambleMode::None;
  Random scrambleRng;
  int textEndGlyphs = 0;

  // Sequences.
  std::vector<SequenceItem> items;
  float lastPlacedStart = 0.f;
  int lastCycle = 0;
  float lastTime = 0.f;  // timeline position after the previous step
};

}  // namespace detail

/// Owns and steps every tween. Records are pooled (kInitialCapacity made when the program
/// starts, reused with their buffers), so steady-state stepping allocates nothing. It joins the
/// running engine's tween phase on first use; when that engine shuts down all tweens are dropped
/// without callbacks. Steps run in creation order, so the same inputs give the same frames every
/// run.
class TweenManager {
 public:
  static constexpr int kInitialCapacity = 256;  // records made up front; the pool grows past it
  // A record's buffers grow at least this far the first time it needs them, so the few records
  // a steady state keeps reusing stop growing after their first texts and sequences, whichever
  // of them held which before.
  static constexpr std::size_t kTextReserveBytes = 192;
  static constexpr std::size_t kSequenceReserveItems = 12;
  // The records handed out first (the free list returns the lowest first) get those buffers when
  // the program starts, so a raid's usual handful of texts and sequences never allocates.
  static constexpr int kPreparedRecords = 64;

  /// The manager (one per process, attached to the running engine).
  static TweenManager& Instance();

  /// Ends every tween and sequence bound to `target` with SetTarget (not children inside
  /// sequences); with `complete`, each is completed first. Returns how many ended.
  static int Kill(Handle<Trackable> target, bool complete = false);
  /// Ends every top-level tween and sequence.
  static int KillAll(bool complete = false);
  /// Top-level tweens and sequences alive, optionally only those bound to `target`.
  static int ActiveCount();
  static int ActiveCount(Handle<Trackable> target);
  /// Default ease of new tweens (sequences start Linear).
  static void SetDefaultEase(Ease ease) { Instance().m_DefaultEase = ease; }

  /// Advances every tween by one frame: `deltaTime` for scaled tweens, `unscaledDeltaTime` for
  /// unscaled ones. The engine calls this in its tween phase; tests and tools may call it.
  void Step(float deltaTime, float unscaledDeltaTime);

  /// Record pool size (for tests and the overlay).
  int capacity() const { return static_cast<int>(m_Records.size()); }

 private:
  friend class Tween;
  friend class Sequence;

  TweenManager();

  std::uint32_t Allocate();
  detail::TweenRecord* Resolve(const Tween& handle);
  const detail::TweenRecord* Resolve(const Tween& handle) const;
  void EnsureAttached();
  void Clear();

  void StepTopLevel(std::uint32_t index, float dt);
  void Start(std::uint32_t index);
  /// Shows record `index` at `elapsed` seconds into its cycles (clamped to its length).
  void ApplyAt(std::uint32_t index, float elapsed);
  void ApplyCycle(std::uint32_t index, int cycle, float local);
  void ApplyValue(detail::TweenRecord& r, float progress, int increments);
  void ApplyText(detail::TweenRecord& r, float progress);
  void ApplySequence(std::uint32_t index, float time, int cycle);
  void PlayChildrenTo(std::uint32_t index, float time, bool forward);
  void RewindChildren(std::uint32_t index);
  void CompleteNow(std::uint32_t index);
  /// Ends a record (and its children): OnComplete when `complete`, then OnKill. With `jumpToEnd`
  /// the end value is shown first.
  void Finish(std::uint32_t index, bool complete, bool jumpToEnd);
  void ReleasePending();
  void Release(std::uint32_t index);
  float TotalDuration(const detail::TweenRecord& r) const;
  /// Top-level and alive, and bound to `*target` unless `target` is null.
  static bool Matches(const detail::TweenRecord& r, const Handle<Trackable>* target);
  int KillMatching(const Handle<Trackable>* target, bool complete);
  int CountMatching(const Handle<Trackable>* target) const;

  // A deque keeps records in place while the pool grows, since callbacks run from inside them.
  std::deque<detail::TweenRecord> m_Records;
  std::vector<std::uint32_t> m_Free;
  std::vector<std::uint32_t> m_Active;  // top-level records in creation order
  std::vector<std::uint32_t> m_PendingRelease;
  int m_CallbackDepth = 0;
  PhaseHookSlot m_Hook;
  Ease m_DefaultEase = Ease::OutQuad;
};

}  // namespace engine
