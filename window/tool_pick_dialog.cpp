#include "window/tool_pick_dialog.h"

#include "params/job_fields.h"
#include "params/number_text.h"

#include "window/list_filter_keys.h"
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <string>
#include <utility>
#include <vector>

namespace spirocut {

namespace {

// Each row keeps its cutter's place in the list.
constexpr int kToolIndexRole = Qt::UserRole;

QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// What the library holds for the cutter that is not read, and what to do.
QString UnreadText(const ToolEntry& tool) {
    QStringList lines;
    for (const std::string& unread : tool.unread) {
        lines.append(FromStd(unread));
    }
    return QCoreApplication::translate("ToolPickDialog",
                                       "The tool library holds values of %1 that cannot be read: "
                                       "%2. Correct them in the library to pick this cutter.")
        .arg(FromStd(tool.name), lines.join(QStringLiteral("; ")));
}

} // namespace

QString PitchRangeText(const JobParameters& values, char decimalSeparator) {
    const QString low = FromStd(FormatGeneral(values.MinPitch, decimalSeparator));
    const QString high = FromStd(FormatGeneral(values.MaxPitch, decimalSeparator));
    if (values.MinPitch > 0.0 && values.MaxPitch > 0.0) {
        return low + QChar(0x2013) + high;
    }
    if (values.MinPitch > 0.0) {
        return QCoreApplication::translate("ToolPickDialog", "from %1").arg(low);
    }
    if (values.MaxPitch > 0.0) {
        return QCoreApplication::translate("ToolPickDialog", "up to %1").arg(high);
    }
    return QCoreApplication::translate("ToolPickDialog", "any");
}

ToolPickDialog::ToolPickDialog(std::vector<ToolEntry> tools, const QString& currentName,
                               char decimalSeparator, QWidget* parent)
    : QDialog(parent), tools_(std::move(tools)) {
    setObjectName(QStringLiteral("ToolPickDialog"));
    setWindowTitle(tr("Pick Tool"));
    setSizeGripEnabled(true);

    filter_ = new QLineEdit(this);
    filter_->setObjectName(QStringLiteral("ToolFilterEdit"));
    filter_->setPlaceholderText(tr("Type part of a cutter's name"));
    filter_->setClearButtonEnabled(true);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("ToolList"));
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The name, a column for each of the cutter's rows that has a caption, the pitch range.
    std::vector<const JobField*> columns;
    QStringList headings{tr("Cutter")};
    for (const JobField* row : CutterFields()) {
        if (!row->listCaption.empty()) {
            columns.push_back(row);
            headings.append(QString::fromUtf8(row->listCaption.data(),
                                              static_cast<qsizetype>(row->listCaption.size())));
        }
    }
    headings.append(tr("Pitches (mm)"));
    list_->setHeaderLabels(headings);
    for (std::size_t i = 0; i < tools_.size(); ++i) {
        const JobParameters& values = tools_[i].values;
        QStringList texts{FromStd(tools_[i].name)};
        for (const JobField* row : columns) {
            texts.append(FromStd(ShownText(*row, values, decimalSeparator)));
        }
        texts.append(PitchRangeText(values, decimalSeparator));
        auto* item = new QTreeWidgetItem(list_, texts);
        item->setData(0, kToolIndexRole, static_cast<int>(i));
        // A cutter with values the library does not hold as numbers is marked and cannot be
        // picked: its defaults would cut with another cutter's sizes.
        if (!tools_[i].unread.empty()) {
            item->setIcon(0, style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this));
            item->setToolTip(0, UnreadText(tools_[i]));
        }
        if (!currentName.isEmpty() &&
            FromStd(tools_[i].name).compare(currentName, Qt::CaseInsensitive) == 0) {
            list_->setCurrentItem(item);
        }
    }
    if (list_->currentItem() == nullptr && list_->topLevelItemCount() > 0) {
        list_->setCurrentItem(list_->topLevelItem(0));
    }
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

    auto* empty = new QLabel(tr("The tool library holds no cutters yet: store the job's cutter "
                                "with Machining > Save Tool As."),
                             this);
    empty->setObjectName(QStringLiteral("ToolLibraryEmptyLabel"));
    empty->setWordWrap(true);
    empty->setVisible(tools_.empty());

    unread_ = new QLabel(this);
    unread_->setObjectName(QStringLiteral("ToolUnreadLabel"));
    unread_->setWordWrap(true);
    unread_->setVisible(false);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filter_);
    layout->addWidget(list_);
    layout->addWidget(empty);
    layout->addWidget(unread_);
    layout->addWidget(buttons_);

    connect(filter_, &QLineEdit::textChanged, this, &ToolPickDialog::ApplyFilter);
    connect(list_, &QTreeWidget::currentItemChanged, this, &ToolPickDialog::ShowChoice);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (buttons_->button(QDialogButtonBox::Ok)->isEnabled()) {
            accept();
        }
    });
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    ShowChoice();
    ForwardListKeys(*filter_, *list_);
    filter_->setFocus();
    resize(560, 320);
}

std::optional<ToolEntry> ToolPickDialog::SelectedTool() const {
    const QTreeWidgetItem* item = list_->currentItem();
    if (item == nullptr || item->isHidden()) {
        return std::nullopt;
    }
    return tools_[static_cast<std::size_t>(item->data(0, kToolIndexRole).toInt())];
}

void ToolPickDialog::ApplyFilter() {
    const QString filter = filter_->text().simplified();
    QTreeWidgetItem* firstShown = nullptr;
    for (int row = 0; row < list_->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = list_->topLevelItem(row);
        const bool shown = item->text(0).simplified().contains(filter, Qt::CaseInsensitive);
        item->setHidden(!shown);
        if (shown && firstShown == nullptr) {
            firstShown = item;
        }
    }
    QTreeWidgetItem* current = list_->currentItem();
    if (current == nullptr || current->isHidden()) {
        list_->setCurrentItem(firstShown);
    }
    ShowChoice();
}

void ToolPickDialog::ShowChoice() {
    const std::optional<ToolEntry> tool = SelectedTool();
    const bool marked = tool && !tool->unread.empty();
    unread_->setText(marked ? UnreadText(*tool) : QString());
    unread_->setVisible(marked);
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(tool && !marked);
}

} // namespace spirocut
