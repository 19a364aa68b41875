// For readers who do not see the page well or at all: the page's colours
// brought to strong contrast, and the page read aloud. With the story's own
// colours and reading aloud off, the page is drawn exactly as ever.
#include "ui/Announcer.h"
#include "ui/EmptyHint.h"
#include "ui/ErrorGuard.h"
#include "ui/MainForm.h"
#include "ui/PageAccess.h"
#include "ui/PageShow.h"
#include "ui/PageView.h"
#include "ui/ReadAloud.h"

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

void TMainForm::CreateAccessMenus() {
    View1->addSeparator();
    ReadingColours1 = View1->addMenu(QStringLiteral("Reading &Colours"));
    ReadingColoursGroup = new QActionGroup(this);
    StoryColours1 = ReadingColours1->addAction(QStringLiteral("The &Story's Own"));
    LightOnBlack1 = ReadingColours1->addAction(QStringLiteral("&Light Text on Black"));
    DarkOnWhite1 = ReadingColours1->addAction(QStringLiteral("&Dark Text on White"));
    QAction* const items[] = {StoryColours1, LightOnBlack1, DarkOnWhite1};
    for (std::size_t i = 0; i < Schemes.size(); ++i) {
        QAction* item = items[i];
        item->setCheckable(true);
        ReadingColoursGroup->addAction(item);
        connect(item, &QAction::triggered, this,
                [this, scheme = Schemes[i]] { Guard([&] { SetReadingColours(scheme); }); });
    }
    StoryColours1->setChecked(true);

    // No choice releases a key with Ctrl held, so Ctrl+Shift+U is free; it
    // reads aloud in other readers too.
    ReadAloud1 = AddItem(View1, "&Read Aloud", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U),
                         &TMainForm::ReadAloud1Click);
    ReadAloud1->setCheckable(true);
    ReadingVoice1 = View1->addMenu(QStringLiteral("Reading &Voice"));
    ReadingSpeed1 = View1->addMenu(QStringLiteral("Reading S&peed"));
    ReadingSpeedGroup = new QActionGroup(this);
    for (const TSpeed& speed : Speeds) {
        QAction* item = ReadingSpeed1->addAction(QString::fromLatin1(speed.Caption));
        item->setCheckable(true);
        item->setData(speed.Rate);
        ReadingSpeedGroup->addAction(item);
        const double rate = speed.Rate;
        connect(item, &QAction::triggered, this, [this, rate] { SetSpeechRate(rate); });
    }
    // A disabled item says why in its tooltip.
    View1->setToolTipsVisible(true);
}

void TMainForm::SetUpAccess() {
    const TReadingColours scheme = Settings.ReadingColours();
    Image1->SetReadingColours(scheme);
    ReadingColoursGroup->actions().at(static_cast<int>(scheme))->setChecked(true);
    Announcer = new TAnnouncer(this);
    FShow->Access()->OnNewPage = [this] { NewPageShown(); };
    UseSpeaker(MakeSystemSpeaker());
}

// Read as a sighted reader sees it: the page's name, then its words and its
// choices with their keys, without the title again.
void TMainForm::NewPageShown() {
    const QString name = FShow->Access()->Name();
    QString detail = CurrentFile() ? SpokenPage(CurrentFile()) : QString::fromLatin1(EmptyHintText);
    if (detail == name)
        detail.clear();
    else if (detail.startsWith(name + u'\n'))
        detail.remove(0, name.size() + 1);
    Announcer->Announce(name, detail);
    if (ReadAloud)
        ReadAloud->NewPage(CurrentFile());
}

void TMainForm::BackToThePage() {
    activateWindow();
    Image1->setFocus();
}

void TMainForm::UseSpeaker(std::unique_ptr<TSpeaker> speaker) {
    if (ReadAloud)
        ReadAloud->SetOn(false, nullptr);
    speaker->OnAvailabilityChanged = [this] { UpdateSpeechItems(); };
    speaker->SetRate(Settings.SpeechRate());
    if (!Settings.SpeechVoice().isEmpty())
        speaker->SetVoice(Settings.SpeechVoice());
    if (ReadAloud)
        ReadAloud->SetSpeaker(std::move(speaker));
    else
        ReadAloud = std::make_unique<TReadAloud>(std::move(speaker));
    ReadAloud1->setChecked(false);
    UpdateSpeechItems();
}

// The engine starts on a thread of its own and may fail for good; the items
// follow it, and say why they cannot be used.
void TMainForm::UpdateSpeechItems() {
    TSpeaker& speaker = ReadAloud->Speaker();
    const bool available = speaker.Available();
    for (QAction* item : {ReadAloud1, ReadingVoice1->menuAction(), ReadingSpeed1->menuAction()}) {
        item->setEnabled(available);
        item->setToolTip(available ? QString() : speaker.UnavailableReason());
    }
    if (available)
        ReadAloud1->setToolTip(
            QStringLiteral("Reads the page's words, then its choices with their keys"));
    if (!available && ReadAloud1->isChecked()) {
        ReadAloud1->setChecked(false);
        ReadAloud->SetOn(false, nullptr);
    }
    ReadingVoice1->clear();
    auto* voices = new QActionGroup(ReadingVoice1);
    for (const QString& name : speaker.Voices()) {
        QAction* item = ReadingVoice1->addAction(name);
        item->setCheckable(true);
        item->setChecked(name == speaker.Voice());
        voices->addAction(item);
        connect(item, &QAction::triggered, this, [this, name] { SetSpeechVoice(name); });
    }
    ReadingVoice1->menuAction()->setEnabled(available && !speaker.Voices().isEmpty());
    const double rate = speaker.Rate();
    for (QAction* item : ReadingSpeedGroup->actions())
        item->setChecked(std::abs(item->data().toDouble() - rate) < 0.15);
}

void TMainForm::ReadAloud1Click() {
    ReadAloud->SetOn(ReadAloud1->isChecked() && ReadAloud->Speaker().Available(), CurrentFile());
    ReadAloud1->setChecked(ReadAloud->On());
}

void TMainForm::SetSpeechRate(double rate) {
    Settings.SetSpeechRate(rate);
    ReadAloud->Speaker().SetRate(rate);
    UpdateSpeechItems();
}

void TMainForm::SetSpeechVoice(const QString& voice) {
    Settings.SetSpeechVoice(voice);
    ReadAloud->Speaker().SetVoice(voice);
    UpdateSpeechItems();
}

TReadingColours TMainForm::ReadingColoursScheme() const {
    return Image1->ReadingColours();
}

// The page is drawn again in its new colours where the view stands.
void TMainForm::SetReadingColours(TReadingColours scheme) {
    ReadingColoursGroup->actions().at(static_cast<int>(scheme))->setChecked(true);
    if (scheme == ReadingColoursScheme())
        return;
    Settings.SetReadingColours(scheme);
    Image1->SetReadingColours(scheme);
    if (CurrentFile())
        ShowPage(TSessionStep::SamePage);
    else if (Image1->HasPicture())
        FShow->ShowNone();
}
