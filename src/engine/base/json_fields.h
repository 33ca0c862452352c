#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include <glm/vec3.hpp>

#include "engine/base/enum_names.h"
#include "engine/base/json.h"

namespace engine {

/// Whether leaving a key out is an error ("missing") or keeps the field as it was.
enum class JsonNeed : std::uint8_t { Required, Optional };

/// One key of a designer-data object: the field it fills, what it may hold and what it means.
/// A loader lists every key of an object once in a table of these, reads the object with
/// ReadFields and warns about the keys the table does not list with WarnUnknownFields:
///
///   const JsonField<Gun> kGunFields[] = {
///       {"fireRate", &Gun::fireRate, "shots per minute", JsonRange::GreaterThan(0)},
///       {"caliber", &Gun::caliber, "shown on the gun card"}};
///
/// A refused or missing value leaves the field as it was, so the owner starts out holding the
/// value each key falls back to.
template <class Owner>
struct JsonField {
  /// Reads `field.key` of `object` into `out` by code of the loader's own, for names, lists
  /// and nested objects. Honours `field.need`.
  using Read = void (*)(const JsonValue& object, const JsonField& field, Owner& out);
  /// Tests a value against others read before it; runs after the read when the key is there.
  using Check = void (*)(const JsonValue& value, const Owner& out);
  /// std::monostate: the loader reads the key itself, around ReadFields; the row still names
  /// the key and says what it means.
  using Target = std::variant<std::monostate, float Owner::*, int Owner::*, bool Owner::*,
                              std::string Owner::*, glm::vec3 Owner::*, Read>;

  std::string_view key;
  Target target;
  std::string_view meaning;  // the unit, or what the value does
  JsonRange range = {};      // numbers only
  JsonNeed need = JsonNeed::Required;
  Check check = nullptr;
};

/// The name of `key` from `names`, reporting a missing key (when required), a value that is
/// not a string, or an unknown name; `fallback` for each of those.
template <typename E, std::size_t N>
E ReadName(const JsonValue& object, std::string_view key, JsonNeed need,
           const std::array<EnumName<E>, N>& names, E fallback) {
  const JsonValue value = object[key];
  if (!value.Exists()) {
    if (need == JsonNeed::Required) object.RequireString(key, "");  // reports it missing
    return fallback;
  }
  // A value that is not a string is reported by AsString and answers the sentinel.
  constexpr std::string_view kNotAString = "\x01";
  const std::string text = value.AsString(kNotAString);
  if (text == kNotAString) return fallback;
  if (const std::optional<E> found = ValueNamed(names, text)) return *found;
  value.Error("is not a known name");
  return fallback;
}

namespace json_fields_detail {

template <class Member>
struct MemberOf;
template <class Owner, class Value>
struct MemberOf<Value Owner::*> {
  using OwnerType = Owner;
};

template <auto Member, const auto& Names>
void ReadNamedField(const JsonValue& object,
                    const JsonField<typename MemberOf<decltype(Member)>::OwnerType>& field,
                    typename MemberOf<decltype(Member)>::OwnerType& out) {
  out.*Member = ReadName(object, field.key, field.need, Names, out.*Member);
}

/// "[x, y, z]", each within `range`; a list of another shape is reported and leaves `out` as it
/// was, a number out of range is reported and read as 0.
inline void ReadVec3(const JsonValue& object, std::string_view key, JsonNeed need,
                     const JsonRange& range, glm::vec3& out) {
  if (need == JsonNeed::Optional && !object[key].Exists()) return;
  const JsonValue list = object.RequireArray(key);
  if (!list.Exists()) return;
  if (list.Size() != 3) {
    list.Error("must be [x, y, z]");
    return;
  }
  glm::vec3 value{0.f};
  for (std::size_t i = 0; i < 3; ++i) value[static_cast<int>(i)] = list[i].AsFloat(0.f, range);
  out = value;
}

inline void ReadVec3(const JsonValue& object, std::string_view key, JsonNeed need, glm::vec3& out) {
  ReadVec3(object, key, need, JsonRange::Any(), out);
}

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Spelled out for compilers without deduction for aggregates (clang before 17, which the fuzz
// build uses).
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace json_fields_detail

/// The reader of a key that holds one of the names in `Names` (an EnumName table), for the
/// enumeration field `Member`: `{"fireMode", JsonNamed<&Gun::fireMode, kFireModeNames>, …}`.
template <auto Member, const auto& Names>
inline constexpr auto JsonNamed = &json_fields_detail::ReadNamedField<Member, Names>;

/// Reads one row of a table into `out`, then runs its check.
template <class Owner>
void ReadField(const JsonValue& object, const JsonField<Owner>& field, Owner& out) {
  const bool required = field.need == JsonNeed::Required;
  const std::string_view key = field.key;
  std::visit(json_fields_detail::Overloaded{
                 [](std::monostate) {},
                 [&](float Owner::*member) {
                   out.*member = required ? object.RequireFloat(key, out.*member, field.range)
                                          : object.GetFloat(key, out.*member, field.range);
                 },
                 [&](int Owner::*member) {
                   out.*member = required ? object.RequireInt(key, out.*member, field.range)
                                          : object.GetInt(key, out.*member, field.range);
                 },
                 [&](bool Owner::*member) {
                   out.*member = required ? object.RequireBool(key, out.*member)
                                          : object.GetBool(key, out.*member);
                 },
                 [&](std::string Owner::*member) {
                   out.*member = required ? object.RequireString(key, out.*member)
                                          : object.GetString(key, out.*member);
                 },
                 [&](glm::vec3 Owner::*member) {
                   json_fields_detail::ReadVec3(object, key, field.need, field.range, out.*member);
                 },
                 [&](typename JsonField<Owner>::Read read) { read(object, field, out); },
             },
             field.target);
  if (field.check != nullptr && object[key].Exists()) field.check(object[key], out);
}

/// Reads every row of `fields` (a table of JsonField<Owner>) in table order.
template <class Fields, class Owner>
void ReadFields(const JsonValue& object, const Fields& fields, Owner& out) {
  for (const JsonField<Owner>& field : fields) ReadField(object, field, out);
}

/// Warns about each key of `object` that `fields` does not list (usually a typo). The warning
/// carries no consequence: an unknown key costs the object nothing.
template <class Fields>
void WarnUnknownFields(const JsonValue& object, const Fields& fields) {
  if (!object.IsObject()) return;
  const JsonValue quiet = object.WithConsequence("");
  for (const std::string& key : object.Keys()) {
    bool known = false;
    for (const auto& field : fields) known = known || field.key == key;
    if (!known) quiet[key].Warning("unknown key", false);
  }
}

/// Reads an object of designer data with its table after warning about the keys the table does
/// not list; an absent object keeps every field as it was.
template <class Fields, class Owner>
void ReadObjectFields(const JsonValue& object, const Fields& fields, Owner& out) {
  if (!object.Exists()) return;
  WarnUnknownFields(object, fields);
  ReadFields(object, fields, out);
}

/// What a designer-data read gives for a file that cannot be read or parsed at all: the
/// document has logged why, and the one error makes the caller refuse it like any broken data.
template <class Result>
Result UnreadableData() {
  Result failed;
  failed.errorCount = 1;
  return failed;
}

/// Reads a designer-data file into a result with `read(const JsonDocument&)`.
template <class Result, class Read>
Result ReadDataFile(const std::filesystem::path& file, std::string_view label, Read read) {
  JsonDocument document;
  return document.Load(file, label) ? read(document) : UnreadableData<Result>();
}

/// As ReadDataFile, for text already in memory.
template <class Result, class Read>
Result ReadDataText(std::string_view text, std::string_view label, Read read) {
  JsonDocument document;
  return document.Parse(text, label) ? read(document) : UnreadableData<Result>();
}

}  // namespace engine
