#pragma once

namespace game {

class ItemStack;

}  // namespace game
