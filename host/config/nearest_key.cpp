/*
 * Counts the single-letter edits between two keys and picks the known key with the lowest count.
 */
#include "host/config/nearest_key.h"

#include <algorithm>
#include <cstdint>

#include "host/text/ascii_case.h"

namespace bbshost {

std::size_t keyDistance(std::string_view a, std::string_view b) {
    // One row of the edit table is enough: entry j is the cost of reaching b's first j letters, at
    // first by adding all j.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            const std::size_t change =
                diagonal + (lowerAscii(a[i - 1]) == lowerAscii(b[j - 1]) ? 0 : 1);
            // Cheapest of changing, dropping or adding a letter; MINUTE against MINUTES ends at 1.
            row[j] = std::min({change, above + 1, row[j - 1] + 1});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string nearestKey(std::string_view key, const std::vector<std::string_view>& known) {
    std::string nearest;
    std::size_t best = SIZE_MAX;
    for (std::string_view candidate : known) {
        const std::size_t distance = keyDistance(key, candidate);
        if (distance < best) {
            best = distance;
            nearest = candidate;
        }
    }
    return nearest;
}

}  // namespace bbshost
