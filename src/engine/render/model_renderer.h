#pragma once

#include <memory>

#include "engine/render/model_library.h"
#include "engine/scene/component.h"

namespace engine {

/// Draws a composite model at its object's transform. Holding the model keeps it alive even
/// if the library reloads.
class ModelRenderer final : public Component {
 public:
  explicit ModelRenderer(std::shared_ptr<const ModelAsset> model = nullptr)
      : m_Model(std::move(model)) {}

  const std::shared_ptr<const ModelAsset>& model() const { return m_Model; }
  /// nullptr draws nothing.
  void SetModel(std::shared_ptr<const ModelAsset> model) { m_Model = std::move(model); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::shared_ptr<const ModelAsset> m_Model;
};

}  // namespace engine
