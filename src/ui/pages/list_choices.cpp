/*
 * Stores each list entry's text with its display choice, plus the checked texts, and restores them
 * by matching entry text. Entries that were reordered still match, and vanished entries are
 * skipped.
 */
#include "ui/pages/list_choices.h"

#include "ui/widgets/check_list_combo.h"

#include <QSignalBlocker>

void KeptListChoices::remember(const TCheckListCombo& list, const std::vector<TSelectYAxis>& choices)
{
    entries.clear();
    // `choices` must have at least as many elements as the list has entries, or `at` throws.
    for (int index = 0; index < list.count(); ++index)
        entries.emplace_back(list.itemText(index), choices.at(static_cast<std::size_t>(index)));
    checked = list.checkedTexts();
}

void KeptListChoices::restore(TCheckListCombo& list, std::vector<TSelectYAxis>& choices) const
{
    const QSignalBlocker quiet(&list);
    for (const auto& [name, choice] : entries) {
        const int index = list.indexOf(name);
        if (index < 0)
            continue;
        choices.at(static_cast<std::size_t>(index)) = choice;
        list.setChecked(index, checked.contains(name));
    }
}
