#pragma once
// The platform's list view in report mode: columns with headers, one row per item, the first
// column as the item's label and the others as its sub-items. The form services see it as a
// "ListView" (its column widths and order are kept per user).
#include <QTreeWidget>

class ListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit ListView(QWidget* padre = nullptr);

    // The selected row; nullptr without one.
    QTreeWidgetItem* SelectedItem() const;

signals:
    // A double click anywhere on the list, on a row or not.
    void DblClick();

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};
