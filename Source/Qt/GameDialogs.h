#pragma once
// The Qt program's boxes and dialogs, each modal over its parent and run in its
// own event loop. What they hold or decide is the play session's; these only ask.

#include <QString>

#include <optional>
#include <string>

class QWidget;

// "Game Over": the game is lost.
void TellGameLost(QWidget* parent);
// The name a game enters the high-score table under, offering one; none when
// the player cancels. The field takes no more than the table keeps.
std::optional<std::string> AskForName(QWidget* parent, const std::string& offered);
// Whether the player gives up the game in progress for a new one.
bool ConfirmNewGame(QWidget* parent);
// "Lagunar cannot start", with the failure's report.
void ShowStartFailure(QWidget* parent, const QString& report);
