#pragma once

#include <cmath>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/handle.h"
#include "game/core/delegate.h"
#include "game/core/listener_list.h"

namespace game {

/// How `Value<T>` compares values. `Equal` decides whether a set notifies; `IsNull` marks a
/// reference-typed value that is absent, for which `Is` always answers false. Specialise for
/// other reference-like types.
template <typename T, typename = void>
struct ValueTraits {
  static bool Equal(const T& a, const T& b) { return a == b; }
  static bool IsNull(const T&) { return false; }
};

template <typename T>
struct ValueTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  // Exact: a tolerance would swallow small but real changes. NaN equals NaN so a value stuck at
  // NaN does not notify on every set.
  static bool Equal(T a, T b) { return a == b || (std::isnan(a) && std::isnan(b)); }
  static bool IsNull(T) { return false; }
};

template <>
struct ValueTraits<glm::vec3> {
  static bool Equal(const glm::vec3& a, const glm::vec3& b) {
    return ValueTraits<float>::Equal(a.x, b.x) && ValueTraits<float>::Equal(a.y, b.y) &&
           ValueTraits<float>::Equal(a.z, b.z);
  }
  static bool IsNull(const glm::vec3&) { return false; }
};

template <typename T>
struct ValueTraits<T*> {
  static bool Equal(const T* a, const T* b) { return a == b; }
  static bool IsNull(const T* p) { return p == nullptr; }
};

template <typename T>
struct ValueTraits<std::shared_ptr<T>> {
  static bool Equal(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) { return a == b; }
  static bool IsNull(const std::shared_ptr<T>& p) { return p == nullptr; }
};

// A handle to a destroyed object reads as null, like a reference to a destroyed object.
template <typename T>
struct ValueTraits<engine::Handle<T>> {
  static bool Equal(const engine::Handle<T>& a, const engine::Handle<T>& b) {
    return a.Get() == b.Get();
  }
  static bool IsNull(const engine::Handle<T>& h) { return h.Get() == nullptr; }
};

/// An observable value: filters shape what is stored, change listeners hear about changes.
///
/// Filters are never removed; each is called with the same (previous, requested) pair in the
/// order added and the last one's answer is stored. Change listeners may be added twice (and are
/// then called twice) and may change the listener list while being called.
template <typename T>
class Value {
 public:
  using Filter = Delegate<T(T previous, T requested)>;
  using ChangeListener = Delegate<void(T)>;

  Value() : m_CurValue{}, m_PreviousValue{} {}
  explicit Value(T initial) : m_CurValue(initial), m_PreviousValue(initial) {}

  const T& Val() const { return m_CurValue; }
  const T& PreviousVal() const { return m_PreviousValue; }

  void AddChangeListener(ChangeListener cb) { m_SetCallback.Append(cb); }
  void RemoveChangeListener(ChangeListener cb) { m_SetCallback.Remove(cb); }

  /// Appends `flt` to the filter chain. An empty delegate is ignored.
  void SetFilter(Filter flt) {
    if (flt) m_Filter.push_back(flt);
  }

  /// Stores `value` (through the filters) and notifies the listeners if the stored value changed.
  void Set(T value) {
    Store(value);
    if (!ValueTraits<T>::Equal(m_CurValue, m_PreviousValue)) Notify();
  }

  /// Stores `value` (through the filters) and notifies the listeners whether it changed or not.
  void SetAndForceUpdate(T value) {
    Store(value);
    Notify();
  }

  /// Whether the current value equals `x`; false whenever the current value is a null reference.
  bool Is(const T& x) const {
    if (ValueTraits<T>::IsNull(m_CurValue)) return false;
    return ValueTraits<T>::Equal(m_CurValue, x);
  }

  std::size_t ChangeListenerCount() const { return m_SetCallback.Count(); }

 private:
  void Store(const T& value) {
    m_PreviousValue = m_CurValue;
    m_CurValue = value;
    // By index and from a copy: a filter may add another filter.
    for (std::size_t i = 0; i < m_Filter.size(); ++i) {
      const Filter flt = m_Filter[i];
      m_CurValue = flt(m_PreviousValue, value);
    }
  }

  void Notify() {
    // Listeners receive a copy: one of them may set the value again.
    const T current = m_CurValue;
    m_SetCallback.Invoke(current);
  }

  ListenerList<T> m_SetCallback;
  std::vector<Filter> m_Filter;
  T m_CurValue;
  T m_PreviousValue;
};

}  // namespace game
