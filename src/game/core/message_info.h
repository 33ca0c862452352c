#pragma once

#include <string>
#include <utility>

namespace game {

/// A text for the message canvases and how long it stays fully visible before it fades.
struct MessageInfo {
  MessageInfo() = default;
  MessageInfo(std::string content, float duration)
      : Content(std::move(content)), Duration(duration) {}

  std::string Content;   // may hold rich-text markup
  float Duration = 0.f;  // seconds

  friend bool operator==(const MessageInfo&, const MessageInfo&) = default;
};

}  // namespace game
