#pragma once
// The worker that plans and writes the program off the window's thread. The window reads the
// fields into the record at once and hands the worker a copy; the worker writes the program,
// splits it into the pane's lines, runs the checks and, while the preview is open, builds its
// scene, all from that one record. A newer job cancels an older one that is still being
// written, so only the latest job's result ever arrives.

#include "gcode/dialect.h"
#include "gcode/plausibility.h"
#include "gcode/program.h"
#include "params/job_parameters.h"
#include "preview/preview_painter.h"
#include "preview/preview_scene.h"
#include "window/program_pane.h"

#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace spirocut {

// What one run of the worker gives.
struct WorkerResult {
    std::uint64_t serial = 0;
    // The program's lines (those written before a fault when it failed).
    PaneText pane;
    std::exception_ptr failure;
    ProgramRecord record;
    // Every check that fired, the controller checks on the record included.
    std::vector<CheckResult> checks;
    // The time the cutter spends at the programmed feeds, minutes (none where nothing is cut).
    std::optional<double> cuttingMinutes;
    // The preview's scene, when it was asked for.
    std::optional<PreviewScene> scene;
};

class RegenerationWorker : public QObject {
    Q_OBJECT

public:
    explicit RegenerationWorker(QObject* parent = nullptr);
    // Cancels what runs and waits for the worker to stop.
    ~RegenerationWorker() override;

    RegenerationWorker(const RegenerationWorker&) = delete;
    RegenerationWorker& operator=(const RegenerationWorker&) = delete;

    // Hands over a job; any older job not yet finished is cancelled. withScene: build the
    // preview's scene too, with its paths drawn ahead for the frame where one is given.
    // Returns the job's serial number.
    std::uint64_t Submit(JobParameters job, ParameterTexts quoted, bool withScene,
                         std::optional<ViewFrame> frame = std::nullopt);
    // Cancels every job handed over; nothing arrives of them.
    void CancelAll();
    // The result of the job with this serial, once it is finished, waiting at most `timeout`
    // for it; nothing when it is not finished by then (or was cancelled).
    std::optional<WorkerResult> Wait(std::uint64_t serial, std::chrono::milliseconds timeout);
    // The finished result of the latest job, if it waits; what Finished announces.
    std::optional<WorkerResult> Take();

signals:
    // A result is ready (sent on the window's thread; Take() gets it, unless a Wait() did).
    void Finished();

private:
    struct Request {
        std::uint64_t serial = 0;
        JobParameters job;
        ParameterTexts quoted;
        bool withScene = false;
        std::optional<ViewFrame> frame;
    };

    void Loop();
    WorkerResult RunJob(const Request& request);

    std::mutex Mutex;
    std::condition_variable Changed;
    std::optional<Request> Next;
    std::optional<WorkerResult> Ready;
    // The serial of the latest job handed over; a run whose serial differs is cancelled.
    std::atomic<std::uint64_t> Latest{0};
    bool Stopping = false;
    // The room the last program took (its text and line starts), for the next one; the
    // worker's own.
    std::pair<std::size_t, std::size_t> LastSize{0, 0};
    std::thread Thread;
};

} // namespace spirocut
