#include "engine/base/json.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"

namespace engine {
namespace {

constexpr std::size_t kMaxGotChars = 40;  // longer values are cut in messages

std::string FormatNumber(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

std::string Got(const nlohmann::json& node) {
  std::string text = node.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (text.size() > kMaxGotChars) text = text.substr(0, kMaxGotChars) + "...";
  return text;
}

}  // namespace

bool JsonRange::Contains(double value) const {
  bool aboveMin = minExclusive ? value > min : value >= min;
  bool belowMax = maxExclusive ? value < max : value <= max;
  return aboveMin && belowMax;
}

std::string JsonRange::Describe() const {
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

JsonValue JsonValue::Child(std::string_view key) const {
  std::string path = m_Path.empty() ? std::string(key) : m_Path + "." + std::string(key);
  const nlohmann::json* child = nullptr;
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
  if (!m_Node->is_number_integer()) {
    Error("must be a whole number");
    return fallback;
  }
  // Unsigned values above the signed range read as such, not wrapped.
  double value = m_Node->is_number_unsigned() ? static_cast<double>(m_Node->get<std::uint64_t>())
                                              : static_cast<double>(m_Node->get<std::int64_t>());
  if (!range.Contains(value)) {
    Error(range.Describe());
    return fallback;
  }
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
    child.m_Node = nullptr;
  }
  return child;
}

void JsonValue::WarnUnknownKeys(std::initializer_list<std::string_view> known) const {
  if (!IsObject()) return;
  for (auto it = m_Node->begin(); it != m_Node->end(); ++it) {
    if (std::find(known.begin(), known.end(), it.key()) == known.end()) {
      Child(it.key()).Report(false, "unknown key", false);
    }
  }
}

JsonDocument::JsonDocument() = default;
JsonDocument::~JsonDocument() = default;

bool JsonDocument::Load(const std::filesystem::path& path, std::string_view label) {
  std::string name = label.empty() ? path.string() : std::string(label);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    m_Label = name;
    m_Root.reset();
    m_Errors = 1;
    m_Warnings = 0;
    Log::Errorf("%s: cannot read the file", name.c_str());
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), name);
}

bool JsonDocument::Parse(std::string_view text, std::string_view label) {
  m_Label = std::string(label);
  m_Errors = m_Warnings = 0;
  try {
    m_Root = std::make_unique<nlohmann::json>(nlohmann::json::parse(text));
  } catch (const nlohmann::json::exception& e) {
    m_Root.reset();
    ++m_Errors;
    Log::Errorf("%s: does not parse: %s", m_Label.c_str(), e.what());
    return false;
  }
  return true;
}

JsonValue JsonDocument::Root() const {
  return JsonValue(this, m_Root.get(), "", "");
}

}  // namespace engine
