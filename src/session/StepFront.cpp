/*
 * Turns a session step into front end calls; a linked story is announced first, then shown like
 * any other page.
 */
#include "session/StepFront.h"

void FollowStep(TStepFront& front, TSessionStep step) {
    switch (step) {
    case TSessionStep::Nothing:
        return;
    case TSessionStep::Closed:
        return front.ShowNoStory();
    case TSessionStep::Ended:
        return front.EndProgram();
    case TSessionStep::Linked:
        front.LinkedStoryOpened();
        break;
    default:
        break;
    }
    front.ShowStep(step);
}
