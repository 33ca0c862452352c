#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace engine {

/// One row of an enumeration's name table: a value and the name that data files, saves,
/// reports and messages spell it with. An enumeration keeps one such table beside it, built
/// with `std::to_array` so that the table's size is the enumeration's count:
///
///   inline constexpr auto kFruitNames = std::to_array<EnumName<Fruit>>({
///       {Fruit::Apple, "Apple"}, {Fruit::Pear, "Pear"}});
///   static_assert(RunsFromZero(kFruitNames));
template <typename E>
struct EnumName {
  E value;
  std::string_view name;
};

/// True when the rows hold the values 0, 1, 2, … in order, so that a value's integer is its
/// row and any integer below the table's size is a value. C++ cannot list an enumeration, so
/// this cannot see a value added after the last row: a new value goes at the end and into the
/// table together.
template <typename E, std::size_t N>
constexpr bool RunsFromZero(const std::array<EnumName<E>, N>& table) {
  for (std::size_t i = 0; i < N; ++i) {
    if (static_cast<long long>(table[i].value) != static_cast<long long>(i)) return false;
  }
  return true;
}

/// The name of `value`; `fallback` for a number outside the table, such as one read from a
/// file.
template <typename E, std::size_t N>
constexpr std::string_view NameOf(const std::array<EnumName<E>, N>& table, E value,
                                  std::string_view fallback = {}) {
  for (const EnumName<E>& row : table) {
    if (row.value == value) return row.name;
  }
  return fallback;
}

/// The value spelt exactly `name`; nullopt for any other text.
template <typename E, std::size_t N>
constexpr std::optional<E> ValueNamed(const std::array<EnumName<E>, N>& table,
                                      std::string_view name) {
  for (const EnumName<E>& row : table) {
    if (row.name == name) return row.value;
  }
  return std::nullopt;
}

/// The table's values in its order.
template <typename E, std::size_t N>
constexpr std::array<E, N> ValuesOf(const std::array<EnumName<E>, N>& table) {
  std::array<E, N> values{};
  for (std::size_t i = 0; i < N; ++i) values[i] = table[i].value;
  return values;
}

}  // namespace engine
