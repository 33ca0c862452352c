/*
 * Turns the backpack list of a parsed save into one string, in list order, for a test to compare
 * whole.
 */
#pragma once

#include <string>

#include "engine/base/json.h"
#include "game/items/item_types.h"

namespace testing_support {

/// "AmmoPack_45ACP x60, Medic_SyringeN x1": the backpack of a parsed ItemSaveData.json.
inline std::string SavedBackpack(const engine::JsonDocument& itemSaveData) {
  std::string text;
  const engine::JsonValue list = itemSaveData.Root()["backpackSaveData"]["ItemInsSaveDataList"];
  for (std::size_t i = 0; i < list.Size(); ++i) {
    const int item = list[i].GetInt("itemName", -1);
    // The separator is left out while text is empty, so no comma leads and an empty list gives an
    // empty string.
    text += (text.empty() ? "" : ", ") +
            std::string(game::ItemNameText(static_cast<game::ItemNameE>(item))) + " x" +
            std::to_string(list[i].GetInt("itemCount", -1));
  }
  return text;
}

}  // namespace testing_support
