// One keystroke in an input field of the shown main window under the offscreen platform:
// the change handler reads the fields, regenerates the whole program, puts it in the pane,
// and the window repaints. Goals: under 5 ms for the first-start program, under 250 ms for a
// program of 100,000 lines. The same with the toolpath preview open, which reads the program
// back and draws it anew on every keystroke: goal within 1.5 times the time without it.

#include "preview/toolpath_preview.h"
#include "window/externalform.h"

#include "window/program_pane.h"
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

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
        form = std::make_unique<spirocut::TExtForm>(std::move(setup));
        form->show();
        QApplication::processEvents();
        QObject::connect(&form->Preview(), &spirocut::ToolpathPreview::sceneUpdated,
                         [this] { ++previewReadings; });
        if (withPreview) {
            form->findChild<QAction*>("ToolpathPreview1")->trigger();
            QApplication::processEvents();
        }
    }

    // Types one character into the centre X field, or takes it away again.
    void Keystroke() {
        QLineEdit* field = form->findChild<QLineEdit*>("CXEdit");
        if (field->text().endsWith('0') && field->text().size() > 1) {
            field->backspace();
        } else {
            field->end(false);
            field->insert("0");
        }
        QApplication::processEvents();
    }

    int PaneLines() const {
        return form->findChild<spirocut::ProgramPane*>("Memo1")->lineCount() - 1;
    }

    QTemporaryDir dir;
    std::unique_ptr<spirocut::TExtForm> form;
    int errors = 0;
    int previewReadings = 0;
};

// Argument 0: the preview closed (as at every start until the user opens it); 1: open.
void Run(benchmark::State& state, const QByteArray& settings) {
    const bool withPreview = state.range(0) != 0;
    ShownWindow window(settings, withPreview);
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
