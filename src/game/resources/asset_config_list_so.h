#pragma once

#include <string>
#include <vector>

#include "engine/base/guid.h"

namespace game {

/// Names one loadable asset by its catalogue GUID.
struct AssetReference {
  engine::Guid guid;

  /// The GUID as the registries key it: 32 lower-case hex digits.
  std::string AssetGUID() const { return guid.ToString(false); }
  bool RuntimeKeyIsValid() const { return !guid.IsEmpty(); }

  friend bool operator==(const AssetReference&, const AssetReference&) = default;
};

/// The assets of one loading group, in load order, registered under `label`.
class AssetConfigListSO {
 public:
  std::string label;
  std::vector<AssetReference> assetReferenceList;

  const std::string& Label() const { return label; }
  const std::vector<AssetReference>& AssetReferenceList() const { return assetReferenceList; }
};

/// A single authored asset reference. Nothing reads it; kept so authored data has its type.
class AssetConfigSO {
 public:
  AssetReference assetReference;
};

}  // namespace game
