// The program entry: the application object, the main window and the event loop.

#include "window/error_display.h"
#include "window/externalform.h"

#include <QApplication>
#include <QIcon>

#include <exception>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(spirocut::kApplicationTitle));
    // The menu entry installed beside the program, so the desktop shows its name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("spirocut"));
    try {
        // Creating the window loads the settings and writes the program into the pane;
        // destroying it, after the event loop has ended, stores the settings.
        spirocut::TExtForm ExtForm;
        QApplication::setWindowIcon(ExtForm.windowIcon());
        ExtForm.show();
        QApplication::exec();
    } catch (const std::exception& error) {
        spirocut::ShowStandardError(spirocut::ErrorBoxText(error.what()));
    }
    return 0;
}
