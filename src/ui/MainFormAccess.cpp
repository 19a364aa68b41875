// For readers who do not see the page well or at all: the page's colours
// brought to strong contrast, and the page read aloud. With the story's own
// colours and reading aloud off, the page is drawn exactly as ever.
#include "ui/ErrorGuard.h"
#include "ui/MainForm.h"
#include "ui/PageShow.h"
#include "ui/PageView.h"

#include <QActionGroup>
#include <QMenu>
#include <array>

namespace {

constexpr std::array<TReadingColours, 3> Schemes = {
    TReadingColours::Story, TReadingColours::LightOnBlack, TReadingColours::DarkOnWhite};

} // namespace

void TMainForm::CreateAccessMenus() {
    View1->addSeparator();
    ReadingColours1 = View1->addMenu(QStringLiteral("Reading &Colours"));
    ReadingColoursGroup = new QActionGroup(this);
    StoryColours1 = ReadingColours1->addAction(QStringLiteral("The &Story's Own"));
    LightOnBlack1 = ReadingColours1->addAction(QStringLiteral("&Light Text on Black"));
    DarkOnWhite1 = ReadingColours1->addAction(QStringLiteral("&Dark Text on White"));
    QAction* const items[] = {StoryColours1, LightOnBlack1, DarkOnWhite1};
    for (int scheme = 0; scheme < 3; ++scheme) {
        QAction* item = items[scheme];
        item->setCheckable(true);
        ReadingColoursGroup->addAction(item);
        connect(item, &QAction::triggered, this,
                [this, scheme] { Guard([&] { SetReadingColours(scheme); }); });
    }
    StoryColours1->setChecked(true);
}

void TMainForm::SetUpAccess() {
    const int scheme = Settings.ReadingColours();
    Image1->SetReadingColours(Schemes[static_cast<std::size_t>(scheme)]);
    ReadingColoursGroup->actions().at(scheme)->setChecked(true);
}

int TMainForm::ReadingColoursScheme() const {
    for (int scheme = 0; scheme < 3; ++scheme)
        if (Image1->ReadingColours() == Schemes[static_cast<std::size_t>(scheme)])
            return scheme;
    return 0;
}

// The page is drawn again in its new colours where the view stands.
void TMainForm::SetReadingColours(int scheme) {
    if (scheme < 0 || scheme > 2)
        scheme = 0;
    ReadingColoursGroup->actions().at(scheme)->setChecked(true);
    if (scheme == ReadingColoursScheme())
        return;
    Settings.SetReadingColours(scheme);
    Image1->SetReadingColours(Schemes[static_cast<std::size_t>(scheme)]);
    if (CurrentFile)
        ShowPage(TShowKind::SamePage);
    else if (Image1->HasPicture())
        FShow->ShowNone();
}
