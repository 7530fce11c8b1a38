/*
 * Fills the menu with one checkable action for each entry of `DetailChoices`, in the same order,
 * so an action's position is the index of its choice, both when the player picks one and when the
 * marks are set.
 */
#include "DetailMenu.h"

#include "OptionsMenu.h"
#include "PlaySession.h"

#include <QAction>
#include <QActionGroup>

#include <optional>
#include <string>
#include <utility>

DetailMenu::DetailMenu(std::function<const PlaySession*()> sessionOf, QWidget* parent)
    : QMenu(tr("&Detail"), parent), session(std::move(sessionOf))
{
    QActionGroup* group = new QActionGroup(this);
    for (const DetailChoice& choice : DetailChoices) {
        QAction* action = addAction(tr((std::string("&") + choice.name).c_str()));
        action->setCheckable(true);
        action->setActionGroup(group);
    }
    // `triggered` comes from the player's pick and not from `setChecked`, so setting the marks
    // below does not emit `Chosen`.
    connect(group, &QActionGroup::triggered, this, [this](QAction* choice) {
        const int index = actions().indexOf(choice);
        if (index >= 0) {
            emit Chosen(index);
        }
    });
    connect(this, &QMenu::aboutToShow, this, [this] {
        const PlaySession* current = session();
        const std::optional<size_t> chosen =
            current != nullptr ? DetailChoiceOf(current->CurrentOptions().settings) : std::nullopt;
        const QList<QAction*> choices = actions();
        for (int i = 0; i < choices.size(); ++i) {
            // An empty `chosen` equals no index, so without a session or a matching choice each
            // action gets false.
            choices[i]->setChecked(chosen == static_cast<size_t>(i));
        }
    });
}
