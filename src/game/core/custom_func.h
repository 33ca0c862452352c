#pragma once

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "game/core/delegate.h"
#include "game/core/hub_trace.h"

namespace game {

namespace detail {

// Splits <A..., R> into the signature R(A...).
template <typename... Ts>
struct LastIsResult {
  static_assert(sizeof...(Ts) >= 1, "a query needs at least its result type");
  using Types = std::tuple<Ts...>;
  using Result = std::tuple_element_t<sizeof...(Ts) - 1, Types>;

  template <std::size_t... I>
  static auto Make(std::index_sequence<I...>) -> Result (*)(std::tuple_element_t<I, Types>...);

  using Signature =
      std::remove_pointer_t<decltype(Make(std::make_index_sequence<sizeof...(Ts) - 1>{}))>;
};

template <typename Signature>
class CustomFuncImpl;

template <typename R, typename... Args>
class CustomFuncImpl<R(Args...)> {
 public:
  using Handler = Delegate<R(Args...)>;
  using TResult = R;

  constexpr CustomFuncImpl() = default;
  constexpr explicit CustomFuncImpl(HubMemberName name) : m_Name(name) {}

  /// Installs `handler` as the only handler, replacing any earlier one. An empty delegate
  /// leaves the default handler in place.
  void Set(Handler handler) {
    Reset();
    m_Handler = handler;
  }

  /// Reinstalls the default handler, which answers the zero value of the result.
  void Reset() { m_Handler = Handler(); }

  /// Whether a handler other than the default one is installed.
  bool IsSet() const { return static_cast<bool>(m_Handler); }
  /// Whether `handler` is the one installed (so its owner may take it away again).
  bool Holds(const Handler& handler) const { return IsSet() && m_Handler == handler; }

  const HubMemberName& name() const { return m_Name; }

  R Invoke(Args... args) const {
    if (g_HubTraceSink != nullptr) [[unlikely]]
      TraceHubCall(m_Name, args...);
    if (!m_Handler) {
      if constexpr (std::is_void_v<R>) {
        return;
      } else {
        return R{};
      }
    }
    return m_Handler(std::forward<Args>(args)...);
  }

 private:
  // Empty stands for the default handler; no callable is stored for it.
  Handler m_Handler;
  HubMemberName m_Name;
};

}  // namespace detail

/// A typed query with a single handler. The last type is the result, the others are the
/// arguments: `CustomFunc<bool>`, `CustomFunc<WeaponNameE, bool>`,
/// `CustomFunc<ItemNameE, InventoryTypeE, int>`. Until a handler is set (and after `Reset`)
/// `Invoke` answers the result's zero value: false, 0, enumeration value 0, null, or a record
/// with every field zero. Constant-initialisable, like `CustomEvent`.
template <typename... Ts>
class CustomFunc : public detail::CustomFuncImpl<typename detail::LastIsResult<Ts...>::Signature> {
 public:
  constexpr CustomFunc() = default;
  /// A query a hub declares, named so a trace can say which one was called.
  constexpr explicit CustomFunc(HubMemberName name)
      : detail::CustomFuncImpl<typename detail::LastIsResult<Ts...>::Signature>(name) {}
};

}  // namespace game
