#include "window/thread_size_dialog.h"

#include "gcode/program.h"
#include "gcode/thread_geometry.h"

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

namespace spirocut {

namespace {

// Each item keeps its size's place in the table.
constexpr int kSizeIndexRole = Qt::UserRole;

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
        if (current && current->diameter == sizes[i].diameter && current->pitch == sizes[i].pitch) {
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

    fit_->setText(QString::fromLatin1(IsInternal(job_) ? InternalFitText(job_.ThreadFit)
                                                       : FitText(job_.ThreadFit)));

    connect(filter_, &QLineEdit::textChanged, this, &ThreadSizeDialog::ApplyFilter);
    connect(list_, &QListWidget::currentItemChanged, this, &ThreadSizeDialog::ShowRange);
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (list_->currentItem() != nullptr) {
        list_->scrollToItem(list_->currentItem(), QAbstractItemView::PositionAtCenter);
    }
    ShowRange();
    filter_->installEventFilter(this);
    filter_->setFocus();
}

bool ThreadSizeDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == filter_ && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            QCoreApplication::sendEvent(list_, event);
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<ThreadSize> ThreadSizeDialog::SelectedSize() const {
    const QListWidgetItem* item = list_->currentItem();
    if (item == nullptr || item->isHidden()) {
        return std::nullopt;
    }
    return ThreadSizes()[static_cast<std::size_t>(item->data(kSizeIndexRole).toInt())];
}

JobParameters ThreadSizeDialog::SizedJob(const ThreadSize& size) const {
    JobParameters sized = job_;
    ApplyThreadSize(size, sized);
    return sized;
}

void ThreadSizeDialog::ApplyFilter() {
    const std::string filter = filter_->text().toStdString();
    QListWidgetItem* firstShown = nullptr;
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        const ThreadSize& size =
            ThreadSizes()[static_cast<std::size_t>(item->data(kSizeIndexRole).toInt())];
        const bool shown = ThreadSizeMatches(size, filter);
        item->setHidden(!shown);
        if (shown && firstShown == nullptr) {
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
    const std::optional<ThreadSize> size = SelectedSize();
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(size.has_value());
    if (!size) {
        range_->setText(tr("No size chosen"));
        return;
    }
    // The range the program's opening comment states, without its words.
    try {
        std::string comment = StockComment(SizedJob(*size));
        const std::size_t colon = comment.find(": ");
        range_->setText(FromStd(colon == std::string::npos ? comment : comment.substr(colon + 2)));
    } catch (const std::exception& error) {
        range_->setText(FromStd(error.what()));
    }
}

} // namespace spirocut
