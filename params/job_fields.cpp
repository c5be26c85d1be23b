// The job's fields and what each kind does when a value is loaded, stored, shown and read.

#include "params/job_fields.h"

#include "params/number_text.h"
#include "params/text_encoding.h"

#include <algorithm>

namespace spirocut {

namespace {

constexpr std::string_view kThreadMill = "ThreadMill";
constexpr std::string_view kExternalThread = "ExternalThread";
constexpr std::string_view kGCode = "GCode";
constexpr std::string_view kMachining = "Machining";

constexpr std::array<JobField, kJobFieldCount> kJobFields = {{
    {.section = kThreadMill,
     .key = "toolD",
     .kind = FieldKind::Real,
     .member = &JobParameters::toolD,
     .storedDefault = 6.35,
     .objectName = "toolDEdit",
     .text = &FieldTexts::toolD,
     .fieldPosition = 0,
     .inputFallback = InputFallback::toolD},
    {.section = kThreadMill,
     .key = "toolD1",
     .kind = FieldKind::Real,
     .member = &JobParameters::toolD1,
     .storedDefault = 4.0,
     .objectName = "toolD1Edit",
     .text = &FieldTexts::toolD1,
     .fieldPosition = 1,
     .inputFallback = InputFallback::toolD1},
    {.section = kThreadMill,
     .key = "toolL",
     .kind = FieldKind::Real,
     .member = &JobParameters::toolL,
     .storedDefault = 12.5,
     .objectName = "toolLEdit",
     .text = &FieldTexts::toolL,
     .fieldPosition = 2,
     .inputFallback = InputFallback::toolL},
    {.section = kThreadMill,
     .key = "toolL1",
     .kind = FieldKind::Real,
     .member = &JobParameters::toolL1,
     .storedDefault = 1.5,
     .objectName = "toolL1Edit",
     .text = &FieldTexts::toolL1,
     .fieldPosition = 3,
     .inputFallback = InputFallback::toolL1},
    {.section = kThreadMill,
     .key = "toolN",
     .kind = FieldKind::Integer,
     .member = &JobParameters::toolN,
     .storedDefault = 0,
     .objectName = "toolNEdit",
     .text = &FieldTexts::toolN,
     .fieldPosition = 4,
     .inputFallback = InputFallback::toolN},
    {.section = kThreadMill,
     .key = "Use G90.1",
     .kind = FieldKind::Boolean,
     .member = &JobParameters::UseG901,
     .storedDefault = 1},
    {.section = kExternalThread,
     .key = "F",
     .kind = FieldKind::Real,
     .member = &JobParameters::F,
     .storedDefault = 100.0,
     .objectName = "FEdit",
     .text = &FieldTexts::F,
     .fieldPosition = 8,
     .inputFallback = InputFallback::F},
    {.section = kExternalThread,
     .key = "CX",
     .kind = FieldKind::Real,
     .member = &JobParameters::CX,
     .storedDefault = 0.0,
     .objectName = "CXEdit",
     .text = &FieldTexts::CX,
     .fieldPosition = 5,
     .inputFallback = InputFallback::CX},
    {.section = kExternalThread,
     .key = "CY",
     .kind = FieldKind::Real,
     .member = &JobParameters::CY,
     .storedDefault = 0.0,
     .objectName = "CYEdit",
     .text = &FieldTexts::CY,
     .fieldPosition = 6,
     .inputFallback = InputFallback::CY},
    {.section = kExternalThread,
     .key = "CZ",
     .kind = FieldKind::Real,
     .member = &JobParameters::CZ,
     .storedDefault = 0.0,
     .objectName = "CZEdit",
     .text = &FieldTexts::CZ,
     .fieldPosition = 7,
     .inputFallback = InputFallback::CZ},
    {.section = kExternalThread,
     .key = "SA",
     .kind = FieldKind::Real,
     .member = &JobParameters::SA,
     .storedDefault = 0.0,
     .objectName = "SAEdit",
     .text = &FieldTexts::SA,
     .fieldPosition = 9,
     .inputFallback = InputFallback::SA},
    {.section = kExternalThread,
     .key = "N",
     .kind = FieldKind::Integer,
     .member = &JobParameters::N,
     .storedDefault = 1,
     .objectName = "NEdit",
     .text = &FieldTexts::N,
     .fieldPosition = 13,
     .inputFallback = InputFallback::N},
    {.section = kExternalThread,
     .key = "D",
     .kind = FieldKind::Real,
     .member = &JobParameters::D,
     .storedDefault = 12.0,
     .objectName = "DEdit",
     .text = &FieldTexts::D,
     .fieldPosition = 10,
     .inputFallback = InputFallback::D},
    {.section = kExternalThread,
     .key = "G",
     .kind = FieldKind::Real,
     .member = &JobParameters::G,
     .storedDefault = 2.0,
     .objectName = "GEdit",
     .text = &FieldTexts::G,
     .fieldPosition = 11,
     .inputFallback = InputFallback::G},
    // The thread length falls back to the tool length read before it and never exceeds it.
    {.section = kExternalThread,
     .key = "L",
     .kind = FieldKind::Real,
     .member = &JobParameters::L,
     .storedDefault = 10.0,
     .objectName = "LEdit",
     .text = &FieldTexts::L,
     .fieldPosition = 12,
     .fallbackFrom = &JobParameters::toolL,
     .afterRead = &LimitThreadLength},
    {.section = kExternalThread,
     .key = "P",
     .kind = FieldKind::Real,
     .member = &JobParameters::P,
     .storedDefault = 1.0,
     .objectName = "PEdit",
     .text = &FieldTexts::P,
     .fieldPosition = 14,
     .inputFallback = InputFallback::P},
    {.section = kExternalThread,
     .key = "CentreType",
     .kind = FieldKind::Integer8,
     .member = &JobParameters::CentreType,
     .storedDefault = 0},
    {.section = kGCode,
     .key = "Header",
     .kind = FieldKind::Text,
     .member = &JobParameters::Header,
     .storedText = "",
     .objectName = "GCodeHeaderEdit",
     .text = &FieldTexts::Header,
     .fieldPosition = 15},
    {.section = kGCode,
     .key = "Footer",
     .kind = FieldKind::Text,
     .member = &JobParameters::Footer,
     .storedText = "M2",
     .objectName = "GCodeFooterEdit",
     .text = &FieldTexts::Footer,
     .fieldPosition = 16},
    {.section = kMachining,
     .key = "ThreadType",
     .kind = FieldKind::Thread8,
     .member = &JobParameters::ThreadType,
     .storedDefault = 0,
     .sectionOnlyWhenChanged = true},
    // The cutting strategy, chosen in the Machining menu and its Cutting Passes dialog.
    {.section = kMachining,
     .key = "Hand",
     .kind = FieldKind::Hand8,
     .member = &JobParameters::Hand,
     .storedDefault = 0,
     .sectionOnlyWhenChanged = true,
     .keyOnlyWhenChanged = true},
    {.section = kMachining,
     .key = "Direction",
     .kind = FieldKind::Direction8,
     .member = &JobParameters::Direction,
     .storedDefault = 0,
     .sectionOnlyWhenChanged = true,
     .keyOnlyWhenChanged = true},
    {.section = kMachining,
     .key = "RadialPasses",
     .kind = FieldKind::Integer,
     .member = &JobParameters::RadialPasses,
     .storedDefault = 1,
     .afterRead = &LimitRadialPasses,
     .sectionOnlyWhenChanged = true,
     .keyOnlyWhenChanged = true},
    {.section = kMachining,
     .key = "SpringPass",
     .kind = FieldKind::Boolean,
     .member = &JobParameters::SpringPass,
     .storedDefault = 0,
     .sectionOnlyWhenChanged = true,
     .keyOnlyWhenChanged = true},
    {.section = kMachining,
     .key = "FitTarget",
     .kind = FieldKind::Real,
     .member = &JobParameters::FitTarget,
     .storedDefault = 0.0,
     .afterRead = &LimitFitTarget,
     .sectionOnlyWhenChanged = true,
     .keyOnlyWhenChanged = true},
}};

// Every row's member is of its kind, and the input fields' places are 0 to 16, each once.
constexpr bool TableIsConsistent() {
    std::array<int, kInputFieldCount> seen{};
    for (const JobField& field : kJobFields) {
        if (field.member.index() != static_cast<std::size_t>(field.kind)) {
            return false;
        }
        if (field.HasInputField() != (field.fieldPosition >= 0) ||
            field.HasInputField() == field.objectName.empty()) {
            return false;
        }
        if (field.HasInputField()) {
            if (field.fieldPosition >= static_cast<int>(kInputFieldCount)) {
                return false;
            }
            ++seen[static_cast<std::size_t>(field.fieldPosition)];
        }
    }
    return std::all_of(seen.begin(), seen.end(), [](int count) { return count == 1; });
}
static_assert(TableIsConsistent(), "every row's member matches its kind; field places unique");

constexpr std::array<const JobField*, kInputFieldCount> OrderInputFields() {
    std::array<const JobField*, kInputFieldCount> order{};
    for (const JobField& field : kJobFields) {
        if (field.HasInputField()) {
            order[static_cast<std::size_t>(field.fieldPosition)] = &field;
        }
    }
    return order;
}

constexpr std::array<const JobField*, kInputFieldCount> kInputFields = OrderInputFields();

constexpr bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Numbers in the file are read without the blanks around them (spaces and tabs), as
// hand-edited files expect; a text value is taken exactly as it stands.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The low 8 bits of the stored integer, as a signed value.
template <typename Enum> Enum EnumFromInteger(std::int32_t value) {
    const auto low = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFFu);
    return static_cast<Enum>(static_cast<std::int8_t>(low));
}

ArcCentre CentreTypeFromInteger(std::int32_t value) {
    return EnumFromInteger<ArcCentre>(value);
}

template <typename T> T& Member(const JobField& field, JobParameters& job) {
    return job.*std::get<T JobParameters::*>(field.member);
}

template <typename T> const T& Member(const JobField& field, const JobParameters& job) {
    return job.*std::get<T JobParameters::*>(field.member);
}

bool AfterRead(const JobField& field, JobParameters& job) {
    return field.afterRead != nullptr && field.afterRead(job);
}

} // namespace

// A text value must stay on its own line: a line break in it would end the value there and
// turn the rest into lines of their own, so line breaks are written as blanks.
std::string OneLineText(std::string_view text) {
    std::string result(text);
    std::replace_if(
        result.begin(), result.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return result;
}

const std::array<JobField, kJobFieldCount>& JobFields() {
    return kJobFields;
}

const std::array<const JobField*, kInputFieldCount>& InputFields() {
    return kInputFields;
}

void LoadStoredValue(const JobField& field, std::optional<std::string_view> value,
                     JobParameters& job, char decimalSeparator) {
    const std::string_view number = TrimBlanks(value.value_or(std::string_view{}));
    const auto integerDefault = static_cast<std::int32_t>(field.storedDefault);
    switch (field.kind) {
    case FieldKind::Real:
        Member<double>(field, job) =
            number.empty() ? field.storedDefault
                           : ParseReal(number, decimalSeparator).value_or(field.storedDefault);
        break;
    case FieldKind::Integer:
        Member<std::int32_t>(field, job) = ParseInteger(number, integerDefault);
        break;
    case FieldKind::Integer8:
        Member<ArcCentre>(field, job) = CentreTypeFromInteger(ParseInteger(number, integerDefault));
        break;
    case FieldKind::Thread8:
        Member<ThreadKind>(field, job) =
            EnumFromInteger<ThreadKind>(ParseInteger(number, integerDefault));
        break;
    case FieldKind::Hand8:
        Member<ThreadHand>(field, job) =
            EnumFromInteger<ThreadHand>(ParseInteger(number, integerDefault));
        break;
    case FieldKind::Direction8:
        Member<MillingDirection>(field, job) =
            EnumFromInteger<MillingDirection>(ParseInteger(number, integerDefault));
        break;
    case FieldKind::Boolean:
        Member<bool>(field, job) = ParseInteger(number, integerDefault) != 0;
        break;
    case FieldKind::Text:
        Member<std::string>(field, job) =
            value ? std::string(value->substr(0, Utf8PrefixBytes(*value, kMaxTextLength)))
                  : std::string(field.storedText);
        break;
    }
    AfterRead(field, job);
}

std::string StoredValueText(const JobField& field, const JobParameters& job,
                            char decimalSeparator) {
    switch (field.kind) {
    case FieldKind::Integer8:
    case FieldKind::Thread8:
    case FieldKind::Hand8:
    case FieldKind::Direction8:
        return ShownText(field, job, decimalSeparator);
    case FieldKind::Boolean:
        return Member<bool>(field, job) ? "1" : "0";
    case FieldKind::Text:
        return OneLineText(Member<std::string>(field, job));
    case FieldKind::Real:
    case FieldKind::Integer:
        break;
    }
    return ShownText(field, job, decimalSeparator);
}

std::string ShownText(const JobField& field, const JobParameters& job, char decimalSeparator) {
    switch (field.kind) {
    case FieldKind::Real:
        return FormatGeneral(Member<double>(field, job), decimalSeparator);
    case FieldKind::Integer:
        return FormatInteger(Member<std::int32_t>(field, job));
    case FieldKind::Integer8:
        return FormatInteger(static_cast<std::int8_t>(Member<ArcCentre>(field, job)));
    case FieldKind::Thread8:
        return FormatInteger(static_cast<std::int8_t>(Member<ThreadKind>(field, job)));
    case FieldKind::Hand8:
        return FormatInteger(static_cast<std::int8_t>(Member<ThreadHand>(field, job)));
    case FieldKind::Direction8:
        return FormatInteger(static_cast<std::int8_t>(Member<MillingDirection>(field, job)));
    case FieldKind::Boolean:
        return Member<bool>(field, job) ? "1" : "0";
    case FieldKind::Text:
        break;
    }
    return Member<std::string>(field, job);
}

bool ReadInputText(const JobField& field, const std::string& text, JobParameters& job,
                   char decimalSeparator) {
    const double fallback =
        field.fallbackFrom != nullptr ? job.*field.fallbackFrom : field.inputFallback;
    switch (field.kind) {
    case FieldKind::Real:
        Member<double>(field, job) = ParseNumber(text, fallback, decimalSeparator);
        break;
    case FieldKind::Integer:
        Member<std::int32_t>(field, job) = ParseInteger(text, static_cast<std::int32_t>(fallback));
        break;
    case FieldKind::Integer8:
        Member<ArcCentre>(field, job) =
            CentreTypeFromInteger(ParseInteger(text, static_cast<std::int32_t>(fallback)));
        break;
    case FieldKind::Thread8:
        Member<ThreadKind>(field, job) =
            EnumFromInteger<ThreadKind>(ParseInteger(text, static_cast<std::int32_t>(fallback)));
        break;
    case FieldKind::Hand8:
        Member<ThreadHand>(field, job) =
            EnumFromInteger<ThreadHand>(ParseInteger(text, static_cast<std::int32_t>(fallback)));
        break;
    case FieldKind::Direction8:
        Member<MillingDirection>(field, job) = EnumFromInteger<MillingDirection>(
            ParseInteger(text, static_cast<std::int32_t>(fallback)));
        break;
    case FieldKind::Boolean:
        Member<bool>(field, job) = ParseInteger(text, static_cast<std::int32_t>(fallback)) != 0;
        break;
    case FieldKind::Text:
        Member<std::string>(field, job) = text;
        break;
    }
    return AfterRead(field, job);
}

} // namespace spirocut
