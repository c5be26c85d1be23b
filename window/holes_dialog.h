#pragma once
// "Machining > Holes...": the holes the job cuts its thread in, as a table of X, Y and Z with
// add, delete, move up and down, paste from a spreadsheet, CSV import and export, a bolt circle
// and a grid that append rows, the order and the safe height, and a small top view of the holes
// with their numbers. Every number is shown and read through params/number_text.h.

#include "params/hole_list.h"
#include "params/job_parameters.h"

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QTableWidgetItem;

namespace spirocut {

class HolesDialog final : public QDialog {
    Q_OBJECT

public:
    HolesDialog(const JobParameters& job, char decimalSeparator, QWidget* parent = nullptr);

    // OK: refused, with the message naming the first, while a cell or a number field does not
    // read (marked) or the table holds more holes than a job.
    void accept() override;

    // The table's holes, the order and the safe height into the job (after OK, so every
    // value reads); the other fields are left alone.
    void ApplyTo(JobParameters& job) const;

    // The table's holes; rows whose cells do not read are left out.
    std::vector<Hole> Holes() const;

    // Rows pasted from a spreadsheet, or a CSV file's text, appended to the table; false and
    // the message shown (naming the line) when a row is malformed.
    bool AppendPasted(const std::string& text);
    bool AppendCsv(const std::string& text);
    // The table as a CSV file.
    std::string CsvText() const;

private:
    // Appends the holes, or refuses them all (the message shown) when the table would hold
    // more than a job.
    bool AppendHoles(const std::vector<Hole>& holes);
    std::vector<QLineEdit*> NumberFields() const;
    // Marks a field or a cell whose text is not a number (the user's separator or "."); whether
    // it reads.
    bool MarkField(QLineEdit& edit) const;
    bool MarkCell(QTableWidgetItem& item) const;
    std::optional<double> CellNumber(const QTableWidgetItem* item) const;
    // Marks the pattern's fields that do not read; whether all read.
    bool PatternFieldsRead(const std::vector<QLineEdit*>& fields);
    // A pattern's holes appended, or its error shown.
    void AppendPattern(const HoleListResult& made);
    void AddRow();
    void DeleteRows();
    void MoveRow(int step);
    void Paste();
    void ImportCsv();
    void ExportCsv();
    void AddBoltCircle();
    void AddGrid();
    void ShowMessage(const std::string& text);
    double Number(QLineEdit* edit, double fallback) const;
    void SetRow(int row, const Hole& hole);

    char Separator;
    double DefaultZ;
    QTableWidget* Table = nullptr;
    QLabel* Message = nullptr;
    QComboBox* Order = nullptr;
    QLineEdit* Safe = nullptr;
    QLineEdit* CircleX = nullptr;
    QLineEdit* CircleY = nullptr;
    QLineEdit* CircleD = nullptr;
    QLineEdit* CircleCount = nullptr;
    QLineEdit* CircleAngle = nullptr;
    QLineEdit* CircleZ = nullptr;
    QLineEdit* GridX = nullptr;
    QLineEdit* GridY = nullptr;
    QLineEdit* GridRows = nullptr;
    QLineEdit* GridColumns = nullptr;
    QLineEdit* GridSpacingX = nullptr;
    QLineEdit* GridSpacingY = nullptr;
    QLineEdit* GridZ = nullptr;
    QWidget* TopView = nullptr;
};

} // namespace spirocut
