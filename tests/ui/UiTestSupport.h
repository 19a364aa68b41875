#pragma once
// Helpers for the window tests: dialogs that record instead of blocking, and
// a fixture that writes stories to a temporary folder and opens the window.

#include "MainFormProbe.h"
#include "StoryText.h"
#include "ui/Dialogs.h"
#include "ui/ErrorGuard.h"
#include "ui/MainForm.h"
#include "ui/NavForm.h"
#include "ui/PageView.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

struct TRecordedMessage {
    TMessageKind Kind;
    QString Caption;
    QString Text;
};

class TRecordingDialogs : public TDialogs {
public:
    TRecordingDialogs() { SetDialogs(this); }
    ~TRecordingDialogs() override { SetDialogs(nullptr); }

    std::vector<TRecordedMessage> Messages;
    // The files the open dialog answers with, in turn; an empty one cancels.
    std::deque<QString> OpenAnswers;
    std::vector<QString> OpenStarts; // FileName at the start of each run
    // Acts on the shown navigator, as the reader would.
    std::function<void(TNavForm&)> OnModal;
    int ModalRuns = 0;

    void ShowMessage(QWidget*, TMessageKind kind, const QString& caption,
                     const QString& text) override {
        Messages.push_back({kind, caption, text});
    }
    bool ExecuteOpen(QWidget*, TOpenDialog& dialog) override {
        OpenStarts.push_back(dialog.FileName);
        const QString answer = OpenAnswers.empty() ? QString() : OpenAnswers.front();
        if (!OpenAnswers.empty())
            OpenAnswers.pop_front();
        if (answer.isEmpty())
            return false;
        dialog.FileName = answer;
        return true;
    }
    int ShowModal(QDialog& dialog) override {
        ++ModalRuns;
        dialog.setResult(0);
        dialog.show();
        if (OnModal)
            OnModal(static_cast<TNavForm&>(dialog));
        dialog.hide();
        return dialog.result();
    }

    // The texts of the error boxes, which must all carry the program's title.
    std::vector<QString> Errors() const {
        std::vector<QString> errors;
        for (const auto& m : Messages) {
            if (m.Kind != TMessageKind::Error)
                continue;
            EXPECT_EQ(m.Caption, QString::fromLatin1(AppTitle));
            errors.push_back(m.Text);
        }
        return errors;
    }
};

inline QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

class UiTest : public testing::Test {
protected:
    TTempDir Dir;
    TRecordingDialogs Recorder;
    std::unique_ptr<TMainForm> Form;

    std::string Write(const std::string& name, std::string_view bytes) {
        return Dir.Write(name, bytes);
    }
    // Opens the window as the program does at start, with these arguments.
    TMainForm& Start(const std::vector<std::string>& args = {}) {
        Form = std::make_unique<TMainForm>(args);
        Form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        return *Form;
    }
    // Opens a story through the Open command with the selected version.
    void OpenThroughMenu(const std::string& path) {
        Recorder.OpenAnswers.push_back(Q(path));
        Form->Open1->trigger();
    }
    std::string Marker() const { return Form->CurrentFile()->CurrentMarkerName(); }
    // What the window owns beyond its classic components.
    TStoryView& View() const { return TMainFormProbe::Story(*Form); }
    TViewerMenus& Menus() const { return TMainFormProbe::Menus(*Form); }
    TViewerSettings& Settings() const { return TMainFormProbe::Settings(*Form); }
    QString Caption() const { return Form->windowTitle(); }
};
