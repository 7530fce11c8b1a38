#pragma once
// Game > Detail: the detail choices, from the full picture to the cheapest. The
// one in effect is marked each time the menu opens, since "Config.cfg" or the
// Preferences may have chosen it, or values that are none of them.

#include <QMenu>

#include <functional>

class PlaySession;

class DetailMenu : public QMenu {
    Q_OBJECT

public:
    // session gives the play session to mark the choice of, none before it exists.
    DetailMenu(std::function<const PlaySession*()> session, QWidget* parent);

signals:
    // The player chose DetailChoices[index].
    void Chosen(int index);

private:
    std::function<const PlaySession*()> session;
};
