#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/base/vector.h"
#include "engine/scene/game_object.h"
#include "engine/scene/handle.h"
#include "engine/scene/transform.h"
#include "game/core/delegate.h"

namespace game {

/// Where a hub member is declared: the hub's type name and the member's name, both taken from
/// the declaration itself (see `EXFIL_HUB_MEMBER`). Empty for events and queries outside a hub.
struct HubMemberName {
  std::string_view hub;
  std::string_view member;
};

/// One argument of a traced call in a short form that stays the same from run to run: a number,
/// a name or a count, never an address.
struct HubTraceArg {
  enum class Kind : std::uint8_t { Null, Bool, Int, Float, Text, Vec3, Opaque };

  Kind kind = Kind::Null;
  bool boolean = false;
  std::int64_t integer = 0;
  std::array<double, 3> floats{};  // Float uses the first
  std::string_view text;           // borrowed for the call only
};

/// Receives every hub event raised and every hub query called while it is installed.
class HubTraceSink {
 public:
  virtual ~HubTraceSink() = default;
  virtual void Record(const HubMemberName& name, std::span<const HubTraceArg> args) = 0;
};

/// The installed sink, or null: tracing off costs one load and a compare per call.
inline constinit HubTraceSink* g_HubTraceSink = nullptr;

namespace detail {

template <typename T>
struct IsStdVector : std::false_type {};
template <typename T, typename A>
struct IsStdVector<std::vector<T, A>> : std::true_type {};

template <typename T>
struct IsHandle : std::false_type {};
template <typename T>
struct IsHandle<engine::Handle<T>> : std::true_type {};

template <typename T>
struct IsDelegate : std::false_type {};
template <typename S>
struct IsDelegate<Delegate<S>> : std::true_type {};

// A scene object answers by its name, a borrowed record by being there or not: an address
// would differ from run to run.
inline HubTraceArg DescribeObject(const engine::GameObject* object) {
  HubTraceArg arg;
  if (object == nullptr) return arg;
  arg.kind = HubTraceArg::Kind::Text;
  arg.text = object->name();
  return arg;
}
inline HubTraceArg DescribeObject(const engine::Transform* transform) {
  return DescribeObject(transform != nullptr ? transform->gameObject() : nullptr);
}
template <typename T>
HubTraceArg DescribeObject(const T* object) {
  HubTraceArg arg;
  if (object != nullptr) arg.kind = HubTraceArg::Kind::Opaque;
  return arg;
}

template <typename T>
HubTraceArg ToTraceArg(const T& value) {
  using V = std::remove_cvref_t<T>;
  HubTraceArg arg;
  if constexpr (std::is_same_v<V, bool>) {
    arg.kind = HubTraceArg::Kind::Bool;
    arg.boolean = value;
  } else if constexpr (std::is_enum_v<V>) {
    arg.kind = HubTraceArg::Kind::Int;
    arg.integer = static_cast<std::int64_t>(value);
  } else if constexpr (std::is_integral_v<V>) {
    arg.kind = HubTraceArg::Kind::Int;
    arg.integer = static_cast<std::int64_t>(value);
  } else if constexpr (std::is_floating_point_v<V>) {
    arg.kind = HubTraceArg::Kind::Float;
    arg.floats[0] = static_cast<double>(value);
  } else if constexpr (std::is_same_v<V, glm::vec3>) {
    arg.kind = HubTraceArg::Kind::Vec3;
    arg.floats = {value.x, value.y, value.z};
  } else if constexpr (std::is_convertible_v<const V&, std::string_view>) {
    arg.kind = HubTraceArg::Kind::Text;
    arg.text = value;
  } else if constexpr (std::is_pointer_v<V>) {
    return DescribeObject(value);
  } else if constexpr (IsHandle<V>::value) {
    return DescribeObject(value.Get());
  } else if constexpr (IsStdVector<V>::value) {
    arg.kind = HubTraceArg::Kind::Int;
    arg.integer = static_cast<std::int64_t>(value.size());
  } else if constexpr (IsDelegate<V>::value) {
    arg.kind = HubTraceArg::Kind::Bool;
    arg.boolean = static_cast<bool>(value);
  } else {
    arg.kind = HubTraceArg::Kind::Opaque;
  }
  return arg;
}

}  // namespace detail

/// Hands one call to the installed sink; a member outside any hub is not traced.
template <typename... Args>
void TraceHubCall(const HubMemberName& name, const Args&... args) {
  HubTraceSink* sink = g_HubTraceSink;
  if (sink == nullptr || name.member.empty()) return;
  const std::array<HubTraceArg, sizeof...(Args)> described{detail::ToTraceArg(args)...};
  sink->Record(name, described);
}

}  // namespace game

/// Declares a hub member named after itself, inside a hub that defines `kHubName`, so a trace
/// names it exactly as the code does: `static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(X);`
#define EXFIL_HUB_MEMBER(member) \
  member {                       \
    ::game::HubMemberName {      \
      kHubName, #member          \
    }                            \
  }
