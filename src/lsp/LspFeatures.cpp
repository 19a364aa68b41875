#include "lsp/LanguageServer.h"
#include "lsp/LspServerParts.h"

void TLanguageServer::AddFeatureHandlers() {}
