#pragma once
// The filter of a list of thread sizes, as the user types it: words that pick a kind of size
// (a series, "coarse" or "fine") and the beginning of a designation.

#include <optional>
#include <string>
#include <string_view>

namespace spirocut {

// How one table spells its designations for the filter.
struct SizeFilterSpelling {
    // A word of the filter, or a designation, in the table's one spelling.
    std::string (*spell)(std::string_view text) = nullptr;
    // What joins the words that are not kinds: "" or " ".
    std::string_view joint;
    // A beginning of every designation that the filter may leave out ("m" of "m12x1.5").
    std::string_view optionalPrefix;
};

// Whether a size matches the filter: the filter is split at blanks; each word that names a kind
// (kindOf gives whether the size is of it; empty for a word that names none) must be the
// size's, and the other words, joined, must begin the size's designation, both as spelled.
// An empty filter matches every size.
template <typename KindOf>
bool SizeFilterMatches(std::string_view filter, const SizeFilterSpelling& spelling,
                       std::string_view designation, KindOf&& kindOf) {
    std::string rest;
    std::size_t start = 0;
    while (start < filter.size()) {
        std::size_t end = filter.find(' ', start);
        if (end == std::string_view::npos) {
            end = filter.size();
        }
        const std::string word = spelling.spell(filter.substr(start, end - start));
        start = end + 1;
        if (const std::optional<bool> ofKind = kindOf(std::string_view(word))) {
            if (!*ofKind) {
                return false;
            }
        } else if (!word.empty()) {
            rest += rest.empty() ? word : std::string(spelling.joint) + word;
        }
    }
    if (rest.empty()) {
        return true;
    }
    if (!rest.starts_with(spelling.optionalPrefix)) {
        rest.insert(0, spelling.optionalPrefix);
    }
    return spelling.spell(designation).compare(0, rest.size(), rest) == 0;
}

} // namespace spirocut
