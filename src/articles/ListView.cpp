/*
 * Sets a QTreeWidget up as a flat, single-selection list that is never edited in place, and emits
 * DblClick after every double click.
 */
#include "articles/ListView.h"

#include <QHeaderView>

ListView::ListView(QWidget* padre) : QTreeWidget(padre) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A row's label is never edited in place.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(false);
}

QTreeWidgetItem* ListView::SelectedItem() const {
    const QList<QTreeWidgetItem*> elegidos = selectedItems();
    return elegidos.isEmpty() ? nullptr : elegidos.first();
}

void ListView::mouseDoubleClickEvent(QMouseEvent* e) {
    // The base handler runs first, so the view's own double-click handling is done before DblClick
    // is emitted.
    QTreeWidget::mouseDoubleClickEvent(e);
    emit DblClick();
}
