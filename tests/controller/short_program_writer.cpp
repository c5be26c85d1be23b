// Writes the programs the short-program controller check reads: for each job of a table, the
// program with every hole and every turn written out, and the same job with subprograms, with
// whole turns in one arc, or both, into the folder given.
//
// Usage: short_program_writer FOLDER
// Writes FOLDER/NAME.full.ngc and FOLDER/NAME.short.ngc for every NAME below, and prints one
// line for each: the name, the number of holes, the tool number, and what the short program
// holds ("calls", "turns" or "calls+turns").

#include "gcode/program.h"
#include "params/controller_preset.h"
#include "params/hole_list.h"
#include "params/job_parameters.h"
#include "tests/support/generated_program.h"
#include "tests/support/line_sinks.h"

#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace spirocut;

// A bolt circle of 8 at Z0, and two holes at other heights.
std::vector<Hole> BoltCircleAndTwo() {
    std::vector<Hole> holes = BoltCircleHoles({50.0, 40.0, 80.0, 8, 22.5, 0.0}).holes;
    holes.push_back({150.0, 40.0, -12.5});
    holes.push_back({-40.0, -30.0, 6.0});
    return holes;
}

// The M8 x 1.25 internal thread in three radial passes, one start.
JobParameters InternalOneStart() {
    JobParameters job = testing_support::M8InternalThreePassesJob();
    job.Holes = BoltCircleAndTwo();
    job.HoleOrder = 1;
    return job;
}

// An internal three-start thread, two passes and a spring pass, with cutter compensation.
JobParameters InternalThreeStartsCompensated() {
    JobParameters job = testing_support::M8InternalThreePassesJob();
    job.D = 12.0;
    job.N = 3;
    job.P = 4.5;
    job.RadialPasses = 2;
    job.SpringPass = true;
    job.CutterComp = true;
    job.Holes = BoltCircleAndTwo();
    return job;
}

// An external three-start thread with a spring pass and cutter compensation, a set safe
// height.
JobParameters ExternalThreeStartsSpring() {
    JobParameters job = testing_support::FirstStartJob();
    job.N = 3;
    job.P = 4.5;
    job.SA = 30.0;
    job.RadialPasses = 2;
    job.SpringPass = true;
    job.CutterComp = true;
    job.Holes = BoltCircleAndTwo();
    job.SafeZ = 25.0;
    return job;
}

// An external one-start thread on a bolt circle of 8 only, with the start block.
JobParameters ExternalBoltCircle() {
    JobParameters job = testing_support::FirstStartJob();
    job.Holes = BoltCircleHoles({-20.0, 10.0, 60.0, 8, 0.0, -3.0}).holes;
    job.StartBlock = true;
    return job;
}

bool Write(const std::string& path, const JobParameters& job) {
    CrLfTextSink sink;
    WriteProgram(job, testing_support::TextsOf(job), sink);
    std::ofstream out(path, std::ios::binary);
    out << sink.text;
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: short_program_writer FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    const struct {
        const char* name;
        JobParameters job;
    } jobs[] = {
        {"internal-1-start", InternalOneStart()},
        {"internal-3-starts-comp", InternalThreeStartsCompensated()},
        {"external-3-starts-spring-comp", ExternalThreeStartsSpring()},
        {"external-bolt-circle-start-block", ExternalBoltCircle()},
    };
    const struct {
        const char* name;
        ControllerPreset controller;
        bool subprograms;
        bool turns;
        const char* holds;
    } forms[] = {
        {"linuxcnc-sub", ControllerPreset::LinuxCnc, true, false, "calls"},
        {"linuxcnc-turns", ControllerPreset::LinuxCnc, false, true, "turns"},
        {"linuxcnc-sub-turns", ControllerPreset::LinuxCnc, true, true, "calls+turns"},
        {"fanuc-sub", ControllerPreset::FanucHaas, true, false, "calls"},
    };
    try {
        for (const auto& [jobName, base] : jobs) {
            for (const auto& form : forms) {
                JobParameters job = base;
                ApplyControllerPreset(job, form.controller);
                job.Footer = "M30";
                // A numbered program: the subprograms sit inside its frame.
                if (form.controller == ControllerPreset::FanucHaas && job.StartBlock) {
                    job.ProgramNumber = 1234;
                }
                const std::string name = std::string(jobName) + "." + form.name;
                if (!Write(folder + "/" + name + ".full.ngc", job)) {
                    return 1;
                }
                job.Subprograms = form.subprograms;
                job.TurnsInOneArc = form.turns;
                if (!Write(folder + "/" + name + ".short.ngc", job)) {
                    return 1;
                }
                std::cout << name << " " << job.Holes.size() << " " << job.toolN << " "
                          << form.holds << "\n";
            }
        }
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
