/*
 * Reads JSON data and reports what is wrong with it without stopping the caller.
 * JsonDocument::Load reads a file and hands the text to Parse, which checks depth and syntax
 * through ParseJsonText and keeps the tree; Root then gives a JsonValue pointing into that tree.
 * Lookups give further JsonValues, absent ones included, and typed reads return the caller's
 * fallback after a problem. Problems found in values pass through Report, which logs one line and
 * raises the document's counts, so a loader can read a whole file first and look at ErrorCount
 * afterwards.
 */
#include "engine/base/json.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/base/data_files.h"
#include "engine/base/log.h"

namespace engine {
namespace {

// %g keeps six significant digits and drops trailing zeros, so 0.5 prints as "0.5" and 1000000 as
// "1e+06"; such output fits the 32 bytes.
std::string FormatNumber(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

// Where the text first nests deeper than kMaxJsonDepth, or "" when it never does. Counting
// brackets outside strings is enough: malformed text is the parser's to refuse afterwards.
std::string DepthProblem(std::string_view text) {
  int depth = 0;
  int line = 1;
  std::size_t lineStart = 0;
  bool inString = false;
  bool escaped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // The character after a backslash is passed over, so an escaped quote does not end the
      // string and brackets behind it are not counted.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '\n') {
      ++line;
      lineStart = i + 1;
    } else if (c == '[' || c == '{') {
      // Depth 64 passes; the 65th bracket open at once is refused, before the parser has built
      // anything.
      if (++depth > kMaxJsonDepth) {
        // A one-line text (a replay line) has its line number from the caller.
        const bool oneLine = text.find('\n') == std::string_view::npos;
        // The column counts bytes from 1: a bracket that is the first byte of its line has i equal
        // to lineStart and reads as column 1.
        return "nests deeper than " + std::to_string(kMaxJsonDepth) + " levels at " +
               (oneLine ? std::string() : "line " + std::to_string(line) + ", ") + "column " +
               std::to_string(i - lineStart + 1);
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      // The depth test above keeps stray closing brackets from taking the count below zero, which
      // would let later text nest deeper than the limit.
      --depth;
    }
  }
  return {};
}

// The library's message ends with the token it choked on, which can be the rest of the file.
std::string ParserProblem(std::string_view what) {
  // This matches the library's own wording. If the marker is not found, the whole message is cut
  // to 4 * 40 = 160 bytes instead.
  constexpr std::string_view kLastRead = "; last read: ";
  const std::size_t at = what.find(kLastRead);
  if (at == std::string_view::npos) return QuotePrefix(what, 4 * kMaxQuotedChars);
  return std::string(what.substr(0, std::min<std::size_t>(at, 4 * kMaxQuotedChars))) +
         std::string(kLastRead) + QuotePrefix(what.substr(at + kLastRead.size()));
}

// Writes compact JSON until the text passes the limit. The limit is soft: an item already begun is
// finished and open brackets are still closed, so the caller makes the final cut. Size is tested
// before each member, which keeps a huge array from being walked to its end.
void AppendPreview(std::string& out, const nlohmann::json& node, std::size_t limit, int depth) {
  if (out.size() > limit) return;
  const bool isObject = node.is_object();
  if (!isObject && !node.is_array()) {
    // A string is cut before it is dumped, so one of several megabytes is never escaped in full
    // just to show its start.
    const nlohmann::json shown =
        node.is_string() ? nlohmann::json(QuotePrefix(node.get_ref<const std::string&>(), limit))
                         : node;
    // The replace handler substitutes invalid UTF-8, where the library's default would throw while
    // a message is being built.
    out += shown.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return;
  }
  out += isObject ? '{' : '[';
  // Recursion ends here: a container at this depth shows "..." and the loop below does not run.
  if (depth >= kMaxJsonDepth) out += "...";
  bool first = true;
  for (auto it = node.begin(); depth < kMaxJsonDepth && it != node.end() && out.size() <= limit;
       ++it) {
    if (!first) out += ',';
    first = false;
    if (isObject) {
      out += nlohmann::json(QuotePrefix(it.key(), limit))
                 .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      out += ':';
    }
    AppendPreview(out, it.value(), limit, depth + 1);
  }
  out += isObject ? '}' : ']';
}

std::string Got(const nlohmann::json& node) {
  return QuoteJson(node);
}

}  // namespace

JsonParseStatus ParseJsonText(std::string_view text, nlohmann::json& out, std::string& problem) {
  // Cleared first so that the early return for depth also leaves a null value, not what the caller
  // passed in.
  out = nullptr;
  problem = DepthProblem(text);
  if (!problem.empty()) return JsonParseStatus::TooDeep;
  try {
    out = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    out = nullptr;
    problem = ParserProblem(e.what());
    return JsonParseStatus::Malformed;
  }
  return JsonParseStatus::Ok;
}

std::string QuotePrefix(std::string_view text, std::size_t maxChars) {
  if (text.size() <= maxChars) return std::string(text);
  // The text is longer than maxChars here, so text[cut] is a valid read. If a two-byte character
  // occupies bytes 39 and 40 and maxChars is 40, the cut moves back to 39 and drops it whole.
  std::size_t cut = maxChars;
  // Step back over UTF-8 continuation bytes so the quote never ends inside a character.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "...";
}

std::string QuoteJson(const nlohmann::json& value) {
  std::string text;
  // The preview can run past the limit, so it is cut once more on return.
  AppendPreview(text, value, kMaxQuotedChars, 0);
  return QuotePrefix(text);
}

bool JsonRange::Contains(double value) const {
  // Both comparisons are false for NaN, so even a range without bounds refuses it.
  bool aboveMin = minExclusive ? value > min : value >= min;
  bool belowMax = maxExclusive ? value < max : value <= max;
  return aboveMin && belowMax;
}

std::string JsonRange::Describe() const {
  // An infinite end counts as no bound, so the default range reaches the last return.
  bool hasMin = std::isfinite(min), hasMax = std::isfinite(max);
  if (hasMin && hasMax) {
    return std::string("must be in ") + (minExclusive ? "(" : "[") + FormatNumber(min) + ", " +
           FormatNumber(max) + (maxExclusive ? ")" : "]");
  }
  if (hasMin) return std::string("must be ") + (minExclusive ? "> " : ">= ") + FormatNumber(min);
  if (hasMax) return std::string("must be ") + (maxExclusive ? "< " : "<= ") + FormatNumber(max);
  return "must be a finite number";
}

JsonValue::JsonValue(const JsonDocument* document, const nlohmann::json* node, std::string path,
                     std::string consequence)
    : m_Document(document),
      m_Node(node),
      m_Path(std::move(path)),
      m_Consequence(std::move(consequence)) {}

bool JsonValue::IsObject() const {
  return m_Node && m_Node->is_object();
}
bool JsonValue::IsArray() const {
  return m_Node && m_Node->is_array();
}
bool JsonValue::IsString() const {
  return m_Node && m_Node->is_string();
}

JsonValue JsonValue::Child(std::string_view key) const {
  // The path is for messages only, and an outside key can be megabytes long.
  const std::string shown = QuotePrefix(key);
  std::string path = m_Path.empty() ? shown : m_Path + "." + shown;
  const nlohmann::json* child = nullptr;
  // An absent value or one that is not an object gives an absent child that still carries its
  // path. Lookups can therefore be chained without checks, and a later "missing" error names the
  // full place.
  if (IsObject()) {
    auto it = m_Node->find(key);
    if (it != m_Node->end()) child = &*it;
  }
  return JsonValue(m_Document, child, std::move(path), m_Consequence);
}

JsonValue JsonValue::operator[](std::string_view key) const {
  return Child(key);
}

JsonValue JsonValue::operator[](std::size_t index) const {
  // The index is tested first because the library's const operator[] does not check it.
  const nlohmann::json* child = IsArray() && index < m_Node->size() ? &(*m_Node)[index] : nullptr;
  return JsonValue(m_Document, child, m_Path + "[" + std::to_string(index) + "]", m_Consequence);
}

std::size_t JsonValue::Size() const {
  return m_Node && (m_Node->is_array() || m_Node->is_object()) ? m_Node->size() : 0;
}

std::vector<JsonValue> JsonValue::Elements() const {
  std::vector<JsonValue> out;
  if (!IsArray()) return out;
  out.reserve(m_Node->size());
  // Going through operator[] gives each element its own path, such as weapons[0], for later
  // messages.
  for (std::size_t i = 0; i < m_Node->size(); ++i) out.push_back((*this)[i]);
  return out;
}

std::vector<std::string> JsonValue::Keys() const {
  std::vector<std::string> out;
  if (!IsObject()) return out;
  for (auto it = m_Node->begin(); it != m_Node->end(); ++it) out.push_back(it.key());
  return out;
}

JsonValue JsonValue::WithConsequence(std::string_view consequence) const {
  return JsonValue(m_Document, m_Node, m_Path, std::string(consequence));
}

// Builds the line from label, path, problem, value and consequence, for example "guns.json:
// weapons[2].fireRate: must be > 0 (got -1); gun skipped". The counts are mutable because values
// hold the document as const.
void JsonValue::Report(bool isError, std::string_view problem, bool showGot) const {
  std::string line = m_Document->Label();
  if (!m_Path.empty()) line += ": " + m_Path;
  line += ": ";
  line += problem;
  if (showGot && m_Node) line += " (got " + Got(*m_Node) + ")";
  if (!m_Consequence.empty()) line += "; " + m_Consequence;
  if (isError) {
    ++m_Document->m_Errors;
    Log::Error(line);
  } else {
    ++m_Document->m_Warnings;
    Log::Warning(line);
  }
}

void JsonValue::Error(std::string_view problem, bool showGot) const {
  Report(true, problem, showGot);
}
void JsonValue::Warning(std::string_view problem, bool showGot) const {
  Report(false, problem, showGot);
}

// As in the other typed reads, an absent value gives the fallback silently and a wrong type is
// logged. A JSON null is a present node, so it is a wrong type and not an absence.
bool JsonValue::AsBool(bool fallback) const {
  if (!m_Node) return fallback;
  if (!m_Node->is_boolean()) {
    Error("must be true or false");
    return fallback;
  }
  return m_Node->get<bool>();
}

int JsonValue::AsInt(int fallback, const JsonRange& range) const {
  if (!m_Node) return fallback;
  // True for signed and unsigned whole numbers alike, which is why the two are told apart below.
  if (!m_Node->is_number_integer()) {
    Error("must be a whole number");
    return fallback;
  }
  // Unsigned values above the signed range read as such, not wrapped.
  double value = m_Node->is_number_unsigned() ? static_cast<double>(m_Node->get<std::uint64_t>())
                                              : static_cast<double>(m_Node->get<std::int64_t>());
  // The caller's range comes before the int limits, so the message states the caller's own rule
  // when both are broken.
  if (!range.Contains(value)) {
    Error(range.Describe());
    return fallback;
  }
  // With the default range, 3000000000 gets this far and is refused here; converting it to int
  // would be undefined. A double holds each int exactly, so the cast below loses nothing.
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    Error("is out of the int range");
    return fallback;
  }
  return static_cast<int>(value);
}

float JsonValue::AsFloat(float fallback, const JsonRange& range) const {
  if (!m_Node) return fallback;
  if (!m_Node->is_number()) {
    Error("must be a number");
    return fallback;
  }
  double value = m_Node->get<double>();
  if (!range.Contains(value)) {
    Error(range.Describe());
    return fallback;
  }
  // A value such as 1e39 fits a double but not a float, so it is refused before the cast.
  if (std::fabs(value) > std::numeric_limits<float>::max()) {
    Error("is out of the float range");
    return fallback;
  }
  return static_cast<float>(value);
}

std::string JsonValue::AsString(std::string_view fallback) const {
  if (!m_Node) return std::string(fallback);
  if (!m_Node->is_string()) {
    Error("must be a string");
    return std::string(fallback);
  }
  return m_Node->get<std::string>();
}

// Asks only whether the key is there. A value of the wrong type counts as present, and the typed
// read that follows reports it, so one bad key gives one error.
bool JsonValue::Present(std::string_view key, bool required) const {
  JsonValue child = Child(key);
  if (child.Exists()) return true;
  if (required) child.Error("missing", false);
  return false;
}

bool JsonValue::GetBool(std::string_view key, bool fallback) const {
  return Child(key).AsBool(fallback);
}
int JsonValue::GetInt(std::string_view key, int fallback, const JsonRange& range) const {
  return Child(key).AsInt(fallback, range);
}
float JsonValue::GetFloat(std::string_view key, float fallback, const JsonRange& range) const {
  return Child(key).AsFloat(fallback, range);
}
std::string JsonValue::GetString(std::string_view key, std::string_view fallback) const {
  return Child(key).AsString(fallback);
}

// The Require reads log a missing key in Present and return the fallback; otherwise they read as
// the Get calls do, with the same type and range checks.
bool JsonValue::RequireBool(std::string_view key, bool fallback) const {
  return Present(key, true) ? GetBool(key, fallback) : fallback;
}
int JsonValue::RequireInt(std::string_view key, int fallback, const JsonRange& range) const {
  return Present(key, true) ? GetInt(key, fallback, range) : fallback;
}
float JsonValue::RequireFloat(std::string_view key, float fallback, const JsonRange& range) const {
  return Present(key, true) ? GetFloat(key, fallback, range) : fallback;
}
std::string JsonValue::RequireString(std::string_view key, std::string_view fallback) const {
  return Present(key, true) ? GetString(key, fallback) : std::string(fallback);
}

JsonValue JsonValue::RequireArray(std::string_view key) const {
  JsonValue child = Child(key);
  if (!child.Exists()) {
    child.Error("missing", false);
  } else if (!child.IsArray()) {
    child.Error("must be an array");
    // Dropping the node makes a wrong type look absent: Size gives 0, Elements is empty, and the
    // caller can loop over the result without a second error.
    child.m_Node = nullptr;
  }
  return child;
}

JsonValue JsonValue::RequireObject(std::string_view key) const {
  JsonValue child = Child(key);
  if (!child.Exists()) {
    child.Error("missing", false);
  } else if (!child.IsObject()) {
    child.Error("must be an object");
    // Get reads on the result now fall back silently, but Require reads on it still log each of
    // their keys as missing.
    child.m_Node = nullptr;
  }
  return child;
}

void JsonValue::WarnUnknownKeys(std::initializer_list<std::string_view> known) const {
  if (!IsObject()) return;
  for (auto it = m_Node->begin(); it != m_Node->end(); ++it) {
    if (std::find(known.begin(), known.end(), it.key()) == known.end()) {
      // Reported at the child's path without its value. This raises the warning count only, so
      // unknown keys do not add to ErrorCount.
      Child(it.key()).Report(false, "unknown key", false);
    }
  }
}

// Defined here, where nlohmann::json is a complete type: the header only forward-declares it, and
// the unique_ptr member needs the full type to delete the tree.
JsonDocument::JsonDocument() = default;
JsonDocument::~JsonDocument() = default;

bool JsonDocument::Load(const std::filesystem::path& path, std::string_view label) {
  std::string name = label.empty() ? path.string() : std::string(label);
  std::string reason;
  const std::optional<std::string> text = DataFiles::ReadText(path, reason);
  if (!text) {
    m_Label = name;
    // A failed read drops an earlier tree and restarts the counts at one error, so nothing from
    // the previous file can be read by mistake. Values taken from that tree are no longer valid.
    m_Root.reset();
    m_Errors = 1;
    m_Warnings = 0;
    Log::Errorf("%s: cannot read the file (it %s)", name.c_str(), reason.c_str());
    return false;
  }
  return Parse(*text, name);
}

bool JsonDocument::Parse(std::string_view text, std::string_view label) {
  m_Label = std::string(label);
  m_Errors = m_Warnings = 0;
  // The text is parsed into a new tree that becomes the root only on success. Either outcome frees
  // the old tree, so values from before the call must not be used again.
  auto root = std::make_unique<nlohmann::json>();
  std::string problem;
  if (ParseJsonText(text, *root, problem) != JsonParseStatus::Ok) {
    m_Root.reset();
    ++m_Errors;
    Log::Errorf("%s: does not parse: %s", m_Label.c_str(), problem.c_str());
    return false;
  }
  m_Root = std::move(root);
  return true;
}

JsonValue JsonDocument::Root() const {
  // Without a tree the root is an absent value: Get reads return their fallbacks silently, so
  // callers learn of a failed load from its result or from ErrorCount.
  return JsonValue(this, m_Root.get(), "", "");
}

}  // namespace engine
