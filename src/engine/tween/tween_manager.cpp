/*
 * Advances pooled tweens by frame time and writes their values through setters. Each top-level
 * tween passes a target check, its delay and a one-time start that reads the getter; elapsed time
 * then becomes a cycle and a local time, which the ease turns into a progress. A sequence takes
 * the same path, but its eased time drives its children instead of a setter. Ending a tween
 * changes its generation at once, which cuts off old handles, while its record is wiped only after
 * the outermost step or kill has unwound.
 */
#include "engine/tween/tween_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/mathf.h"
#include "engine/base/quat.h"
#include "engine/base/time.h"
#include "engine/tween/text_reveal.h"
#include "engine/ui/text_translator.h"

namespace engine {

using detail::TweenRecord;
using detail::TweenValueKind;

// Built on the first call, so a caller that runs before the static initialiser below still gets a
// complete pool.
TweenManager& TweenManager::Instance() {
  static TweenManager manager;
  return manager;
}

namespace {
// The pool is made with the program, not by the first tween, which may well start in the middle
// of a raid (the first crouch).
[[maybe_unused]] const TweenManager& s_PoolAtStart = TweenManager::Instance();
// The text that is counted and typed. The result refers into the record, so it must not outlive a
// change to that record.
const std::string& RevealedText(const TweenRecord& r) {
  return r.textTranslated ? r.textShown : r.textEnd;
}

}  // namespace

TweenManager::TweenManager() {
  m_Records.resize(kInitialCapacity);
  m_Free.reserve(kInitialCapacity);
  m_Active.reserve(kInitialCapacity);
  m_PendingRelease.reserve(kInitialCapacity);
  // These are the lowest indices, which the free list hands out first. kPreparedRecords must not
  // exceed kInitialCapacity, as the records are indexed directly.
  for (int i = 0; i < kPreparedRecords; ++i) {
    TweenRecord& r = m_Records[static_cast<std::size_t>(i)];
    r.textEnd.reserve(kTextReserveBytes);
    r.textShown.reserve(kTextReserveBytes);
    r.textStart.reserve(kTextReserveBytes);
    r.textOut.reserve(2 * kTextReserveBytes);
    r.items.reserve(kSequenceReserveItems);
  }
  // Lowest indices first, so the pool fills in a fixed order.
  for (int i = kInitialCapacity - 1; i >= 0; --i) m_Free.push_back(static_cast<std::uint32_t>(i));
}

void TweenManager::EnsureAttached() {
  m_Hook.Ensure(
      EnginePhase::Tweens, [this] { Step(Time::deltaTime(), Time::unscaledDeltaTime()); },
      [this] { Clear(); });
}

// Takes a released record, or grows the pool by one when none is free. Only alive and ease are set
// here, so every other field relies on Release having put back its default. The caller still has
// to list the index in m_Active.
std::uint32_t TweenManager::Allocate() {
  std::uint32_t index;
  if (m_Free.empty()) {
    m_Records.emplace_back();
    index = static_cast<std::uint32_t>(m_Records.size() - 1);
  } else {
    index = m_Free.back();
    m_Free.pop_back();
  }
  TweenRecord& r = m_Records[index];
  r.alive = true;
  r.ease = m_DefaultEase;
  return index;
}

// A handle made with generation 5 stops resolving as soon as Finish moves the record to 6, even if
// the same index is in use again.
TweenRecord* TweenManager::Resolve(const Tween& handle) {
  if (handle.m_Generation == 0 || handle.m_Index >= m_Records.size()) return nullptr;
  TweenRecord& r = m_Records[handle.m_Index];
  return r.alive && r.generation == handle.m_Generation ? &r : nullptr;
}

const TweenRecord* TweenManager::Resolve(const Tween& handle) const {
  return const_cast<TweenManager*>(this)->Resolve(handle);
}

// Excludes the delay. Callers must test for the negative result before comparing times: 0.5 s with
// 3 loops gives 1.5, endless gives -1.
float TweenManager::TotalDuration(const TweenRecord& r) const {
  return r.loops < 0 ? -1.f : r.duration * static_cast<float>(r.loops);
}

void TweenManager::Step(float deltaTime, float unscaledDeltaTime) {
  // The raised depth stops ReleasePending from erasing entries of m_Active during the walk, so the
  // first count positions stay valid whatever the callbacks kill.
  ++m_CallbackDepth;
  std::size_t count = m_Active.size();  // tweens made during this step start with the next
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t index = m_Active[i];
    TweenRecord& r = m_Records[index];
    if (!r.alive || r.nested) continue;
    StepTopLevel(index, r.unscaled ? unscaledDeltaTime : deltaTime);
  }
  --m_CallbackDepth;
  ReleasePending();
}

void TweenManager::StepTopLevel(std::uint32_t index, float dt) {
  TweenRecord& r = m_Records[index];
  // Tested before the pause and the delay, so a paused or waiting tween also ends when its target
  // dies.
  if (r.hasTarget && !r.target) {
    Finish(index, false, false);
    return;
  }
  // Written as a negation so that a NaN step is turned away along with zero and negative ones.
  if (r.paused || !(dt > 0.f)) return;
  if (r.delayElapsed < r.delay) {
    r.delayElapsed += dt;
    if (r.delayElapsed < r.delay) return;
    // Time beyond the delay is played, not lost: with a delay of 0.5, 0.48 already waited and a
    // step of 0.05, the tween starts 0.03 s in.
    dt = r.delayElapsed - r.delay;
    r.delayElapsed = r.delay;
  }
  if (!r.started) Start(index);
  r.elapsed += dt;
  float total = TotalDuration(r);
  bool done = total >= 0.f && r.elapsed >= total;
  if (done) r.elapsed = total;
  ApplyAt(index, r.elapsed);
  // The setter, or a callback inside a sequence, may have ended this tween; its OnUpdate must not
  // follow its OnKill.
  if (!r.alive) return;
  if (r.onUpdate) r.onUpdate();
  if (done && r.alive) Finish(index, true, false);
}

// Runs once per tween, before its first write. Later cycles reuse the start value captured here.
void TweenManager::Start(std::uint32_t index) {
  TweenRecord& r = m_Records[index];
  r.started = true;
  switch (r.kind) {
    case TweenValueKind::Vector:
    case TweenValueKind::Quaternion:
    case TweenValueKind::Shake:
      if (r.getter) r.startValue = r.getter();
      break;
    case TweenValueKind::Angle:
      if (r.getter) r.startValue = r.getter();
      // Moves the end to the equivalent angle nearest the start, so plain interpolation takes the
      // short way: from 350 to 10 the difference is 20 and the end becomes 370.
      r.endValue.x = r.startValue.x + Mathf::DeltaAngle(r.startValue.x, r.endValue.x);
      break;
    case TweenValueKind::Text:
      if (r.textGetter) {
        const std::string_view start = r.textGetter();
        // The start text is copied because the setter may overwrite the storage that the view
        // points into.
        r.textStart.reserve(std::max(start.size(), kTextReserveBytes));
        r.textStart.assign(start);
      } else {
        r.textStart.clear();
      }
      // The reveal types what the label will show, so a translated label never spells out the
      // original first.
      r.textTranslated = TextTranslator::Translate(r.textEnd, r.textShown);
      r.textEndGlyphs = text_reveal::CountGlyphs(RevealedText(r), r.richText);
      // Every output fits: written characters come from the end text, the rest is one byte per
      // scrambled character or a piece of the start text.
      r.textOut.reserve(
          std::max(RevealedText(r).size() + r.textStart.size(), 2 * kTextReserveBytes));
      break;
    case TweenValueKind::Sequence:
      break;
  }
}

// Splits elapsed time into a cycle number and a time within it: with a duration of 2 and 4 loops,
// 5 s gives cycle 2 and local time 1.
void TweenManager::ApplyAt(std::uint32_t index, float elapsed) {
  TweenRecord& r = m_Records[index];
  int cycle = 0;
  float local = 0.f;
  float total = TotalDuration(r);
  // Avoids dividing by zero. Choosing the last cycle lets Yoyo and Incremental tweens land where
  // their full run would end.
  if (r.duration <= 0.f) {
    cycle = r.loops > 0 ? r.loops - 1 : 0;
    local = 0.f;
  } else if (total >= 0.f && elapsed >= total) {
    // The exact end belongs to the last cycle. For 3 loops of 2 s, dividing 6 by 2 would give
    // cycle 3 at time 0, the start of a cycle that does not exist.
    cycle = r.loops - 1;
    local = r.duration;
  } else {
    float cycles = std::floor(elapsed / r.duration);
    cycle = static_cast<int>(cycles);
    local = elapsed - cycles * r.duration;
  }
  ApplyCycle(index, cycle, local);
}

void TweenManager::ApplyCycle(std::uint32_t index, int cycle, float local) {
  TweenRecord& r = m_Records[index];
  float t = r.duration > 0.f ? Mathf::Clamp01(local / r.duration) : 1.f;
  bool reversed = r.loopType == LoopType::Yoyo && (cycle % 2) == 1;
  // Reversed before easing, so the way back retraces the same curve.
  if (reversed) t = 1.f - t;
  float progress = EaseValue(r.ease, t);
  if (r.kind == TweenValueKind::Sequence) {
    ApplySequence(index, progress * r.duration, cycle);
    return;
  }
  if (r.hasTarget && !r.target) return;  // a child whose object died: nothing left to write
  ApplyValue(r, progress, r.loopType == LoopType::Incremental ? cycle : 0);
}

void TweenManager::ApplyValue(TweenRecord& r, float progress, int increments) {
  glm::vec4 value;
  switch (r.kind) {
    case TweenValueKind::Vector: {
      glm::vec4 change = r.endValue - r.startValue;
      // Progress is not clamped, so an ease may overshoot. From 0 to 10 in cycle 2 at progress
      // 0.5, this gives 0 + 5 + 20 = 25.
      value = r.startValue + change * progress + change * static_cast<float>(increments);
      break;
    }
    case TweenValueKind::Angle:
      value = r.startValue + (r.endValue - r.startValue) * progress;
      break;
    case TweenValueKind::Quaternion: {
      glm::quat a = detail::TweenValueTraits<glm::quat>::Unpack(r.startValue);
      glm::quat b = detail::TweenValueTraits<glm::quat>::Unpack(r.endValue);
      value = detail::TweenValueTraits<glm::quat>::Pack(Quat::SlerpUnclamped(a, b, progress));
      break;
    }
    case TweenValueKind::Shake: {
      int n = r.shakePointCount;
      // The swings split progress evenly, which needs at least one point. With 4 points, progress
      // 0.6 gives 2.4: segment 2, 0.4 of the way from point 1 to point 2. At progress 1 the
      // minimum below keeps the last segment, with f at 1.
      float along = Mathf::Clamp01(progress) * static_cast<float>(n);
      int segment = std::min(n - 1, static_cast<int>(along));
      float f = along - static_cast<float>(segment);
      glm::vec3 from = segment == 0 ? glm::vec3(0.f) : r.shakePoints[segment - 1];
      glm::vec3 offset = from + (r.shakePoints[segment] - from) * f;
      value = r.startValue + glm::vec4(offset, 0.f);
      break;
    }
    case TweenValueKind::Text:
      ApplyText(r, progress);
      return;
    case TweenValueKind::Sequence:
      return;
  }
  if (r.snapping) value = glm::round(value);
  if (r.setter) r.setter(value);
}

void TweenManager::ApplyText(TweenRecord& r, float progress) {
  // Rounds down, so a character appears only once its whole share has passed: 20 glyphs at 0.49
  // show 9. The end takes the count directly, free of rounding.
  const int shown = progress >= 1.f
                        ? r.textEndGlyphs
                        : static_cast<int>(std::floor(Mathf::Clamp01(progress) *
                                                      static_cast<float>(r.textEndGlyphs)));
  if (progress >= 1.f && r.textTranslated) {
    // The end hands over the text as given: a label translates it to what was typed, and goes on
    // following the language after the reveal.
    if (r.textSetter) r.textSetter(r.textEnd);
    return;
  }
  // At the end an empty start text is passed, so nothing of the old text remains behind the new
  // one.
  text_reveal::Reveal(RevealedText(r),
                      progress < 1.f ? std::string_view(r.textStart) : std::string_view(), shown,
                      r.richText, text_reveal::ScrambleCharacters(r.scramble, r.scrambleCharacters),
                      r.scrambleRng, r.textOut);
  if (r.textSetter) r.textSetter(r.textOut);
}

void TweenManager::ApplySequence(std::uint32_t index, float time, int cycle) {
  TweenRecord& r = m_Records[index];
  if (cycle != r.lastCycle) {
    bool wasReversed = r.loopType == LoopType::Yoyo && (r.lastCycle % 2) == 1;
    // Close the cycle that ended before opening the next, so its callbacks and ends are not
    // skipped by a long frame.
    PlayChildrenTo(index, wasReversed ? 0.f : r.duration, !wasReversed);
    // A Yoyo sequence turns round where it stands, while the other loop types put the children
    // back first. In a linear 3 s Yoyo, a step from 2.9 to 3.2 plays forward to 3, then backwards
    // to 2.8.
    if (r.loopType == LoopType::Yoyo) {
      r.lastTime = wasReversed ? 0.f : r.duration;
    } else {
      RewindChildren(index);
      r.lastTime = 0.f;
    }
    // Without this, callbacks and the children's OnComplete would not fire again in a later
    // forward cycle.
    for (detail::SequenceItem& item : r.items) item.reached = item.finished = false;
    r.lastCycle = cycle;
  }
  // Direction follows the eased time, not the loop type, so an ease that dips back also plays the
  // children backwards.
  bool forward = time >= r.lastTime;
  PlayChildrenTo(index, time, forward);
  m_Records[index].lastTime = time;
}

// Brings every child to the given sequence time. Only the item's start and the sequence's clock
// place a child; its own delay, pause and unscaled flags are not read here.
void TweenManager::PlayChildrenTo(std::uint32_t index, float time, bool forward) {
  std::size_t n = m_Records[index].items.size();
  for (std::size_t step = 0; step < n; ++step) {
    // Going backwards, the latest item comes first, so where children share a value the earliest
    // one writes last.
    std::size_t k = forward ? step : n - 1 - step;
    TweenRecord& seq = m_Records[index];
    if (!seq.alive) return;  // a callback killed the sequence
    detail::SequenceItem& item = seq.items[k];
    if (item.isCallback) {
      if (forward && !item.reached && time >= item.start) {
        item.reached = true;
        if (item.callback) item.callback();
      }
      continue;
    }
    std::uint32_t child = item.tween;
    float local = time - item.start;
    if (local < 0.f) {
      // The sequence has moved back past this child's start, so the child is held at its start
      // value.
      if (!forward && item.reached) ApplyAt(child, 0.f);
      continue;
    }
    const TweenRecord& c = m_Records[child];
    float childTotal = c.loops < 0 ? c.duration : TotalDuration(c);
    if (!item.reached) {
      item.reached = true;
      // Started only when its slot is reached, so the getter sees what earlier children left.
      if (!c.started) Start(child);
    }
    if (forward && item.finished) continue;  // already left at its end: later steps own the value
    // A long frame may pass the child's end: a 0.5 s child placed at 1, seen at time 2, has local
    // time 1.0 and is held to 0.5.
    local = std::min(local, childTotal);
    ApplyAt(child, local);
    TweenRecord& cr = m_Records[child];
    if (cr.onUpdate) cr.onUpdate();
    if (forward && local >= childTotal) {
      m_Records[index].items[k].finished = true;
      // Called here because the child's record stays alive until the sequence ends, when Finish
      // runs its OnKill without OnComplete.
      if (cr.onComplete) cr.onComplete();
    }
  }
}

// Puts the reached children back to their start values. Unreached ones are skipped, as they have
// written nothing in this cycle.
void TweenManager::RewindChildren(std::uint32_t index) {
  std::size_t n = m_Records[index].items.size();
  for (std::size_t step = 0; step < n; ++step) {
    std::size_t k = n - 1 - step;  // latest first, so the earliest child's start value remains
    detail::SequenceItem& item = m_Records[index].items[k];
    if (item.isCallback || !item.reached) continue;
    std::uint32_t child = item.tween;
    ApplyAt(child, 0.f);
    TweenRecord& c = m_Records[child];
    // A nested sequence keeps its own marks and clock; if they stayed set, its callbacks and
    // finished children would be passed over next time.
    if (c.kind == TweenValueKind::Sequence) {
      RewindChildren(child);
      for (detail::SequenceItem& inner : c.items) inner.reached = inner.finished = false;
      c.lastCycle = 0;
      c.lastTime = 0.f;
    }
  }
}

// Writes the end value but leaves OnComplete to Finish. A tween still in its delay is started
// first, so that it has a start value. An endless one goes to the end of its current cycle:
// duration 2 at 5 s ends cycle 2.
void TweenManager::CompleteNow(std::uint32_t index) {
  TweenRecord& r = m_Records[index];
  if (!r.started) Start(index);
  if (r.loops < 0) {
    int cycle = r.duration > 0.f ? static_cast<int>(std::floor(r.elapsed / r.duration)) : 0;
    ApplyCycle(index, cycle, r.duration);
  } else {
    r.elapsed = TotalDuration(r);
    ApplyAt(index, r.elapsed);
  }
}

void TweenManager::Finish(std::uint32_t index, bool complete, bool jumpToEnd) {
  ++m_CallbackDepth;
  if (m_Records[index].alive) {
    if (jumpToEnd) CompleteNow(index);
    TweenRecord& r = m_Records[index];
    // Checked again because callbacks run by the jump may already have ended this tween.
    if (r.alive) {
      r.alive = false;
      // Done before the callbacks, so a handle used inside them is already dead and cannot end the
      // tween twice. Zero is skipped on wrap-around because it marks a null handle.
      if (++r.generation == 0) r.generation = 1;
      m_PendingRelease.push_back(index);
      for (const detail::SequenceItem& item : r.items) {
        if (!item.isCallback) Finish(item.tween, false, false);
      }
      if (complete && r.onComplete) r.onComplete();
      if (r.onKill) r.onKill();
    }
  }
  --m_CallbackDepth;
  ReleasePending();
}

void TweenManager::ReleasePending() {
  // Callbacks run from the records themselves, so a record is only wiped once no callback can
  // be running.
  if (m_CallbackDepth > 0) return;
  // Entries leave the list before their indices are freed, so a reused index cannot be listed
  // twice. Nested tweens go too, since their sequence drives them.
  std::erase_if(m_Active, [this](std::uint32_t index) {
    const TweenRecord& r = m_Records[index];
    return !r.alive || r.nested;
  });
  for (std::uint32_t index : m_PendingRelease) Release(index);
  m_PendingRelease.clear();
}

// Restores the defaults that Allocate relies on, leaving alive and generation to the caller.
// Clearing strings and items keeps their capacity for the next tween, and emptying the callbacks
// destroys what they captured.
void TweenManager::Release(std::uint32_t index) {
  TweenRecord& r = m_Records[index];
  r.nested = false;
  r.parent = 0;
  r.started = r.paused = r.unscaled = r.snapping = false;
  r.richText = true;
  r.kind = TweenValueKind::Vector;
  r.components = 1;
  r.loopType = LoopType::Restart;
  r.loops = 1;
  r.duration = r.delay = r.delayElapsed = r.elapsed = 0.f;
  r.target.Reset();
  r.hasTarget = false;
  r.startValue = r.endValue = glm::vec4(0.f);
  r.getter = nullptr;
  r.setter = nullptr;
  r.onComplete = nullptr;
  r.onKill = nullptr;
  r.onUpdate = nullptr;
  r.shakePointCount = 0;
  r.textGetter = nullptr;
  r.textSetter = nullptr;
  r.textEnd.clear();
  r.textShown.clear();
  r.textTranslated = false;
  r.textStart.clear();
  r.textOut.clear();
  r.scrambleCharacters.clear();
  r.scramble = ScrambleMode::None;
  r.textEndGlyphs = 0;
  r.items.clear();
  r.lastPlacedStart = 0.f;
  r.lastCycle = 0;
  r.lastTime = 0.f;
  m_Free.push_back(index);
}

// Ends everything without calling OnComplete or OnKill. Pending records are already not alive, so
// the loop skips them and no index is freed twice.
void TweenManager::Clear() {
  for (std::uint32_t index : m_PendingRelease) Release(index);
  m_PendingRelease.clear();
  for (std::uint32_t i = 0; i < m_Records.size(); ++i) {
    TweenRecord& r = m_Records[i];
    if (!r.alive) continue;
    r.alive = false;
    if (++r.generation == 0) r.generation = 1;
    Release(i);
  }
  m_Active.clear();
  m_CallbackDepth = 0;
}

// Nested tweens never match, so a sequence counts as one and its children end only with it.
bool TweenManager::Matches(const TweenRecord& r, const Handle<Trackable>* target) {
  if (!r.alive || r.nested) return false;
  return target == nullptr || (r.hasTarget && r.target == *target);
}

int TweenManager::KillMatching(const Handle<Trackable>* target, bool complete) {
  int killed = 0;
  ++m_CallbackDepth;  // keeps the list in place while it is walked
  // The size is read on each pass, so a matching tween that a callback adds to the list is ended
  // as well.
  for (std::size_t i = 0; i < m_Active.size(); ++i) {
    std::uint32_t index = m_Active[i];
    if (!Matches(m_Records[index], target)) continue;
    Finish(index, complete, complete);
    ++killed;
  }
  --m_CallbackDepth;
  ReleasePending();
  return killed;
}

int TweenManager::CountMatching(const Handle<Trackable>* target) const {
  int count = 0;
  for (std::uint32_t index : m_Active) count += Matches(m_Records[index], target);
  return count;
}

int TweenManager::Kill(Handle<Trackable> target, bool complete) {
  return Instance().KillMatching(&target, complete);
}

int TweenManager::KillAll(bool complete) {
  return Instance().KillMatching(nullptr, complete);
}

int TweenManager::ActiveCount() {
  return Instance().CountMatching(nullptr);
}

int TweenManager::ActiveCount(Handle<Trackable> target) {
  return Instance().CountMatching(&target);
}

}  // namespace engine
