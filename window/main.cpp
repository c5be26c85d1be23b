// The program entry: the application object, the main window and the event loop.

#include "window/error_display.h"
#include "window/externalform.h"
#include "window/termination_signals.h"

#include <QApplication>
#include <QIcon>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string_view>

namespace {

constexpr std::string_view kUsage =
    "Usage: spirocut [JOBFILE]\n"
    "\n"
    "Opens the Spirocut window, which writes the G-code program that cuts a thread, ISO\n"
    "metric or Unified inch, external or internal, in millimetres or inches, on a CNC mill\n"
    "with a single-form thread mill. Type the cutter and thread data or pick a thread size,\n"
    "choose the fit, the hand, climb or conventional milling, the passes and the controller,\n"
    "and the program regenerates on every keystroke, ready to save, print or copy. The job is\n"
    "kept for the next start in the settings file Data.ini.\n"
    "\n"
    "  JOBFILE    a job file (.spirocut) to open\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "spirocut-gcode writes the same program without a window.\n";

void Print(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[]) {
    // Answered before any window or display is opened.
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        Print(kUsage);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        Print("spirocut " SPIROCUT_VERSION "\n");
        return 0;
    }
    // A write past the file-size limit fails as on a full disk: the old file stays and the
    // window says so.
    spirocut::IgnoreFileSizeSignal();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(spirocut::kApplicationTitle));
    // The menu entry installed beside the program, so the desktop shows its name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("spirocut"));
    try {
        // Creating the window loads the settings and writes the program into the pane;
        // destroying it, after the event loop has ended, stores the settings.
        // A logout, a `kill` or Ctrl+C in the terminal closes the window as "Exit" does, but
        // without asking about a changed job file (the session stores the job); one that
        // comes while a box of the start-up is open ends the run right after it.
        spirocut::TExtForm* window = nullptr;
        bool stopRequested = false;
        const spirocut::TerminationSignals stopRequests([&window, &stopRequested] {
            if (window != nullptr) {
                window->CloseOnRequest();
            } else {
                stopRequested = true;
            }
        });
        spirocut::TExtForm ExtForm;
        window = &ExtForm;
        // `spirocut FILE` opens that job file once the settings file has been read.
        const QStringList arguments = QApplication::arguments();
        if (arguments.size() > 1 && !stopRequested) {
            ExtForm.OpenJobFile(arguments.at(1));
        }
        if (!stopRequested) {
            QApplication::setWindowIcon(ExtForm.windowIcon());
            ExtForm.show();
            QApplication::exec();
        }
        // The window is being destroyed from here on; a signal during the shut-down's
        // error box only closes the box.
        window = nullptr;
    } catch (const std::exception& error) {
        spirocut::ShowStandardError(spirocut::ErrorBoxText(error.what()));
    }
    return 0;
}
