// One keystroke in an input field of the shown main window under the offscreen platform:
// the change handler reads the fields, regenerates the whole program, puts it in the pane,
// and the window repaints. Goals: under 5 ms for the first-start program, under 250 ms for a
// program of 100,000 lines.

#include "window/externalform.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

class ShownWindow {
public:
    explicit ShownWindow(const QByteArray& settings) {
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
        return form->findChild<QPlainTextEdit*>("Memo1")->document()->blockCount() - 1;
    }

    QTemporaryDir dir;
    std::unique_ptr<spirocut::TExtForm> form;
    int errors = 0;
};

void Run(benchmark::State& state, const QByteArray& settings) {
    ShownWindow window(settings);
    for (auto _ : state) {
        window.Keystroke();
    }
    if (window.errors != 0) {
        state.SkipWithError("a regeneration failed");
    }
    state.counters["lines"] = window.PaneLines();
}

// No settings file: the first-start job, a program of 39 lines.
void BM_KeystrokeFirstStartProgram(benchmark::State& state) {
    Run(state, QByteArray(""));
}
BENCHMARK(BM_KeystrokeFirstStartProgram)->Unit(benchmark::kMillisecond);

// A fine pitch with many starts: about 100,000 lines.
void BM_KeystrokeLargeProgram(benchmark::State& state) {
    Run(state, QByteArray("[ExternalThread]\nP=0.02\nN=150\n"));
}
BENCHMARK(BM_KeystrokeLargeProgram)->Unit(benchmark::kMillisecond);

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
