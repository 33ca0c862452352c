#pragma once

#include <functional>
#include <memory>

#include "engine/loop/engine.h"

namespace engine {

/// Keeps one phase hook installed in whichever engine is running, for systems that live longer
/// than an engine (tests build many). The hook holds a token the slot only observes: when the
/// engine drops its hooks the token dies, and the next Ensure installs the hook afresh even if a
/// new engine took the old one's address.
class PhaseHookSlot {
 public:
  /// Installs `hook` in Engine::Current() unless it is installed there already. `onDetach` runs
  /// when that engine drops the hook (its shutdown). False when no engine runs.
  bool Ensure(EnginePhase phase, std::function<void()> hook, std::function<void()> onDetach) {
    Engine* engine = Engine::Current();
    if (engine == nullptr) return false;
    if (m_Engine == engine && !m_Token.expired()) return true;
    auto token = std::make_shared<Token>();
    token->onDetach = std::move(onDetach);
    m_Token = token;
    m_Engine = engine;
    engine->AddPhaseHook(phase, [token = std::move(token), hook = std::move(hook)] { hook(); });
    return true;
  }

  /// True while the hook is installed in the running engine.
  bool IsInstalled() const {
    return m_Engine != nullptr && m_Engine == Engine::Current() && !m_Token.expired();
  }

 private:
  struct Token {
    std::function<void()> onDetach;
    ~Token() {
      if (onDetach) onDetach();
    }
  };

  Engine* m_Engine = nullptr;
  std::weak_ptr<Token> m_Token;
};

}  // namespace engine
