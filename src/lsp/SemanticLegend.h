#pragma once
// How the story's colours reach the editor: the token kinds as the
// protocol's standard token types, which every theme colours.

#include "lsp/LspJson.h"
#include "lsp/StoryTokens.h"

#include <vector>

void WriteSemanticTokensOptions(TJsonWriter& w);
// The protocol's packed form: per token its line and start relative to the
// one before, its length, type and modifiers.
void WriteSemanticTokens(TJsonWriter& w, const std::vector<TToken>& tokens, const TPlaces& places);
