#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace testing_support {

/// Clears an environment variable for the scope of a test.
class UnsetEnv {
 public:
  explicit UnsetEnv(const char* name) : m_Name(name) {
    if (const char* value = std::getenv(name)) m_Saved = value;
    unsetenv(name);
  }
  ~UnsetEnv() {
    if (m_Saved) setenv(m_Name, m_Saved->c_str(), 1);
  }
  UnsetEnv(const UnsetEnv&) = delete;
  UnsetEnv& operator=(const UnsetEnv&) = delete;

 private:
  const char* m_Name;
  std::optional<std::string> m_Saved;
};

}  // namespace testing_support
