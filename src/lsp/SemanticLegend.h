#pragma once
#include "lsp/LspJson.h"
void WriteSemanticTokensOptions(TJsonWriter& w);
