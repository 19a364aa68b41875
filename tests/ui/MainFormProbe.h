#pragma once
// The window tests' and benchmarks' one way in to what the main window owns:
// the story view with its page show and reading aids, the menus, and what the
// window remembers.

#include "ui/MainForm.h"
#include "ui/PageShow.h"
#include "ui/ReadingAids.h"
#include "ui/StoryView.h"
#include "ui/ViewerMenus.h"

class TMainFormProbe {
public:
    static TStoryView& Story(const TMainForm& form) { return *form.FStory; }
    static TViewerMenus& Menus(const TMainForm& form) { return *form.FMenus; }
    static TViewerSettings& Settings(TMainForm& form) { return form.FSettings; }
};
