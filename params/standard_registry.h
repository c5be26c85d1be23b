#pragma once
// The thread standards a job can follow, as the job file, the Standard menu, the size lists,
// the callouts, the command line's help and the program's comment know them: one entry per
// standard, in the registry (standard_registry.cpp). The tolerances and the cutter's path
// behind each are the generator's ThreadStandard that gives the same entry.

#include "params/job_parameters.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace spirocut {

struct SizeTable;      // size_tables.h
struct CalloutGrammar; // callout_grammar.h

// How the program's opening comment names a thread of the standard.
enum class ThreadNaming : std::uint8_t {
    // The prefix, the diameter and the pitch as the fields give them: "M12x1.75"; a job in
    // inches names them in millimetres, as the size is.
    DiameterByPitch,
    // The prefix, the diameter as the field gives it and the threads per inch:
    // "Unified 0.25 Dia, 20 TPI".
    DiameterAndThreadsPerInch,
};

struct StandardEntry {
    // The number a job keeps for it ([Machining] Standard), and its name in messages and
    // summaries ("ISO metric", "Unified").
    std::int32_t number = 0;
    std::string_view name = {};
    // The units its sizes, callouts, tolerances and roundings are given in.
    LengthUnits units = LengthUnits::Millimetres;
    // What its number means in the list of settings keys, after the number.
    std::string_view meaning = {};
    // Its item in the Standard menu: the object name, the caption with its access key, the hint
    // in the status bar and the shortcut (empty: none); and its words in the menu's own hint.
    std::string_view itemName = {};
    std::string_view itemText = {};
    std::string_view itemHint = {};
    std::string_view itemShortcut = {};
    std::string_view menuWords = {};
    // How the program's comment names its threads, and the words it starts with.
    ThreadNaming naming = ThreadNaming::DiameterByPitch;
    std::string_view namePrefix = {};
    // The callout of the job's thread when its D and pitch are a size of the standard's table
    // ("G 1/2 A", "Rp 1/2"), which the comment names it by then; empty for a thread of no size
    // of it. Null: the comment names every thread by its naming.
    std::string (*calloutOf)(const JobParameters& job) = nullptr;
    // The class of a fit as its callouts write it ("6g", "2B"); empty for the exact size.
    const char* (*className)(Fit fit, bool internal) = nullptr;
    // Its table of sizes and its part of the callout grammar; null when it has none.
    const SizeTable* sizes = nullptr;
    const CalloutGrammar* callout = nullptr;
    // Callouts of it as the Thread Callout dialog shows them, and one with a depth.
    std::string_view calloutSamples = {};
    std::string_view depthSample = {};
    // Its part of the command line's help: how --size takes its sizes, and callouts of it.
    std::string_view sizeHelp = {};
    std::string_view calloutHelp = {};
    // The thread's length when a size or a callout without a depth is chosen, in the
    // standard's units, from the size's diameter and pitch there and the thread type; null
    // where choosing a size leaves the length as it is.
    std::optional<double> (*defaultLength)(double diameter, double pitch, bool internal) = nullptr;
};

// Every standard, in the order of registration: the order of the menu's items, of the size
// lists and of trying a designation or a callout.
std::span<const StandardEntry* const> Standards();

// The standard of a number; null when no standard has it.
const StandardEntry* FindStandard(std::int32_t number);
// The standard the job follows: a number no standard has acts as the first (ISO metric).
const StandardEntry& StandardEntryOf(const JobParameters& job);
// Whether the job follows the standard (a number no standard has following the first).
bool Follows(const JobParameters& job, const StandardEntry& standard);

// Adds a standard after those registered. Only at start, before anything reads the registry
// from another thread; refused (false) unless its number is the next one (the numbers run from
// 0 without a gap, as the Standard menu's items stand for them).
bool AddStandard(const StandardEntry& standard);

// "0 ISO metric, 1 Unified inch threads (...)": every number with its meaning.
std::string StandardChoicesText();
// The Standard menu's hint: "The thread standard: ISO metric, or Unified inch threads ...".
std::string StandardMenuHint();
// The Thread Callout dialog's caption: every standard's samples, and those with a depth.
std::string CalloutSamplesText();

} // namespace spirocut
