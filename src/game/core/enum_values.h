#pragma once

#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace game {

/// Lists the values of an enumeration, which C++ cannot do by itself. Specialise it beside an
/// enumeration that state machines are built from:
///
///   template <> struct EnumValues<MovementState> {
///     static constexpr std::array values = {MovementState::Idle, MovementState::Walk};
///   };
///
/// An enumeration that ends in a `Count` enumerator and whose values run 0..Count-1 needs no
/// specialisation.
template <typename E>
struct EnumValues;

template <typename E>
concept HasEnumValues = requires {
  { EnumValues<E>::values.size() } -> std::convertible_to<std::size_t>;
};

template <typename E>
concept HasCountEnumerator = std::is_enum_v<E> && requires {
  E::Count;
};

namespace detail {

template <typename E, std::size_t... I>
constexpr auto CountedValues(std::index_sequence<I...>) {
  return std::array<E, sizeof...(I)>{static_cast<E>(I)...};
}

}  // namespace detail

/// Every value of `E`, in the order the trait lists them.
template <typename E>
requires HasEnumValues<E> || HasCountEnumerator<E>
constexpr auto AllEnumValues() {
  if constexpr (HasEnumValues<E>) {
    return EnumValues<E>::values;
  } else {
    constexpr auto count = static_cast<std::size_t>(E::Count);
    return detail::CountedValues<E>(std::make_index_sequence<count>{});
  }
}

}  // namespace game
