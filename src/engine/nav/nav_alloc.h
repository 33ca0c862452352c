#pragma once

namespace engine::detail {

/// Sends Recast's and Detour's heap use through operator new and delete, so the allocation
/// guards that count those see navigation as well. Idempotent; every entry point into the
/// libraries calls it before their first allocation.
void RouteNavAllocations();

}  // namespace engine::detail
