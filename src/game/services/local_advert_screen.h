#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

/// What the local advert service has on screen.
struct LocalAdvertPlayback {
  bool showing = false;
  double elapsedSeconds = 0.0;
  double videoSeconds = 0.0;
  bool watched = false;  // played to the end, the reward verified
};

/// The side of the local advert service the window drives. Main thread only.
class LocalAdvertFeed {
 public:
  virtual ~LocalAdvertFeed() = default;
  /// Moves the service on by `unscaledSeconds`.
  virtual void Advance(double unscaledSeconds) = 0;
  /// The close button: ends the advert on screen, early unless watched.
  virtual void CloseAdvert() = 0;
  virtual LocalAdvertPlayback CurrentPlayback() const = 0;
  /// Blocks until the service's thread has delivered every call made so far.
  virtual void WaitForDeliveries() = 0;
};

/// The local advert service's window: advances the service on the engine's unscaled clock
/// (adverts play on while the world is frozen) and, while an advert plays, covers the whole
/// screen above every other canvas with the stand-in video, its countdown and a close button.
/// Lives across scene changes; goes away by itself once its service is gone.
///
/// Before each frame's updates it waits for the service's thread to finish delivering what the
/// previous frame set off, so an answer reaches the game on the same frame in every run, however
/// the threads are scheduled.
class LocalAdvertScreen final : public engine::Component {
 public:
  static constexpr int kSortingOrder = 30000;  // above every game canvas
  static constexpr std::size_t kLightCount = 3;

  /// Puts the window in the active scene, kept across scene loads.
  static engine::GameObject* Create(std::weak_ptr<LocalAdvertFeed> feed);

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void Build();
  /// Takes the keys and gamepad from every other reader while the advert shows.
  void HoldButtons(bool hold);
  void Refresh(const LocalAdvertPlayback& playback);

  std::weak_ptr<LocalAdvertFeed> m_Feed;
  std::optional<int> m_DeliveryHook;  // the engine's phase hook id
  engine::Handle<engine::GameObject> m_Panel;
  engine::Handle<engine::Text> m_Countdown;
  engine::Handle<engine::RectTransform> m_ProgressFill;
  std::array<engine::Handle<engine::RectTransform>, kLightCount> m_Lights;
  int m_ShownSeconds = -1;  // the countdown text on screen, so it is rebuilt once a second
  bool m_HoldsButtons = false;  // keys and gamepad are the advert's while it shows
};

}  // namespace game
