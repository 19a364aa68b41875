#pragma once
// Checks of a choice's key: one a reader can type, and one the key scan
// reaches.

struct TCheckContext;
struct TChoiceInfo;

void CheckKey(TCheckContext& context, const TChoiceInfo& choice);
