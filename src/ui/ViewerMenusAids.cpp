// The View menu's reading aids: the page's colours, reading aloud, its voice
// and its speed.
#include "ui/ErrorGuard.h"
#include "ui/ReadingAids.h"
#include "ui/Speech.h"
#include "ui/StoryView.h"
#include "ui/ViewerMenus.h"

#include <QActionGroup>
#include <QMenu>
#include <array>
#include <cmath>

namespace {

constexpr std::array<TReadingColours, 3> Schemes = {
    TReadingColours::Story, TReadingColours::LightOnBlack, TReadingColours::DarkOnWhite};

struct TSpeed {
    const char* Caption;
    double Rate;
};
constexpr TSpeed Speeds[] = {
    {"S&lower", -0.6}, {"&Slow", -0.3}, {"&Normal", 0}, {"&Fast", 0.3}, {"F&aster", 0.6}};

} // namespace

void TViewerMenus::CreateReadingAids() {
    View1->addSeparator();
    ReadingColours1 = View1->addMenu(QStringLiteral("Reading &Colours"));
    ReadingColoursGroup = new QActionGroup(this);
    StoryColours1 = ReadingColours1->addAction(QStringLiteral("The &Story's Own"));
    LightOnBlack1 = ReadingColours1->addAction(QStringLiteral("&Light Text on Black"));
    DarkOnWhite1 = ReadingColours1->addAction(QStringLiteral("&Dark Text on White"));
    for (QAction* item : {StoryColours1, LightOnBlack1, DarkOnWhite1}) {
        item->setCheckable(true);
        ReadingColoursGroup->addAction(item);
    }

    // No choice releases a key with Ctrl held, so Ctrl+Shift+U is free; it
    // reads aloud in other readers too.
    ReadAloud1 = AddItem(View1, "&Read Aloud", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U));
    ReadAloud1->setCheckable(true);
    ReadingVoice1 = View1->addMenu(QStringLiteral("Reading &Voice"));
    ReadingSpeed1 = View1->addMenu(QStringLiteral("Reading S&peed"));
    ReadingSpeedGroup = new QActionGroup(this);
    for (const TSpeed& speed : Speeds) {
        QAction* item = ReadingSpeed1->addAction(QString::fromLatin1(speed.Caption));
        item->setCheckable(true);
        item->setData(speed.Rate);
        ReadingSpeedGroup->addAction(item);
    }
    // A disabled item says why in its tooltip.
    View1->setToolTipsVisible(true);
}

void TViewerMenus::ConnectReadingAids() {
    TReadingAids& aids = FStory->Aids();
    for (std::size_t i = 0; i < Schemes.size(); ++i)
        connect(ReadingColoursGroup->actions().at(static_cast<int>(i)), &QAction::triggered, this,
                [&aids, scheme = Schemes[i]] { Guard([&] { aids.SetReadingColours(scheme); }); });
    // Switched on, the page is heard; switched off, only silence would be.
    connect(ReadAloud1, &QAction::triggered, this, [this, &aids] {
        Guard([&] {
            aids.SetReadAloud(ReadAloud1->isChecked());
            if (!aids.ReadAloudOn())
                aids.Announce(QStringLiteral("Read Aloud off"));
        });
    });
    for (QAction* item : ReadingSpeedGroup->actions())
        connect(item, &QAction::triggered, this,
                [&aids, rate = item->data().toDouble()] { aids.SetSpeechRate(rate); });
    // The voices and whether the engine works are known only once it has
    // started, which costs about a second of work: the menu that lists them
    // starts it, not the View menu a reader may open only to zoom.
    connect(ReadingVoice1, &QMenu::aboutToShow, this, [this, &aids] {
        Guard([&] {
            aids.StartSpeaker();
            FillVoices();
        });
    });
    FillVoices();
}

void TViewerMenus::FillVoices() {
    ReadingVoice1->clear();
    if (!FStory)
        return;
    TReadingAids& aids = FStory->Aids();
    auto* voices = new QActionGroup(ReadingVoice1);
    const TSpeaker& speaker = aids.Speaker();
    // Until the engine is ready, the menu says why there are no voices.
    if (!speaker.Available())
        ReadingVoice1->addAction(speaker.UnavailableReason())->setEnabled(false);
    for (const QString& name : speaker.Available() ? speaker.Voices() : QStringList()) {
        QAction* item = ReadingVoice1->addAction(name);
        item->setCheckable(true);
        voices->addAction(item);
        connect(item, &QAction::triggered, this, [&aids, name] { aids.SetSpeechVoice(name); });
    }
    UpdateActions();
}

namespace {

void Follow(QAction* item, bool enabled, const QString& tip) {
    item->setEnabled(enabled);
    item->setToolTip(tip);
}

} // namespace

// The engine starts on a thread of its own and may fail for good; the items
// follow it, and say why they cannot be used. Before anything has asked for
// it, Read Aloud and the voices are there to start it.
void TViewerMenus::UpdateReadingAids() {
    const TReadingAids& aids = FStory->Aids();
    ReadingColoursGroup->actions().at(static_cast<int>(aids.ReadingColours()))->setChecked(true);
    const TSpeaker& speaker = aids.Speaker();
    const bool available = speaker.Available();
    const bool asked = speaker.Started();
    const QString why = available ? QString() : speaker.UnavailableReason();
    Follow(ReadAloud1, available || !asked,
           available || !asked
               ? QStringLiteral("Reads the page's words, then its choices with their keys")
               : why);
    Follow(ReadingVoice1->menuAction(), !asked || (available && !speaker.Voices().isEmpty()),
           asked ? why : QString());
    Follow(ReadingSpeed1->menuAction(), available, why);
    ReadAloud1->setChecked(aids.ReadAloudOn());
    for (QAction* item : ReadingVoice1->actions())
        item->setChecked(item->text() == speaker.Voice());
    const double rate = speaker.Rate();
    for (QAction* item : ReadingSpeedGroup->actions())
        item->setChecked(std::abs(item->data().toDouble() - rate) < 0.15);
}
