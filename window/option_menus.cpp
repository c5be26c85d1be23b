#include "window/option_menus.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include <utility>

namespace spirocut {

OptionMenus::OptionMenus(const JobParameters& job, Chosen chosen, QObject* parent)
    : QObject(parent), Job(job), OnChosen(std::move(chosen)) {}

void OptionMenus::BindNamedItems(const JobField& row, const QObject& root) {
    QList<QAction*> items;
    for (std::size_t i = 0; i < row.optionItems.size() && !row.optionItems[i].empty(); ++i) {
        const std::string_view name = row.optionItems[i];
        auto* item = root.findChild<QAction*>(
            QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
        Q_ASSERT(item != nullptr);
        item->setCheckable(true);
        items.append(item);
    }
    if (items.size() > 1) {
        for (qsizetype i = 0; i < items.size(); ++i) {
            items[i]->setData(static_cast<int>(i));
        }
    }
    Bind(row, items);
}

void OptionMenus::Bind(const JobField& row, const QList<QAction*>& items) {
    const std::size_t index = Bindings.size();
    Binding binding{&row, items, nullptr};
    if (items.size() > 1) {
        // Optional: a value no item stands for marks none of them.
        binding.group = new QActionGroup(this);
        binding.group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        for (QAction* item : items) {
            binding.group->addAction(item);
        }
        connect(binding.group, &QActionGroup::triggered, this,
                [this, index](QAction* item) { Choose(index, item); });
    } else if (!items.isEmpty()) {
        QAction* item = items.first();
        connect(item, &QAction::triggered, this, [this, index, item] { Choose(index, item); });
    }
    // The marks follow the record each time a menu holding the items opens.
    QList<QMenu*> menus;
    for (QAction* item : items) {
        for (QObject* holder : item->associatedObjects()) {
            if (auto* menu = qobject_cast<QMenu*>(holder);
                menu != nullptr && !menus.contains(menu)) {
                menus.append(menu);
                connect(menu, &QMenu::aboutToShow, this, [this, index] { Mark(Bindings[index]); });
            }
        }
    }
    Bindings.push_back(std::move(binding));
}

void OptionMenus::MarkAll() {
    for (const Binding& binding : Bindings) {
        Mark(binding);
    }
}

void OptionMenus::Mark(const Binding& binding) const {
    const std::int32_t value = OptionValue(*binding.row, Job);
    if (binding.group == nullptr) {
        for (QAction* item : binding.items) {
            item->setChecked(value != 0);
        }
        return;
    }
    bool known = false;
    for (const QAction* item : binding.items) {
        known = known || item->data().toInt() == value;
    }
    const std::int32_t marked =
        known || !binding.row->unknownMarksFirst ? value : binding.items.first()->data().toInt();
    for (QAction* item : binding.items) {
        item->setChecked(item->data().toInt() == marked);
    }
}

void OptionMenus::Choose(std::size_t index, QAction* item) {
    const Binding& binding = Bindings[index];
    // A click moves the marks before it reports itself; they are the menus' openings' alone,
    // so they go back to what the record holds until the menu opens again.
    Mark(binding);
    const std::int32_t value = binding.group != nullptr
                                   ? item->data().toInt()
                                   : (OptionValue(*binding.row, Job) != 0 ? 0 : 1);
    OnChosen(*binding.row, value);
}

} // namespace spirocut
