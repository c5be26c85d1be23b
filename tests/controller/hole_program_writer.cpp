// Writes the programs the several-hole controller check reads: for each job a program of a
// bolt circle of 8 and two holes at other heights, each hole's own one-hole program, and the
// safe height, into the folder given.
//
// Usage: hole_program_writer FOLDER
// Writes FOLDER/JOB.ngc, FOLDER/JOB.hole<k>.ngc (k from 1, as listed) and FOLDER/JOB.safez
// for every JOB below, and prints the job names one a line.

#include "gcode/program.h"
#include "gcode/program_plan.h"
#include "params/hole_list.h"
#include "params/job_parameters.h"
#include "params/number_text.h"
#include "tests/support/generated_program.h"
#include "tests/support/line_sinks.h"

#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace spirocut;

std::vector<Hole> BoltCircleAndTwo() {
    std::vector<Hole> holes = BoltCircleHoles({50.0, 40.0, 80.0, 8, 22.5, 0.0}).holes;
    holes.push_back({150.0, 40.0, -12.5});
    holes.push_back({-40.0, -30.0, 6.0});
    return holes;
}

// The M8 x 1.25 internal thread in three radial passes, shortest travel, the safe height
// left to the highest hole, arcs in absolute centres with G90.1.
JobParameters InternalJob() {
    JobParameters job = testing_support::M8InternalThreePassesJob();
    job.CentreType = ArcCentre::Absolute;
    job.UseG901 = true;
    job.Header = "M3 S9000";
    job.Holes = BoltCircleAndTwo();
    job.HoleOrder = 1;
    return job;
}

// An external two-start thread with a spring pass, as listed, C-P1 arcs, a set safe height.
JobParameters ExternalJob() {
    JobParameters job = testing_support::FirstStartJob();
    job.N = 2;
    job.P = 2.0;
    job.SA = 30.0;
    job.SpringPass = true;
    job.CentreType = ArcCentre::CP1;
    job.UseG901 = false;
    job.Header = "M3 S9000";
    job.Holes = BoltCircleAndTwo();
    job.HoleOrder = 0;
    job.SafeZ = 25.0;
    return job;
}

bool Write(const std::string& path, const JobParameters& job) {
    CrLfTextSink sink;
    WriteProgram(job, testing_support::TextsOf(job), sink);
    std::ofstream out(path, std::ios::binary);
    out << sink.text << "M2\r\n";
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: hole_program_writer FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    try {
        for (const auto& [name, job] :
             {std::pair{std::string("internal"), InternalJob()}, {"external", ExternalJob()}}) {
            if (!Write(folder + "/" + name + ".ngc", job)) {
                return 1;
            }
            for (std::size_t k = 0; k < job.Holes.size(); ++k) {
                JobParameters one = job;
                one.Holes.clear();
                SetHole(one, job.Holes[k]);
                if (!Write(folder + "/" + name + ".hole" + std::to_string(k + 1) + ".ngc", one)) {
                    return 1;
                }
            }
            std::ofstream(folder + "/" + name + ".safez") << FormatGeneral(SafeHeight(job), '.');
            std::cout << name << "\n";
        }
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
