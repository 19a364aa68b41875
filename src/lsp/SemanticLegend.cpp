#include "lsp/SemanticLegend.h"
void WriteSemanticTokensOptions(TJsonWriter& w) {
    w.StartObject();
    w.EndObject();
}
