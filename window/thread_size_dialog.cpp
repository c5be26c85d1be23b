#include "window/thread_size_dialog.h"

#include "window/list_filter_keys.h"

#include "gcode/program_plan.h"
#include "gcode/thread_geometry.h"
#include "params/standard_registry.h"
#include "params/thread_callout.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace spirocut {

namespace {

// Each item keeps its size's place in its table, and the number of the table's standard.
constexpr int kSizeIndexRole = Qt::UserRole;
constexpr int kStandardRole = Qt::UserRole + 1;

std::int32_t StandardOfItem(const QListWidgetItem* item) {
    return item->data(kStandardRole).toInt();
}

QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

ThreadSizeDialog::ThreadSizeDialog(const JobParameters& job, QWidget* parent)
    : QDialog(parent), job_(job) {
    setWindowTitle(tr("Thread Size"));
    setSizeGripEnabled(true);

    filter_ = new QLineEdit(this);
    filter_->setObjectName(QStringLiteral("SizeFilterEdit"));
    filter_->setPlaceholderText(tr("M12, 12, 12x1.5, fine"));
    filter_->setClearButtonEnabled(true);
    filter_->setStatusTip(tr("Type a diameter or a size to narrow the list."));

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("SizeList"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every standard's sizes, in the registry's order; the job's own size is chosen.
    const std::optional<TableSize> current = JobSize(job_);
    for (const TableSize& table : SizeTables()) {
        for (std::size_t i = 0; i < table.table->count(); ++i) {
            auto* item = new QListWidgetItem(FromStd(table.table->name(i)), list_);
            item->setData(kSizeIndexRole, static_cast<int>(i));
            item->setData(kStandardRole, static_cast<int>(table.standard->number));
            if (current && current->table == table.table && current->index == i) {
                list_->setCurrentItem(item);
            }
        }
    }

    fit_ = new QLabel(this);
    fit_->setObjectName(QStringLiteral("SizeFitLabel"));
    range_ = new QLabel(this);
    range_->setObjectName(QStringLiteral("SizeRangeLabel"));
    range_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* form = new QFormLayout;
    form->addRow(tr("&Filter:"), filter_);
    form->addRow(list_);
    form->addRow(tr("Thread fit:"), fit_);
    form->addRow(IsInternal(job_) ? tr("Bore range:") : tr("Shank range:"), range_);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons_);

    connect(filter_, &QLineEdit::textChanged, this, &ThreadSizeDialog::ApplyFilter);
    connect(list_, &QListWidget::currentItemChanged, this, &ThreadSizeDialog::ShowRange);
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // At first the list holds the sizes of the job's standard.
    const std::int32_t standard = StandardEntryOf(job_).number;
    for (int row = 0; row < list_->count(); ++row) {
        list_->item(row)->setHidden(StandardOfItem(list_->item(row)) != standard);
    }
    if (list_->currentItem() != nullptr) {
        list_->scrollToItem(list_->currentItem(), QAbstractItemView::PositionAtCenter);
    }
    ShowRange();
    ForwardListKeys(*filter_, *list_);
    filter_->setFocus();
}

TableSize ThreadSizeDialog::ItemSize(const QListWidgetItem& item) {
    const StandardEntry* standard = FindStandard(item.data(kStandardRole).toInt());
    return TableSize{standard->sizes, static_cast<std::size_t>(item.data(kSizeIndexRole).toInt()),
                     standard};
}

std::optional<TableSize> ThreadSizeDialog::SelectedSize() const {
    const QListWidgetItem* item = list_->currentItem();
    if (item == nullptr || item->isHidden()) {
        return std::nullopt;
    }
    return ItemSize(*item);
}

JobParameters ThreadSizeDialog::SizedJob(const TableSize& size) const {
    JobParameters sized = job_;
    size.table->apply(size.index, sized);
    return sized;
}

std::optional<JobParameters> ThreadSizeDialog::SelectedJob() const {
    if (const std::optional<TableSize> size = SelectedSize()) {
        return SizedJob(*size);
    }
    return std::nullopt;
}

void ThreadSizeDialog::ApplyFilter() {
    const std::string filter = filter_->text().toStdString();
    const std::int32_t jobStandard = StandardEntryOf(job_).number;
    const auto matches = [&filter](const QListWidgetItem* item) {
        const TableSize size = ItemSize(*item);
        return size.table->matches(size.index, filter);
    };
    // The sizes of the job's standard first; then those of the others; then a callout.
    std::vector<bool> shown(static_cast<std::size_t>(list_->count()), false);
    bool any = false;
    for (const bool own : {true, false}) {
        if (any || (!own && filter.find_first_not_of(' ') == std::string::npos)) {
            break;
        }
        for (int row = 0; row < list_->count(); ++row) {
            const QListWidgetItem* item = list_->item(row);
            if ((StandardOfItem(item) == jobStandard) == own && matches(item)) {
                shown[static_cast<std::size_t>(row)] = true;
                any = true;
            }
        }
    }
    if (!any) {
        if (const std::optional<ThreadCallout> callout = ParseThreadCallout(filter).callout) {
            for (int row = 0; row < list_->count(); ++row) {
                const QListWidgetItem* item = list_->item(row);
                if (StandardOfItem(item) != callout->standard) {
                    continue;
                }
                const TableSize size = ItemSize(*item);
                shown[static_cast<std::size_t>(row)] =
                    size.table->diameter(size.index) == callout->diameter &&
                    size.table->pitch(size.index) == callout->pitch;
            }
        }
    }
    QListWidgetItem* firstShown = nullptr;
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        item->setHidden(!shown[static_cast<std::size_t>(row)]);
        if (shown[static_cast<std::size_t>(row)] && firstShown == nullptr) {
            firstShown = item;
        }
    }
    QListWidgetItem* current = list_->currentItem();
    if (current == nullptr || current->isHidden()) {
        list_->setCurrentItem(firstShown);
    }
    ShowRange();
}

void ThreadSizeDialog::ShowRange() {
    const std::optional<JobParameters> sized = SelectedJob();
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(sized.has_value());
    // The fit as the chosen size's standard names it (6g, 2A, ...).
    const JobParameters& fitJob = sized ? *sized : job_;
    fit_->setText(
        QString::fromLatin1(StandardOf(fitJob).FitName(fitJob.ThreadFit, IsInternal(fitJob))));
    if (!sized) {
        range_->setText(tr("No size chosen"));
        return;
    }
    // The range the program's opening comment states, without its words.
    try {
        std::string comment = StockComment(*sized);
        const std::size_t colon = comment.find(": ");
        range_->setText(FromStd(colon == std::string::npos ? comment : comment.substr(colon + 2)));
    } catch (const std::exception& error) {
        range_->setText(FromStd(error.what()));
    }
}

} // namespace spirocut
