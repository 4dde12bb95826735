#pragma once

// A drop-down list with a check box per entry: a button showing the checked entries, whose
// drop-down holds the list and the buttons "&Select all", "&Deselect all" and "&Invert all".
// The list shows at least 18 lines, more when it holds more entries.

#include <QToolButton>

class QListWidget;
class QMenu;

class TCheckListCombo : public QToolButton {
    Q_OBJECT

public:
    explicit TCheckListCombo(QWidget* parent = nullptr);

    int count() const;
    QString itemText(int index) const;
    int indexOf(const QString& text) const;
    void addItem(const QString& text);
    void clear();
    bool checked(int index) const;
    void setChecked(int index, bool checked);
    // The texts of the checked entries, in the order of the list.
    QStringList checkedTexts() const;
    // Checks every entry, none, or inverts each; reports one change.
    void selectAll();
    void deselectAll();
    void invertAll();

Q_SIGNALS:
    // The check marks changed.
    void changed();

private:
    void setAll(const std::function<bool(bool)>& state);
    void updateCaption();
    void fitList();

    QMenu* m_menu;
    QListWidget* m_list;
    bool m_bulk = false;
};
