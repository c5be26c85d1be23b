#pragma once
// Ending the session in order when the system asks the program to stop: SIGTERM (a logout,
// a `kill`), SIGHUP (the terminal went away) and SIGINT (Ctrl+C in the terminal) close the
// main window as "Exit" does, so the job is stored on the way out; nobody is there to answer
// a question about a changed job file, so none is asked.

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace spirocut {

// Ignores SIGXFSZ, so that a write past the file-size limit (`ulimit -f`) fails with EFBIG as
// on a full disk instead of ending the program unannounced.
void IgnoreFileSizeSignal();

// Catches SIGTERM, SIGHUP and SIGINT for as long as it lives (one at a time). The signal
// handler only writes a byte into a pipe; the event loop reads it and calls `close` there,
// after closing any modal dialog that would hold the event loop up.
class TerminationSignals final : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(std::function<void()> close, QObject* parent = nullptr);
    ~TerminationSignals() override;

    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Whether the signals are caught (the pipe and the handlers could be set up).
    bool Active() const { return notifier_ != nullptr; }

private:
    void SignalArrived();

    std::function<void()> close_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace spirocut
