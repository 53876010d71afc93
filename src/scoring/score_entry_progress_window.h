#pragma once

#include "platform/db/statement.h"

#include <QDialog>
#include <QString>

class QTableWidget;

// How far score entry has come in each school of a category: participants,
// entries, score records and the entries still without one (red while any
// are missing). Only reads the database.
class ScoreEntryProgressWindow : public QDialog {
    Q_OBJECT
public:
    // category_name captions the window; category_filter restricts
    // wq_bmxxb.mxlb; unit is the designated unit the user runs (empty: none,
    // every school of the category is shown).
    ScoreEntryProgressWindow(const QString& category_name, const db::Condition& category_filter,
                             const QString& unit, QWidget* parent = nullptr);

    QTableWidget* grid;  // ScoreEntryProgressGrid

private:
    void on_score_entry_progress_window_created(const QString& category_name, const db::Condition& category_filter,
                                                const QString& unit);
};
