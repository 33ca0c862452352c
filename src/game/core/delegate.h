#pragma once

#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace game {

template <typename Signature>
class Delegate;

/// A small, comparable callable: a free function, an object with one of its member functions, or
/// a trivially copyable lambda (captures of pointers and values only). Two delegates are equal
/// when they call the same function on the same object, so a delegate made afresh from the same
/// object and member removes an earlier one from a listener list. Lambdas compare equal when they
/// are the same lambda expression with bitwise-equal captures (e.g. the same `this`); capture
/// pointers or same-sized values, since padding between captures of mixed sizes may differ.
///
/// Holds no heap memory: the callable lives inline in kCapacity bytes, so copying, comparing and
/// calling never allocate.
// clang-format 14 cannot lay out requires-clauses; keep this class as written.
// clang-format off
template <typename R, typename... Args>
class Delegate<R(Args...)> {
 public:
  static constexpr std::size_t kCapacity = 3 * sizeof(void*);

  constexpr Delegate() = default;

  /// Binds `method` on `object`; the object must outlive every call.
  template <typename T, typename M>
    requires std::is_member_function_pointer_v<M>
  Delegate(T* object, M method) {
    struct Bound {
      T* object;
      M method;
    };
    static_assert(sizeof(Bound) <= kCapacity, "member pointer too large for a delegate");
    Emplace(Bound{object, method}, [](const void* storage, Args... args) -> R {
      const Bound& b = *static_cast<const Bound*>(storage);
      return (b.object->*b.method)(std::forward<Args>(args)...);
    });
  }

  /// Wraps a free function, or a captureless or trivially copyable lambda.
  template <typename F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, Delegate> &&
             std::is_invocable_r_v<R, F&, Args...>)
  Delegate(F callable) {  // NOLINT(google-explicit-constructor): listeners read as plain callables
    using Stored = std::decay_t<F>;
    static_assert(std::is_trivially_copyable_v<Stored> && std::is_trivially_destructible_v<Stored>,
                  "delegates hold only trivially copyable callables (capture pointers or values)");
    static_assert(sizeof(Stored) <= kCapacity, "lambda captures too large for a delegate");
    Emplace(static_cast<Stored>(callable), [](const void* storage, Args... args) -> R {
      auto& f = *const_cast<Stored*>(static_cast<const Stored*>(storage));
      return static_cast<R>(f(std::forward<Args>(args)...));
    });
  }

  R operator()(Args... args) const { return m_Invoke(m_Storage, std::forward<Args>(args)...); }

  explicit operator bool() const { return m_Invoke != nullptr; }

  friend bool operator==(const Delegate& a, const Delegate& b) {
    return a.m_Invoke == b.m_Invoke && std::memcmp(a.m_Storage, b.m_Storage, kCapacity) == 0;
  }

 private:
  using Invoker = R (*)(const void*, Args...);

  template <typename Stored>
  void Emplace(const Stored& value, Invoker invoke) {
    // Zero-filled storage makes bitwise comparison well defined for smaller callables.
    std::memset(m_Storage, 0, kCapacity);
    // An empty closure's one byte is indeterminate: copying it would make two delegates of the
    // same captureless lambda compare unequal.
    if constexpr (!std::is_empty_v<Stored>) std::memcpy(m_Storage, &value, sizeof(Stored));
    m_Invoke = invoke;
  }

  alignas(void*) unsigned char m_Storage[kCapacity] = {};
  Invoker m_Invoke = nullptr;
};
// clang-format on

}  // namespace game
