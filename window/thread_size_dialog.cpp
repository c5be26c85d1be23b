#include "window/thread_size_dialog.h"

#include "window/list_filter_keys.h"

#include "gcode/program_plan.h"
#include "gcode/thread_geometry.h"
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
#include <exception>
#include <string>
#include <vector>

namespace spirocut {

namespace {

// Each item keeps its size's place in its table, and whether that is the Unified one.
constexpr int kSizeIndexRole = Qt::UserRole;
constexpr int kUnifiedRole = Qt::UserRole + 1;

bool IsUnifiedItem(const QListWidgetItem* item) {
    return item->data(kUnifiedRole).toBool();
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
    const std::optional<ThreadSize> current = JobThreadSize(job_);
    const auto sizes = ThreadSizes();
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        auto* item = new QListWidgetItem(FromStd(ThreadSizeName(sizes[i])), list_);
        item->setData(kSizeIndexRole, static_cast<int>(i));
        item->setData(kUnifiedRole, false);
        if (current && current->diameter == sizes[i].diameter && current->pitch == sizes[i].pitch) {
            list_->setCurrentItem(item);
        }
    }
    const std::optional<UnifiedSize> currentUnified = JobUnifiedSize(job_);
    const auto unified = UnifiedSizes();
    for (std::size_t i = 0; i < unified.size(); ++i) {
        auto* item = new QListWidgetItem(FromStd(UnifiedSizeDesignation(unified[i])), list_);
        item->setData(kSizeIndexRole, static_cast<int>(i));
        item->setData(kUnifiedRole, true);
        if (currentUnified && currentUnified->diameter == unified[i].diameter &&
            currentUnified->tpi == unified[i].tpi) {
            list_->setCurrentItem(item);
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
    for (int row = 0; row < list_->count(); ++row) {
        list_->item(row)->setHidden(IsUnifiedItem(list_->item(row)) != IsUnified(job_));
    }
    if (list_->currentItem() != nullptr) {
        list_->scrollToItem(list_->currentItem(), QAbstractItemView::PositionAtCenter);
    }
    ShowRange();
    ForwardListKeys(*filter_, *list_);
    filter_->setFocus();
}

std::optional<ThreadSize> ThreadSizeDialog::SelectedSize() const {
    const QListWidgetItem* item = list_->currentItem();
    if (item == nullptr || item->isHidden() || IsUnifiedItem(item)) {
        return std::nullopt;
    }
    return ThreadSizes()[static_cast<std::size_t>(item->data(kSizeIndexRole).toInt())];
}

std::optional<UnifiedSize> ThreadSizeDialog::SelectedUnifiedSize() const {
    const QListWidgetItem* item = list_->currentItem();
    if (item == nullptr || item->isHidden() || !IsUnifiedItem(item)) {
        return std::nullopt;
    }
    return UnifiedSizes()[static_cast<std::size_t>(item->data(kSizeIndexRole).toInt())];
}

JobParameters ThreadSizeDialog::SizedJob(const ThreadSize& size) const {
    JobParameters sized = job_;
    ApplyThreadSize(size, sized);
    return sized;
}

JobParameters ThreadSizeDialog::SizedJob(const UnifiedSize& size) const {
    JobParameters sized = job_;
    ApplyUnifiedSize(size, sized);
    return sized;
}

std::optional<JobParameters> ThreadSizeDialog::SelectedJob() const {
    if (const std::optional<ThreadSize> size = SelectedSize()) {
        return SizedJob(*size);
    }
    if (const std::optional<UnifiedSize> size = SelectedUnifiedSize()) {
        return SizedJob(*size);
    }
    return std::nullopt;
}

void ThreadSizeDialog::ApplyFilter() {
    const std::string filter = filter_->text().toStdString();
    const bool unifiedJob = IsUnified(job_);
    const auto matches = [&filter](const QListWidgetItem* item) {
        const auto index = static_cast<std::size_t>(item->data(kSizeIndexRole).toInt());
        return IsUnifiedItem(item) ? UnifiedSizeMatches(UnifiedSizes()[index], filter)
                                   : ThreadSizeMatches(ThreadSizes()[index], filter);
    };
    // The sizes of the job's standard first; then those of the other one; then a callout.
    std::vector<bool> shown(static_cast<std::size_t>(list_->count()), false);
    bool any = false;
    for (const bool own : {true, false}) {
        if (any || (!own && filter.find_first_not_of(' ') == std::string::npos)) {
            break;
        }
        for (int row = 0; row < list_->count(); ++row) {
            const QListWidgetItem* item = list_->item(row);
            if ((IsUnifiedItem(item) == unifiedJob) == own && matches(item)) {
                shown[static_cast<std::size_t>(row)] = true;
                any = true;
            }
        }
    }
    if (!any) {
        if (const std::optional<ThreadCallout> callout = ParseThreadCallout(filter).callout) {
            const bool unifiedCallout = callout->standard == StandardKind::Unified;
            for (int row = 0; row < list_->count(); ++row) {
                const QListWidgetItem* item = list_->item(row);
                const auto index = static_cast<std::size_t>(item->data(kSizeIndexRole).toInt());
                if (IsUnifiedItem(item) != unifiedCallout) {
                    continue;
                }
                const double diameter =
                    unifiedCallout ? UnifiedSizes()[index].diameter : ThreadSizes()[index].diameter;
                const double pitch = unifiedCallout ? UnifiedPitch(UnifiedSizes()[index])
                                                    : ThreadSizes()[index].pitch;
                shown[static_cast<std::size_t>(row)] =
                    diameter == callout->diameter && pitch == callout->pitch;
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
