#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace game {

template <typename Signature>
class Delegate;

namespace delegate_detail {

// The class a member pointer belongs to: for a member function, the class that declares it, also
// when it was named through a derived class (`&Derived::On` is a `Base` member).
template <typename M>
struct MemberClass;
template <typename F, typename C>
struct MemberClass<F C::*> {
  using type = C;
};

// Where a call through a member function pointer goes: the object the function receives as
// `this`, and either the function or, for a virtual member, its slot in that object's table (so
// a virtual compares by what it resolves to without reading the table, and two members folded to
// one body by the optimiser stay apart). Two bindings with the same target are one listener,
// however the object or the member was named.
struct CallTarget {
  const void* self = nullptr;
  std::uintptr_t code = 0;  // function address or table offset, shifted left; low bit: virtual
  friend bool operator==(const CallTarget&, const CallTarget&) = default;
};

// Reads the member function pointer as the Itanium C++ ABI lays it out (GCC and Clang on every
// platform we build for): a function address or virtual-table offset, and a `this` adjustment.
// ARM keeps the virtual flag in the adjustment instead of the address.
template <typename C, typename M>
CallTarget ResolveCall(const C* object, M method) {
  struct Layout {
    std::uintptr_t ptr;
    std::ptrdiff_t adj;
  };
  static_assert(sizeof(M) == sizeof(Layout), "member function pointers must follow the Itanium ABI");
  Layout raw;
  std::memcpy(&raw, &method, sizeof raw);
#if defined(__arm__) || defined(__aarch64__)
  const bool isVirtual = (raw.adj & 1) != 0;
  const std::ptrdiff_t adjust = raw.adj >> 1;
  const std::uintptr_t where = raw.ptr;
#else
  const bool isVirtual = (raw.ptr & 1) != 0;
  const std::ptrdiff_t adjust = raw.adj;
  const std::uintptr_t where = isVirtual ? raw.ptr - 1 : raw.ptr;
#endif
  // Arithmetic on the address only: the object is never read, so a dead one compares safely.
  const void* self =
      object == nullptr ? nullptr
                        : reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(object) +
                                                        static_cast<std::uintptr_t>(adjust));
  return {self, (where << 1) | (isVirtual ? 1u : 0u)};
}

}  // namespace delegate_detail

/// A small, comparable callable: a free function, an object with one of its member functions, or
/// a trivially copyable lambda (captures of pointers and values only). Two delegates are equal
/// when they call the same function on the same object, so a delegate made afresh from the same
/// object and member removes an earlier one from a listener list however it was bound: through a
/// pointer to the derived class or to the base that declares the member, and for a virtual member
/// through the base's or the derived class's name of it when both land on the same override with
/// the same `this`. (An override reached through a base other than the first polymorphic one is
/// entered through a compiler-made adjustment, so there the two names stay two listeners.)
/// Lambdas compare equal when they are the same lambda expression with bitwise-equal captures
/// (e.g. the same `this`); capture pointers or same-sized values, since padding between captures
/// of mixed sizes may differ.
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
    // Stored as the class that declares the member, so that a derived pointer and the same object
    // seen through that base make one and the same delegate.
    using Declaring = typename delegate_detail::MemberClass<M>::type;
    using Object = std::conditional_t<std::is_const_v<T>, const Declaring, Declaring>;
    Object* self = object;
    using Bound = BoundMember<Object, M>;
    static_assert(sizeof(Bound) <= kCapacity, "member pointer too large for a delegate");
    // One invoker per (declaring class, member type), whatever pointer type the caller had.
    Emplace(Bound{self, method}, &InvokeMember<Object, M>);
    m_Target = delegate_detail::ResolveCall(self, method);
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
    // Bound members compare by target: the stored pointers and invokers may be typed through
    // different classes for the same call.
    if (a.m_Target.code != 0 || b.m_Target.code != 0) return a.m_Target == b.m_Target;
    return a.m_Invoke == b.m_Invoke && std::memcmp(a.m_Storage, b.m_Storage, kCapacity) == 0;
  }

 private:
  using Invoker = R (*)(const void*, Args...);

  template <typename O, typename M>
  struct BoundMember {
    O* object;
    M method;
  };
  template <typename O, typename M>
  static R InvokeMember(const void* storage, Args... args) {
    const auto& b = *static_cast<const BoundMember<O, M>*>(storage);
    return (b.object->*b.method)(std::forward<Args>(args)...);
  }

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
  delegate_detail::CallTarget m_Target;  // bound members only
};
// clang-format on

}  // namespace game
