#pragma once
// Settings > Preferences…: the settings a player changes while playing, as in
// lagunar's options screen (detail and what it gives up, sound and its volume,
// the overlay, full screen, the camera, the paddle's key speed and the mouse's
// sensitivity). Every
// change is handed on at once; the dialog keeps no state of its own beyond its
// widgets, which start at the values given.

#include "OptionsMenu.h"

#include <QDialog>

#include <functional>

class PreferencesDialog : public QDialog {
    Q_OBJECT

public:
    using Apply = std::function<void(const OptionValues&)>;

    PreferencesDialog(const OptionValues& values, Apply apply, QWidget* parent);

private:
    OptionValues values;
    Apply apply;
};
