#pragma once
// Reports what the drawing of the pages meets, with plain words on a faulty
// image line and the picture the author may have meant, and warns of a
// picture in the current folder that hides the story's own.

struct TCheckContext;

void CheckDrawnPages(TCheckContext& context);
