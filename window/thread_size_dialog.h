#pragma once
// "Machining > Thread Size...": picks a thread size from the tables, narrowed by a filter, and
// shows the shank (external) or bore (internal) range the program would print for it with the
// job's thread type, fit and number of starts. The list holds the sizes of the job's standard
// (every standard with a table of sizes: ISO metric M1 to M64, the Unified UNC, UNF, UNEF and
// 8-UN series, ...); a filter that matches none of them shows the other standards' sizes it
// matches ("1/4-20", "#10", "UNF"), and a filter that matches no size at all is read as a
// thread callout ("M12x1.75-6H").

#include "params/job_parameters.h"
#include "params/size_tables.h"

#include <QDialog>

#include <optional>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace spirocut {

class ThreadSizeDialog final : public QDialog {
    Q_OBJECT

public:
    // The job gives the starts, thread type and fit of the range shown; its own size, when D
    // and P / N name one, is chosen at first.
    explicit ThreadSizeDialog(const JobParameters& job, QWidget* parent = nullptr);

    // The size chosen in the list, of whichever standard; empty when none is (the filter hides
    // every size).
    std::optional<TableSize> SelectedSize() const;

    // The job with the size's standard, D and P, the other values as given.
    JobParameters SizedJob(const TableSize& size) const;
    // The job with the size chosen in the list; empty when none is.
    std::optional<JobParameters> SelectedJob() const;

private:
    // Hides the sizes the filter does not match; keeps a visible choice when there is one.
    void ApplyFilter();
    void ShowRange();

    // The size an item of the list stands for.
    static TableSize ItemSize(const QListWidgetItem& item);

    JobParameters job_;
    QLineEdit* filter_ = nullptr;
    QListWidget* list_ = nullptr;
    QLabel* fit_ = nullptr;
    QLabel* range_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

} // namespace spirocut
