/*
 * Copies the layout's text; fetching the layout may first measure pending pieces.
 */
#include "document/PageText.h"

#include "document/QKNFile.h"

std::string PageText(const TQKNFile& doc) {
    return doc.Layout().Text;
}
