/*
 * Builds a read-only table of the high scores, all of it in the constructor. The entries are
 * copied into cells as text, in the order the table gives them, so a later change to the scores
 * does not show in a dialog already made.
 */
#include "HighScoresDialog.h"

#include "HighScoreTable.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int MinTableWidth = 480; // pixels, enough for a long name and the time

// The item has no owner until `setItem` hands it to the table widget, which then deletes it.
QTableWidgetItem* Cell(const QString& text, Qt::Alignment alignment)
{
    QTableWidgetItem* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

} // namespace

HighScoresDialog::HighScoresDialog(const HighScoreTable& table, QWidget* parent) : QDialog(parent)
{
    setObjectName("HighScoresDialog");
    setWindowTitle(tr("High Scores"));

    const std::vector<HighScoreEntry>& entries = table.Entries();
    // The row count is fixed by the entries here, so each row of the loop is a valid index; with
    // no entries only the headers show.
    QTableWidget* list = new QTableWidget(static_cast<int>(entries.size()), 4, this);
    list->setObjectName("HighScoresTable");
    list->setHorizontalHeaderLabels({tr("Score"), tr("Level"), tr("Name"), tr("Date and time (UTC)")});
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setMinimumWidth(MinTableWidth);
    for (int row = 0; row < list->rowCount(); ++row) {
        const HighScoreEntry& entry = entries[static_cast<size_t>(row)];
        // "2026-12-15T18:21:47Z" read as "2026-12-15 18:21:47".
        const QString time = QString::fromStdString(entry.time).replace('T', ' ').remove('Z');
        list->setItem(row, 0, Cell(QString::number(entry.score), Qt::AlignRight));
        list->setItem(row, 1, Cell(QString::number(entry.level), Qt::AlignRight));
        list->setItem(row, 2, Cell(QString::fromStdString(entry.name), Qt::AlignLeft));
        list->setItem(row, 3, Cell(time, Qt::AlignLeft));
    }
    // Comes after the filling, since the widths are measured from the cells' contents.
    list->resizeColumnsToContents();
    list->horizontalHeader()->setStretchLastSection(true);

    QDialogButtonBox* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // A Close button has the reject role, so its click arrives as `rejected`, not `accepted`.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addWidget(list);
    layout->addWidget(buttons);
}
