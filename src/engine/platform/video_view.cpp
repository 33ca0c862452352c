/*
 * Mirrors a player's current clip as child widgets. Everything goes through Sync: it compares the
 * player's clip with the one the widgets were built for, rebuilds them on a difference, then
 * copies each layer state onto the graphic at the same index. Widgets are held by handle, and Sync
 * passes over a layer whose handle yields null.
 */
#include "engine/platform/video_view.h"

#include <algorithm>
#include <cmath>

#include "engine/base/quat.h"
#include "engine/platform/video_player.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

// Counts UTF-8 characters by leaving out continuation bytes (10xxxxxx): the pair C3 A9 counts
// once.
int CountCodePoints(const std::string& text) {
  int n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

void VideoView::SetPlayer(VideoPlayer* player) {
  m_Player = Handle<VideoPlayer>::From(player);
  Sync();
}

Graphic* VideoView::LayerGraphic(int index) const {
  if (index < 0) return m_Background.Get();
  return index < static_cast<int>(m_Layers.size()) ? m_Layers[index].Get() : nullptr;
}

// Drops the layer handles only; no widget object is destroyed here.
void VideoView::OnDestroy() {
  m_Layers.clear();
}

void VideoView::Clear() {
  if (Graphic* background = m_Background.Get()) GameObject::Destroy(background->gameObject());
  for (const Handle<Graphic>& h : m_Layers)
    if (Graphic* g = h.Get()) GameObject::Destroy(g->gameObject());
  m_Background = {};
  m_Layers.clear();
  m_BuiltFor = nullptr;
}

void VideoView::Rebuild(const VideoClip* clip) {
  Clear();
  // Must follow Clear, which sets it to null; otherwise Sync would rebuild a non-null clip on
  // every call.
  m_BuiltFor = clip;
  if (clip == nullptr) return;
  GameObject* background = GameObject::Create("Video background", transform());
  background->AddComponent<RectTransform>()->StretchToParent();
  auto* backgroundImage = background->AddComponent<Image>();
  backgroundImage->raycastTarget = false;
  m_Background = Handle<Graphic>::From(backgroundImage);
  m_Layers.reserve(clip->layers().size());
  for (const VideoLayer& layer : clip->layers()) {
    GameObject* object =
        GameObject::Create(layer.name.empty() ? "Video layer" : layer.name, transform());
    object->AddComponent<RectTransform>();
    Graphic* graphic;
    if (layer.kind == VideoLayerKind::Text) {
      auto* text = object->AddComponent<Text>();
      text->SetText(layer.text);
      text->SetAlignment(TextAlignment::MiddleCenter);
      text->SetWrap(false);
      graphic = text;
    } else {
      auto* image = object->AddComponent<Image>();
      image->shape = layer.kind == VideoLayerKind::Circle ? SpriteShape::Circle : SpriteShape::Rect;
      graphic = image;
    }
    graphic->raycastTarget = false;
    // One entry per clip layer, in clip order, because Sync pairs states with widgets by index.
    m_Layers.push_back(Handle<Graphic>::From(graphic));
  }
}

void VideoView::Sync() {
  const VideoPlayer* player = m_Player.Get();
  const VideoClip* clip = player != nullptr ? player->clip().get() : nullptr;
  if (clip != m_BuiltFor) Rebuild(clip);
  const RectTransform* rect = GetComponent<RectTransform>();
  if (clip == nullptr || rect == nullptr) return;
  if (Graphic* background = m_Background.Get()) background->color = clip->background() * tint;
  // Fit the whole frame inside the rectangle; the background fills what is left over.
  const glm::vec2 area = rect->rect().size();
  // The smaller ratio wins: a 1600x900 clip in an 800x600 area gives min(0.5, 0.67) = 0.5, so the
  // picture is 800x450.
  const float fit = std::min(area.x / clip->size().x, area.y / clip->size().y);
  const auto states = player->layers();
  for (std::size_t i = 0; i < states.size() && i < m_Layers.size(); ++i) {
    Graphic* graphic = m_Layers[i].Get();
    if (graphic == nullptr) continue;
    const VideoLayerState& s = states[i];
    GameObject* object = graphic->gameObject();
    if (object->activeSelf() != s.visible) object->SetActive(s.visible);
    // A hidden layer may keep old values, since everything below is written again in the pass that
    // shows it.
    if (!s.visible) continue;
    auto* layerRect = graphic->GetComponent<RectTransform>();
    layerRect->SetAnchoredPosition(s.position * fit);
    layerRect->SetSizeDelta(s.layer->size * fit);
    object->transform()->SetLocalScale({s.scale, s.scale, 1.f});
    object->transform()->SetLocalRotation(Quat::AngleAxis(s.rotation, {0.f, 0.f, 1.f}));
    graphic->color = s.color * tint;
    if (s.layer->kind == VideoLayerKind::Text) {
      // Rebuild made a Text for exactly this kind, so the cast holds.
      auto* text = static_cast<Text*>(graphic);
      if (text->fontSize() != s.layer->fontSize * fit) text->SetFontSize(s.layer->fontSize * fit);
      // Floor holds back a partly revealed character: 0.5 of 5 characters gives 2. A full reveal
      // passes -1 instead of a count.
      text->maxVisibleCharacters =
          s.reveal >= 1.f ? -1
                          : static_cast<int>(std::floor(s.reveal * CountCodePoints(s.layer->text)));
    }
  }
}

}  // namespace engine
