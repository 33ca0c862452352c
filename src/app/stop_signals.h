#pragma once

#include <signal.h>

namespace app {

/// Catches SIGINT and SIGTERM while alive, so a stopped run leaves through its normal exit:
/// the loop ends at the next tick, the report is written, pending saves are flushed and the
/// status is 128 + the signal. The handler only records the signal; a second signal of the
/// same kind ends the process at once, for a run that does not stop. One at a time.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  /// The signal received (SIGINT or SIGTERM), or 0.
  static int Received();
  /// "SIGINT", "SIGTERM" or "" for 0.
  static const char* Name(int signal);

 private:
  struct sigaction m_PreviousInt {};
  struct sigaction m_PreviousTerm {};
};

}  // namespace app
