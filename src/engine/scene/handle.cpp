/*
 * Keeps table and targets in step: Register stamps a target with its slot and a fresh spawn id,
 * and Unregister clears the entry, so handles with that id stop matching before the slot is
 * reused.
 */
#include "engine/scene/handle.h"

namespace engine::detail {

void ObjectRegistry::Register(Trackable* target) {
  std::uint32_t slot;
  if (!m_FreeSlots.empty()) {
    slot = m_FreeSlots.back();
    m_FreeSlots.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(m_Entries.size());
    m_Entries.emplace_back();
  }
  std::uint32_t spawnId = s_NextSpawnId++;
  if (s_NextSpawnId == 0) s_NextSpawnId = 1;  // 0 is reserved for "never registered"
  m_Entries[slot] = Entry{target, spawnId};
  target->m_HandleSlot = slot;
  target->m_SpawnId = spawnId;
  ++m_Count;
}

void ObjectRegistry::Unregister(Trackable* target) {
  if (target->m_SpawnId == 0) return;
  const std::uint32_t slot = target->m_HandleSlot;
  // Keeps a target that is not registered in this table from freeing another's slot or lowering
  // the count.
  if (slot < m_Entries.size() && m_Entries[slot].spawnId == target->m_SpawnId) {
    m_Entries[slot] = Entry{};
    m_FreeSlots.push_back(slot);
    --m_Count;
  }
  target->m_SpawnId = 0;
}

}  // namespace engine::detail
