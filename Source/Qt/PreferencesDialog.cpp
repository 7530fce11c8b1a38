#include "PreferencesDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int VolumeStep = 10;      // percent
constexpr int SensitivityStep = 25; // percent

} // namespace

PreferencesDialog::PreferencesDialog(const OptionValues& start, Apply apply, QWidget* parent)
    : QDialog(parent), values(start), apply(std::move(apply))
{
    setObjectName("PreferencesDialog");
    setWindowTitle(tr("Preferences"));
    QFormLayout* form = new QFormLayout;
    PlayerSettings& settings = values.settings;

    QComboBox* detail = new QComboBox(this);
    detail->setObjectName("Detail");
    for (const DetailChoice& choice : DetailChoices) {
        detail->addItem(tr(choice.name));
    }
    const std::optional<size_t> chosen = DetailChoiceOf(settings.waterImageSize, settings.renderScale);
    if (!chosen) {
        // Values of the player's own stay until a choice replaces them.
        detail->addItem(tr("Custom"));
    }
    detail->setCurrentIndex(chosen ? static_cast<int>(*chosen) : static_cast<int>(DetailChoiceCount));
    form->addRow(tr("&Detail"), detail);
    connect(detail, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(DetailChoiceCount)) {
            values.settings.waterImageSize = DetailChoices[index].waterImageSize;
            values.settings.renderScale = DetailChoices[index].renderScale;
            this->apply(values);
        }
    });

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
    volume->setRange(0, 100);
    volume->setSingleStep(VolumeStep);
    volume->setPageStep(VolumeStep);
    volume->setValue(settings.soundVolume);
    form->addRow(tr("Sound &volume"), volume);
    connect(volume, &QSlider::valueChanged, this, [this](int percent) {
        values.settings.soundVolume = percent;
        this->apply(values);
    });

    addSwitch(tr("Show &overlay"), "ShowOverlay", settings.showHud,
              [](OptionValues& v, bool on) { v.settings.showHud = on; });
    addSwitch(tr("&Full screen"), "FullScreen", values.fullScreen, [](OptionValues& v, bool on) { v.fullScreen = on; });

    QComboBox* camera = new QComboBox(this);
    camera->setObjectName("Camera");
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
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}
