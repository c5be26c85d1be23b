#include "window/holes_dialog.h"

#include "params/field_reading.h"
#include "params/number_text.h"
#include "window/field_marks.h"

#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace spirocut {

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// The holes from above with their numbers, scaled to fit.
class HolesTopView final : public QWidget {
public:
    HolesTopView(std::function<std::vector<Hole>()> holes, QWidget* parent)
        : QWidget(parent), holes_(std::move(holes)) {
        setObjectName(QStringLiteral("HolesTopView"));
        setMinimumSize(220, 220);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(Qt::gray);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        const std::vector<Hole> holes = holes_();
        if (holes.empty()) {
            painter.drawText(rect(), Qt::AlignCenter, tr("No holes: the one at CX, CY"));
            return;
        }
        double minX = holes.front().X, maxX = minX, minY = holes.front().Y, maxY = minY;
        for (const Hole& hole : holes) {
            minX = std::min(minX, hole.X);
            maxX = std::max(maxX, hole.X);
            minY = std::min(minY, hole.Y);
            maxY = std::max(maxY, hole.Y);
        }
        const double margin = 24.0;
        const double span = std::max({maxX - minX, maxY - minY, 1e-9});
        const double scale = std::min(width() - 2 * margin, height() - 2 * margin) / span;
        const auto map = [&](const Hole& hole) {
            return QPointF(margin + (hole.X - minX) * scale,
                           height() - margin - (hole.Y - minY) * scale);
        };
        painter.setRenderHint(QPainter::Antialiasing);
        for (std::size_t i = 0; i < holes.size(); ++i) {
            const QPointF at = map(holes[i]);
            painter.setPen(Qt::darkBlue);
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(at, 4.0, 4.0);
            painter.setPen(Qt::black);
            painter.drawText(at + QPointF(6, -6),
                             Text(FormatInteger(static_cast<std::int32_t>(i + 1))));
        }
    }

private:
    std::function<std::vector<Hole>()> holes_;
};

QLineEdit* NumberEdit(const QString& name, const std::string& text, QWidget* parent) {
    auto* edit = new QLineEdit(Text(text), parent);
    edit->setObjectName(name);
    return edit;
}

} // namespace

HolesDialog::HolesDialog(const JobParameters& job, char decimalSeparator, QWidget* parent)
    : QDialog(parent), Separator(decimalSeparator), DefaultZ(job.CZ) {
    setObjectName(QStringLiteral("HolesDialog"));
    setWindowTitle(tr("Holes"));

    Table = new QTableWidget(0, 3, this);
    Table->setObjectName(QStringLiteral("HolesTable"));
    Table->setHorizontalHeaderLabels(
        {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z (top)")});
    Table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);

    const auto button = [this](const QString& name, const QString& text, auto slot) {
        auto* pushButton = new QPushButton(text, this);
        pushButton->setObjectName(name);
        pushButton->setAutoDefault(false);
        connect(pushButton, &QPushButton::clicked, this, slot);
        return pushButton;
    };
    auto* rowButtons = new QVBoxLayout;
    rowButtons->addWidget(
        button(QStringLiteral("AddHoleButton"), tr("&Add"), [this] { AddRow(); }));
    rowButtons->addWidget(
        button(QStringLiteral("DeleteHoleButton"), tr("&Delete"), [this] { DeleteRows(); }));
    rowButtons->addWidget(
        button(QStringLiteral("MoveHoleUpButton"), tr("Move &Up"), [this] { MoveRow(-1); }));
    rowButtons->addWidget(
        button(QStringLiteral("MoveHoleDownButton"), tr("Move Do&wn"), [this] { MoveRow(1); }));
    rowButtons->addWidget(
        button(QStringLiteral("PasteHolesButton"), tr("&Paste"), [this] { Paste(); }));
    rowButtons->addWidget(
        button(QStringLiteral("ImportHolesButton"), tr("&Import CSV..."), [this] { ImportCsv(); }));
    rowButtons->addWidget(
        button(QStringLiteral("ExportHolesButton"), tr("&Export CSV..."), [this] { ExportCsv(); }));
    rowButtons->addStretch();

    TopView = new HolesTopView([this] { return Holes(); }, this);
    connect(Table, &QTableWidget::itemChanged, TopView, qOverload<>(&QWidget::update));

    auto* top = new QHBoxLayout;
    top->addWidget(Table, 2);
    top->addLayout(rowButtons);
    top->addWidget(TopView, 2);

    // The patterns append rows.
    const std::string zero = FormatGeneral(0.0, Separator);
    const std::string z = FormatGeneral(job.CZ, Separator);
    const PatternSizes sizes = DefaultPatternSizes(IsInch(job));
    auto* circleBox = new QGroupBox(tr("Bolt circle"), this);
    auto* circleForm = new QFormLayout(circleBox);
    CircleX = NumberEdit(QStringLiteral("CircleXEdit"), zero, circleBox);
    CircleY = NumberEdit(QStringLiteral("CircleYEdit"), zero, circleBox);
    CircleD = NumberEdit(QStringLiteral("CircleDiameterEdit"),
                         FormatGeneral(sizes.circleDiameter, Separator), circleBox);
    CircleCount = NumberEdit(QStringLiteral("CircleCountEdit"), FormatInteger(8), circleBox);
    CircleAngle = NumberEdit(QStringLiteral("CircleAngleEdit"), zero, circleBox);
    CircleZ = NumberEdit(QStringLiteral("CircleZEdit"), z, circleBox);
    circleForm->addRow(tr("Centre X:"), CircleX);
    circleForm->addRow(tr("Centre Y:"), CircleY);
    circleForm->addRow(tr("Diameter:"), CircleD);
    circleForm->addRow(tr("Count:"), CircleCount);
    circleForm->addRow(tr("Start angle (\u00B0):"), CircleAngle);
    circleForm->addRow(tr("Z:"), CircleZ);
    circleForm->addRow(button(QStringLiteral("AddBoltCircleButton"), tr("Add &bolt circle"),
                              [this] { AddBoltCircle(); }));

    auto* gridBox = new QGroupBox(tr("Grid"), this);
    auto* gridForm = new QFormLayout(gridBox);
    GridX = NumberEdit(QStringLiteral("GridXEdit"), zero, gridBox);
    GridY = NumberEdit(QStringLiteral("GridYEdit"), zero, gridBox);
    GridRows = NumberEdit(QStringLiteral("GridRowsEdit"), FormatInteger(3), gridBox);
    GridColumns = NumberEdit(QStringLiteral("GridColumnsEdit"), FormatInteger(4), gridBox);
    GridSpacingX = NumberEdit(QStringLiteral("GridSpacingXEdit"),
                              FormatGeneral(sizes.gridSpacing, Separator), gridBox);
    GridSpacingY = NumberEdit(QStringLiteral("GridSpacingYEdit"),
                              FormatGeneral(sizes.gridSpacing, Separator), gridBox);
    GridZ = NumberEdit(QStringLiteral("GridZEdit"), z, gridBox);
    gridForm->addRow(tr("Origin X:"), GridX);
    gridForm->addRow(tr("Origin Y:"), GridY);
    gridForm->addRow(tr("Rows:"), GridRows);
    gridForm->addRow(tr("Columns:"), GridColumns);
    gridForm->addRow(tr("X spacing:"), GridSpacingX);
    gridForm->addRow(tr("Y spacing:"), GridSpacingY);
    gridForm->addRow(tr("Z:"), GridZ);
    gridForm->addRow(
        button(QStringLiteral("AddGridButton"), tr("Add &grid"), [this] { AddGrid(); }));

    auto* patterns = new QHBoxLayout;
    patterns->addWidget(circleBox);
    patterns->addWidget(gridBox);

    Order = new QComboBox(this);
    Order->setObjectName(QStringLiteral("HoleOrderCombo"));
    Order->addItem(tr("As listed"), static_cast<int>(HoleOrdering::AsListed));
    Order->addItem(tr("Shortest travel (the first hole stays first)"),
                   static_cast<int>(HoleOrdering::ShortestTravel));
    Order->setCurrentIndex(OrderingOf(job) == HoleOrdering::ShortestTravel ? 1 : 0);
    Safe = NumberEdit(QStringLiteral("SafeZEdit"),
                      job.SafeZ ? FormatGeneral(*job.SafeZ, Separator) : std::string(), this);
    Safe->setPlaceholderText(tr("automatic: the highest hole's clearance"));
    auto* options = new QFormLayout;
    options->addRow(tr("&Order:"), Order);
    options->addRow(tr("&Safe height between holes (Z):"), Safe);

    Message = new QLabel(this);
    Message->setObjectName(QStringLiteral("HolesMessage"));
    Message->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("HolesButtons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &HolesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(patterns);
    layout->addLayout(options);
    layout->addWidget(Message);
    layout->addWidget(buttons);

    AppendHoles(job.Holes);
    connect(Table, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* item) { MarkCell(*item); });
    for (QLineEdit* edit : NumberFields()) {
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { MarkField(*edit); });
    }
}

std::vector<QLineEdit*> HolesDialog::NumberFields() const {
    return {Safe,  CircleX, CircleY,  CircleD,     CircleCount,  CircleAngle,  CircleZ,
            GridX, GridY,   GridRows, GridColumns, GridSpacingX, GridSpacingY, GridZ};
}

bool HolesDialog::MarkField(QLineEdit& edit) const {
    const std::string text = edit.text().toStdString();
    const bool count = &edit == CircleCount || &edit == GridRows || &edit == GridColumns;
    // An empty safe height is the automatic one.
    const bool automatic = &edit == Safe && edit.text().trimmed().isEmpty();
    const bool read = automatic || (count ? ReadTypedWholeNumber(text).has_value()
                                          : ReadTypedNumber(text, Separator).has_value());
    SetFieldMark(edit, read ? QString()
                            : Text(count ? "'" + text + "' is not a whole number"
                                         : UnreadNumberNote(text, Separator)));
    return read;
}

std::optional<double> HolesDialog::CellNumber(const QTableWidgetItem* item) const {
    return item == nullptr ? std::nullopt : ReadTypedNumber(item->text().toStdString(), Separator);
}

bool HolesDialog::MarkCell(QTableWidgetItem& item) const {
    const bool read = CellNumber(&item).has_value();
    const QString note =
        read ? QString() : Text(UnreadNumberNote(item.text().toStdString(), Separator));
    if (item.toolTip() != note) {
        const QSignalBlocker blocker(Table);
        item.setToolTip(note);
        item.setData(Qt::BackgroundRole, read ? QVariant() : QVariant(QColor(255, 200, 200)));
    }
    return read;
}

void HolesDialog::accept() {
    std::string problem;
    for (int row = Table->rowCount() - 1; row >= 0; --row) {
        for (int column = 2; column >= 0; --column) {
            QTableWidgetItem* item = Table->item(row, column);
            if (item == nullptr) {
                item = new QTableWidgetItem;
                const QSignalBlocker blocker(Table);
                Table->setItem(row, column, item);
            }
            if (!MarkCell(*item)) {
                problem = "Hole " + FormatInteger(row + 1) + ": " +
                          UnreadNumberNote(item->text().toStdString(), Separator) +
                          ". Correct it or delete the row.";
            }
        }
    }
    std::vector<QLineEdit*> fields = NumberFields();
    for (auto field = fields.rbegin(); field != fields.rend(); ++field) {
        if (!MarkField(**field)) {
            problem = "A value is not a number (see the marked field): correct it, or Cancel.";
        }
    }
    if (static_cast<std::size_t>(Table->rowCount()) > kMaxHoles) {
        problem = TooManyHolesMessage(static_cast<std::size_t>(Table->rowCount()));
    }
    if (!problem.empty()) {
        ShowMessage(problem);
        return;
    }
    QDialog::accept();
}

void HolesDialog::SetRow(int row, const Hole& hole) {
    const double values[] = {hole.X, hole.Y, hole.Z};
    for (int column = 0; column < 3; ++column) {
        Table->setItem(row, column,
                       new QTableWidgetItem(Text(FormatGeneral(values[column], Separator))));
    }
}

bool HolesDialog::AppendHoles(const std::vector<Hole>& holes) {
    // The table never holds more holes than a job: a list that would pass the limit is refused
    // whole.
    const std::size_t total = static_cast<std::size_t>(Table->rowCount()) + holes.size();
    if (total > kMaxHoles) {
        ShowMessage(TooManyHolesMessage(total));
        return false;
    }
    const QSignalBlocker blocker(Table);
    for (const Hole& hole : holes) {
        const int row = Table->rowCount();
        Table->insertRow(row);
        SetRow(row, hole);
    }
    TopView->update();
    return true;
}

std::vector<Hole> HolesDialog::Holes() const {
    std::vector<Hole> holes;
    for (int row = 0; row < Table->rowCount(); ++row) {
        double values[3] = {};
        bool read = true;
        for (int column = 0; column < 3 && read; ++column) {
            const std::optional<double> value = CellNumber(Table->item(row, column));
            read = value.has_value();
            values[column] = value.value_or(0.0);
        }
        if (read) {
            holes.push_back({values[0], values[1], values[2]});
        }
    }
    return holes;
}

void HolesDialog::ApplyTo(JobParameters& job) const {
    job.Holes = Holes();
    job.HoleOrder = Order->currentData().toInt();
    job.SafeZ = ReadTypedNumber(Safe->text().toStdString(), Separator);
}

void HolesDialog::ShowMessage(const std::string& text) {
    Message->setText(Text(text));
}

bool HolesDialog::AppendPasted(const std::string& text) {
    const HoleListResult read = ReadPastedHoles(text, Separator, DefaultZ);
    if (!read.Ok()) {
        ShowMessage(read.error);
        return false;
    }
    ShowMessage({});
    return AppendHoles(read.holes);
}

bool HolesDialog::AppendCsv(const std::string& text) {
    const HoleListResult read = ReadHoleCsv(text, DefaultZ);
    if (!read.Ok() || read.holes.empty()) {
        ShowMessage(read.Ok() ? std::string(kNoHolesMessage) : read.error);
        return false;
    }
    ShowMessage({});
    return AppendHoles(read.holes);
}

std::string HolesDialog::CsvText() const {
    return WriteHoleCsv(Holes());
}

void HolesDialog::AddRow() {
    const std::vector<Hole> holes = Holes();
    if (AppendHoles({holes.empty() ? Hole{0.0, 0.0, DefaultZ} : holes.back()})) {
        Table->selectRow(Table->rowCount() - 1);
    }
}

void HolesDialog::DeleteRows() {
    std::vector<int> rows;
    for (const QModelIndex& index : Table->selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    if (rows.empty() && Table->currentRow() >= 0) {
        rows.push_back(Table->currentRow());
    }
    std::sort(rows.rbegin(), rows.rend());
    for (const int row : rows) {
        Table->removeRow(row);
    }
    TopView->update();
}

void HolesDialog::MoveRow(int step) {
    const int row = Table->currentRow();
    const int target = row + step;
    if (row < 0 || target < 0 || target >= Table->rowCount()) {
        return;
    }
    const QSignalBlocker blocker(Table);
    for (int column = 0; column < 3; ++column) {
        QTableWidgetItem* moving = Table->takeItem(row, column);
        QTableWidgetItem* other = Table->takeItem(target, column);
        Table->setItem(row, column, other);
        Table->setItem(target, column, moving);
    }
    Table->selectRow(target);
    TopView->update();
}

void HolesDialog::Paste() {
    AppendPasted(QApplication::clipboard()->text().toStdString());
}

void HolesDialog::ImportCsv() {
    const QString path = QFileDialog::getOpenFileName(this, tr("Import Holes"), {},
                                                      tr("CSV files (*.csv);;All files (*)"));
    if (path.isEmpty()) {
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowMessage("Cannot read " + path.toStdString());
        return;
    }
    AppendCsv(file.readAll().toStdString());
}

void HolesDialog::ExportCsv() {
    const QString path = QFileDialog::getSaveFileName(this, tr("Export Holes"), {},
                                                      tr("CSV files (*.csv);;All files (*)"));
    if (path.isEmpty()) {
        return;
    }
    QFile file(path);
    const std::string text = CsvText();
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size())) {
        ShowMessage("Cannot write " + path.toStdString());
    }
}

double HolesDialog::Number(QLineEdit* edit, double fallback) const {
    return ReadTypedNumber(edit->text().toStdString(), Separator).value_or(fallback);
}

void HolesDialog::AddBoltCircle() {
    if (!PatternFieldsRead({CircleX, CircleY, CircleD, CircleCount, CircleAngle, CircleZ})) {
        return;
    }
    BoltCircle pattern;
    pattern.centreX = Number(CircleX, 0.0);
    pattern.centreY = Number(CircleY, 0.0);
    pattern.diameter = Number(CircleD, 0.0);
    pattern.count = ParseInteger(CircleCount->text().toStdString(), 0);
    pattern.startAngle = Number(CircleAngle, 0.0);
    pattern.Z = Number(CircleZ, DefaultZ);
    AppendPattern(BoltCircleHoles(pattern));
}

void HolesDialog::AddGrid() {
    if (!PatternFieldsRead(
            {GridX, GridY, GridRows, GridColumns, GridSpacingX, GridSpacingY, GridZ})) {
        return;
    }
    HoleGrid pattern;
    pattern.originX = Number(GridX, 0.0);
    pattern.originY = Number(GridY, 0.0);
    pattern.rows = ParseInteger(GridRows->text().toStdString(), 0);
    pattern.columns = ParseInteger(GridColumns->text().toStdString(), 0);
    pattern.spacingX = Number(GridSpacingX, 0.0);
    pattern.spacingY = Number(GridSpacingY, 0.0);
    pattern.Z = Number(GridZ, DefaultZ);
    AppendPattern(GridHoles(pattern));
}

void HolesDialog::AppendPattern(const HoleListResult& made) {
    if (!made.Ok()) {
        ShowMessage(made.error);
        return;
    }
    ShowMessage({});
    AppendHoles(made.holes);
}

bool HolesDialog::PatternFieldsRead(const std::vector<QLineEdit*>& fields) {
    bool read = true;
    for (QLineEdit* field : fields) {
        read = MarkField(*field) && read;
    }
    if (!read) {
        ShowMessage("A value is not a number (see the marked field): correct it.");
    }
    return read;
}

} // namespace spirocut
