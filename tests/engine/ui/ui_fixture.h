/*
 * Provides the scene and the event log that UI tests build on. The fixture starts an engine, adds
 * an event system and a root canvas, and offers helpers that place raycastable boxes and hand
 * pointer events directly to the event system, without queued input or a tick. Recorders attached
 * to those boxes append what they hear to a log owned by the test and keep a copy of the latest
 * event for closer checks.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/screen_mapping.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace ui_test {

/// A headless engine with an event system and one screen canvas at the reference size.
class UiFixture : public ::testing::Test {
 protected:
  // The mapping is global state, so it is reset before anything reads it. The engine comes next,
  // because the objects created after it are given no engine and rely on one being there.
  void SetUp() override {
    engine::ScreenMapping::Reset();
    m_Engine = std::make_unique<engine::Engine>();
    events = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    canvas = MakeCanvas("Canvas", 0);
  }
  void TearDown() override {
    // Destroys the scene while the test object is still whole, so recorders go away before the log
    // they point to.
    m_Engine.reset();
    engine::ScreenMapping::Reset();
  }

  engine::Canvas* MakeCanvas(const char* name, int sortingOrder) {
    auto* made = engine::GameObject::Create(name)->AddComponent<engine::Canvas>();
    // Canvases with a higher order lie on top, and negative values go below the root canvas, which
    // uses 0.
    made->SetSortingOrder(sortingOrder);
    return made;
  }

  /// A rectangle centred at `center` (canvas units from the parent's bottom-left) with an
  /// Image as its raycast target.
  engine::GameObject* MakeBox(const char* name, engine::Transform* parent, glm::vec2 center,
                              glm::vec2 size) {
    engine::GameObject* object = engine::GameObject::Create(name, parent);
    auto* rect = object->AddComponent<engine::RectTransform>();
    // With both anchors in the parent's bottom-left corner, the anchored position is a plain
    // offset from that corner and the size delta is the full size.
    rect->SetAnchors(glm::vec2(0.f), glm::vec2(0.f));
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(center);
    object->AddComponent<engine::Image>();
    return object;
  }
  engine::GameObject* MakeBox(const char* name, glm::vec2 center, glm::vec2 size) {
    return MakeBox(name, canvas->transform(), center, size);
  }

  // The handlers have run by the time this returns, so a test can check the log on the next line.
  void Pointer(int id, engine::PointerPhase phase, glm::vec2 at) {
    engine::PointerEvent event;
    event.id = id;
    event.phase = phase;
    event.position = at;
    events->OnPointerEvent(event);
  }
  void Down(int id, glm::vec2 at) { Pointer(id, engine::PointerPhase::Down, at); }
  void Move(int id, glm::vec2 at) { Pointer(id, engine::PointerPhase::Move, at); }
  void Up(int id, glm::vec2 at) { Pointer(id, engine::PointerPhase::Up, at); }

  // Neither pointer owns its object; both are left dangling once TearDown has destroyed the
  // engine.
  engine::EventSystem* events = nullptr;
  engine::Canvas* canvas = nullptr;

 private:
  std::unique_ptr<engine::Engine> m_Engine;
};

/// Writes every pointer event it receives to a shared log as "name:Event".
class Recorder final : public engine::Component,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler,
                       public engine::IPointerClickHandler,
                       public engine::IBeginDragHandler,
                       public engine::IDragHandler,
                       public engine::IEndDragHandler,
                       public engine::IDropHandler {
 public:
  // The log is borrowed and must outlive this component.
  Recorder(std::string name, std::vector<std::string>* log) : m_Name(std::move(name)), m_Log(log) {}

  void OnPointerDown(engine::PointerEventData& e) override { Note("Down", e); }
  void OnPointerUp(engine::PointerEventData& e) override { Note("Up", e); }
  void OnPointerClick(engine::PointerEventData& e) override { Note("Click", e); }
  void OnBeginDrag(engine::PointerEventData& e) override { Note("BeginDrag", e); }
  void OnDrag(engine::PointerEventData& e) override { Note("Drag", e); }
  void OnEndDrag(engine::PointerEventData& e) override { Note("EndDrag", e); }
  void OnDrop(engine::PointerEventData& e) override {
    // The handle may no longer lead to an object, in which case the drop is logged as
    // "Drop(none)".
    engine::GameObject* dragged = e.pointerDrag.Get();
    Note(("Drop(" + (dragged != nullptr ? dragged->name() : std::string("none")) + ")").c_str(), e);
  }

  // A copy, so it can still be read after the gesture has ended. Each new event overwrites it.
  engine::PointerEventData last;

 private:
  void Note(const char* what, engine::PointerEventData& e) {
    last = e;
    m_Log->push_back(m_Name + ":" + what);
  }
  std::string m_Name;
  std::vector<std::string>* m_Log;
};

}  // namespace ui_test
