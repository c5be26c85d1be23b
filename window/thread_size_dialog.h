#pragma once
// "Machining > Thread Size...": picks an ISO metric thread size from the table, narrowed by a
// filter, and shows the shank (external) or bore (internal) range the program would print for
// it with the job's thread type, fit and number of starts.

#include "params/job_parameters.h"
#include "params/thread_sizes.h"

#include <QDialog>

#include <optional>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace spirocut {

class ThreadSizeDialog final : public QDialog {
    Q_OBJECT

public:
    // The job gives the starts, thread type and fit of the range shown; its own size, when D
    // and P / N name one, is chosen at first.
    explicit ThreadSizeDialog(const JobParameters& job, QWidget* parent = nullptr);

    // The size chosen in the list; empty when none is (the filter hides every size).
    std::optional<ThreadSize> SelectedSize() const;

    // The job with the chosen size's D and P, the other values as given.
    JobParameters SizedJob(const ThreadSize& size) const;

protected:
    // Up, Down, Page Up and Page Down typed into the filter move through the list.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Hides the sizes the filter does not match; keeps a visible choice when there is one.
    void ApplyFilter();
    void ShowRange();

    JobParameters job_;
    QLineEdit* filter_ = nullptr;
    QListWidget* list_ = nullptr;
    QLabel* fit_ = nullptr;
    QLabel* range_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

} // namespace spirocut
