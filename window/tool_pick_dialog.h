#pragma once
// "Machining > Pick Tool...": the cutters of the tool library, with their diameters, lengths,
// tool numbers and the pitches they cut, narrowed by a filter; the one chosen goes into the
// job. A cutter whose values the library does not hold as numbers is marked, tells which,
// and cannot be picked.

#include "params/tool_library.h"

#include <QDialog>

#include <optional>
#include <vector>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QTreeWidget;

namespace spirocut {

class ToolPickDialog final : public QDialog {
    Q_OBJECT

public:
    // The job's own cutter (by ToolName) is chosen at first.
    ToolPickDialog(std::vector<ToolEntry> tools, const QString& currentName, char decimalSeparator,
                   QWidget* parent = nullptr);

    // The cutter chosen in the list; empty when none is (the filter hides every cutter).
    std::optional<ToolEntry> SelectedTool() const;

private:
    void ApplyFilter();
    void ShowChoice();

    std::vector<ToolEntry> tools_;
    QLineEdit* filter_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QLabel* unread_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

// The pitch range of a cutter in words: "1–2", "from 1", "up to 2", "any".
QString PitchRangeText(const JobParameters& values, char decimalSeparator);

} // namespace spirocut
