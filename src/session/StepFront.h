#pragma once
// What a front end shows after each step of the session. Which step calls for
// what is decided here, once for the window and the web reader alike; each
// front end says only how it does it.

#include "session/StorySession.h"

class TStepFront {
public:
    // The story is closed: the page turns black.
    virtual void ShowNoStory() = 0;
    // The story ended the program.
    virtual void EndProgram() = 0;
    // A linked story replaced the story, before its first page is shown.
    virtual void LinkedStoryOpened() = 0;
    // A page to show: another one, the same one, or a linked story's first.
    virtual void ShowStep(TSessionStep step) = 0;

protected:
    ~TStepFront() = default;
};

void FollowStep(TStepFront& front, TSessionStep step);
