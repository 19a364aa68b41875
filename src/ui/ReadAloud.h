#pragma once
// Reading the page aloud: what is said of a page, and when.

#include "ui/Speech.h"

#include <QString>
#include <memory>

class TStorySession;

// The page's words as drawn, then each choice with its key, a line each:
// first what the page tells, then what the reader may do. A page whose
// drawing stopped at an error says so, then names the choices below that
// point, which still work by their keys. Empty without a story.
QString SpokenPage(const TStorySession& session);

// Reads every new page while it is on, from its start; a page that goes
// stops what was being said of it.
class TReadAloud {
public:
    explicit TReadAloud(std::unique_ptr<TSpeaker> speaker);

    TSpeaker& Speaker() { return *FSpeaker; }
    const TSpeaker& Speaker() const { return *FSpeaker; }
    // Another speaker from now on (tests); its callbacks are the caller's.
    void SetSpeaker(std::unique_ptr<TSpeaker> speaker);

    bool On() const { return FOn; }
    // Switched on, it reads the page on show; off, it falls silent.
    void SetOn(bool on, const TStorySession& session);
    // A new page is on show (or none).
    void NewPage(const TStorySession& session);

private:
    std::unique_ptr<TSpeaker> FSpeaker;
    bool FOn = false;
};
