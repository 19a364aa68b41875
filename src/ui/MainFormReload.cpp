// Live preview: the open story is read again whenever its file changes.
#include "ui/ErrorGuard.h"
#include "ui/MainForm.h"
#include "ui/PageView.h"

#include <exception>

void TMainForm::ReloadStory() {
    if (!CurrentFile)
        return;
    const int marker = CurrentFile->CurrentMarker();
    const std::string page =
        marker >= 0 && marker < CurrentFile->MarkerCount() ? CurrentFile->MarkerName(marker) : "";
    // Built beside the story on show, which stays if the new one fails.
    std::unique_ptr<TQKNFile> fresh;
    try {
        fresh = CreateQKNFile(static_cast<int>(CurrentFile->GetVersion()), &Image1->Canvas(),
                              CurrentFile->FileName());
    } catch (...) {
        // An author saving the same mistake again has seen the message already.
        const QString error = ExceptionText(std::current_exception());
        if (error == FReloadError)
            return;
        FReloadError = error;
        ReportCurrentException();
        return;
    }
    CurrentFile = std::move(fresh);
    if (CurrentFile->FindMarker(page) >= 0)
        CurrentFile->GotoMarker(page);
    ShowDocumentCaption();
    FitImageToPage();
    RepaintPage();
}
