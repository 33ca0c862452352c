#pragma once

namespace engine {
class Transform;
}  // namespace engine

namespace game {

class GameEventPanel;
class MenuFocusNavigator;

/// The daily reward's widgets in the menu: its button on the map page (`mapPage`) and its panel
/// over the whole `canvas`. Returns the panel, for the focus navigator.
GameEventPanel* BuildDailyReward(engine::Transform& mapPage, engine::Transform& canvas);
/// Lets keys and the gamepad reach the open panel, and Escape or B close it.
void AddDailyRewardDialog(MenuFocusNavigator& navigator, GameEventPanel& panel);

}  // namespace game
