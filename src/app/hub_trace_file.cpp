/*
 * Turns hub traffic into lines of JSON on disk. Open creates the file and the object, whose
 * constructor puts itself in game::g_HubTraceSink; from then on Record builds a line in one reused
 * buffer and writes it, until Close takes the sink out and closes the file. Record and Close hold
 * the same mutex, so the file cannot be closed in the middle of a line, and a Record that arrives
 * after Close writes nothing.
 */
#include "app/hub_trace_file.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/base/time.h"

namespace app {
namespace {

// Nine significant digits are enough to read a float back exactly, so 0.1f goes out as
// 0.100000001.
void AppendNumber(std::string& line, double value) {
  if (!std::isfinite(value)) {
    line += "null";
    return;
  }
  char buffer[32];
  const int n = std::snprintf(buffer, sizeof buffer, "%.9g", value);
  line.append(buffer, static_cast<std::size_t>(n));
}

void AppendString(std::string& line, std::string_view text) {
  line += '"';
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 up would be negative and fall under the 0x20 test
    // below; unsigned, they pass through unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      line += '\\';
      line += c;
    } else if (byte < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", byte);
      line += buffer;
    } else {
      line += c;
    }
  }
  line += '"';
}

void AppendArg(std::string& line, const game::HubTraceArg& arg) {
  using Kind = game::HubTraceArg::Kind;
  switch (arg.kind) {
    case Kind::Null:
      line += "null";
      return;
    case Kind::Bool:
      line += arg.boolean ? "true" : "false";
      return;
    case Kind::Int:
      line += std::to_string(arg.integer);
      return;
    case Kind::Float:
      AppendNumber(line, arg.floats[0]);
      return;
    case Kind::Text:
      AppendString(line, arg.text);
      return;
    case Kind::Vec3:
      line += '[';
      for (std::size_t i = 0; i < arg.floats.size(); ++i) {
        if (i != 0) line += ',';
        AppendNumber(line, arg.floats[i]);
      }
      line += ']';
      return;
    case Kind::Opaque:
      line += "\"object\"";
      return;
  }
  // Reached only by a kind outside the cases above; the argument still needs a value or the line
  // would not parse.
  line += "null";
}

}  // namespace

std::unique_ptr<HubTraceFile> HubTraceFile::Open(const std::string& file, std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) {
    error = "exfil: --trace wants a file, not a folder (got '" + file + "')";
    return nullptr;
  }
  std::FILE* handle = std::fopen(file.c_str(), "w");
  if (handle == nullptr) {
    error = "exfil: --trace cannot write '" + file + "' (" + std::strerror(errno) + ")";
    return nullptr;
  }
  return std::unique_ptr<HubTraceFile>(new HubTraceFile(handle));
}

HubTraceFile::HubTraceFile(std::FILE* file) : m_File(file) {
  m_Line.reserve(256);
  game::g_HubTraceSink = this;
}

HubTraceFile::~HubTraceFile() {
  Close();
}

bool HubTraceFile::Close() {
  // Clears the sink only if it is still this object, so a trace installed later stays in place.
  if (game::g_HubTraceSink == this) game::g_HubTraceSink = nullptr;
  const std::scoped_lock lock(m_Mutex);
  // A second call returns the first one's result, which lets the destructor follow an explicit
  // Close.
  if (m_File == nullptr) return m_WriteOk;
  m_WriteOk = std::ferror(m_File) == 0 && m_WriteOk;
  // Closing flushes what is still buffered, so a full disk may show only here. The call stands
  // left of && so that it runs even after an earlier error.
  m_WriteOk = std::fclose(m_File) == 0 && m_WriteOk;
  m_File = nullptr;
  return m_WriteOk;
}

void HubTraceFile::Record(const game::HubMemberName& name,
                          std::span<const game::HubTraceArg> args) {
  const std::scoped_lock lock(m_Mutex);
  if (m_File == nullptr) return;
  m_Line.clear();
  m_Line += "{\"frame\":";
  m_Line += std::to_string(engine::Time::frameCount());
  m_Line += ",\"hub\":";
  AppendString(m_Line, name.hub);
  m_Line += ",\"member\":";
  AppendString(m_Line, name.member);
  m_Line += ",\"args\":[";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i != 0) m_Line += ',';
    AppendArg(m_Line, args[i]);
  }
  m_Line += "]}\n";
  std::fwrite(m_Line.data(), 1, m_Line.size(), m_File);
  ++m_Lines;
}

}  // namespace app
