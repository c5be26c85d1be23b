#include "params/ini_document.h"

#include "params/letter_case.h"

#include <algorithm>
#include <tuple>
#include <unordered_set>
#include <utility>

namespace spirocut {

namespace {

constexpr bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The start and size of the text between first and last (in text) without the blanks
// around it.
std::pair<std::size_t, std::size_t> TrimmedRange(std::string_view text, std::size_t first,
                                                 std::size_t last) {
    while (first < last && IsBlank(text[first])) {
        ++first;
    }
    while (last > first && IsBlank(text[last - 1])) {
        --last;
    }
    return {first, last - first};
}

} // namespace

IniDocument::Line IniDocument::Classify(std::string text, bool firstLine) {
    Line line;
    line.text = std::move(text);
    const std::string_view all = line.text;
    std::size_t start = 0;
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (firstLine && all.substr(0, byteOrderMark.size()) == byteOrderMark) {
        start = byteOrderMark.size();
    }
    while (start < all.size() && IsBlank(all[start])) {
        ++start;
    }
    if (start == all.size() || all[start] == ';' || all[start] == '#') {
        return line;
    }
    if (all[start] == '[') {
        const std::size_t close = all.rfind(']');
        if (close != std::string_view::npos && close > start) {
            line.kind = Kind::Section;
            std::tie(line.nameStart, line.nameSize) = TrimmedRange(all, start + 1, close);
        }
        return line;
    }
    const std::size_t equals = all.find('=', start);
    if (equals != std::string_view::npos) {
        line.kind = Kind::Key;
        line.valueOffset = equals + 1;
        std::tie(line.nameStart, line.nameSize) = TrimmedRange(all, start, equals);
    }
    return line;
}

IniDocument::IniDocument(std::string_view text) {
    // One allocation for the lines of a large file.
    lines_.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        lines_.push_back(Classify(std::string(text.substr(start, end - start)), start == 0));
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() &&
            text[end + 1] == '\n') {
            ++end;
        }
        start = end + 1;
    }
}

IniDocument::Place IniDocument::Locate(std::string_view section, std::string_view key,
                                       SectionScope scope) const {
    Place place;
    bool inSection = false;
    bool inFirstOccurrence = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.kind == Kind::Section) {
            inSection = EqualIgnoringCase(line.Name(), section);
            inFirstOccurrence = inSection && place.lastKeyLine == kNone;
            if (inFirstOccurrence) {
                place.lastKeyLine = i;
            }
            continue;
        }
        if (line.kind != Kind::Key || !inSection) {
            continue;
        }
        if (inFirstOccurrence) {
            place.lastKeyLine = i;
        }
        const bool inScope = inFirstOccurrence || scope == SectionScope::AllOccurrences;
        if (inScope && place.keyLine == kNone && EqualIgnoringCase(line.Name(), key)) {
            place.keyLine = i;
        }
    }
    return place;
}

std::optional<std::string_view> IniDocument::Get(std::string_view section, std::string_view key,
                                                 SectionScope scope) const {
    const Place place = Locate(section, key, scope);
    if (place.keyLine == kNone) {
        return std::nullopt;
    }
    const Line& line = lines_[place.keyLine];
    return std::string_view(line.text).substr(line.valueOffset);
}

bool IniDocument::HasSection(std::string_view section) const {
    return std::any_of(lines_.begin(), lines_.end(), [section](const Line& line) {
        return line.kind == Kind::Section && EqualIgnoringCase(line.Name(), section);
    });
}

std::vector<std::string> IniDocument::SectionNames() const {
    std::vector<std::string> names;
    for (const Line& line : lines_) {
        if (line.kind == Kind::Section &&
            std::none_of(names.begin(), names.end(), [&line](const std::string& name) {
                return EqualIgnoringCase(line.Name(), name);
            })) {
            names.emplace_back(line.Name());
        }
    }
    return names;
}

std::vector<IniDocument::SectionKeys> IniDocument::FirstOccurrences() const {
    std::vector<SectionKeys> sections;
    std::unordered_set<std::string> seen; // the names in lower case
    bool taking = false;
    for (const Line& line : lines_) {
        if (line.kind == Kind::Section) {
            taking = seen.insert(LowerText(line.Name())).second;
            if (taking) {
                sections.push_back({line.Name(), {}});
            }
        } else if (line.kind == Kind::Key && taking) {
            sections.back().keys.emplace_back(line.Name(),
                                              std::string_view(line.text).substr(line.valueOffset));
        }
    }
    return sections;
}

std::vector<std::pair<std::string_view, std::string_view>>
IniDocument::KeysOf(std::string_view section) const {
    std::vector<std::pair<std::string_view, std::string_view>> keys;
    bool inSection = false;
    for (const Line& line : lines_) {
        if (line.kind == Kind::Section) {
            inSection = EqualIgnoringCase(line.Name(), section);
        } else if (line.kind == Kind::Key && inSection) {
            keys.emplace_back(line.Name(), std::string_view(line.text).substr(line.valueOffset));
        }
    }
    return keys;
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value,
                      SectionScope scope) {
    const Place place = Locate(section, key, scope);
    if (place.keyLine != kNone) {
        Line& line = lines_[place.keyLine];
        line.text.resize(line.valueOffset);
        line.text.append(value);
        return;
    }
    std::string text = std::string(key) + "=" + std::string(value);
    if (place.lastKeyLine == kNone) {
        lines_.push_back(Classify("[" + std::string(section) + "]", lines_.empty()));
        lines_.push_back(Classify(std::move(text), false));
        return;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(place.lastKeyLine + 1),
                  Classify(std::move(text), false));
}

std::string IniDocument::Text() const {
    std::size_t size = 0;
    for (const Line& line : lines_) {
        size += line.text.size() + 1;
    }
    std::string text;
    text.reserve(size);
    for (const Line& line : lines_) {
        text.append(line.text);
        text.push_back('\n');
    }
    return text;
}

} // namespace spirocut
