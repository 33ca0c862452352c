#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

namespace engine {

namespace detail {
class ObjectRegistry;
}

/// Base of everything a Handle can refer to: game objects, transforms and components. It carries
/// the registry slot and spawn id the engine assigned when the target was created.
class Trackable {
 public:
  Trackable() = default;
  Trackable(const Trackable&) = delete;
  Trackable& operator=(const Trackable&) = delete;

 protected:
  ~Trackable() = default;

 private:
  friend class detail::ObjectRegistry;
  template <class T>
  friend class Handle;

  std::uint32_t m_HandleSlot = 0;
  std::uint32_t m_SpawnId = 0;  // 0: not registered (never alive for a handle)
};

namespace detail {

/// Slot table behind every Handle. A slot is reused after its target is destroyed, but each
/// registration takes a fresh process-wide spawn id, so a stale handle never resolves to the
/// newcomer (not even across engines).
class ObjectRegistry {
 public:
  ObjectRegistry() = default;
  ObjectRegistry(const ObjectRegistry&) = delete;
  ObjectRegistry& operator=(const ObjectRegistry&) = delete;

  void Register(Trackable* target);
  void Unregister(Trackable* target);
  /// Live registrations.
  int count() const { return m_Count; }

  /// The registry handles resolve against (the current engine's), or nullptr.
  static ObjectRegistry* Current() { return s_Current; }
  static void SetCurrent(ObjectRegistry* registry) { s_Current = registry; }

  static Trackable* Resolve(std::uint32_t slot, std::uint32_t spawnId) {
    const ObjectRegistry* registry = s_Current;
    if (spawnId == 0 || registry == nullptr || slot >= registry->m_Entries.size()) return nullptr;
    const Entry& entry = registry->m_Entries[slot];
    return entry.spawnId == spawnId ? entry.target : nullptr;
  }

 private:
  struct Entry {
    Trackable* target = nullptr;
    std::uint32_t spawnId = 0;
  };

  std::vector<Entry> m_Entries;
  std::vector<std::uint32_t> m_FreeSlots;  // reused last-freed first, so reuse is deterministic
  int m_Count = 0;

  static inline ObjectRegistry* s_Current = nullptr;
  static inline std::uint32_t s_NextSpawnId = 1;
};

}  // namespace detail

/// Generational weak reference to a GameObject, a Transform or a Component. It reads as null
/// once the target has been destroyed (at the teardown phase of the frame that destroyed it) and
/// stays null when the slot is reused. Resolving is a table lookup; it never allocates.
template <class T>
class Handle {
 public:
  Handle() = default;

  /// A handle to a derived type converts to a handle to its base.
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& other)  // NOLINT(google-explicit-constructor)
      : m_Slot(other.m_Slot), m_SpawnId(other.m_SpawnId) {}

  /// A handle to `target`; null for nullptr or for a target the engine has not registered.
  static Handle From(const T* target) {
    Handle handle;
    if (target != nullptr) {
      const Trackable* base = target;
      handle.m_Slot = base->m_HandleSlot;
      handle.m_SpawnId = base->m_SpawnId;
    }
    return handle;
  }

  /// The target, or nullptr once it has been destroyed.
  T* Get() const {
    static_assert(std::is_base_of_v<Trackable, T>, "handles refer to engine objects only");
    return static_cast<T*>(detail::ObjectRegistry::Resolve(m_Slot, m_SpawnId));
  }

  /// True while the target is alive.
  explicit operator bool() const { return Get() != nullptr; }

  /// True for a default-constructed handle (one that never referred to anything).
  bool IsUnset() const { return m_SpawnId == 0; }

  void Reset() { *this = Handle(); }

  friend bool operator==(const Handle& a, const Handle& b) {
    return a.m_Slot == b.m_Slot && a.m_SpawnId == b.m_SpawnId;
  }
  friend bool operator!=(const Handle& a, const Handle& b) { return !(a == b); }
  /// Orders by slot, then spawn id: stable within a run, so handles can key ordered maps.
  friend bool operator<(const Handle& a, const Handle& b) {
    return a.m_Slot != b.m_Slot ? a.m_Slot < b.m_Slot : a.m_SpawnId < b.m_SpawnId;
  }

  std::size_t HashValue() const {
    const std::uint64_t key = (static_cast<std::uint64_t>(m_SpawnId) << 32) | m_Slot;
    return std::hash<std::uint64_t>{}(key);
  }

 private:
  template <class U>
  friend class Handle;

  std::uint32_t m_Slot = 0;
  std::uint32_t m_SpawnId = 0;
};

}  // namespace engine

template <class T>
struct std::hash<engine::Handle<T>> {
  std::size_t operator()(const engine::Handle<T>& handle) const noexcept {
    return handle.HashValue();
  }
};
