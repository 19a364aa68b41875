#pragma once
// Checks of the marker index: markers no reader reaches, pages without
// choices, and choice blocks above the first page.

struct TCheckContext;
struct TChoiceSummary;

void CheckMarkers(TCheckContext& context, const TChoiceSummary& choices);
