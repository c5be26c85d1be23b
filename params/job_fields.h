#pragma once
// The table of the job's fields: for each field of the record that is stored or typed, its
// place in the settings file, its kind, its defaults and its input field. Loading, storing,
// showing and reading the record all walk this table; a new field is a new row.

#include "params/job_parameters.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace spirocut {

// How a field's value is held, stored and typed. The order matches FieldMember's.
enum class FieldKind : std::uint8_t {
    Real,         // a double: general form; typed with the lenient reading
    Integer,      // a signed 32-bit integer
    Integer8,     // a signed 8-bit enumeration, stored as an integer whose low 8 bits count
    Boolean,      // stored as an integer, any but 0 reading as true
    Text,         // free text: cut when read from the file, kept on one line when stored
    Thread8,      // the thread type, signed 8-bit, stored as an integer whose low 8 bits count
    Hand8,        // the thread's hand, likewise
    Direction8,   // climb or conventional milling, likewise
    Controller8,  // the controller preset, likewise
    Fit8,         // the thread fit: 0 to 3, any other value read and written as 0 (job files)
    OptionalReal, // a double or nothing: an empty text is nothing, any other reads as Real
};

// What a field's value measures. Switching the job's units converts the values of the
// lengths, the feeds and the cutting speeds and leaves the others as they are.
enum class Quantity : std::uint8_t {
    Length,       // mm or in: a size, a position, a pitch, the feed per tooth
    Feed,         // mm/min or in/min
    CuttingSpeed, // m/min or ft/min
    Angle,        // degrees
    Percent,      // 0 to 100
    Count,        // a number of things: starts, passes, teeth
    Identifier,   // a number that names something: the tool's place in the magazine
    Choice,       // one of the values a menu or a switch offers
    Text,
};

// Whether a length, a feed or a cutting speed: a value that changes with the job's units.
constexpr bool ChangesWithUnits(Quantity quantity) {
    return quantity == Quantity::Length || quantity == Quantity::Feed ||
           quantity == Quantity::CuttingSpeed;
}

// The fields that describe the cutter: the tool library keeps them under its name, picking a
// cutter copies them into the job, the list of cutters shows them. Tool: the cutter as the
// main window's tool fields give it; CuttingData: its cutting data and the pitches its tooth
// form cuts, as the Cutting Data dialog gives them.
enum class CutterGroup : std::uint8_t { None, Tool, CuttingData };

using FieldMember =
    std::variant<double JobParameters::*, std::int32_t JobParameters::*, ArcCentre JobParameters::*,
                 bool JobParameters::*, std::string JobParameters::*, ThreadKind JobParameters::*,
                 ThreadHand JobParameters::*, MillingDirection JobParameters::*,
                 ControllerPreset JobParameters::*, Fit JobParameters::*,
                 std::optional<double> JobParameters::*>;

// The most items a menu option has in the window (the arc-centre notations, the controllers).
inline constexpr std::size_t kMaxOptionItems = 5;

// The choices of a menu option that come from a list: how many there are, standing for the
// values 0 up, and each value with what it stands for, after the field's meaning.
struct ListedChoices {
    std::size_t (*count)();
    std::string (*meaning)();
};

struct JobField {
    std::string_view section; // settings file section
    std::string_view key;     // its key there, spelled as it is written
    FieldKind kind;
    Quantity quantity;
    FieldMember member;               // the field of the record
    double storedDefault = 0.0;       // numbers, booleans (0 or 1): when the file lacks the key
    std::string_view storedText = {}; // texts: when the file lacks the key
    // The input field (none for the menu options): its object name, its place in the order
    // the fields are shown and read (and so among the field texts), and the value an empty
    // or unreadable text gives (texts are taken as typed).
    std::string_view objectName = {};
    int fieldPosition = -1;
    double inputFallback = 0.0;
    // Behaviour of one field: an input fallback that is another field's value read before
    // in the same pass, and a correction made right after the value is read from the file
    // or from its text (it returns whether it changed the value).
    double JobParameters::*fallbackFrom = nullptr;
    bool (*afterRead)(JobParameters&) = nullptr;
    // A section that a file need not have: while it is missing and every value of its rows
    // is at its stored default, storing leaves it out, so files of jobs that never chose
    // anything in it stay as they were.
    bool sectionOnlyWhenChanged = false;
    // A key that a file need not have: while it is missing and the value is at its stored
    // default, storing leaves it out (also when its section is there for another row).
    bool keyOnlyWhenChanged = false;
    // A key that no file holds while its value is at its stored default, a job file neither
    // (a job file otherwise holds every key): the files of jobs that never used it stay as
    // they were, byte for byte.
    bool leftOutAtDefault = false;
    // A menu option: the object names of its items in the window, the item at place i standing
    // for the value i; a single item is a check item (checked: 1). Empty for an option whose
    // items the window builds from a list of its own (the controllers) and for the rows
    // without a menu.
    std::array<std::string_view, kMaxOptionItems> optionItems = {};
    // A value no item stands for marks the first item, as it acts like it; otherwise no item
    // is marked.
    bool unknownMarksFirst = false;
    // A menu option whose items are a list's (the standards); the window builds the items
    // from that list.
    const ListedChoices* listed = nullptr;
    // A value that is no settings row: the settings file's rows leave it out (the settings
    // file keeps the fit apart, only once it is set), and it is no key of --set.
    bool jobFileOnly = false;
    // The part of the cutter the field describes, if any, and the heading of its column in the
    // list of cutters (empty: the list shows it in no column of its own).
    CutterGroup cutter = CutterGroup::None;
    std::string_view listCaption = {};
    // A cutter's key that the tool library writes into a cutter's section only once it is not
    // at its stored default (or the section holds it already): cutters stored before it
    // existed are stored again as they were.
    bool libraryOnlyWhenChanged = false;
    // The only values a number field takes (empty: any). Another value is kept as read, and
    // named wherever it is read (StoredValueWarning).
    std::span<const double> onlyValues = {};
    // What the value means, in a few words (the command line's list of keys).
    std::string_view meaning = {};

    constexpr bool HasInputField() const { return fieldPosition >= 0; }
    // The place among the input fields (and the field texts); only for a row that has one.
    constexpr std::size_t InputPlace() const { return static_cast<std::size_t>(fieldPosition); }
};

// The profile angles of the cutters a thread mill is made with, degrees: the 60-degree form
// (ISO metric, Unified, NPT) and the 55-degree Whitworth form (ISO 7-1, ISO 228-1).
inline constexpr std::array<double, 2> kToolAngles{60.0, 55.0};

// Whether a number field takes the value: any value when it names no values of its own.
bool TakesValue(const JobField& field, double value);
// The values a number field takes, as the user reads them: "60 or 55".
std::string OnlyValuesText(const JobField& field, char decimalSeparator);

// Where a job file keeps the thread fit.
inline constexpr std::string_view kThreadFitSection = "Machining";
inline constexpr std::string_view kThreadFitKey = "ThreadFit";

// The most characters a text field keeps: the settings reader cuts a longer stored text
// there (never inside a character), and the window's text fields take no more.
inline constexpr std::size_t kMaxTextLength = 2047;

// The rows of the settings file in the order of its keys (the order in which missing keys are
// added): every row but those only job files keep.
std::span<const JobField> JobFields();
// The rows a job file keeps, in the order of its keys: the settings file's, then the rows only
// job files keep.
std::span<const JobField> JobFileFields();
// The rows that describe the cutter, in the order of the table (the order of the tool
// library's keys).
std::vector<const JobField*> CutterFields();
// The rows of one part of the cutter, in the order of the table.
std::vector<const JobField*> CutterFields(CutterGroup group);
// Gives the rows of one part of the cutter in one record the values they have in another.
void CopyCutterValues(CutterGroup group, const JobParameters& from, JobParameters& to);

// The rows that have an input field, in the order the fields are shown and read.
const std::array<const JobField*, kInputFieldCount>& InputFields();

// A text as the settings file stores it: on one line, every line break ("\r" or "\n") written
// as a blank.
std::string OneLineText(std::string_view text);
// A whole integer, or nothing when the text is not one (ParseInteger gives its fallback
// then, so two different fallbacks tell).
std::optional<std::int32_t> WholeInteger(std::string_view text);
// What the field's value means, in a few words: its meaning, and for a listed option every
// number with what it stands for.
std::string FieldMeaning(const JobField& field);
// A menu option's value as a whole number: an enumeration's signed 8-bit value, a boolean 0
// or 1.
std::int32_t OptionValue(const JobField& field, const JobParameters& job);
// Sets a menu option's value as a stored value of that number is read (an enumeration takes
// its low 8 bits, a boolean any number but 0 as true, the fit 0 to 3).
void SetOptionValue(const JobField& field, std::int32_t value, JobParameters& job);
// The row of a member; null when no row has it.
const JobField* FindJobField(const FieldMember& member);
// Gives the field in one record the value it has in another.
void CopyFieldValue(const JobField& field, const JobParameters& from, JobParameters& to);
// The field's real number, when it holds one (an optional real only while it is set); null
// for every other kind.
double* RealValue(const JobField& field, JobParameters& job);

// The fit a ThreadFit value names (blanks around it allowed); empty when it is not 0 to 3.
std::optional<Fit> ParseThreadFit(std::string_view value);

// The row of a settings key, its letter case ignored; null when no row has that key.
const JobField* FindJobField(std::string_view key);

// A real as a settings or job file holds it: with the user's decimal separator or with ".",
// which job files always use (no file holds a thousands separator, so the two cannot be
// confused). Empty when it is neither.
std::optional<double> ParseStoredReal(std::string_view text, char decimalSeparator);

// The field's value from its settings value (absent when the file lacks the key).
void LoadStoredValue(const JobField& field, std::optional<std::string_view> value,
                     JobParameters& job, char decimalSeparator);
// The field's value as the settings file stores it.
std::string StoredValueText(const JobField& field, const JobParameters& job, char decimalSeparator);
// The text the field's input field shows for the record's value.
std::string ShownText(const JobField& field, const JobParameters& job, char decimalSeparator);
// The field's value from the text of its input field; returns whether the field's correction
// changed the value read, so that the text no longer shows it.
bool ReadInputText(const JobField& field, const std::string& text, JobParameters& job,
                   char decimalSeparator);

} // namespace spirocut
