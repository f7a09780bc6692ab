// The warnings' shared form: the first few, then a count of the rest.
#include "line_warning.h"

#include <utility>

namespace player {

std::vector<LineWarning> firstThenCount(std::vector<LineWarning> first, std::size_t total, int most,
                                        std::string_view one, std::string_view many) {
    const std::size_t limit = most < 0 ? 0 : static_cast<std::size_t>(most);
    if (first.size() > limit) first.resize(limit);
    const std::size_t rest = total - first.size();
    if (rest == 1)
        first.push_back({"Warning: 1 more " + std::string(one)});
    else if (rest > 1)
        first.push_back({"Warning: " + std::to_string(rest) + " more " + std::string(many)});
    return first;
}

}  // namespace player
