#pragma once
// Checks of the story's sections and body lines that need no drawing: a body
// without pages, tags read as titles, invisible fonts and directive lines the
// viewer passes over in silence.

struct TCheckContext;

// An error for a story without pages.
void CheckHasPages(TCheckContext& context);
void CheckSections(TCheckContext& context);
