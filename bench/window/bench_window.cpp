// One keystroke in an input field of the shown main window under the offscreen platform:
// the change handler reads the fields, the worker writes the whole program, the pane shows
// it, and the window repaints. Goals, keystroke to program in the pane: under 5 ms for the
// first-start program, under 1 s for a program of 100,000 lines; with the toolpath preview
// open (drawn anew on every keystroke) within 1.5 times the time without it.
//
// The freeze: the longest time the window's thread leaves its event loop between a keystroke
// and the arrival of its program (a zero-interval timer marks every turn of the loop). Goals:
// under 30 ms for a program of 85,000 lines, under 50 ms for 820,000 lines.
//
// The memory: the process's peak resident size with a program of about 1,000,000 lines in
// the pane and the preview open. Goal: under 300 MB. Run it alone
// (--benchmark_filter=BM_MillionLinesMemory), as the peak counts the whole process.

#include "preview/toolpath_preview.h"
#include "window/externalform.h"
#include "window/program_pane.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

class ShownWindow {
public:
    ShownWindow(const QByteArray& settings, bool withPreview) {
        const QString path = dir.filePath("Data.ini");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(settings) != settings.size()) {
            std::abort();
        }
        file.close();
        spirocut::TExtFormSetup setup;
        setup.settingsPath = path.toStdString();
        setup.showError = [this](const QString&) { ++errors; };
        if (qEnvironmentVariableIsSet("BENCH_WAIT_MS"))
            setup.regenerationWait =
                std::chrono::milliseconds(qEnvironmentVariableIntValue("BENCH_WAIT_MS"));
        form = std::make_unique<spirocut::TExtForm>(std::move(setup));
        form->show();
        QApplication::processEvents();
        form->WaitForProgram();
        QObject::connect(&form->Preview(), &spirocut::ToolpathPreview::sceneUpdated,
                         [this] { ++previewReadings; });
        if (withPreview) {
            form->findChild<QAction*>("ToolpathPreview1")->trigger();
            QApplication::processEvents();
        }
    }

    // Types one character into the centre X field, or takes it away again.
    void Keystroke() {
        QLineEdit* field = form->findChild<QLineEdit*>(typedField);
        if (field->text().endsWith('0') && field->text().size() > 1) {
            field->backspace();
        } else {
            field->end(false);
            field->insert("0");
        }
        QApplication::processEvents();
        form->WaitForProgram();
    }

    // A keystroke, then the event loop turns until its program stands in the pane; returns
    // the longest time between two turns of the loop, in seconds.
    double KeystrokeFreeze() {
        QEventLoop loop;
        QElapsedTimer clock;
        qint64 last = 0;
        qint64 longest = 0;
        QTimer beat;
        beat.setInterval(0);
        QObject::connect(&beat, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        const QMetaObject::Connection arrived =
            QObject::connect(form.get(), &spirocut::TExtForm::Recalculated, &loop,
                             [&loop] { QTimer::singleShot(0, &loop, &QEventLoop::quit); });
        QLineEdit* field = form->findChild<QLineEdit*>("CXEdit");
        QTimer::singleShot(0, field, [field] {
            if (field->text().endsWith('0') && field->text().size() > 1) {
                field->backspace();
            } else {
                field->end(false);
                field->insert("0");
            }
        });
        clock.start();
        beat.start();
        loop.exec();
        beat.stop();
        QObject::disconnect(arrived);
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        return static_cast<double>(longest) * 1e-9;
    }

    int PaneLines() const {
        return form->findChild<spirocut::ProgramPane*>("Memo1")->lineCount() - 1;
    }

    QTemporaryDir dir;
    // The field typed into: a "0" typed into centre X and taken away again leaves the program
    // as it was; one typed into the diameter makes it ten times as large and back.
    QString typedField = QStringLiteral("CXEdit");
    std::unique_ptr<spirocut::TExtForm> form;
    int errors = 0;
    int previewReadings = 0;
};

// Argument 0: the preview closed (as at every start until the user opens it); 1: open.
void Run(benchmark::State& state, const QByteArray& settings,
         const QString& field = QStringLiteral("CXEdit")) {
    const bool withPreview = state.range(0) != 0;
    ShownWindow window(settings, withPreview);
    window.typedField = field;
    const int readingsBefore = window.previewReadings;
    std::int64_t keystrokes = 0;
    for (auto _ : state) {
        window.Keystroke();
        ++keystrokes;
    }
    if (window.errors != 0) {
        state.SkipWithError("a regeneration failed");
    }
    // Open, the preview reads every regeneration once; closed, it reads none.
    if (window.previewReadings - readingsBefore != (withPreview ? keystrokes : 0)) {
        state.SkipWithError("the preview did not read each regeneration exactly once");
    }
    state.counters["lines"] = window.PaneLines();
}

void PreviewClosedAndOpen(benchmark::internal::Benchmark* bench) {
    bench->ArgName("preview")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}

// No settings file: the first-start job, a program of 39 lines.
void BM_KeystrokeFirstStartProgram(benchmark::State& state) {
    Run(state, QByteArray(""));
}
BENCHMARK(BM_KeystrokeFirstStartProgram)->Apply(PreviewClosedAndOpen);

// A fine pitch with many starts: about 100,000 lines.
void BM_KeystrokeLargeProgram(benchmark::State& state) {
    Run(state, QByteArray("[ExternalThread]\nP=0.02\nN=150\n"));
}
BENCHMARK(BM_KeystrokeLargeProgram)->Apply(PreviewClosedAndOpen);

// The same program, each keystroke into the diameter: every view of the preview is new.
void BM_KeystrokeLargeProgramNewPicture(benchmark::State& state) {
    Run(state, QByteArray("[ExternalThread]\nP=0.02\nN=150\n"), QStringLiteral("DEdit"));
}
BENCHMARK(BM_KeystrokeLargeProgramNewPicture)->Apply(PreviewClosedAndOpen);

// The freeze of the window after a keystroke, for programs of about 85,000 and 820,000
// lines (a fine pitch with many starts), the preview closed and open.
void Freeze(benchmark::State& state, const QByteArray& settings) {
    const bool withPreview = state.range(0) != 0;
    ShownWindow window(settings, withPreview);
    double longest = 0.0;
    for (auto _ : state) {
        const double freeze = window.KeystrokeFreeze();
        longest = std::max(longest, freeze);
        state.SetIterationTime(freeze);
    }
    if (window.errors != 0) {
        state.SkipWithError("a regeneration failed");
    }
    state.counters["lines"] = window.PaneLines();
    state.counters["longest_ms"] = longest * 1e3;
}

void FreezeArguments(benchmark::internal::Benchmark* bench) {
    bench->ArgName("preview")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime();
}

void BM_FreezeProgramOf85000Lines(benchmark::State& state) {
    Freeze(state, QByteArray("[ExternalThread]\nP=0.02\nN=125\nL=10\n"));
}
BENCHMARK(BM_FreezeProgramOf85000Lines)->Apply(FreezeArguments)->Iterations(20);

void BM_FreezeProgramOf820000Lines(benchmark::State& state) {
    Freeze(state, QByteArray("[ExternalThread]\nP=0.02\nN=1200\nL=10\n"));
}
BENCHMARK(BM_FreezeProgramOf820000Lines)->Apply(FreezeArguments)->Iterations(5);

// A value of /proc/self/status in megabytes (VmHWM: the peak resident size; VmRSS: now).
double StatusMegabytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == key + ":") {
            double kilobytes = 0;
            status >> kilobytes;
            return kilobytes / 1024.0;
        }
    }
    return 0.0;
}

// About 1,000,000 lines (P 0.02, 1460 starts), the preview open, a few keystrokes.
void BM_MillionLinesMemory(benchmark::State& state) {
    ShownWindow window(QByteArray("[ExternalThread]\nP=0.02\nN=1460\nL=10\n"),
                       !qEnvironmentVariableIsSet("BENCH_NO_PREVIEW"));
    for (auto _ : state) {
        window.Keystroke();
    }
    state.counters["lines"] = window.PaneLines();
    state.counters["peak_MB"] = StatusMegabytes("VmHWM");
    state.counters["resident_MB"] = StatusMegabytes("VmRSS");
}
BENCHMARK(BM_MillionLinesMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
