#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace game {

/// `pattern` with "{0}", "{1}", ... replaced by the whole numbers of `values`, in order. A
/// placeholder without a value is kept as written, so a wrong pattern shows rather than hides.
std::string MenuFormat(std::string_view pattern, std::initializer_list<long long> values);

}  // namespace game
