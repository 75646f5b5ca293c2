/*
 * Creates the grids and labels that pages share, with their common settings applied in one place.
 */
#include "ui/common/PageParts.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

QTableWidget* NewTextGrid(QWidget* parent, const QString& name)
{
    auto* grid = new QTableWidget(parent);
    SetUpTextGrid(*grid, name);
    return grid;
}

void SetUpTextGrid(QTableView& grid, const QString& name)
{
    grid.setObjectName(name);
    grid.horizontalHeader()->hide();
    grid.verticalHeader()->hide();
    // Hidden headers still govern column widths and row heights; without this, sizes below the
    // style's minimum section size would be raised to it.
    grid.horizontalHeader()->setMinimumSectionSize(1);
    grid.verticalHeader()->setMinimumSectionSize(1);
    // Fixed stops the user and automatic resizing; code can still set heights.
    grid.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setSelectionMode(QAbstractItemView::SingleSelection);
    grid.setWordWrap(false);
    grid.setTabKeyNavigation(false);
}

QLabel* NewPlainLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}
