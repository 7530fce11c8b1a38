#pragma once
// Game > High Scores…: the ten best games in a read-only table, best first, as
// the file keeps them. A modal dialog that the caller runs and deletes.

#include <QDialog>

class HighScoreTable;

class HighScoresDialog : public QDialog {
    Q_OBJECT

public:
    HighScoresDialog(const HighScoreTable& table, QWidget* parent);
};
