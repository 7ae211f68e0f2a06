#pragma once
// Which known key a sysop most likely meant by one that is not known: the
// fewest letters to change, add or drop, letter case aside.

#include <string>
#include <string_view>
#include <vector>

namespace bbshost {

// Letters to change, add or drop to turn `a` into `b`, case aside.
std::size_t keyDistance(std::string_view a, std::string_view b);

// The key of `known` nearest to `key`; the first of equals wins, so the
// table's order breaks ties.  Empty only when `known` is.
std::string nearestKey(std::string_view key, const std::vector<std::string_view>& known);

}  // namespace bbshost
