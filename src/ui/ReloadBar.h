#pragma once
// The bar that says why the story on show could not be read again after it
// changed on disk: the next reload replaces it and a reload that succeeds
// takes it away.

#include "ui/MessageBar.h"

class TReloadBar : public TMessageBar {
public:
    explicit TReloadBar(QWidget* parent = nullptr)
        : TMessageBar(QStringLiteral("ReloadBar"), QStringLiteral("Reload problem"),
                      QStringLiteral("Hide the reload problem"), parent) {}

    void ShowProblem(const QString& text) { ShowText(text); }
};
