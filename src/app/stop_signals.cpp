#include "app/stop_signals.h"

#include <csignal>

namespace app {
namespace {

volatile std::sig_atomic_t g_Received = 0;

void OnStopSignal(int signal) {
  g_Received = signal;
}

}  // namespace

StopSignals::StopSignals() {
  g_Received = 0;
  struct sigaction action {};
  action.sa_handler = &OnStopSignal;
  sigemptyset(&action.sa_mask);
  // The handler is reset to the default on delivery, so a second signal is not ignored.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, &m_PreviousInt);
  sigaction(SIGTERM, &action, &m_PreviousTerm);
}

StopSignals::~StopSignals() {
  sigaction(SIGINT, &m_PreviousInt, nullptr);
  sigaction(SIGTERM, &m_PreviousTerm, nullptr);
}

int StopSignals::Received() {
  return g_Received;
}

const char* StopSignals::Name(int signal) {
  if (signal == SIGINT) return "SIGINT";
  if (signal == SIGTERM) return "SIGTERM";
  return "";
}

}  // namespace app
