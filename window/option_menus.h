#pragma once
// The menu options bound to the record through the table of fields: each option's items are
// an exclusive group of checkable actions whose data is the value they stand for, or one
// check item. Choosing an item hands its row and value to the window; each opening of a menu
// marks the items in it as the record has them.

#include "params/job_fields.h"
#include "params/job_parameters.h"

#include <QList>
#include <QObject>

#include <cstdint>
#include <functional>
#include <vector>

class QAction;
class QActionGroup;

namespace spirocut {

class OptionMenus : public QObject {
    Q_OBJECT

public:
    // chosen: an item was chosen, the value it stands for (a check item: the value the record
    // does not hold) for that row; it changes the record.
    using Chosen = std::function<void(const JobField& row, std::int32_t value)>;

    OptionMenus(const JobParameters& job, Chosen chosen, QObject* parent = nullptr);

    // The row's items, each with its value as data: an exclusive group of checkable items,
    // or a single check item.
    void Bind(const JobField& row, const QList<QAction*>& items);

    // The row's items named in its table row, found below root; each takes its place as its
    // value.
    void BindNamedItems(const JobField& row, const QObject& root);

    // Marks the items of every bound option as the record has them.
    void MarkAll();

private:
    struct Binding {
        const JobField* row = nullptr;
        QList<QAction*> items;
        QActionGroup* group = nullptr;
    };

    void Mark(const Binding& binding) const;
    void Choose(std::size_t binding, QAction* item);

    const JobParameters& Job;
    Chosen OnChosen;
    std::vector<Binding> Bindings;
};

} // namespace spirocut
