#include "app/run_report.h"

#include <fstream>

#include "engine/base/log.h"
#include "engine/loop/engine.h"
#include "engine/loop/time.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/items/definition_loader.h"
#include "game/items/item_instance.h"
#include "game/items/item_manager.h"
#include "game/services/json_text.h"

namespace app {

RunReport::RunReport() {
  game::GlobalMessageHub::OnSceneLoadProgressing.AddListener({this, &RunReport::OnProgress});
  game::GlobalMessageHub::OnSceneLoadComplete.AddListener({this, &RunReport::OnLoadComplete});
}

RunReport::~RunReport() {
  game::GlobalMessageHub::OnSceneLoadProgressing.RemoveListener({this, &RunReport::OnProgress});
  game::GlobalMessageHub::OnSceneLoadComplete.RemoveListener({this, &RunReport::OnLoadComplete});
}

void RunReport::OnProgress(int percent) {
  m_Loading.push_back(percent);
}

void RunReport::OnLoadComplete() {
  engine::Engine* engine = engine::Engine::Current();
  if (engine != nullptr) m_CompletedLoads.push_back(engine->sceneManager().GetActiveScene().name());
}

std::string RunReport::ToJson(engine::Engine& engine) const {
  std::string out = "{\n  \"frames\": " + std::to_string(engine::Time::frameCount());
  out += ",\n  \"scenes\": [";
  engine::SceneManager& scenes = engine.sceneManager();
  for (int i = 0; i < scenes.sceneCount(); ++i) {
    if (i > 0) out += ", ";
    game::AppendJsonString(out, scenes.GetSceneAt(i)->name());
  }
  out += "],\n  \"activeScene\": ";
  game::AppendJsonString(out, scenes.GetActiveScene().name());
  out += ",\n  \"completedLoads\": [";
  for (std::size_t i = 0; i < m_CompletedLoads.size(); ++i) {
    if (i > 0) out += ", ";
    game::AppendJsonString(out, m_CompletedLoads[i]);
  }
  out += "],\n  \"loading\": [";
  for (std::size_t i = 0; i < m_Loading.size(); ++i) {
    if (i > 0) out += ", ";
    out += std::to_string(m_Loading[i]);
  }
  out += "],\n  \"profile\": {\n    \"coins\": " +
         std::to_string(game::GlobalMessageHub::GetPlayerCoinCount.Invoke());
  out += ",\n    \"reviveCredit\": " +
         std::to_string(game::GlobalMessageHub::GetPlayerReviveCreditCount.Invoke());
  out += ",\n    \"backpack\": [";
  if (const game::ItemManager* items = game::ItemManager::Instance()) {
    bool first = true;
    for (const game::ItemInstance* item : items->BackPack().ItemInstanceList()) {
      out += first ? "\n      " : ",\n      ";
      first = false;
      out += "{\"item\": ";
      game::AppendJsonString(out, game::ItemNameText(item->ItemName()));
      out += ", \"count\": " + std::to_string(item->ItemCount()) + "}";
    }
    if (!first) out += "\n    ";
  }
  out += "]\n  }\n}\n";
  return out;
}

bool RunReport::Write(const std::filesystem::path& file, engine::Engine& engine) const {
  const std::string text = ToJson(engine);
  std::ofstream stream(file, std::ios::binary | std::ios::trunc);
  stream << text;
  stream.close();
  if (!stream) {
    engine::Log::Error("exfil: the report " + file.string() + " could not be written");
    return false;
  }
  return true;
}

}  // namespace app
