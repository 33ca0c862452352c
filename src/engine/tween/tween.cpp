/*
 * Creates and configures tweens and sequences, whose state lives in records owned by the
 * TweenManager. A Tween or Sequence holds only an index and a generation; its methods resolve that
 * pair to a record first and quietly do nothing, or return a neutral value, when the tween has
 * ended. Creation fills a record and puts it on the active list, after which the chained setters
 * adjust it. A sequence is itself a record, with a list of child tweens and callbacks sorted by
 * start time, and it can only be extended before it starts.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/mathf.h"
#include "engine/base/quat.h"
#include "engine/tween/tween_manager.h"

namespace engine {

using detail::TweenRecord;
using detail::TweenValueKind;

namespace {

// Zero is accepted. Negative values, NaN and infinities become 0 with a warning, so later sums of
// durations and delays stay free of them.
float SanitizeSeconds(float seconds, const char* what) {
  if (std::isfinite(seconds) && seconds >= 0.f) return seconds;
  Log::Warningf("Tween: %s must be a finite number of seconds >= 0 (got %g); 0 used", what,
                static_cast<double>(seconds));
  return 0.f;
}

}  // namespace

// Shared by all kinds of tween. Text and sequence tweens pass empty accessors and 0 components,
// because their data sits in other fields of the record.
Tween Tween::Create(TweenValueKind kind, int components, detail::PackedGetter getter,
                    detail::PackedSetter setter, const glm::vec4& end, float seconds) {
  TweenManager& m = TweenManager::Instance();
  m.EnsureAttached();
  std::uint32_t index = m.Allocate();
  TweenRecord& r = m.m_Records[index];
  r.kind = kind;
  r.components = components;
  r.getter = std::move(getter);
  r.setter = std::move(setter);
  r.endValue = end;
  r.duration = SanitizeSeconds(seconds, "duration");
  m.m_Active.push_back(index);
  Tween tween;
  // The generation tells this use of the slot from a later one, so an old handle does not reach a
  // newer tween.
  tween.m_Index = index;
  tween.m_Generation = r.generation;
  return tween;
}

// Packs the angle into x of the common vec4. The wrappers test the callables because calling an
// empty std::function throws.
Tween Tween::ToAngle(std::function<float()> getter, std::function<void(float)> setter,
                     float endDegrees, float seconds) {
  return Create(
      TweenValueKind::Angle, 1,
      [getter = std::move(getter)]() { return glm::vec4(getter ? getter() : 0.f, 0.f, 0.f, 0.f); },
      [setter = std::move(setter)](const glm::vec4& v) {
        if (setter) setter(v.x);
      },
      glm::vec4(endDegrees, 0.f, 0.f, 0.f), seconds);
}

// Text does not fit the packed vec4, so the common accessors stay empty and the text ones are set
// on the record after Create.
Tween Tween::ToText(std::function<std::string_view()> getter,
                    std::function<void(std::string_view)> setter, std::string_view text,
                    float seconds) {
  Tween tween = Create(TweenValueKind::Text, 0, nullptr, nullptr, glm::vec4(0.f), seconds);
  TweenRecord& r = TweenManager::Instance().m_Records[tween.m_Index];
  r.textGetter = std::move(getter);
  r.textSetter = std::move(setter);
  // Room is made before the copy, and for at least kTextReserveBytes, so short texts share one
  // buffer size. The record owns the copy; the caller's text may go away afterwards.
  r.textEnd.reserve(std::max(text.size(), TweenManager::kTextReserveBytes));
  r.textEnd.assign(text);
  return tween;
}

// Works out the whole path of offsets now, so rng is used only during this call. The points
// alternate roughly from side to side and end at zero.
Tween Tween::CreateShake(detail::PackedGetter getter, detail::PackedSetter setter, float seconds,
                         const glm::vec3& strength, Random& rng, int vibrato, float randomness,
                         bool fadeOut) {
  Tween tween = Create(TweenValueKind::Shake, 3, std::move(getter), std::move(setter),
                       glm::vec4(0.f), seconds);
  TweenRecord& r = TweenManager::Instance().m_Records[tween.m_Index];
  r.ease = Ease::Linear;
  vibrato = Mathf::Clamp(vibrato, 1, 60);
  randomness = Mathf::Clamp(randomness, 0.f, 180.f);
  // vibrato counts swings per second: 10 over 0.5 s gives 5 swings and 6 points. The lower limit
  // of 2 leaves one offset and the final centre even for a zero duration.
  int swings = static_cast<int>(std::lround(static_cast<float>(vibrato) * r.duration));
  int n = Mathf::Clamp(swings + 1, 2, TweenRecord::kMaxShakePoints);
  glm::vec3 direction = rng.OnUnitSphere();
  for (int i = 0; i < n - 1; ++i) {
    if (i > 0) {
      // Swing back past the centre, turned off the straight return by up to `randomness`.
      glm::vec3 axis = glm::cross(direction, rng.OnUnitSphere());
      float angle = rng.Range(-randomness, randomness);
      // With randomness 0 the angle is 0 and each swing exactly reverses the one before.
      direction = Quat::AngleAxis(angle, axis) * -direction;
    }
    // With 6 points the fade gives 1, 0.8, 0.6, 0.4 and 0.2. The divisor is at least 1 because n
    // is at least 2.
    float amplitude = fadeOut ? 1.f - static_cast<float>(i) / static_cast<float>(n - 1) : 1.f;
    r.shakePoints[i] = strength * direction * amplitude;
  }
  // Set whether or not the shake fades, so the value comes back to where it began.
  r.shakePoints[n - 1] = glm::vec3(0.f);
  r.shakePointCount = n;
  return tween;
}

Tween& Tween::SetEase(Ease ease) {
  if (TweenRecord* r = TweenManager::Instance().Resolve(*this)) r->ease = ease;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType loopType) {
  if (TweenRecord* r = TweenManager::Instance().Resolve(*this)) {
    // Any negative count is stored as -1, the case Insert treats separately; 0 becomes a single
    // pass.
    r->loops = loops < 0 ? -1 : std::max(1, loops);
    r->loopType = loopType;
  }
  return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
  if (TweenRecord* r = TweenManager::Instance().Resolve(*this)) r->unscaled = unscaledTime;
  return *this;
}

// Insert reads the delay when the tween joins a sequence, so set it before adding; a later change
// does not move the item already placed.
Tween& Tween::SetDelay(float seconds) {
  if (TweenRecord* r = TweenManager::Instance().Resolve(*this)) {
    r->delay = SanitizeSeconds(seconds, "delay");
  }
  return *this;
}

Tween& Tween::SetTarget(Handle<Trackable> target) {
  if (TweenRecord* r = TweenManager::Instance().Resolve(*this)) {
    r->target = target;
    // Kept apart from the handle so that a target which has been destroyed differs from none
    // having been set. Passing an unset handle removes the binding.
    r->hasTarget = !target.IsUnset();
  }
  return *this;
}

Tween& Tween::SetSnapping(bool snapping) {
  if (TweenRecord* r = TweenManager::Instance().Resolve(*this)) r->snapping = snapping;
  return *this;
}

Tween& Tween::SetRichText(bool richText) {
  if (TweenRecord* r = TweenManager::Instance().Resolve(*this)) r->richText = richText;
  return *this;
}

Tween& Tween::SetScramble(ScrambleMode mode, Random& rng, std::string_view customCharacters) {
  if (TweenRecord* r = TweenManager::Instance().Resolve(*this)) {
    r->scramble = mode;
    // Two 32-bit draws make one 64-bit seed. The tween then scrambles with its own generator, so
    // the caller's rng advances by two draws and need not outlive this call.
    std::uint64_t seed = (static_cast<std::uint64_t>(rng.NextUInt()) << 32) | rng.NextUInt();
    r->scrambleRng = Random(seed);
    r->scrambleCharacters.clear();
    for (char c : customCharacters) {
      // One byte per scrambled character keeps the output within the buffer made at the start.
      if (static_cast<unsigned char>(c) >= 0x21 && static_cast<unsigned char>(c) < 0x7F) {
        r->scrambleCharacters.push_back(c);
      }
    }
    // The characters are filtered in every mode, but a warning is only useful where they are meant
    // to be used.
    if (mode == ScrambleMode::Custom && r->scrambleCharacters.size() != customCharacters.size()) {
      Log::Warning("Tween: scramble characters other than printable ASCII are ignored");
    }
  }
  return *this;
}

// Holds one callback; a second call replaces the first, as with OnKill and OnUpdate.
Tween& Tween::OnComplete(std::function<void()> callback) {
  if (TweenRecord* r = TweenManager::Instance().Resolve(*this)) r->onComplete = std::move(callback);
  return *this;
}

Tween& Tween::OnKill(std::function<void()> callback) {
  if (TweenRecord* r = TweenManager::Instance().Resolve(*this)) r->onKill = std::move(callback);
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
  if (TweenRecord* r = TweenManager::Instance().Resolve(*this)) r->onUpdate = std::move(callback);
  return *this;
}

void Tween::Kill(bool complete) {
  TweenManager& m = TweenManager::Instance();
  TweenRecord* r = m.Resolve(*this);
  if (r == nullptr) return;
  // The sequence refers to its children by record index, so a child must not end on its own while
  // the sequence still lists it.
  if (r->nested) {
    Log::Warning("Tween: a tween inside a sequence ends with its sequence; kill the sequence");
    return;
  }
  m.Finish(m_Index, complete, complete);
}

// Goes through Kill, so a nested tween is refused here too.
void Tween::Complete() {
  Kill(true);
}

void Tween::Pause() {
  if (TweenRecord* r = TweenManager::Instance().Resolve(*this)) r->paused = true;
}

void Tween::Play() {
  if (TweenRecord* r = TweenManager::Instance().Resolve(*this)) r->paused = false;
}

bool Tween::IsActive() const {
  return TweenManager::Instance().Resolve(*this) != nullptr;
}

// Looks only at the pause flag, so a tween still waiting out its delay counts as playing.
bool Tween::IsPlaying() const {
  const TweenRecord* r = TweenManager::Instance().Resolve(*this);
  return r != nullptr && !r->paused;
}

bool Tween::IsNested() const {
  const TweenRecord* r = TweenManager::Instance().Resolve(*this);
  return r != nullptr && r->nested;
}

float Tween::Elapsed() const {
  const TweenRecord* r = TweenManager::Instance().Resolve(*this);
  return r != nullptr ? r->elapsed : 0.f;
}

// One pass by default, without the delay; 0 once the tween has ended.
float Tween::Duration(bool includeLoops) const {
  const TweenManager& m = TweenManager::Instance();
  const TweenRecord* r = m.Resolve(*this);
  if (r == nullptr) return 0.f;
  return includeLoops ? m.TotalDuration(*r) : r->duration;
}

// Starts with length 0 and grows as items are added. Tween::Create returns a plain Tween, so its
// index and generation are copied into the Sequence.
Sequence Sequence::Create() {
  Tween tween = Tween::Create(TweenValueKind::Sequence, 0, nullptr, nullptr, glm::vec4(0.f), 0.f);
  TweenManager::Instance().m_Records[tween.m_Index].ease = Ease::Linear;
  Sequence sequence;
  sequence.m_Index = tween.m_Index;
  sequence.m_Generation = tween.m_Generation;
  return sequence;
}

namespace {

/// Checks that `child` can join `sequence`; logs why not.
bool CanAdd(TweenManager& m, TweenRecord* sequence, TweenRecord* child, std::uint32_t sequenceIndex,
            std::uint32_t childIndex) {
  (void)m;
  // An ended sequence is passed over without a message, like the setters on an ended tween.
  if (sequence == nullptr) return false;
  if (sequence->started) {
    Log::Warning("Sequence: cannot add to a sequence that has started");
    return false;
  }
  if (child == nullptr) {
    Log::Warning("Sequence: the tween to add has already ended");
    return false;
  }
  // A child that is nested or already running has its timing fixed elsewhere, and a sequence
  // holding itself would never resolve.
  if (child->nested || childIndex == sequenceIndex || child->started) {
    Log::Warning("Sequence: a tween joins one sequence, before it starts, and not itself");
    return false;
  }
  return true;
}

}  // namespace

// Places a child at a time counted from the start of the sequence. A child with a delay of 0.5 and
// a length of 2, inserted at 1, starts at 1.5 and stretches the sequence to at least 3.5. Delay,
// loops and duration are read here, so they must be set beforehand.
Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
  TweenManager& m = TweenManager::Instance();
  TweenRecord* seq = m.Resolve(*this);
  TweenRecord* child = m.Resolve(tween);
  if (!CanAdd(m, seq, child, m_Index, tween.m_Index)) return *this;
  atSeconds = std::isfinite(atSeconds) ? std::max(0.f, atSeconds) : 0.f;
  child->nested = true;
  child->parent = m_Index;
  // An endless child counts as one pass, which keeps the sequence's length finite.
  float childLength = child->loops < 0 ? child->duration : m.TotalDuration(*child);
  detail::SequenceItem item;
  item.start = atSeconds + child->delay;
  item.tween = tween.m_Index;
  // Children play in start order; equal starts keep the order they were added in.
  // Reserved before the place is found: growing would move the items under it.
  if (seq->items.capacity() < TweenManager::kSequenceReserveItems) {
    seq->items.reserve(TweenManager::kSequenceReserveItems);
  }
  // Finds the first item that starts later: adding 1 to starts 0, 1, 1, 2 puts it just before the
  // 2.
  auto at = std::upper_bound(seq->items.begin(), seq->items.end(), item.start,
                             [](float s, const detail::SequenceItem& e) { return s < e.start; });
  seq->items.insert(at, std::move(item));
  // Stored without the child's delay, so a tween added by Join starts from the same base and
  // applies only its own delay.
  seq->lastPlacedStart = atSeconds;
  seq->duration = std::max(seq->duration, atSeconds + child->delay + childLength);
  return *this;
}

// Starts at the current end: two appended tweens of 1 s start at 0 and 1.
Sequence& Sequence::Append(const Tween& tween) {
  TweenRecord* seq = TweenManager::Instance().Resolve(*this);
  return seq != nullptr ? Insert(seq->duration, tween) : *this;
}

// Runs alongside the tween placed last. Callbacks leave lastPlacedStart alone, so one added in
// between does not change where this tween lands.
Sequence& Sequence::Join(const Tween& tween) {
  TweenRecord* seq = TweenManager::Instance().Resolve(*this);
  if (seq == nullptr) return *this;
  float start = seq->lastPlacedStart;
  Insert(start, tween);
  return *this;
}

// Takes no time itself, but one placed past the current end extends the sequence to reach it. It
// shares the sorted list with the tweens, so a callback added after a tween with the same start
// comes after it.
Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
  TweenRecord* seq = TweenManager::Instance().Resolve(*this);
  if (seq == nullptr) return *this;
  if (seq->started) {
    Log::Warning("Sequence: cannot add to a sequence that has started");
    return *this;
  }
  atSeconds = std::isfinite(atSeconds) ? std::max(0.f, atSeconds) : 0.f;
  detail::SequenceItem item;
  item.start = atSeconds;
  item.isCallback = true;
  item.callback = std::move(callback);
  // Reserved before the place is found: growing would move the items under it.
  if (seq->items.capacity() < TweenManager::kSequenceReserveItems) {
    seq->items.reserve(TweenManager::kSequenceReserveItems);
  }
  auto at = std::upper_bound(seq->items.begin(), seq->items.end(), item.start,
                             [](float s, const detail::SequenceItem& e) { return s < e.start; });
  seq->items.insert(at, std::move(item));
  seq->duration = std::max(seq->duration, atSeconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  TweenRecord* seq = TweenManager::Instance().Resolve(*this);
  return seq != nullptr ? InsertCallback(seq->duration, std::move(callback)) : *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  TweenRecord* seq = TweenManager::Instance().Resolve(*this);
  if (seq == nullptr) return *this;
  if (seq->started) {
    Log::Warning("Sequence: cannot add to a sequence that has started");
    return *this;
  }
  // Must be taken before the duration grows. After a 1 s tween and a 0.5 s interval, Join starts
  // at 1, together with the gap, while Append starts at 1.5.
  seq->lastPlacedStart = seq->duration;
  seq->duration += std::isfinite(seconds) ? std::max(0.f, seconds) : 0.f;
  return *this;
}

}  // namespace engine
