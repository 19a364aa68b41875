#pragma once
// Reports what the drawing of the pages meets, with plain words on a faulty
// image line and the picture the author may have meant.

struct TCheckContext;

void CheckDrawnPages(TCheckContext& context);
