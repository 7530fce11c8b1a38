/*
 * Lays out one widget per option, each writing its field into the dialog's own copy of the options
 * and handing the whole copy to the callback. The detail widgets form a group: a change to one of
 * them can change what the others show, so they are refreshed together with their signals blocked.
 * The remaining widgets stand alone, and are filled before they are connected so that opening the
 * dialog applies nothing.
 */
#include "PreferencesDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <optional>
#include <utility>

namespace {

constexpr int VolumeStep = 10;      // percent
// From 25 to 400 the arrows reach 16 values (25, 50 and so on); others can still be typed.
constexpr int SensitivityStep = 25; // percent

} // namespace

// The callback must not be empty, as calling an empty std::function throws, and what it captures
// must outlive the dialog. The parameter is moved from here, so the handlers below write
// this->apply to reach the member instead of the parameter of the same name.
PreferencesDialog::PreferencesDialog(const OptionValues& start, Apply apply, QWidget* parent)
    : QDialog(parent), values(start), apply(std::move(apply))
{
    setObjectName("PreferencesDialog");
    setWindowTitle(tr("Preferences"));
    // The letter after & in a label is the Alt key that leads to its field. No two rows share one,
    // so a new row needs a free letter.
    QFormLayout* form = new QFormLayout;
    PlayerSettings& settings = values.settings;

    QComboBox* detail = new QComboBox(this);
    detail->setObjectName("Detail");
    // Rows follow the order of DetailChoices, so a row's number is also the index of its choice.
    for (const DetailChoice& choice : DetailChoices) {
        detail->addItem(tr(choice.name));
    }
    form->addRow(tr("&Detail"), detail);
    QCheckBox* refraction = new QCheckBox(this);
    refraction->setObjectName("WaterRefraction");
    form->addRow(tr("Water &refraction"), refraction);
    QCheckBox* everyFrame = new QCheckBox(this);
    everyFrame->setObjectName("WaterEveryFrame");
    form->addRow(tr("Water &images every frame"), everyFrame);
    QSpinBox* particles = new QSpinBox(this);
    particles->setObjectName("EffectParticles");
    particles->setRange(FewestEffectParticles, 100);
    particles->setSingleStep(EffectParticlesStep);
    particles->setSuffix(" %");
    form->addRow(tr("Smo&ke and fire particles"), particles);
    QCheckBox* scenery = new QCheckBox(this);
    scenery->setObjectName("DetailedScenery");
    form->addRow(tr("Detailed sc&enery"), scenery);

    // The detail's widgets show the values given, and the choice they make: values
    // of the player's own show as "Custom", an entry that exists only while they do.
    const auto showDetail = [this, detail, refraction, everyFrame, particles, scenery] {
        const PlayerSettings& shown = values.settings;
        // Without these, each setter that changes a widget would run its handler, and one pick
        // would be applied several times. They unblock when the lambda returns.
        const QSignalBlocker blockers[] = {QSignalBlocker(detail), QSignalBlocker(refraction),
                                           QSignalBlocker(everyFrame), QSignalBlocker(particles),
                                           QSignalBlocker(scenery)};
        const std::optional<size_t> chosen = DetailChoiceOf(shown);
        // The row just past the choices: with three choices in rows 0 to 2, "Custom" would be row
        // 3. A count equal to this number means the row is absent.
        const int custom = static_cast<int>(DetailChoiceCount);
        if (!chosen && detail->count() == custom) {
            detail->addItem(tr("Custom"));
        } else if (chosen && detail->count() > custom) {
            detail->removeItem(custom);
        }
        // Set after the row was added or removed, as either can move the current index.
        detail->setCurrentIndex(chosen ? static_cast<int>(*chosen) : custom);
        refraction->setChecked(shown.waterRefraction);
        everyFrame->setChecked(shown.waterEveryFrame);
        particles->setValue(shown.effectParticles);
        scenery->setChecked(shown.detailedScenery);
    };
    showDetail();
    connect(detail, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this, showDetail](int index) {
        // Leaves out -1, no selection, and the "Custom" row, which stands for no set of values to
        // apply.
        if (index >= 0 && index < static_cast<int>(DetailChoiceCount)) {
            ApplyDetailChoice(static_cast<size_t>(index), values.settings);
            showDetail();
            this->apply(values);
        }
    });
    // The path for the four single detail settings. If unticking refraction leaves values that
    // match no choice, the box above turns to "Custom"; ticking it again finds the choice and
    // removes that row. The callback runs once, after the widgets agree.
    const auto changeDetail = [this, showDetail](auto change) {
        change(values.settings);
        showDetail();
        this->apply(values);
    };
    connect(refraction, &QCheckBox::toggled, this,
            [changeDetail](bool on) { changeDetail([on](PlayerSettings& changed) { changed.waterRefraction = on; }); });
    connect(everyFrame, &QCheckBox::toggled, this,
            [changeDetail](bool on) { changeDetail([on](PlayerSettings& changed) { changed.waterEveryFrame = on; }); });
    connect(particles, QOverload<int>::of(&QSpinBox::valueChanged), this, [changeDetail](int percent) {
        changeDetail([percent](PlayerSettings& changed) { changed.effectParticles = percent; });
    });
    connect(scenery, &QCheckBox::toggled, this,
            [changeDetail](bool on) { changeDetail([on](PlayerSettings& changed) { changed.detailedScenery = on; }); });

    // The setter gets the whole OptionValues and not just the settings, because full screen lies
    // outside them.
    const auto addSwitch = [this, form](const QString& label, const char* name, bool on, auto set) {
        QCheckBox* box = new QCheckBox(this);
        box->setObjectName(name);
        box->setChecked(on);
        form->addRow(label, box);
        connect(box, &QCheckBox::toggled, this, [this, set](bool checked) {
            set(values, checked);
            this->apply(values);
        });
    };
    addSwitch(tr("&Sound"), "Sound", settings.sound, [](OptionValues& v, bool on) { v.settings.sound = on; });

    QSlider* volume = new QSlider(Qt::Horizontal, this);
    volume->setObjectName("SoundVolume");
    // Set before the value: a slider's range ends at 99 by default, so a volume of 100 would be
    // cut. The spin boxes need the same order.
    volume->setRange(0, 100);
    volume->setSingleStep(VolumeStep);
    volume->setPageStep(VolumeStep);
    volume->setValue(settings.soundVolume);
    form->addRow(tr("Sound &volume"), volume);
    // Dragging applies each position passed, not just the last.
    connect(volume, &QSlider::valueChanged, this, [this](int percent) {
        values.settings.soundVolume = percent;
        this->apply(values);
    });

    addSwitch(tr("Show &overlay"), "ShowOverlay", settings.showHud,
              [](OptionValues& v, bool on) { v.settings.showHud = on; });
    addSwitch(tr("&Full screen"), "FullScreen", values.fullScreen, [](OptionValues& v, bool on) { v.fullScreen = on; });

    QComboBox* camera = new QComboBox(this);
    camera->setObjectName("Camera");
    // The row number is stored as the camera number, so the order of these entries must match the
    // session's cameras.
    camera->addItems({tr("Above the paddle"), tr("Behind the field"), tr("Free")});
    camera->setCurrentIndex(values.camera);
    form->addRow(tr("&Camera"), camera);
    connect(camera, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        values.camera = index;
        this->apply(values);
    });

    QSpinBox* paddleSpeed = new QSpinBox(this);
    paddleSpeed->setObjectName("PaddleKeySpeed");
    paddleSpeed->setRange(1, 100);
    paddleSpeed->setValue(settings.paddleKeySpeed);
    form->addRow(tr("&Paddle speed for the keys"), paddleSpeed);
    // Typed digits count at once: entering 45 over the old value applies 4 and then 45.
    connect(paddleSpeed, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int speed) {
        values.settings.paddleKeySpeed = speed;
        this->apply(values);
    });

    QSpinBox* sensitivity = new QSpinBox(this);
    sensitivity->setObjectName("MouseSensitivity");
    sensitivity->setRange(25, 400);
    sensitivity->setSingleStep(SensitivityStep);
    sensitivity->setSuffix(" %");
    sensitivity->setValue(settings.mouseSensitivity);
    form->addRow(tr("&Mouse sensitivity"), sensitivity);
    connect(sensitivity, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int percent) {
        values.settings.mouseSensitivity = percent;
        this->apply(values);
    });

    QDialogButtonBox* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, and Esc ends the dialog the same way. Neither takes anything
    // back, since the changes have already been applied.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    QVBoxLayout* layout = new QVBoxLayout(this);
    // The form had no parent until now; this also gives the dialog the labels that addRow made.
    layout->addLayout(form);
    layout->addWidget(buttons);
}
