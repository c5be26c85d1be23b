#include "window/regeneration_worker.h"

#include "gcode/cutting_time.h"

#include "gcode/line_sink.h"
#include "gcode/program_plan.h"
#include "gcode/regeneration.h"

#include <QMetaObject>

#include <future>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace spirocut {

namespace {

// Thrown out of the writer when a newer job has been handed over.
struct Cancelled {};

// The program's lines into one text; every so many lines it asks whether the job is still
// the latest one.
class CancellableSink final : public LineSink {
public:
    CancellableSink(PaneText& text, const std::atomic<std::uint64_t>& latest, std::uint64_t serial)
        : Text(text), Latest(latest), Serial(serial) {}
    void AppendLine(std::string_view line) override {
        Text.AppendLine(line);
        if (++Lines % kLinesBetweenLooks == 0) {
            ThrowIfCancelled();
        }
    }
    void ThrowIfCancelled() const {
        if (Latest.load(std::memory_order_relaxed) != Serial) {
            throw Cancelled{};
        }
    }

private:
    static constexpr std::size_t kLinesBetweenLooks = 2048;
    PaneText& Text;
    const std::atomic<std::uint64_t>& Latest;
    std::uint64_t Serial;
    std::size_t Lines = 0;
};

} // namespace

RegenerationWorker::RegenerationWorker(QObject* parent) : QObject(parent) {
    Thread = std::thread([this] { Loop(); });
}

RegenerationWorker::~RegenerationWorker() {
    {
        std::lock_guard lock(Mutex);
        Stopping = true;
        Next.reset();
        Latest.fetch_add(1);
    }
    Changed.notify_all();
    Thread.join();
}

std::uint64_t RegenerationWorker::Submit(JobParameters job, ParameterTexts quoted, bool withScene,
                                         std::optional<ViewFrame> frame) {
    std::uint64_t serial = 0;
    {
        std::lock_guard lock(Mutex);
        serial = Latest.load() + 1;
        Latest.store(serial);
        Next = Request{serial, std::move(job), std::move(quoted), withScene, frame};
        Ready.reset();
    }
    Changed.notify_all();
    return serial;
}

void RegenerationWorker::CancelAll() {
    {
        std::lock_guard lock(Mutex);
        Latest.fetch_add(1);
        Next.reset();
        Ready.reset();
    }
    Changed.notify_all();
}

std::optional<WorkerResult> RegenerationWorker::Wait(std::uint64_t serial,
                                                     std::chrono::milliseconds timeout) {
    std::unique_lock lock(Mutex);
    const auto finished = [&] {
        return (Ready && Ready->serial == serial) || Latest.load() != serial;
    };
    if (timeout == std::chrono::milliseconds::max()) {
        Changed.wait(lock, finished);
    } else {
        Changed.wait_for(lock, timeout, finished);
    }
    if (Ready && Ready->serial == serial) {
        return std::exchange(Ready, std::nullopt);
    }
    return std::nullopt;
}

std::optional<WorkerResult> RegenerationWorker::Take() {
    std::lock_guard lock(Mutex);
    if (Ready && Ready->serial == Latest.load()) {
        return std::exchange(Ready, std::nullopt);
    }
    return std::nullopt;
}

void RegenerationWorker::Loop() {
    for (;;) {
        Request request;
        {
            std::unique_lock lock(Mutex);
            Changed.wait(lock, [this] { return Stopping || Next.has_value(); });
            if (Stopping) {
                return;
            }
            request = std::move(*Next);
            Next.reset();
        }
        std::optional<WorkerResult> result;
        try {
            result = RunJob(request);
        } catch (const Cancelled&) {
            continue;
        }
        {
            std::lock_guard lock(Mutex);
            if (Latest.load() != request.serial) {
                continue;
            }
            Ready = std::move(result);
        }
        Changed.notify_all();
        QMetaObject::invokeMethod(
            this, [this] { emit Finished(); }, Qt::QueuedConnection);
    }
}

WorkerResult RegenerationWorker::RunJob(const Request& request) {
    WorkerResult result;
    result.serial = request.serial;
    // The last program's size is a fair guess at this one's: its text and line starts are
    // given that much room at once rather than copied as they grow.
    result.pane.text.reserve(LastSize.first);
    result.pane.lineStarts.reserve(LastSize.second);
    CancellableSink sink(result.pane, Latest, request.serial);
    // The job is planned once; the writer, the checks, the cutting time and the preview read
    // that plan.
    const ProgramPlan plan = PlanProgram(request.job, request.quoted);
    // The preview's scene is built from the plan beside the program's text, on a thread of its
    // own; the checks it lists are the writer's, given to it once they are known. Left early
    // (cancelled), the job still waits for the scene's thread, which looks for the
    // cancellation as it goes.
    std::future<PreviewScene> scene;
    if (request.withScene) {
        scene = std::async(std::launch::async, [&plan, &sink, &request] {
            static const std::vector<CheckResult> kChecksGivenLater;
            SceneOptions options;
            options.keepMoves = false;
            options.checks = &kChecksGivenLater;
            options.checkpoint = [&sink] { sink.ThrowIfCancelled(); };
            PreviewScene built = BuildPlannedPreviewScene(plan, options);
            // The paths are drawn here, beside the writer, for the frame the window paints
            // in; the window only lays them over its views.
            if (request.frame) {
                sink.ThrowIfCancelled();
                built.drawnAhead =
                    std::make_shared<const DrawnViews>(DrawViewsAhead(built, *request.frame));
            }
            return built;
        });
    }
    // The cutting time of the moves as they are written: the writer's walk of the plan serves
    // both.
    CuttingTimeSink timing;
    try {
        WritePlannedProgram(plan, sink, result.record, timing);
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception&) {
        result.failure = std::current_exception();
    }
    sink.ThrowIfCancelled();
    LastSize = {result.pane.text.size() + result.pane.text.size() / 16,
                result.pane.lineStarts.size() + result.pane.lineStarts.size() / 16};
    result.checks = AllFiredChecks(plan, result.record);
    sink.ThrowIfCancelled();
    if (plan.cuttingMinutes) {
        result.cuttingMinutes = plan.cuttingMinutes;
    } else if (!result.failure && !plan.empty) {
        result.cuttingMinutes = timing.Minutes();
    } else {
        result.cuttingMinutes = CuttingMinutes(plan); // empty: where no program is written whole
    }
    sink.ThrowIfCancelled();
    if (scene.valid()) {
        result.scene = scene.get();
        result.scene->checks = result.checks;
    }
    return result;
}

} // namespace spirocut
