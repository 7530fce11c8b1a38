/*
 * Wraps the toolkit's message boxes and input dialog in functions that return only once the box is
 * closed, with the player's answer, if there is one, as a plain value.
 */
#include "GameDialogs.h"

#include "HighScoreTable.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {

// Free functions have no `tr` of their own, so the context is named here: a translation filed
// under another context is not found, and the text then shows as written.
QString Translated(const char* text)
{
    return QCoreApplication::translate("MainWindow", text);
}

} // namespace

void TellGameLost(QWidget* parent)
{
    QMessageBox::information(parent, Translated("Game Over"), Translated("You lost. Please start a new game!"),
                             QMessageBox::Ok);
}

std::optional<std::string> AskForName(QWidget* parent, const std::string& offered)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(Translated("New High Score"));
    dialog.setLabelText(Translated("New high score! Your name:"));
    dialog.setTextValue(QString::fromStdString(offered));
    // A longer name would be cut by the table without a word.
    if (QLineEdit* field = dialog.findChild<QLineEdit*>()) {
        field->setMaxLength(static_cast<int>(MaxNameLength));
    }
    // A cancel gives nullopt, while an empty name that was accepted comes back as an empty string.
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.textValue().toStdString();
}

bool ConfirmNewGame(QWidget* parent)
{
    // No is the default button, so Enter pressed by habit keeps the game.
    return QMessageBox::question(parent, Translated("New Game"), Translated("Give up this game and start a new one?"),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void ShowStartFailure(QWidget* parent, const QString& report)
{
    QMessageBox::critical(parent, Translated("Lagunar cannot start"), report, QMessageBox::Ok);
}
