#pragma once

#include <functional>
#include <string>

namespace game {

/// An advert's answer: whether the reward was earned (or the load succeeded) and the service's
/// code (0 unless the service reported an error).
using AdsCallback = std::function<void(bool result, int code)>;

/// The advert implementation behind AdsManager. Main thread only; answers come on the main
/// thread, one frame later at the earliest unless stated otherwise.
class IAdsInterface {
 public:
  virtual ~IAdsInterface() = default;

  virtual void Init() = 0;
  /// True while a loaded advert waits to be shown.
  virtual bool HasRewardVideo() const = 0;
  /// Makes sure an advert for slot `id` is loaded; `loadCb` (may be empty) hears how it went.
  virtual void LoadRewardVideo(const std::string& id, AdsCallback loadCb) = 0;
  /// Shows an advert for slot `id`, loading one first when needed; `showCb` hears whether the
  /// reward was earned. Dropped without an answer while another advert is on screen.
  virtual void ShowRewardVideo(const std::string& id, AdsCallback showCb) = 0;
};

}  // namespace game
