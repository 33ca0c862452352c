#pragma once

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class JsonDocument;

/// Deepest nesting of arrays and objects accepted in any JSON the program reads. Real files
/// nest a few levels; a hostile one nested tens of thousands deep would exhaust the stack in
/// the library's recursive walks.
inline constexpr int kMaxJsonDepth = 64;
/// Longest prefix of an outside value, key or parser message quoted in a message (bytes).
inline constexpr std::size_t kMaxQuotedChars = 40;

enum class JsonParseStatus { Ok, TooDeep, Malformed };

/// Parses untrusted JSON text into `out`. Nesting beyond kMaxJsonDepth is refused before
/// anything is built. On failure `out` is left null and `problem` says why in one short line
/// that quotes nothing of the text beyond a short prefix.
JsonParseStatus ParseJsonText(std::string_view text, nlohmann::json& out, std::string& problem);

/// `text` cut to kMaxQuotedChars bytes (at a character boundary) with "..." when cut.
std::string QuotePrefix(std::string_view text, std::size_t maxChars = kMaxQuotedChars);
/// `value` as compact JSON, cut like QuotePrefix; reads no more of it than it shows.
std::string QuoteJson(const nlohmann::json& value);

/// Bounds a number read from a data file must respect.
struct JsonRange {
  double min = -std::numeric_limits<double>::infinity();
  double max = std::numeric_limits<double>::infinity();
  bool minExclusive = false;
  bool maxExclusive = false;

  static JsonRange Any() { return {}; }
  static JsonRange AtLeast(double min) { return {min}; }
  static JsonRange GreaterThan(double min) { return {min, Any().max, true}; }
  static JsonRange Between(double min, double max) { return {min, max}; }  // inclusive

  bool Contains(double value) const;
  /// The rule in words, for messages: "must be > 0", "must be in [0, 1]".
  std::string Describe() const;
};

/// A place in a JSON document (possibly absent) with its path, e.g. `weapons[2].fireRate`.
/// Typed reads check type and range; a problem is logged once as
/// `file: path: problem (got X)[; consequence]`, counted by the document, and the caller's
/// fallback is returned. Reading a missing key is silent for Get* and an error for Require*.
/// Values borrow the document: use them only while it is alive and not reloaded.
class JsonValue {
 public:
  bool Exists() const { return m_Node != nullptr; }
  bool IsObject() const;
  bool IsArray() const;
  bool IsString() const;
  /// The dotted path from the root, "" for the root itself.
  const std::string& Path() const { return m_Path; }
  /// The underlying node, or nullptr when absent, for callers that need the raw library type.
  const nlohmann::json* Raw() const { return m_Node; }

  /// Child by key; absent when missing or when this is not an object.
  JsonValue operator[](std::string_view key) const;
  /// Element by index; absent when out of range or when this is not an array.
  JsonValue operator[](std::size_t index) const;
  /// Elements of an array, members of an object, otherwise 0.
  std::size_t Size() const;
  /// The elements of an array (empty otherwise).
  std::vector<JsonValue> Elements() const;
  /// The keys of an object in sorted order (empty otherwise).
  std::vector<std::string> Keys() const;

  /// A copy whose messages, and those of every value reached from it, end in "; consequence"
  /// (e.g. "gun skipped").
  JsonValue WithConsequence(std::string_view consequence) const;

  bool AsBool(bool fallback) const;
  /// Whole numbers only (3.0 is refused); also refused outside `range` or the int range.
  int AsInt(int fallback, const JsonRange& range = {}) const;
  /// Any number within `range`.
  float AsFloat(float fallback, const JsonRange& range = {}) const;
  std::string AsString(std::string_view fallback) const;

  bool GetBool(std::string_view key, bool fallback) const;
  int GetInt(std::string_view key, int fallback, const JsonRange& range = {}) const;
  float GetFloat(std::string_view key, float fallback, const JsonRange& range = {}) const;
  std::string GetString(std::string_view key, std::string_view fallback) const;

  bool RequireBool(std::string_view key, bool fallback) const;
  int RequireInt(std::string_view key, int fallback, const JsonRange& range = {}) const;
  float RequireFloat(std::string_view key, float fallback, const JsonRange& range = {}) const;
  std::string RequireString(std::string_view key, std::string_view fallback) const;
  /// The child `key`, reporting an error when it is missing or not an array / object.
  JsonValue RequireArray(std::string_view key) const;
  JsonValue RequireObject(std::string_view key) const;

  /// Warns about each key of this object not listed in `known` (usually a typo).
  void WarnUnknownKeys(std::initializer_list<std::string_view> known) const;
  /// Reports a problem of the caller's own at this value's path; `got` is appended when true.
  void Error(std::string_view problem, bool showGot = true) const;
  void Warning(std::string_view problem, bool showGot = true) const;

 private:
  friend class JsonDocument;
  JsonValue(const JsonDocument* document, const nlohmann::json* node, std::string path,
            std::string consequence);
  JsonValue Child(std::string_view key) const;
  bool Present(std::string_view key, bool required) const;
  void Report(bool isError, std::string_view problem, bool showGot) const;

  const JsonDocument* m_Document;
  const nlohmann::json* m_Node;
  std::string m_Path;
  std::string m_Consequence;
};

/// A whole JSON data file, parsed once and validated through JsonValue reads. Keeps count of
/// the problems reported so a loader can refuse broken data. Not copyable or movable, since
/// values point into it.
class JsonDocument {
 public:
  JsonDocument();
  ~JsonDocument();
  JsonDocument(const JsonDocument&) = delete;
  JsonDocument& operator=(const JsonDocument&) = delete;

  /// Reads and parses `path`. `label` names the file in messages (the path when empty). A
  /// missing, unreadable or malformed file is logged as an error and gives false.
  bool Load(const std::filesystem::path& path, std::string_view label = {});
  /// Parses `text`, named `label` in messages. False (logged) when it is not valid JSON or
  /// nests deeper than kMaxJsonDepth.
  bool Parse(std::string_view text, std::string_view label);

  JsonValue Root() const;
  const std::string& Label() const { return m_Label; }
  int ErrorCount() const { return m_Errors; }
  int WarningCount() const { return m_Warnings; }

 private:
  friend class JsonValue;

  std::unique_ptr<nlohmann::json> m_Root;
  std::string m_Label;
  mutable int m_Errors = 0;
  mutable int m_Warnings = 0;
};

}  // namespace engine
