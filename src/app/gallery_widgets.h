#pragma once

#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/handle.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine {
class Canvas;
class GameObject;
class RectTransform;
class Transform;
}  // namespace engine

// Small builders the gallery's panels share: placed nodes, images, labels, rings and tweens.
namespace app::gallery {

// The gallery's files read as one builder script; these names are its vocabulary.
using engine::GameObject;
using engine::Handle;
using engine::Image;
using engine::RectTransform;
using engine::Text;
using engine::TextAlignment;
using engine::Transform;

constexpr glm::vec4 kAccent{0.2f, 1.f, 0.867f, 1.f};  // #33FFDD, the interface's highlight colour
constexpr glm::vec4 kWarn{1.f, 0.345f, 0.345f, 1.f};  // #FF5858
constexpr glm::vec4 kMuted{0.72f, 0.74f, 0.76f, 1.f};

engine::RectTransform* Place(engine::GameObject* object, glm::vec2 anchor, glm::vec2 position,
                             glm::vec2 size, glm::vec2 pivot = glm::vec2(0.5f));
engine::GameObject* Node(const char* name, engine::Transform* parent, glm::vec2 anchor,
                         glm::vec2 position, glm::vec2 size, glm::vec2 pivot = glm::vec2(0.5f));
engine::Image* AddImage(engine::GameObject* object, std::string_view sprite,
                        glm::vec4 color = glm::vec4(1.f), bool raycast = false);
engine::Image* AddShape(engine::GameObject* object, engine::SpriteShape shape, glm::vec4 color,
                        bool raycast = false);
engine::Text* AddLabel(engine::Transform* parent, std::string_view text, float size,
                       glm::vec2 anchor, glm::vec2 position, glm::vec2 box,
                       engine::TextAlignment alignment, glm::vec4 color = glm::vec4(1.f));
engine::GameObject* Panel(const char* name, engine::Transform* parent, glm::vec2 position,
                          glm::vec2 size);
/// Plays `tween` back and forth for as long as `owner` lives.
void Loop(engine::Tween tween, engine::GameObject* owner);
engine::Handle<engine::Image> ImageHandle(engine::Image* image);
engine::Tween FillTween(engine::Image* image, float to, float seconds);
/// A dim ring with its filled sector sweeping between `from` and `to` on a loop (health, crack
/// and proximity rings).
void ProgressRing(const char* name, engine::Transform* parent, glm::vec2 anchor, glm::vec2 position,
                  float size, glm::vec4 color, float from, float to, float seconds);
engine::Tween MoveTween(engine::RectTransform* rect, glm::vec2 to, float seconds);
engine::Canvas* MakeScreenCanvas(const char* name, int order);
/// A canvas in the world: `size` interface units at `metresPerUnit`.
engine::Canvas* MakeWorldCanvas(const char* name, engine::Transform* parent, glm::vec3 position,
                                glm::vec3 euler, glm::vec2 size, float metresPerUnit);

}  // namespace app::gallery
